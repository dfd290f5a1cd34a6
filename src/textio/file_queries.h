// Questions about a file by name, without opening a channel on it.
#pragma once

#include <string>

// True when the file can be opened for reading (and is not a directory).
bool fileExists(const std::string& name);
// The date of a job file (a name as given in the Unix form, where standard
// input has no date); month = -1 (day, year untouched) when it cannot be
// opened.
void fileDate(const std::string& name, int& month, int& day, int& year);
