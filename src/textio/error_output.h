// Lines for the person at the shell, on standard error: every line starts
// "tesk: ", and control characters in it are shown escaped, so a file name
// or a line of an input can never send a terminal an escape sequence. Every
// line the program writes to standard error goes through writeErrorLine.
#pragma once

#include <string>
#include <string_view>

struct ErrorOutput {
  // Tests and the fuzz targets collect the lines here instead.
  std::string* capture = nullptr;
  // The Unix form: a file's trouble is "NAME: TEXT (N)" (see
  // reportFileTrouble of channel_errors.h).
  bool unixForm = false;
};

extern ErrorOutput errorOutput;

// text with every control character shown as ^ and a letter (ESC as ^[,
// DEL as ^?), as it is written to standard error.
std::string escapeControls(std::string_view text);

// Writes "tesk: " (without withName, nothing), text escaped, and a line end
// to standard error. A failed write is ignored: there is nowhere left to
// report it.
void writeErrorLine(std::string_view text, bool withName = true);
