// Plain-mode stand-in for the terminal layer: standard output only.
#include "console/terminal.h"

#include <unistd.h>

#include <cerrno>

TerminalState terminal;

void startTerminal() {}
void refreshTerminal() {}
void refreshTerminalSometimes() {}
void restoreTerminal() {}
void enterRawMode() {}

void writeStdout(std::string_view text) {
  if (terminal.capture) {
    terminal.capture->append(text);
    return;
  }
  while (!text.empty()) {
    ssize_t n = ::write(terminal.outputFd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void sendBeep() {}
