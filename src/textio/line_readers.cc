#include "textio/line_readers.h"

#include <algorithm>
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

bool isDocumentationWord(const std::string& word) {
  return settings.docChar.size() == 1 && !word.empty() && word[0] == settings.docChar[0];
}

// Sets firstWordIsNumber; true when the first word is a line-number word,
// with its number.
bool takeLineNumber(double& number) {
  // A first word holds no blank, so all digits is the whole number test.
  readers.firstWordIsNumber = digitWordValue(readers.firstWord, number);
  if (readers.firstWordIsNumber) return true;
  return isLineNumberWord(readers.firstWord, settings.labelTerminator, number);
}

// The part both readers share once a line holds a word: continuation, then
// the line number. Returns true when text took a new number that ascends;
// a number that does not ascend is taken all the same, with its warning.
bool takeNumberInOrder(int channel, const std::string& text, bool& continued, double& lineNo,
                       const char* warningStart) {
  const bool continues = continued;
  continued = endsWithContinuation(text, settings.continuationChar, settings.remarkStart);
  if (continues) return false;  // a continued line never takes a number
  double number = 0;
  if (!takeLineNumber(number)) return false;
  readers.previousLineNo = lineNo;
  lineNo = number;
  if (lineNo > readers.previousLineNo) return true;
  writeWarning(text,
               warningStart + readers.firstWord + " occurs after line# " +
                   numberText(readers.previousLineNo),
               placeOfLastLine(channel));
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

}  // namespace

void readSourcePhysicalLine() {
  readLine(kSourceChannel, readers.sourceText);
  ++readers.sourceLinesRead;
  showCount(readers.sourceLinesRead, kSourceCountColumn);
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

void readSourceLine() {
  if (atEndOfFile(kSourceChannel)) {
    readers.sourceLineNo = kEndLineNumber;
    return;
  }
  readSourcePhysicalLine();
  findFirstWord(readers.sourceText, readers.firstWord, readers.firstWordPos);
  if (readers.firstWord.empty()) {
    readers.sourceContinued = false;
    return;
  }
  if (!takeNumberInOrder(kSourceChannel, readers.sourceText, readers.sourceContinued,
                         readers.sourceLineNo, "Source line "))
    return;
  ++readers.numberedLineCount;
  if (run.sampleLimit > 0 && readers.numberedLineCount > run.sampleLimit) stopAtSampleLimit();
}

void readMergeLine() {
  readers.loneLineNumber = false;
  for (;;) {
    if (atEndOfFile(readers.mergeChannel)) {
      if (readers.mergeChannel != kIncludeChannel) {
        readers.mergeLineNo = kEndLineNumber;
        return;
      }
      closeChannel(kIncludeChannel);
      readers.mergeChannel = kMergeChannel;
      continue;
    }
    readMergePhysicalLine(readers.mergeChannel, readers.mergeText, readers.mergeStarted);
    findFirstWord(readers.mergeText, readers.firstWord, readers.firstWordPos);
    if (readers.firstWord.empty()) {
      readers.mergeContinued = false;
      return;
    }
    if (readers.metacommandsOn && isDocumentationWord(readers.firstWord)) {
      if (processMetacommand()) continue;  // an INCLUDE: read on from the include file
      if (preserveComment()) return;       // delivered as a remark, numbers unchanged
      continue;
    }
    break;
  }
  if (!takeNumberInOrder(readers.mergeChannel, readers.mergeText, readers.mergeContinued,
                         readers.mergeLineNo, "Merge line# "))
    return;
  if (holdsOnlyFirstWord(readers.mergeText)) readers.loneLineNumber = true;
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
