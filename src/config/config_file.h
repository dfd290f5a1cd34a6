// The configuration file: twelve lines, one value each, in table order.
#pragma once

inline constexpr int kConfigLines = 12;

// What readConfigFile found: the DOS error number of a failed opening (0
// when it opened) and the lines it read (kConfigLines for a whole file).
struct ConfigFileRead {
  int openError = 0;
  int linesRead = 0;
};

// Reads configFileName at start-up; on a failed opening shows the message
// and applies the built-in defaults. A short file keeps what was read and
// fills the rest from the defaults, saying so on the message line.
ConfigFileRead readConfigFile();
// Writes the values of configTable items 2..13. Returns false (with a
// message shown) when the file cannot be written.
bool saveConfigFile();
