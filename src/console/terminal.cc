// Placeholder until this part of the program is written.
#include "console/terminal.h"

TerminalState terminal;
void startTerminal() {}
void refreshTerminal() {}
void refreshTerminalSometimes() {}
void restoreTerminal() {}
void enterRawMode() {}
void writeStdout(std::string_view) {}
void sendBeep() {}
