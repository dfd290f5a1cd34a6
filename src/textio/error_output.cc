#include "textio/error_output.h"

#include <unistd.h>

#include <cerrno>

ErrorOutput errorOutput;

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);  // 27 -> '[', 127 -> '?'
    } else {
      out += c;
    }
  }
  return out;
}

void writeErrorLine(std::string_view text, bool withName) {
  const std::string line = (withName ? "tesk: " : "") + escapeControls(text) + "\n";
  if (errorOutput.capture) {
    *errorOutput.capture += line;
    return;
  }
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(2, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}
