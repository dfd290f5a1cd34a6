#include "merge3/three_way_merge.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "linemerge/logical_lines.h"
#include "textio/channels.h"
#include "job/file_selection.h"
#include "textio/output_writer.h"

ThreeWayMerge merge3;

namespace {

// The rules each input is read by, by MergeInput: OURS is the run's source
// (channel 1: the sample limit, "Source line" warnings), BASE and THEIRS
// are read as merge files, documentation lines and all.
bool (*const kNextLine[kMergeInputs])(InputReader&) = {nextMergeLine, nextSourceLine,
                                                       nextMergeLine};

InputReader& inputOf(size_t i) {
  return *merge3.input[i];
}

void advance(size_t i) {
  kNextLine[i](inputOf(i));
}

// Every input starts at line number 0 (startLineReaders), so lines ahead of
// its first numbered line are its logical line 0.
void startReading() {
  writer.newLineCount = 0;
  merge3.conflictCount = 0;
  for (size_t i = 0; i < kMergeInputs; ++i) advance(i);
}

bool inputsLeft() {
  for (const InputReader* in : merge3.input) {
    if (in->lineNo < kEndLineNumber) return true;
  }
  return false;
}

double lowestLineNo() {
  double lowest = kEndLineNumber;
  for (const InputReader* in : merge3.input) lowest = std::min(lowest, in->lineNo);
  return lowest;
}

// Takes the physical lines of logical line lineNo from one input, at most
// capacity of them. A longer logical line is taken in parts of capacity
// lines, each merged as if it were a logical line of its own.
void gather(size_t i, double lineNo, int capacity) {
  HeldLogicalLine& held = merge3.held[i];
  const InputReader& in = inputOf(i);
  startLineArray(held.lines, held.count);
  held.present = in.lineNo == lineNo;
  while (in.lineNo == lineNo && held.count < capacity) {
    const size_t slot = static_cast<size_t>(++held.count);
    if (held.lines.size() <= slot) held.lines.resize(slot + 1);
    held.lines[slot] = in.text;
    advance(i);
  }
}

// One logical line held from each input: the rules of the merge.
void mergeHeldLines() {
  HeldLogicalLine& base = merge3.held[static_cast<size_t>(MergeInput::kBase)];
  HeldLogicalLine& ours = merge3.held[static_cast<size_t>(MergeInput::kOurs)];
  HeldLogicalLine& theirs = merge3.held[static_cast<size_t>(MergeInput::kTheirs)];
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
  const int capacity = lineCapacity();
  startReading();
  while (inputsLeft()) {
    const double lineNo = lowestLineNo();
    for (size_t i = 0; i < kMergeInputs; ++i) gather(i, lineNo, capacity);
    mergeHeldLines();
  }
}

}  // namespace

namespace {

// Warnings name an input by its -L label, where one is given: git's merge
// driver hands over temporary files, and the labels carry the path (%P).
void nameInputsByLabels() {
  // The labels come in the order of git merge-file: OURS, BASE, THEIRS.
  constexpr int kChannelOfLabel[] = {kSourceChannel, kMergeChannel, kTheirsChannel};
  for (size_t i = 0; i < run.conflictLabels.size() && i < std::size(kChannelOfLabel); ++i)
    writer.placeNames[static_cast<size_t>(kChannelOfLabel[i])] = run.conflictLabels[i];
}

}  // namespace

const Job kThreeWayMergeJob = {
    '3', nullptr, "MERGING three versions by Line Number", nullptr, false, runThreeWayMerge,
};

void runThreeWayMerge() {
  merge3.conflictCount = 0;
  nameInputsByLabels();
  openJobFiles();
  if (!fileSelection.openFailed) {
    logFiles();
    mergeThreeWays();
    closeInputs();
  }
  writer.placeNames = {};
}

void resetThreeWayMerge() {
  merge3 = ThreeWayMerge{};
}
