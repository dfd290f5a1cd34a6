#include "textio/error_output.h"

#include "console/write_all.h"
#include "textio/channel_errors.h"

ErrorOutput errorOutput;

void writeErrorLine(std::string_view text, bool withName) {
  const std::string line = (withName ? "tesk: " : "") + escapeControls(text) + "\n";
  if (errorOutput.capture) {
    *errorOutput.capture += line;
    return;
  }
  writeAll(2, line.data(), line.size());  // a failure has nowhere to go
}
