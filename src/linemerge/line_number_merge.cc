#include "linemerge/line_number_merge.h"

#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "linemerge/logical_lines.h"
#include "meta/metacommands.h"
#include "textio/channels.h"
#include "job/file_selection.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

namespace {

InputReader& source = readers.source;
InputReader& merge = readers.merge;

void writeLine(std::string& text) {
  writeOutputLine(text, writer.newLineCount, run.removeComments);
}

// The next merge line, metacommands carried out. A line "0" alone at the
// top of the merge file (the number 0 taken again while the merge still
// stands at 0) deletes the source's logical line 0, the unnumbered lines
// ahead of its first number: it is the only way to write that deletion,
// since the reader never takes 0 as a lone number (it does not ascend from
// the starting number 0).
void nextMergeLineOfMerge() {
  if (!nextMergeLineWithMetacommands(merge)) return;
  if (merge.lineNo == 0 && merge.previousLineNo == 0 && holdsOnlyFirstWord(merge.text)) {
    merge.loneLineNumber = true;
  }
}

void writeMergeLines() {
  for (int i = 1; i <= merge.lineCount; ++i) writeLine(merge.lines[static_cast<size_t>(i)]);
}

// Up to capacity lines of the merge logical line at the head of the merge,
// which the source lacks, written ahead of the source.
void insertPass(int capacity) {
  const double lineNo = merge.lineNo;
  startLineArray(merge.lines, merge.lineCount);
  while (merge.lineNo == lineNo && merge.lineCount < capacity) {
    if (merge.loneLineNumber) {
      // The warning names the source line the merge stands at.
      writeWarning(std::string(source.line), "Line number to be deleted not found.",
                   placeOfLastLine(kSourceChannel));
    } else {
      merge.lines[static_cast<size_t>(++merge.lineCount)] = merge.text;
    }
    nextMergeLineOfMerge();
  }
  writeMergeLines();
}

// The source logical line at the head of the source, unchanged.
void copyLogicalLine() {
  const double lineNo = source.lineNo;
  while (source.lineNo == lineNo) {
    writeSourceLine(source, run.removeComments);
    nextSourceView(source);
  }
}

// The merge logical line (its first capacity lines; insert passes move the
// rest) in place of the source logical line of the same number. A lone line
// number is not stored, so on its own it deletes the source logical line.
void replaceLogicalLine(int capacity) {
  const double lineNo = merge.lineNo;
  startLineArray(merge.lines, merge.lineCount);
  while (merge.lineNo == lineNo && merge.lineCount < capacity) {
    appendMergeLine(merge);
    nextMergeLineOfMerge();
  }
  writeMergeLines();
  while (source.lineNo == lineNo) nextSourceView(source);
}

}  // namespace

// The walk over both files by line number, once they are open and the
// readers started (both at number 0, no line in hand: a lone number met
// before any source line is read warns with an empty line).
void mergeByLineNumbers() {
  showMetacommandLabel();

  const int capacity = lineCapacity();
  nextMergeLineOfMerge();
  nextSourceView(source);
  while (merge.lineNo < kEndLineNumber || source.lineNo < kEndLineNumber) {
    while (merge.lineNo < source.lineNo) insertPass(capacity);
    while (source.lineNo < merge.lineNo) copyLogicalLine();
    if (source.lineNo == merge.lineNo && source.lineNo < kEndLineNumber) {
      replaceLogicalLine(capacity);
    }
  }
}

const Job kLineNumberMergeJob = {
    'L', "/L", "MERGING using Line Number Labels", kMergeFormTexts, false, runLineNumberMerge,
};

void runLineNumberMerge() {
  runWithFiles(kLineNumberMergeJob, mergeByLineNumbers);
}
