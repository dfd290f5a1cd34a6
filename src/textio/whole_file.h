// A whole file read at once, for the programs that are read as bytes (a
// tokenized BASIC program) rather than as lines.
#pragma once

#include <string>

// Reads the file name (standard input for "-") into bytes: 0, or the DOS
// error number with the system's text for it in errorText.
int readWholeFile(const std::string& name, std::string& bytes, std::string& errorText);
