#include "linemerge/file_compare.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "config/run_state.h"
#include "config/settings.h"
#include "job/file_selection.h"
#include "linemerge/logical_lines.h"
#include "linemerge/merge_header.h"
#include "textio/channels.h"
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
void writeCopied(std::string_view line) {
  std::string text(line);
  restoreDocLine(text);
  writeOutputLine(text, writer.newLineCount, run.removeComments);
}

InputReader& source = readers.source;  // OLD
InputReader& merge = readers.merge;    // NEW

// An old physical line as a documentation line, "*- TEXT", when the job
// shows what it removes.
void writeRemoved(std::string_view line) {
  if (!fileCompare.showRemoved) return;
  std::string text = settings.docChar + "-";
  if (!line.empty()) text += " " + std::string(line);
  writeComposed(std::move(text));
}

// The physical lines of one logical line of each version, held as views
// into the read buffers while they are compared (indices 1 to the count).
// Before a read buffer moves, each view is copied into the slot of the same
// index of its input's lines and points there.
struct ComparedLines {
  std::vector<std::string_view> merge;
  std::vector<std::string_view> source;
  int mergeCount = 0;  // views held; 0 once the logical line is done
  int sourceCount = 0;
  bool copied = false;  // a slot of the own arrays holds a copy since the last start
};

ComparedLines compared;

void keepViews(std::vector<std::string_view>& views, std::vector<std::string>& own, int count) {
  const size_t held =
      std::min({static_cast<size_t>(std::max(count, 0)) + 1, views.size(), own.size()});
  for (size_t i = 1; i < held; ++i) {
    std::string_view& view = views[i];
    std::string& slot = own[i];
    if (view.data() == slot.data()) continue;
    slot.assign(view);
    view = slot;
    compared.copied = true;
  }
}

// The input move hook of the compare, for OLD and NEW.
void keepComparedLines(int channel) {
  if (channel == merge.channel) keepViews(compared.merge, merge.lines, compared.mergeCount);
  if (channel == source.channel) keepViews(compared.source, source.lines, compared.sourceCount);
}

// Holds line at index i: the view when it lies in a read buffer, else (a
// view of a reader's text, which the next read may change) a copy in own.
inline void hold(std::vector<std::string_view>& views, std::vector<std::string>& own, int i,
                 std::string_view line, bool inBuffer) {
  const size_t k = static_cast<size_t>(i);
  if (inBuffer) {
    views[k] = line;
  } else {
    own[k].assign(line);
    views[k] = own[k];
    compared.copied = true;
  }
}

// Writes the warning and returns true when either array is full.
bool checkBlockOverflow(int sourceLineCount, int capacity) {
  std::string line;
  if (sourceLineCount == capacity) {
    line = "[File " + run.sourceFileName + "]";
  } else if (merge.lineCount == capacity) {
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
  const int mergeLineCount = merge.lineCount;
  bool blocksDiffer = sourceLineCount != mergeLineCount;
  const int shorter = std::min(sourceLineCount, mergeLineCount);
  firstDifferentLine = 1;
  while (firstDifferentLine <= shorter &&
         compared.merge[firstDifferentLine] == compared.source[firstDifferentLine]) {
    ++firstDifferentLine;
  }
  if (firstDifferentLine <= shorter) blocksDiffer = true;
  return blocksDiffer;
}

// Compares the gathered logical lines and writes a replacement when they
// differ. False when either overflowed the line arrays: then nothing is
// written for it.
bool writeDifference(int sourceLines, int capacity) {
  const int mergeLineCount = merge.lineCount;
  if (checkBlockOverflow(sourceLines, capacity)) return false;

  int firstDifferentLine = 1;
  if (!compareBlocks(sourceLines, firstDifferentLine)) return true;
  ++fileCompare.differences;
  writeComposed(replacingLine());
  for (int i = 1; i <= sourceLines; ++i) writeRemoved(compared.source[static_cast<size_t>(i)]);
  for (int i = 1; i < firstDifferentLine; ++i) writeCopied(compared.merge[i]);
  if (mergeLineCount > 1) writeComposed(firstDifferentMarkerLine());
  for (int i = firstDifferentLine; i <= mergeLineCount; ++i) writeCopied(compared.merge[i]);
  return true;
}

// Both versions stand at the same number: gather, compare, and write a
// replacement when they differ.
void compareLogicalLine(int capacity) {
  const double lineNo = merge.lineNo;
  const size_t size = static_cast<size_t>(capacity) + 1;
  if (compared.merge.size() < size) compared.merge.resize(size);
  if (compared.source.size() < size) compared.source.resize(size);
  // The own arrays give back long lines only when they held copies.
  const bool copied = compared.copied;
  compared.copied = false;
  if (copied) {
    startLineArray(merge.lines, merge.lineCount);
    int all = capacity;
    startLineArray(source.lines, all);
  }
  merge.lineCount = 0;
  int& mergeLineCount = compared.mergeCount;
  int& sourceLineCount = compared.sourceCount;
  mergeLineCount = 0;
  sourceLineCount = 0;
  while (merge.lineNo == lineNo && mergeLineCount < capacity) {
    // Counted first, so that a buffer that moves in the read keeps it.
    hold(compared.merge, merge.lines, ++mergeLineCount, merge.line, merge.lineInBuffer);
    nextMergeView(merge);
  }
  while (source.lineNo == lineNo && sourceLineCount < capacity) {
    hold(compared.source, source.lines, ++sourceLineCount, source.line, source.lineInBuffer);
    nextSourceView(source);
  }
  merge.lineCount = mergeLineCount;
  int sourceLines = sourceLineCount;
  const bool whole = writeDifference(sourceLines, capacity);
  // Nothing is held past this logical line.
  mergeLineCount = 0;
  sourceLineCount = 0;
  if (whole) return;
  // The rest of a logical line that overflowed is passed over on both
  // sides: compared again, it would be written as lines under no number
  // (which a merge takes for line 0), or its number deleted. The merge
  // file says nothing of this line; the warning stands for it.
  while (merge.lineNo == lineNo) nextMergeView(merge);
  while (source.lineNo == lineNo) nextSourceView(source);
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
  compared = ComparedLines{};
}

void writeChanges() {
  const int capacity = lineCapacity();
  addInputMoveHook(source.channel, keepComparedLines);
  addInputMoveHook(merge.channel, keepComparedLines);
  nextMergeView(merge);
  nextSourceView(source);
  while (source.lineNo < kEndLineNumber || merge.lineNo < kEndLineNumber) {
    if (merge.lineNo < source.lineNo) {
      ++fileCompare.differences;
      writeComposed(insertingLine());
      while (merge.lineNo < source.lineNo) {
        writeCopied(merge.line);
        nextMergeView(merge);
      }
    }
    if (source.lineNo < merge.lineNo) {
      ++fileCompare.differences;
      writeComposed(deletingLine());
      while (source.lineNo < merge.lineNo) {
        const double lineNo = source.lineNo;
        if (fileCompare.showRemoved) {
          while (source.lineNo == lineNo) {
            writeRemoved(source.line);
            nextSourceView(source);
          }
        } else {
          while (source.lineNo == lineNo) nextSourceView(source);
        }
        writeComposed(deletionLine(lineNo));
      }
    }
    if (source.lineNo == merge.lineNo && source.lineNo < kEndLineNumber) {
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
  fileCompare.showRemoved = false;
  runWithFiles(kFileCompareJob, compareFiles);
}
