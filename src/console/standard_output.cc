/*
 * Sends text and beeps to the output descriptor, or collects them in the capture string when one
 * is set.
 */
#include "console/standard_output.h"

#include "console/write_all.h"

TerminalState terminal;

void writeStdout(std::string_view text) {
  if (terminal.capture) {
    terminal.capture->append(text);
    return;
  }
  writeAll(terminal.outputFd, text.data(), text.size());
}

void sendBeep() {
  if (terminal.terminalMode) writeStdout("\x07");
}
