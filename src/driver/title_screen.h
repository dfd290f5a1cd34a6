// The title screen of a run started without command-line text, and the usage
// block it shares with the command line.
#pragma once

#include <string>

inline constexpr const char* kTitleLine =
    "TESK - A SOURCE CODE MERGE UTILITY  ver 2.2  May 16, 1989";

void showTitleScreen();
// The usage block at the cursor (the title screen, refused command lines,
// the help options).
void showUsage();
// The usage block as text, each line ended by "\n" (--help).
std::string usageText();
// Returns after the clock has advanced by seconds whole seconds, or at a key
// (which is taken and discarded).
void pauseSeconds(int seconds);
