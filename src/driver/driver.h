// The program's top level: start-up, the main menu, the job loop, the end.
#pragma once

#include <string>
#include <vector>

// Runs the whole program on these arguments; returns the exit status. The
// Unix form (the first argument begins with "-") goes to runUnixForm.
int runProgram(const std::vector<std::string>& arguments);
// Asks the main menu on row 21; updates run.menuChoice.
void mainMenu();
// Fresh state of every subsystem (tests).
void resetAllState();
