// Standard output as the program holds it: the state of the terminal
// (terminal mode when standard output is one, plain mode otherwise, the
// standard descriptors closed at start, a test capture) and the writes
// that go to standard output as they are. The screen writes its plain
// lines and beeps here; terminal.h draws the screen itself.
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

// Writes text to standard output (or the test capture) unchanged.
void writeStdout(std::string_view text);
// Sends one BEL in terminal mode; nothing in plain mode.
void sendBeep();
