// The start of the console for a run: the terminal, then the signal
// handlers, then raw mode.
#pragma once

// startTerminal(plainOnly), then installSignalHandlers, then, in terminal
// mode, enterRawMode: a signal from then on finds the terminal restorable.
void startConsole(bool plainOnly = false);
