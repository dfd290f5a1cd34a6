#include "merge3/three_way_merge.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "linemerge/logical_lines.h"
#include "textio/channels.h"
#include "job/file_selection.h"
#include "textio/output_writer.h"

ThreeWayMerge merge3;

namespace {

constexpr MergeInput kInputs[] = {MergeInput::kBase, MergeInput::kOurs, MergeInput::kTheirs};

HeldLogicalLine& heldFor(MergeInput input) {
  return merge3.held[static_cast<int>(input)];
}

// The current line number of each input. OURS is read by the source
// reader, BASE by the merge reader, THEIRS by the merge reader too, with
// its own side exchanged in for each read.
double currentLineNo(MergeInput input) {
  switch (input) {
    case MergeInput::kOurs:
      return readers.sourceLineNo;
    case MergeInput::kBase:
      return readers.mergeLineNo;
    case MergeInput::kTheirs:
      break;
  }
  return merge3.theirs.lineNo;
}

const std::string& currentText(MergeInput input) {
  switch (input) {
    case MergeInput::kOurs:
      return readers.sourceText;
    case MergeInput::kBase:
      return readers.mergeText;
    case MergeInput::kTheirs:
      break;
  }
  return merge3.theirs.text;
}

void advance(MergeInput input) {
  switch (input) {
    case MergeInput::kOurs:
      nextSourceLine();
      return;
    case MergeInput::kBase:
      nextMergeLine();
      return;
    case MergeInput::kTheirs:
      break;
  }
  exchangeMergeSide(merge3.theirs);
  nextMergeLine();
  exchangeMergeSide(merge3.theirs);
}

// Every input starts at line number 0, so lines ahead of its first
// numbered line are its logical line 0.
void startReading() {
  readers.sourceLinesRead = 0;
  readers.sourceLineNo = 0;
  readers.mergeChannel = kMergeChannel;
  readers.mergeStarted = 0;
  readers.mergeLineNo = 0;
  merge3.theirs = MergeSide{};
  merge3.theirs.channel = kTheirsChannel;
  writer.newLineCount = 0;
  merge3.conflictCount = 0;
  for (MergeInput input : kInputs) advance(input);
}

bool inputsLeft() {
  return std::any_of(std::begin(kInputs), std::end(kInputs),
                     [](MergeInput input) { return currentLineNo(input) < kEndLineNumber; });
}

double lowestLineNo() {
  double lowest = kEndLineNumber;
  for (MergeInput input : kInputs) lowest = std::min(lowest, currentLineNo(input));
  return lowest;
}

// Takes the physical lines of logical line lineNo from one input, at most
// capacity of them. A longer logical line is taken in parts of capacity
// lines, each merged as if it were a logical line of its own.
void gather(MergeInput input, double lineNo, int capacity) {
  HeldLogicalLine& held = heldFor(input);
  startLineArray(held.lines, held.count);
  held.present = currentLineNo(input) == lineNo;
  while (currentLineNo(input) == lineNo && held.count < capacity) {
    const size_t slot = static_cast<size_t>(++held.count);
    if (held.lines.size() <= slot) held.lines.resize(slot + 1);
    held.lines[slot] = currentText(input);
    advance(input);
  }
}

// One logical line held from each input: the rules of the merge.
void mergeHeldLines() {
  HeldLogicalLine& base = heldFor(MergeInput::kBase);
  HeldLogicalLine& ours = heldFor(MergeInput::kOurs);
  HeldLogicalLine& theirs = heldFor(MergeInput::kTheirs);
  if (sameLogicalLine(ours, theirs) || sameLogicalLine(theirs, base)) {
    writeLogicalLine(ours);
  } else if (sameLogicalLine(ours, base)) {
    writeLogicalLine(theirs);
  } else {
    writeConflict(base, ours, theirs);
    ++merge3.conflictCount;
  }
}

void closeInputs() {
  closeChannel(kSourceChannel);
  closeChannel(kMergeChannel);
  closeChannel(kTheirsChannel);
}

void logFiles() {
  writeLine(kWarningsChannel, "--[USING FILES " + run.changesFileName + " " + run.sourceFileName +
                                  " " + run.theirsFileName + " " + run.outputFileName + "]--");
}

// The walk over OURS on channel 1, BASE on 2 and THEIRS on 6, once they
// are open.
void mergeThreeWays() {
  MetacommandsOff metacommandsOff;
  const int capacity = lineCapacity();
  startReading();
  while (inputsLeft()) {
    const double lineNo = lowestLineNo();
    for (MergeInput input : kInputs) gather(input, lineNo, capacity);
    mergeHeldLines();
  }
}

}  // namespace

const Job kThreeWayMergeJob = {
    '3', nullptr, "MERGING three versions by Line Number", nullptr, false, runThreeWayMerge,
};

void runThreeWayMerge() {
  merge3.conflictCount = 0;
  openJobFiles();
  if (fileSelection.openFailed) return;
  logFiles();
  mergeThreeWays();
  closeInputs();
}

void resetThreeWayMerge() {
  merge3 = ThreeWayMerge{};
}
