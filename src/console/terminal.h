// Shows the in-memory screen on a real terminal, or keeps it in memory.
//
// Terminal mode (standard output is a terminal): the screen is drawn on the
// terminal's main screen with ANSI sequences, only changed cells, coalesced
// into one write per frame. Plain mode: nothing is drawn; standard output
// gets only plain text lines (printed before the screen is taken over, see
// screen.h, and sent with writeStdout).
#pragma once

#include "console/standard_output.h"

// Opens /dev/null on standard descriptors 0 to 2 that are closed, so that
// no file the program opens becomes one of them, and decides the mode:
// terminal mode when standard output is a terminal and TERM names one that
// takes ANSI sequences (set, not empty, not "dumb"); plain mode otherwise,
// and always with plainOnly (a run that never shows the screen). The
// terminal is restored at exit. Signal handlers and raw mode come after it
// (startConsole).
void startTerminal(bool plainOnly = false);
// Brings the terminal up to date with the screen (terminal mode only).
void refreshTerminal();
// A resize or a continue after a stop since the last frame, on a shown
// screen: the next refreshTerminal sends a whole new frame.
bool terminalNeedsWholeFrame();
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
