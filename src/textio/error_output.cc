/*
 * Escapes a message before its prefix and line end are added, then appends it to the capture
 * string or writes it to descriptor 2.
 */
#include "textio/error_output.h"

#include "console/write_all.h"

ErrorOutput errorOutput;

std::string escapeControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, a byte of 128 or more would be negative and pass for a control below
    // 32.
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);  // ESC is ^[, DEL is ^?
    } else {
      shown += ch;
    }
  }
  return shown;
}

void writeErrorLine(std::string_view text, bool withName) {
  const std::string line = (withName ? "tesk: " : "") + escapeControls(text) + "\n";
  if (errorOutput.capture) {
    *errorOutput.capture += line;
    return;
  }
  writeAll(2, line.data(), line.size());  // a failure has nowhere to go
}
