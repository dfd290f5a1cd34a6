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

void writeLine(std::string& text) {
  writeOutputLine(text, writer.newLineCount, run.removeComments);
}

// The next merge line. A line "0" alone at the top of the merge file (the
// number 0 taken again while the merge still stands at 0) deletes the
// source's logical line 0, the unnumbered lines ahead of its first number:
// it is the only way to write that deletion, since the reader never takes
// 0 as a lone number (it does not ascend from the starting number 0).
void nextMergeLineOfMerge() {
  if (!nextMergeLine()) return;
  if (readers.mergeLineNo == 0 && readers.previousLineNo == 0 &&
      holdsOnlyFirstWord(readers.mergeText)) {
    readers.loneLineNumber = true;
  }
}

void writeMergeLines() {
  for (int i = 1; i <= readers.mergeLineCount; ++i) writeLine(readers.mergeLines[i]);
}

// Up to capacity lines of the merge logical line at the head of the merge,
// which the source lacks, written ahead of the source.
void insertPass(int capacity) {
  const double lineNo = readers.mergeLineNo;
  startLineArray(readers.mergeLines, readers.mergeLineCount);
  while (readers.mergeLineNo == lineNo && readers.mergeLineCount < capacity) {
    if (readers.loneLineNumber) {
      // The warning names the source line the merge stands at.
      writeWarning(std::string(readers.sourceLine), "Line number to be deleted not found.",
                   placeOfLastLine(kSourceChannel));
    } else {
      readers.mergeLines[++readers.mergeLineCount] = readers.mergeText;
    }
    nextMergeLineOfMerge();
  }
  writeMergeLines();
}

// The source logical line at the head of the source, unchanged.
void copyLogicalLine() {
  const double lineNo = readers.sourceLineNo;
  while (readers.sourceLineNo == lineNo) {
    writeSourceLine(run.removeComments);
    nextSourceView();
  }
}

// The merge logical line (its first capacity lines; insert passes move the
// rest) in place of the source logical line of the same number. A lone line
// number is not stored, so on its own it deletes the source logical line.
void replaceLogicalLine(int capacity) {
  const double lineNo = readers.mergeLineNo;
  startLineArray(readers.mergeLines, readers.mergeLineCount);
  while (readers.mergeLineNo == lineNo && readers.mergeLineCount < capacity) {
    appendMergeLine();
    nextMergeLineOfMerge();
  }
  writeMergeLines();
  while (readers.sourceLineNo == lineNo) nextSourceView();
}

}  // namespace

void mergeByLineNumbers() {
  showMetacommandLabel();

  const int capacity = lineCapacity();
  readers.mergeLineNo = 0;
  readers.sourceLineNo = 0;
  // A lone number met before any source line is read warns with an empty
  // line, not with a line of an earlier job.
  readers.sourceText.clear();
  readers.sourceLine = {};
  readers.sourceLineInBuffer = false;
  nextMergeLineOfMerge();
  nextSourceView();
  while (readers.mergeLineNo < kEndLineNumber || readers.sourceLineNo < kEndLineNumber) {
    while (readers.mergeLineNo < readers.sourceLineNo) insertPass(capacity);
    while (readers.sourceLineNo < readers.mergeLineNo) copyLogicalLine();
    if (readers.sourceLineNo == readers.mergeLineNo && readers.sourceLineNo < kEndLineNumber) {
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
