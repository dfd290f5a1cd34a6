// The command line: options, positional names and the batch checks.
#pragma once

#include <string>
#include <vector>

// Builds the command text from the program's arguments (joined by single
// blanks, leading blanks removed, a..z upper-cased) and analyses it.
void parseCommandLine(const std::vector<std::string>& arguments);
// Beep, the centred message with "  Aborting.", the usage; ends with status 2.
[[noreturn]] void abortRun(const std::string& message);
