// The program's top level: start-up, the main menu, the job loop, the end.
#pragma once

#include <string>
#include <vector>

#include "textio/file_selection.h"

// Runs the whole program on these arguments; returns the exit status. The
// Unix form (the first argument begins with "-") goes to runUnixForm.
int runProgram(const std::vector<std::string>& arguments);
// Asks the main menu on row 21; updates run.menuChoice.
void mainMenu();
// One job with the driver's bracket: the function header, compareMode, the
// job, then the flush and close of channel 3 and the normal colours.
void runJob(const Job& job);
// The capacity of the line arrays from maxPhysicalLines (1 to 32767), in
// run.physicalLineCapacity; the readers size the arrays when a job starts.
void sizeLineArrays();
// Fresh state of every subsystem (tests).
void resetAllState();
