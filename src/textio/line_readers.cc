#include "textio/line_readers.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/program_end.h"
#include "console/screen.h"
#include "textio/channels.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

LineReaders readers;

namespace {

bool isDocumentationWord(std::string_view word) {
  const std::string& doc = readers.settings.docChar;
  return doc.size() == 1 && !word.empty() && word[0] == doc[0];
}

// The start of a line in one pass: its first word, where it starts, and
// whether it is all digits with their value.
struct LineStart {
  std::string_view word;
  int pos = 0;
  bool digits = false;
  double value = 0;
};

[[gnu::always_inline]] inline void scanLineStart(std::string_view text, LineStart& start) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  if (p < end && *p == ' ') {
    while (p < end && *p == ' ') ++p;
  }
  if (p == end) {
    start = LineStart{};
    return;
  }
  const char* word = p;
  uint64_t value = 0;
  if (end - p >= 8) {
    // Eight bytes at once: the run of digits they start with, and its
    // value by three multiplications.
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    const uint64_t digits = bytes - 0x3030303030303030ULL;
    // Byte by byte, the difference from '0' is 10 or more (or wrapped
    // below 0) for a byte that is not a digit: the top bit of it, or of it
    // plus 0x76, is set. Borrows and carries only run upwards from the first
    // byte that is not a digit, which is the one that counts.
    const uint64_t notDigit = (digits | (digits + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
    const int run = notDigit ? __builtin_ctzll(notDigit) / 8 : 8;
    if (run > 0 && run < 8) {
      uint64_t v = digits << (8 * (8 - run));  // the digits at the top, zeros ahead of them
      v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
      v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
      v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFULL;
      value = v;
      p += run;
    }
  }
  while (p < end && static_cast<unsigned>(*p - '0') <= 9)
    value = value * 10 + static_cast<unsigned>(*p++ - '0');
  const char* digitsEnd = p;
  while (p < end && *p != ' ') ++p;
  start.word = std::string_view(word, static_cast<size_t>(p - word));
  start.pos = static_cast<int>(word - begin) + 1;
  start.digits = digitsEnd == p && p > word;
  if (start.digits) {
    start.value = p - word <= 15 ? static_cast<double>(value) : numericValue(start.word);
  }
}

// "... occurs after line# N" for a line number that does not ascend.
[[gnu::noinline]] void warnNotAscending(const InputReader& in, std::string_view word,
                                        const char* warningStart) {
  writeWarning(
      std::string(in.line),
      warningStart + std::string(word) + " occurs after line# " + numberText(in.previousLineNo),
      placeOfLastLine(in.channel));
}

// Sets firstWordIsNumber; true when the first word is a line-number word,
// with its number.
[[gnu::always_inline]] inline bool takeLineNumber(InputReader& in, const LineStart& start,
                                                  double& number) {
  in.firstWordIsNumber = start.digits;
  if (start.digits) {
    number = start.value;
    return true;
  }
  return isLineNumberWord(start.word, readers.settings.labelTerminator, number);
}

// The part both readers share once a line holds a word: continuation, then
// the line number. Returns true when the line took a new number that
// ascends; a number that does not ascend is taken all the same, with its
// warning.
[[gnu::always_inline]] inline bool takeNumberInOrder(InputReader& in, const LineStart& start,
                                                     const char* warningStart) {
  const bool continues = in.continued;
  in.continued = in.marked && endsWithContinuation(in.line, readers.settings.continuationChar,
                                                   readers.settings.remarkStart);
  if (continues) return false;  // a continued line never takes a number
  double number = 0;
  if (!takeLineNumber(in, start, number)) return false;
  in.previousLineNo = in.lineNo;
  in.lineNo = number;
  if (in.lineNo > in.previousLineNo) return true;
  warnNotAscending(in, start.word, warningStart);
  return false;
}

// Ends the run once a positive sample limit is passed: the buffered output
// is written, the message printed, every file closed by the driver.
[[noreturn]] void stopAtSampleLimit() {
  std::string message = "              Sample MERGE created from  " +
                        std::to_string(readers.settings.sampleLimit) + "  lines";
  setColours(kNormalForeground, kNormalBackground);
  printLine("");
  // The cursor stands on row 24 after the count just shown, so the message
  // scrolls onto row 24: in plain mode it reaches standard output as the
  // status row that ends every job.
  printLine(message);
  flushOutput();
  endProgram(0);
}

// The reader's input move hook: a view into the read buffer of channel is
// copied into the text of its input before that buffer moves.
void keepReaderLines(int channel) {
  for (InputReader* in : {&readers.source, &readers.merge, &readers.theirs}) {
    if (in->lineInBuffer && in->channel == channel) {
      in->text.assign(in->line);
      in->line = in->text;
      in->lineInBuffer = false;
    }
  }
}

// writeSourceLine hands the output writer views of source lines.
void flushOutputLines(int) {
  flushOutput();
}

// One physical line of in into line, counted and shown at column; false
// (nothing read or counted, line kept) at the end of its text. channel is
// in.channel, which a caller that loops may hold in hand.
[[gnu::always_inline]] inline bool takePhysicalLine(InputReader& in, int channel, int column) {
  if (!takeLine(channel, in.line, readers.continuationMark, in.marked)) return false;
  in.lineInBuffer = true;
  ++in.linesRead;
  showCount(in.linesRead, column);
  return true;
}

// takeMergeLine, told what it read: AtEnd when the merge side was at its
// end (nothing read); with documentation, a documentation line comes back
// as Documentation, its text and firstWord kept.
template <bool documentation>
[[gnu::always_inline]] inline MergeRead takeMergeLineAndTell(InputReader& in) {
  in.loneLineNumber = false;
  while (!takePhysicalLine(in, in.channel, kChangesCountColumn)) {
    if (in.channel != kIncludeChannel) {
      in.lineNo = kEndLineNumber;
      return MergeRead::AtEnd;
    }
    closeChannel(kIncludeChannel);
    in.channel = kMergeChannel;
  }
  LineStart start;
  scanLineStart(in.line, start);
  in.firstWordPos = start.pos;
  if (start.pos == 0) {
    in.continued = false;
    return MergeRead::Line;
  }
  if (documentation && isDocumentationWord(start.word)) {
    keepText(in);
    in.firstWord.assign(start.word);
    return MergeRead::Documentation;
  }
  if (!takeNumberInOrder(in, start, "Merge line# ")) return MergeRead::Line;
  // The number alone: nothing but blanks after the first word.
  const std::string_view rest =
      in.line.substr(static_cast<size_t>(start.pos - 1) + start.word.size());
  if (rest.find_first_not_of(' ') == std::string_view::npos) in.loneLineNumber = true;
  return MergeRead::Line;
}

// takeSourceLine; false when the source was at its end.
[[gnu::always_inline]] inline bool takeSourceLineAndTell(InputReader& in) {
  if (!takePhysicalLine(in, in.channel, kSourceCountColumn)) {
    in.lineNo = kEndLineNumber;
    return false;
  }
  LineStart start;
  scanLineStart(in.line, start);
  in.firstWordPos = start.pos;
  if (start.pos == 0) {
    in.continued = false;
    return true;
  }
  if (!takeNumberInOrder(in, start, "Source line ")) return true;
  ++in.numberedLineCount;
  const int64_t limit = readers.settings.sampleLimit;
  if (limit > 0 && in.numberedLineCount > limit) stopAtSampleLimit();
  return true;
}

// firstWord for the line in text, after a read that delivered it.
void fillFirstWord(InputReader& in) {
  findFirstWord(in.text, in.firstWord, in.firstWordPos);
}

// in afresh at the first line of channel, its line arrays kept.
void startInput(InputReader& in, int channel) {
  std::vector<std::string> lines = std::move(in.lines);
  const int64_t numbered = in.numberedLineCount;
  in = inputOn(channel);
  in.lines = std::move(lines);
  in.numberedLineCount = numbered;
}

}  // namespace

void startLineReaders(const ReaderSettings& given) {
  readers.settings = given;
  readers.settings.capacity = std::max(1, given.capacity);
  const std::string& cont = given.continuationChar;
  readers.continuationMark = cont.size() == 1 ? static_cast<unsigned char>(cont[0]) : -1;
  startInput(readers.source, kSourceChannel);
  startInput(readers.merge, kMergeChannel);
  startInput(readers.theirs, kTheirsChannel);
  const size_t size = static_cast<size_t>(readers.settings.capacity) + 1;
  readers.source.lines.resize(size);
  readers.merge.lines.resize(size);
  for (int channel : {kSourceChannel, kMergeChannel, kIncludeChannel, kTheirsChannel})
    addInputMoveHook(channel, keepReaderLines);
  addInputMoveHook(kSourceChannel, flushOutputLines);
}

void keepText(InputReader& in) {
  if (in.lineInBuffer) {
    in.text.assign(in.line);
    in.lineInBuffer = false;
  }
  in.line = in.text;
}

void holdLine(InputReader& in, std::string_view held) {
  in.line = held;
  in.lineInBuffer = false;
}

void takeSourcePhysicalLine(InputReader& in) {
  if (!takePhysicalLine(in, in.channel, kSourceCountColumn)) {
    // At the end of the text: an empty line, counted (callers test first).
    in.text.clear();
    in.line = {};
    in.lineInBuffer = false;
    ++in.linesRead;
    showCount(in.linesRead, kSourceCountColumn);
  }
}

void readSourcePhysicalLine(InputReader& in) {
  takeSourcePhysicalLine(in);
  keepText(in);
}

void readMergePhysicalLine(InputReader& in, std::string& text) {
  readLine(in.channel, text);
  ++in.linesRead;
  showCount(in.linesRead, kChangesCountColumn);
}

void takeSourceLine(InputReader& in) {
  takeSourceLineAndTell(in);
}

int64_t passSourceLines(InputReader& in, int64_t count, bool keep, bool remove) {
  int64_t taken = 0;
  const int channel = in.channel;
  while (taken < count && takePhysicalLine(in, channel, kSourceCountColumn)) {
    ++taken;
    if (keep) writeSourceLine(in, remove);
  }
  return taken;
}

void writeSourceLineSlowly(InputReader& in, bool remove) {
  if (remove) {
    keepText(in);
    writeOutputLine(in.text, writer.newLineCount, true);
    in.line = in.text;
    return;
  }
  std::string text(in.line);
  writeOutputLine(text, writer.newLineCount, false);
}

void takeMergeLine(InputReader& in) {
  takeMergeLineAndTell<false>(in);
}

void readSourceLine(InputReader& in) {
  if (!takeSourceLineAndTell(in)) return;  // at the end: the texts keep the last line
  keepText(in);
  fillFirstWord(in);
}

void readMergeLine(InputReader& in) {
  if (takeMergeLineAndTell<false>(in) != MergeRead::Line) return;
  keepText(in);
  fillFirstWord(in);
}

MergeRead readMergeLineOrDocumentation(InputReader& in) {
  const MergeRead read = takeMergeLineAndTell<true>(in);
  if (read == MergeRead::Line) {
    keepText(in);
    fillFirstWord(in);
  }
  return read;
}

void appendMergeLine(InputReader& in) {
  if (in.loneLineNumber) return;
  ++in.lineCount;
  // Callers test the bound first; growing here only keeps a slip from
  // writing outside the array.
  if (static_cast<size_t>(in.lineCount) >= in.lines.size())
    in.lines.resize(static_cast<size_t>(in.lineCount) + 1);
  in.lines[static_cast<size_t>(in.lineCount)] = in.text;
}

void startLineArray(std::vector<std::string>& lines, int& count) {
  const size_t used = std::min(static_cast<size_t>(std::max(count, 0)) + 1, lines.size());
  for (size_t i = 1; i < used; ++i) {
    if (lines[i].capacity() > kKeptStringBytes) std::string().swap(lines[i]);
  }
  count = 0;
}

void resetLineReaders() {
  readers = LineReaders{};
}
