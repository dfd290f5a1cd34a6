#include "linemerge/file_compare.h"

#include <algorithm>
#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "linemerge/logical_lines.h"
#include "linemerge/merge_header.h"
#include "textio/channels.h"
#include "textio/file_selection.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

FileCompareState fileCompare;

namespace {

// A line the job composes: never subject to remark removal.
void writeComposed(std::string text) {
  writeOutputLine(text, writer.newLineCount, false);
}

// A line taken from NEW.
void writeCopied(std::string& text) {
  restoreDocLine(text);
  writeOutputLine(text, writer.newLineCount, run.removeComments);
}

// Writes the warning and returns true when either array is full.
bool checkBlockOverflow(int sourceLineCount, int capacity) {
  std::string line;
  if (sourceLineCount == capacity) {
    line = "[File " + run.sourceFileName + "]";
  } else if (readers.mergeLineCount == capacity) {
    line = "[File " + run.changesFileName + "]";
  } else {
    return false;
  }
  writeWarning(line, "Logical line exceeds maximum physical lines.  Reconfigure");
  ++fileCompare.differences;  // not compared: it may differ
  return true;
}

// Returns whether the NEW and OLD lines differ; firstDifferentLine is the
// first index at which they differ, or one past the shorter.
bool compareBlocks(int sourceLineCount, int& firstDifferentLine) {
  const int mergeLineCount = readers.mergeLineCount;
  bool blocksDiffer = sourceLineCount != mergeLineCount;
  const int shorter = std::min(sourceLineCount, mergeLineCount);
  firstDifferentLine = 1;
  while (firstDifferentLine <= shorter &&
         readers.mergeLines[firstDifferentLine] == run.sourceLines[firstDifferentLine]) {
    ++firstDifferentLine;
  }
  if (firstDifferentLine <= shorter) blocksDiffer = true;
  return blocksDiffer;
}

// Compares the gathered logical lines and writes a replacement when they
// differ.
void writeDifference(int sourceLineCount, int capacity) {
  if (checkBlockOverflow(sourceLineCount, capacity)) return;
  int firstDifferentLine = 1;
  if (!compareBlocks(sourceLineCount, firstDifferentLine)) return;
  const int mergeLineCount = readers.mergeLineCount;
  ++fileCompare.differences;
  writeComposed(replacingLine());
  for (int i = 1; i < firstDifferentLine; ++i) writeCopied(readers.mergeLines[i]);
  if (mergeLineCount > 1) writeComposed(firstDifferentMarkerLine());
  for (int i = firstDifferentLine; i <= mergeLineCount; ++i) writeCopied(readers.mergeLines[i]);
}

// Both versions stand at the same number: gather, compare, and write a
// replacement when they differ.
void compareLogicalLine(int capacity) {
  const double lineNo = readers.mergeLineNo;
  int& mergeLineCount = readers.mergeLineCount;
  startLineArray(readers.mergeLines, mergeLineCount);
  while (readers.mergeLineNo == lineNo && mergeLineCount < capacity) {
    readers.mergeLines[++mergeLineCount] = readers.mergeText;
    nextMergeLine();
  }
  int sourceLineCount = 0;
  while (readers.sourceLineNo == lineNo && sourceLineCount < capacity) {
    run.sourceLines[++sourceLineCount] = readers.sourceText;
    nextSourceLine();
  }
  writeDifference(sourceLineCount, capacity);
  startLineArray(run.sourceLines, sourceLineCount);
}

}  // namespace

void restoreDocLine(std::string& text) {
  if (!settings.preserveComments) return;
  std::string word;
  int pos = 0;
  findFirstWord(text, word, pos);
  if (pos == 0) return;
  // The first four characters of the word (all of it when shorter) must be
  // the marker: with a remarkStart longer than one character nothing
  // matches. The marker's own characters are replaced, so with an empty
  // remarkStart the three of "<*>" go and the blank after them stays.
  const std::string& marker = settings.commentMarker;
  if (word.compare(0, 4, marker) != 0) return;
  const size_t start = static_cast<size_t>(pos - 1);
  text.replace(start, std::min(marker.size(), text.size() - start), settings.docChar);
}

void resetFileCompare() {
  fileCompare = FileCompareState{};
}

void writeChanges() {
  MetacommandsOff metacommandsOff;
  const int capacity = lineCapacity();
  readers.mergeLineNo = 0;
  readers.sourceLineNo = 0;
  nextMergeLine();
  nextSourceLine();
  while (readers.sourceLineNo < kEndLineNumber || readers.mergeLineNo < kEndLineNumber) {
    if (readers.mergeLineNo < readers.sourceLineNo) {
      ++fileCompare.differences;
      writeComposed(insertingLine());
      while (readers.mergeLineNo < readers.sourceLineNo) {
        writeCopied(readers.mergeText);
        nextMergeLine();
      }
    }
    if (readers.sourceLineNo < readers.mergeLineNo) {
      ++fileCompare.differences;
      writeComposed(deletingLine());
      while (readers.sourceLineNo < readers.mergeLineNo) {
        const double lineNo = readers.sourceLineNo;
        writeComposed(deletionLine(lineNo));
        while (readers.sourceLineNo == lineNo) nextSourceLine();
      }
    }
    if (readers.sourceLineNo == readers.mergeLineNo && readers.sourceLineNo < kEndLineNumber) {
      compareLogicalLine(capacity);
    }
  }
}

namespace {

// The whole merge file, once OLD and NEW are open.
void compareFiles() {
  writeMergeHeader();
  writeChanges();
}

}  // namespace

const Job kFileCompareJob = {
    'F', "/F", "COMPARING FILES - Generating Merge", kCompareFormTexts, true, runFileCompare,
};

void runFileCompare() {
  fileCompare.differences = 0;
  runWithFiles(kFileCompareJob, compareFiles);
}
