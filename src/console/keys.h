// Keys from standard input: raw mode on a terminal, otherwise byte by byte
// so a session can be scripted with a pipe. Escape sequences are decoded
// from a byte queue; extended keys have codes above 255.
#pragma once

#include <string>

enum KeyCode : int {
  kKeyEndOfInput = -1,
  kKeyEnter = 13,
  kKeyBackspace = 8,
  kKeyEscape = 27,
  kKeyCtrlC = 3,
  kKeyUp = 0x148,
  kKeyDown = 0x150,
  kKeyLeft = 0x14B,
  kKeyRight = 0x14D,
  kKeyHome = 0x147,
  kKeyEnd = 0x14F,
  kKeyInsert = 0x152,
  kKeyDelete = 0x153,
  kKeyPageUp = 0x149,
  kKeyPageDown = 0x151,
  kKeyF1 = 0x13B,       // F1..F10 are 0x13B..0x144, F11 0x185, F12 0x186
  kKeyUnknown = 0x1FF,  // a sequence that decodes to no key
};

// Reads one key, waiting for it. Brings the terminal up to date first.
// Ctrl-C ends the run as SIGINT does. At end of input gives kKeyEndOfInput.
int readKey();
// True when a key (or end of input) can be read without waiting.
bool keyWaiting();
// True once end of input has been reached and no key is left to read.
bool keysAtEndOfInput();
// Tests: take keys from these bytes instead of standard input; end of input
// after the last byte.
void scriptKeys(const std::string& bytes);
// Tests: back to standard input, with an empty queue.
void resetKeys();
