#include "textio/line_readers.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "meta/metacommands.h"
#include "textio/channels.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

LineReaders readers;

namespace {

bool isDocumentationWord(std::string_view word) {
  return settings.docChar.size() == 1 && !word.empty() && word[0] == settings.docChar[0];
}

// The byte whose presence the channel reports with each line: the
// continuation character, so that most lines skip the continuation test.
int continuationMark() {
  const std::string& cont = settings.continuationChar;
  return cont.size() == 1 ? static_cast<unsigned char>(cont[0]) : -1;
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
[[gnu::noinline]] void warnNotAscending(int channel, std::string_view text, std::string_view word,
                                        const char* warningStart) {
  writeWarning(std::string(text),
               warningStart + std::string(word) + " occurs after line# " +
                   numberText(readers.previousLineNo),
               placeOfLastLine(channel));
}

// Sets firstWordIsNumber; true when the first word is a line-number word,
// with its number.
[[gnu::always_inline]] inline bool takeLineNumber(const LineStart& start, double& number) {
  readers.firstWordIsNumber = start.digits;
  if (start.digits) {
    number = start.value;
    return true;
  }
  return isLineNumberWord(start.word, settings.labelTerminator, number);
}

// The part both readers share once a line holds a word: continuation, then
// the line number. Returns true when text took a new number that ascends;
// a number that does not ascend is taken all the same, with its warning.
// marked: the continuation character occurs in text.
[[gnu::always_inline]] inline bool takeNumberInOrder(int channel, std::string_view text,
                                                     const LineStart& start, bool marked,
                                                     bool& continued, double& lineNo,
                                                     const char* warningStart) {
  const bool continues = continued;
  continued = marked && endsWithContinuation(text, settings.continuationChar, settings.remarkStart);
  if (continues) return false;  // a continued line never takes a number
  double number = 0;
  if (!takeLineNumber(start, number)) return false;
  readers.previousLineNo = lineNo;
  lineNo = number;
  if (lineNo > readers.previousLineNo) return true;
  warnNotAscending(channel, text, start.word, warningStart);
  return false;
}

// Ends the run once a positive sample limit is passed: the buffered output
// is written, the message printed, every file closed by the driver.
[[noreturn]] void stopAtSampleLimit() {
  std::string message =
      "              Sample MERGE created from  " + std::to_string(run.sampleLimit) + "  lines";
  setColours(kNormalForeground, kNormalBackground);
  printLine("");
  // The cursor stands on row 24 after the count just shown, so the message
  // scrolls onto row 24: in plain mode it reaches standard output as the
  // status row that ends every job.
  printLine(message);
  flushOutput();
  endProgram(0);
}

// The views the readers hold are copied into their texts before a read
// buffer moves.
void keepReaderLines() {
  if (readers.sourceLineInBuffer) {
    readers.sourceText.assign(readers.sourceLine);
    readers.sourceLine = readers.sourceText;
    readers.sourceLineInBuffer = false;
  }
  if (readers.mergeLineInBuffer) {
    readers.mergeText.assign(readers.mergeLine);
    readers.mergeLine = readers.mergeText;
    readers.mergeLineInBuffer = false;
  }
}

const bool readerHookAdded = (static_cast<void>(addInputMoveHook(keepReaderLines)), true);

// The source line as a copy in sourceText, which sourceLine then views.
void keepSourceText() {
  if (readers.sourceLineInBuffer) {
    readers.sourceText.assign(readers.sourceLine);
    readers.sourceLineInBuffer = false;
  }
  readers.sourceLine = readers.sourceText;
}

void keepMergeText() {
  if (readers.mergeLineInBuffer) {
    readers.mergeText.assign(readers.mergeLine);
    readers.mergeLineInBuffer = false;
  }
  readers.mergeLine = readers.mergeText;
}

// One physical merge line of channel into mergeLine, counted and shown;
// false (nothing read or counted) at the end of its text.
bool takeMergePhysicalLine(int channel) {
  if (!takeLine(channel, readers.mergeLine, continuationMark(), readers.mergeMarked)) return false;
  readers.mergeLineInBuffer = true;
  if (readers.mergeStarted < 1) {
    readers.mergeLinesRead = 0;
    readers.mergeStarted = 1;
  }
  ++readers.mergeLinesRead;
  showCount(readers.mergeLinesRead, kChangesCountColumn);
  return true;
}

// One physical source line into sourceLine, counted and shown; false
// (nothing read or counted, sourceLine kept) at the end of the text.
[[gnu::always_inline]] inline bool takeSourceLineIfAny() {
  if (!takeLine(kSourceChannel, readers.sourceLine, continuationMark(), readers.sourceMarked))
    return false;
  readers.sourceLineInBuffer = true;
  ++readers.sourceLinesRead;
  showCount(readers.sourceLinesRead, kSourceCountColumn);
  return true;
}

// What a read did with the texts.
enum class Read { AtEnd, Line, LineInTexts };

// takeMergeLine: AtEnd when the merge side was at its end (nothing read),
// LineInTexts for a remark from a documentation line (mergeText and
// firstWord hold it already).
Read takeMergeLineAndTell() {
  readers.loneLineNumber = false;
  LineStart start;
  for (;;) {
    if (!takeMergePhysicalLine(readers.mergeChannel)) {
      if (readers.mergeChannel != kIncludeChannel) {
        readers.mergeLineNo = kEndLineNumber;
        return Read::AtEnd;
      }
      closeChannel(kIncludeChannel);
      readers.mergeChannel = kMergeChannel;
      continue;
    }
    scanLineStart(readers.mergeLine, start);
    readers.firstWordPos = start.pos;
    if (start.pos == 0) {
      readers.mergeContinued = false;
      return Read::Line;
    }
    if (readers.metacommandsOn && isDocumentationWord(start.word)) {
      // The metacommand processor works on the texts.
      keepMergeText();
      readers.firstWord.assign(start.word);
      if (processMetacommand()) continue;  // an INCLUDE: read on from the include file
      if (preserveComment()) {             // delivered as a remark, numbers unchanged
        keepMergeText();
        return Read::LineInTexts;
      }
      continue;
    }
    break;
  }
  if (!takeNumberInOrder(readers.mergeChannel, readers.mergeLine, start, readers.mergeMarked,
                         readers.mergeContinued, readers.mergeLineNo, "Merge line# "))
    return Read::Line;
  // The number alone: nothing but blanks after the first word.
  const std::string_view rest =
      readers.mergeLine.substr(static_cast<size_t>(start.pos - 1) + start.word.size());
  if (rest.find_first_not_of(' ') == std::string_view::npos) readers.loneLineNumber = true;
  return Read::Line;
}

// takeSourceLine; false when the source was at its end.
[[gnu::always_inline]] inline bool takeSourceLineAndTell() {
  if (!takeSourceLineIfAny()) {
    readers.sourceLineNo = kEndLineNumber;
    return false;
  }
  LineStart start;
  scanLineStart(readers.sourceLine, start);
  readers.firstWordPos = start.pos;
  if (start.pos == 0) {
    readers.sourceContinued = false;
    return true;
  }
  if (!takeNumberInOrder(kSourceChannel, readers.sourceLine, start, readers.sourceMarked,
                         readers.sourceContinued, readers.sourceLineNo, "Source line "))
    return true;
  ++readers.numberedLineCount;
  if (run.sampleLimit > 0 && readers.numberedLineCount > run.sampleLimit) stopAtSampleLimit();
  return true;
}

// firstWord for the line in text, after a read that delivered it.
void fillFirstWord(const std::string& text) {
  findFirstWord(text, readers.firstWord, readers.firstWordPos);
}

}  // namespace

void takeSourcePhysicalLine() {
  if (!takeSourceLineIfAny()) {
    // At the end of the text: an empty line, counted (callers test first).
    readers.sourceText.clear();
    readers.sourceLine = {};
    readers.sourceLineInBuffer = false;
    ++readers.sourceLinesRead;
    showCount(readers.sourceLinesRead, kSourceCountColumn);
  }
}

void readSourcePhysicalLine() {
  takeSourcePhysicalLine();
  keepSourceText();
}

void readMergePhysicalLine(int channel, std::string& text, int& started) {
  readLine(channel, text);
  if (started < 1) {
    readers.mergeLinesRead = 0;
    started = 1;
  }
  ++readers.mergeLinesRead;
  showCount(readers.mergeLinesRead, kChangesCountColumn);
}

void takeSourceLine() {
  takeSourceLineAndTell();
}

int64_t passSourceLines(int64_t count, bool keep, bool remove) {
  int64_t taken = 0;
  while (taken < count && takeSourceLineIfAny()) {
    ++taken;
    if (keep) writeSourceLine(remove);
  }
  return taken;
}

void writeSourceLineSlowly(bool remove) {
  if (remove) {
    keepSourceText();
    writeOutputLine(readers.sourceText, writer.newLineCount, true);
    readers.sourceLine = readers.sourceText;
    return;
  }
  std::string text(readers.sourceLine);
  writeOutputLine(text, writer.newLineCount, false);
}

void takeMergeLine() {
  takeMergeLineAndTell();
}

void readSourceLine() {
  if (!takeSourceLineAndTell()) return;  // at the end: the texts keep the last line
  keepSourceText();
  fillFirstWord(readers.sourceText);
}

void readMergeLine() {
  if (takeMergeLineAndTell() != Read::Line) return;
  keepMergeText();
  fillFirstWord(readers.mergeText);
}

void appendMergeLine() {
  if (readers.loneLineNumber) return;
  ++readers.mergeLineCount;
  // Callers test the bound first; growing here only keeps a slip from
  // writing outside the array.
  if (static_cast<size_t>(readers.mergeLineCount) >= readers.mergeLines.size())
    readers.mergeLines.resize(static_cast<size_t>(readers.mergeLineCount) + 1);
  readers.mergeLines[static_cast<size_t>(readers.mergeLineCount)] = readers.mergeText;
}

void exchangeMergeSide(MergeSide& side) {
  std::swap(readers.mergeText, side.text);
  std::swap(readers.mergeLineNo, side.lineNo);
  std::swap(readers.mergeContinued, side.continued);
  std::swap(readers.loneLineNumber, side.loneLineNumber);
  std::swap(readers.mergeChannel, side.channel);
  std::swap(readers.mergeLinesRead, side.linesRead);
  std::swap(readers.mergeStarted, side.started);
}

void startLineArray(std::vector<std::string>& lines, int& count) {
  constexpr size_t kKeptCapacity = 64 * 1024;
  const size_t used = std::min(static_cast<size_t>(std::max(count, 0)) + 1, lines.size());
  for (size_t i = 1; i < used; ++i) {
    if (lines[i].capacity() > kKeptCapacity) std::string().swap(lines[i]);
  }
  count = 0;
}

void resetLineReaders() {
  readers = LineReaders{};
}
