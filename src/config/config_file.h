// The configuration file: twelve lines, one value each, in table order.
#pragma once

// Reads configFileName at start-up; on a failed opening shows the message
// and applies the built-in defaults. A short file keeps what was read and
// fills the rest from the defaults, saying so on the message line.
void readConfigFile();
// Writes the values of configTable items 2..13. Returns false (with a
// message shown) when the file cannot be written.
bool saveConfigFile();
