/*
 * Prepares the terminal and signal handling before any key is read.
 */
#include "console/console_start.h"

#include "console/signals.h"
#include "console/terminal.h"

void startConsole(bool plainOnly) {
  startTerminal(plainOnly);
  installSignalHandlers();
  // readKey and keyWaiting call enterRawMode again, without testing terminalMode.
  if (terminal.terminalMode) enterRawMode();
}
