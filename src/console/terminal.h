// Shows the in-memory screen on a real terminal, or keeps it in memory.
//
// Terminal mode (standard output is a terminal): the screen is drawn on the
// terminal's main screen with ANSI sequences, only changed cells, coalesced
// into one write per frame. Plain mode: nothing is drawn; standard output
// gets only plain text lines (printed before the screen is taken over, see
// screen.h, and sent with writeStdout).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TerminalState {
  bool terminalMode = false;  // standard output is a terminal
  bool rawMode = false;       // standard input switched to raw mode
  int outputFd = 1;
  // Tests can collect what would go to standard output here.
  std::string* capture = nullptr;
  // Standard descriptors 0 to 2 that were closed at start (now /dev/null):
  // a job must not read or write its data there as if they were open.
  bool closedAtStart[3] = {false, false, false};
  uint32_t sometimesCalls = 0;  // calls of refreshTerminalSometimes
};

extern TerminalState terminal;

// Opens /dev/null on standard descriptors 0 to 2 that are closed, so that
// no file the program opens becomes one of them; decides the mode; installs
// the signal handlers. Terminal mode when standard output is a terminal and
// TERM names one that takes ANSI sequences (set, not empty, not "dumb");
// plain mode otherwise, and always with plainOnly (a run that never shows
// the screen).
void startTerminal(bool plainOnly = false);
// Brings the terminal up to date with the screen (terminal mode only).
void refreshTerminal();
// refreshTerminal when the last frame is 33 ms old or more.
void refreshTerminalIfDue();
// As refreshTerminal, but at most about 30 times a second; cheap to call
// once per line of a job: the clock is read every 256th call only.
inline void refreshTerminalSometimes() {
  if (terminal.terminalMode && (++terminal.sometimesCalls & 255) == 0) refreshTerminalIfDue();
}
// Puts modes, colours and cursor back; safe to call more than once and from
// a signal handler.
void restoreTerminal();
// Switches standard input to raw mode when it is a terminal (for key reads).
// Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals, so they act while a job
// runs as well.
void enterRawMode();

// For the signal handlers only (each safe in a handler):
// restores for good, drawing nothing more (the process is ending);
void restoreTerminalInHandler();
// restores before a stop, noting whether raw mode is to come back;
void suspendTerminalInHandler();
// after a stop: raw mode back (when it was on and the program is in the
// foreground) and a whole new frame at the next refresh;
void resumeTerminalInHandler();
// the window changed size: a whole new frame at the next refresh.
void noteTerminalChangedInHandler();
// Writes text to standard output (or the test capture) unchanged.
void writeStdout(std::string_view text);
// Sends one BEL in terminal mode; nothing in plain mode.
void sendBeep();
