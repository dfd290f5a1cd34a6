// A whole file read at once, for the programs that are read as bytes (a
// tokenized BASIC program) rather than as lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the file name (standard input for "-") into bytes: 0, or the DOS
// error number with the system's text for it in errorText.
int readWholeFile(const std::string& name, std::string& bytes, std::string& errorText);
// Reads fd on from where it stands to its end, appending to bytes, or
// until bytes holds more than most: 0, or the errno of a failed read. An
// allocation that fails throws.
int readToEnd(int fd, std::string& bytes, size_t most = SIZE_MAX);
