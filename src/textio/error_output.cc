#include "textio/error_output.h"

#include <unistd.h>

#include <cerrno>

#include "textio/channels.h"

ErrorOutput errorOutput;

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
