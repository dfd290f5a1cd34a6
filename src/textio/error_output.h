// Lines for the person at the shell, on standard error: every line starts
// "tesk: ", and control characters in it are shown escaped (escapeControls
// of channels.h), so a file name or a line of an input can never send a
// terminal an escape sequence.
#pragma once

#include <string>
#include <string_view>

struct ErrorOutput {
  // Tests and the fuzz targets collect the lines here instead.
  std::string* capture = nullptr;
};

extern ErrorOutput errorOutput;

// Writes "tesk: " (without withName, nothing), text escaped, and a line end
// to standard error. A failed write is ignored: there is nowhere left to
// report it.
void writeErrorLine(std::string_view text, bool withName = true);
