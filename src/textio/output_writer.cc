#include "textio/output_writer.h"

#include "console/screen.h"
#include "console/terminal.h"
#include "textio/channels.h"
#include "textio/error_output.h"
#include "textio/scanners.h"

OutputWriter writer;

void removeRemark(std::string& text, bool& drop) {
  drop = false;
  if (text.find("$INC") != std::string::npos) return;
  std::string word;
  int pos = 0;
  findFirstWord(text, word, pos);
  if (word == "REM" || (!word.empty() && word[0] == '\'')) {
    drop = true;
    return;
  }
  size_t apostrophe = text.find('\'');
  if (apostrophe == std::string::npos) return;
  if (closingQuote(text, static_cast<int>(apostrophe + 1)) != 0) return;
  text.resize(apostrophe);
  trimRight(text);
  // A line left with its first word alone keeps an empty remark.
  if (!word.empty() && text.size() >= word.size() &&
      text.compare(text.size() - word.size(), word.size(), word) == 0) {
    text += " '";
  }
}

void flushOutput() {
  // A slot that held a very long line gives its memory back, so the buffer
  // stays near one long line, not a hundred of them.
  const int count = writer.bufferedCount;
  if (count == 0) return;
  writeLines(kOutputChannel, writer.bufferedLines.data(), count);
  for (int i = 0; i < count; ++i) {
    std::string& line = writer.outputBuffer[i];
    if (line.capacity() > kKeptStringBytes) std::string().swap(line);
  }
  writer.bufferedCount = 0;
  writer.copiedBytes = 0;
}

namespace {

// The line goes into the next slot as its own copy.
void bufferCopy(std::string_view text) {
  std::string& slot = writer.outputBuffer[writer.bufferedCount];
  slot.assign(text);
  writer.bufferedLines[writer.bufferedCount++] = slot;
  writer.copiedBytes += text.size();
}

}  // namespace

void writeOutputLine(std::string& text, int64_t& count, bool remove) {
  if (writer.bufferedCount == kOutputBufferLines || writer.copiedBytes >= kOutputBufferCopyBytes)
    flushOutput();
  bool drop = false;
  if (remove) removeRemark(text, drop);
  if (!drop) bufferCopy(text);
  ++count;
  showCount(count, kNewCountColumn);
}

void writeOutputViewSlowly(std::string_view text, int64_t& count, bool remove) {
  if (remove) {
    std::string copy(text);
    writeOutputLine(copy, count, true);
    return;
  }
  flushOutput();
  writeOutputView(text, count, false);
}

namespace {

std::string warningLine(const std::string& line, const std::string& message,
                        const LinePlace& place) {
  std::string text = "warning: ";
  if (!place.file.empty()) text += place.file + ":" + std::to_string(place.line) + ": ";
  const bool hasMessage = !message.empty();
  if (hasMessage) text += message;
  if (!line.empty()) text += (hasMessage ? ": " : "") + line;
  return text;
}

}  // namespace

void writeWarning(const std::string& line, const std::string& message, const LinePlace& place,
                  bool lineFirst) {
  if (writer.warningsToStandardError) {
    writeErrorLine(warningLine(line, message, place));
  } else {
    writeLine(kWarningsChannel, lineFirst ? line : message);
    writeLine(kWarningsChannel, lineFirst ? message : line);
  }
  ++writer.warningCount;
  showCount(writer.warningCount, kWarningsCountColumn);
}

LinePlace placeOfLastLine(int n) {
  const int64_t line = channelLinesRead(n);
  if (line == 0) return {};
  const bool named =
      n >= 0 && n <= kChannelCount && !writer.placeNames[static_cast<size_t>(n)].empty();
  return {named ? writer.placeNames[static_cast<size_t>(n)] : channelName(n), line};
}

void resetOutputWriter() {
  writer = OutputWriter{};
}
