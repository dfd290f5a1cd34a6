// Shows the in-memory screen on a real terminal, or keeps it in memory.
//
// Terminal mode (standard output is a terminal): the screen is drawn on the
// terminal's main screen with ANSI sequences, only changed cells, coalesced
// into one write per frame. Plain mode: nothing is drawn; standard output
// gets only plain text lines (printed before the screen is taken over, see
// screen.h, and sent with writeStdout).
#pragma once

#include <string>
#include <string_view>

struct TerminalState {
  bool terminalMode = false;  // standard output is a terminal
  bool rawMode = false;       // standard input switched to raw mode
  int outputFd = 1;
  // Tests can collect what would go to standard output here.
  std::string* capture = nullptr;
};

extern TerminalState terminal;

// Decides the mode and installs the restore handlers. Terminal mode when
// standard output is a terminal and TERM names one that takes ANSI sequences
// (set, not empty, not "dumb"); plain mode otherwise, and always with
// plainOnly (a run that never shows the screen).
void startTerminal(bool plainOnly = false);
// A step of the handlers of the signals that end the run, taken before the
// terminal is restored (removing temporary files, say). It must be safe in
// a signal handler. nullptr takes it away.
void setSignalCleanup(void (*cleanup)());
// Brings the terminal up to date with the screen (terminal mode only).
void refreshTerminal();
// As refreshTerminal, but at most about 30 times a second; cheap to call
// once per line of a job.
void refreshTerminalSometimes();
// Puts modes, colours and cursor back; safe to call more than once and from
// a signal handler.
void restoreTerminal();
// Switches standard input to raw mode when it is a terminal (for key reads).
void enterRawMode();
// Writes text to standard output (or the test capture) unchanged.
void writeStdout(std::string_view text);
// Sends one BEL in terminal mode; nothing in plain mode.
void sendBeep();
