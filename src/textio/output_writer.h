// The output writer (channel 3, in batches of 100 lines, optional remark
// removal) and the warnings log (channel 4, two lines a warning).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/terminal.h"
#include "textio/channel_numbers.h"

inline constexpr int kOutputBufferLines = 100;
// Bytes of copies the buffer holds at most before they go out (a longer
// line alone is held on its own): memory follows the lines in hand, not a
// hundred long ones.
inline constexpr size_t kOutputBufferCopyBytes = 256 * 1024;

// The lines accepted and not yet written are views: into a read buffer for
// a line passed on as it was read (written out before that buffer moves),
// or into the slot's own copy in outputBuffer.
struct OutputWriter {
  std::array<std::string_view, kOutputBufferLines> bufferedLines;
  std::array<std::string, kOutputBufferLines> outputBuffer;
  int bufferedCount = 0;
  size_t copiedBytes = 0;    // bytes of the copies among the buffered lines
  int64_t newLineCount = 0;  // lines given to writeOutputLine in this job
  int64_t warningCount = 0;  // warnings since the program started
  // The Unix form without a warnings file: each warning is one line on
  // standard error instead of two lines on channel 4.
  bool warningsToStandardError = false;
  // Not empty: the name a warning gives the input on that channel in place
  // of its file name (--merge3 -L, where git passes the path it merges).
  std::array<std::string, kChannelCount + 1> placeNames;
};

// Where the line a warning is about stands: the input as it was named and
// its physical line, from 1. An empty file: the readers cannot know it.
struct LinePlace {
  std::string file;
  int64_t line = 0;
};

extern OutputWriter writer;

// A count at row 24: one blank, the number, one blank.
inline void showCount(int64_t count, int column) {
  printStatusCount(count, column);
  refreshTerminalSometimes();
}
// Accepts one line; with remove, strips its remark first (text is changed
// in place) or drops a remark line. Adds 1 to count and shows it.
void writeOutputLine(std::string& text, int64_t& count, bool remove);
// The same for a line held as a view into a read buffer (takeLine): it is
// copied only when it goes out, or when remove strips it.
void writeOutputViewSlowly(std::string_view text, int64_t& count, bool remove);
inline void writeOutputView(std::string_view text, int64_t& count, bool remove) {
  if (remove || writer.bufferedCount == kOutputBufferLines) {
    writeOutputViewSlowly(text, count, remove);
    return;
  }
  writer.bufferedLines[writer.bufferedCount++] = text;
  ++count;
  showCount(count, kNewCountColumn);
}
// Convenience: the job's newLineCount.
inline void writeOutputLine(std::string& text, bool remove) {
  writeOutputLine(text, writer.newLineCount, remove);
}
// Writes every buffered line to channel 3 and empties the buffer.
void flushOutput();
// Writes message, then line, to channel 4 (line first with lineFirst, as
// some warnings stand in the log); counts and shows the warning. With
// warningsToStandardError it is instead the one line
// "tesk: warning: FILE:LINE: MESSAGE: TEXT" on standard error, FILE:LINE
// left out when place has no file, MESSAGE or ": TEXT" when empty.
void writeWarning(const std::string& line, const std::string& message, const LinePlace& place = {},
                  bool lineFirst = false);
// The place of the line read last on channel n.
LinePlace placeOfLastLine(int n);
// Remark removal on text; sets drop for a remark line.
void removeRemark(std::string& text, bool& drop);
void resetOutputWriter();
