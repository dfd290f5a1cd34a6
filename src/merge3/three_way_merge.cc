#include "merge3/three_way_merge.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "job/file_selection.h"
#include "linemerge/logical_lines.h"
#include "textio/channels.h"
#include "textio/output_writer.h"

ThreeWayMerge merge3;

namespace {

// The rules each input is read by, by MergeInput: OURS is the run's source
// (channel 1: the sample limit, "Source line" warnings), BASE and THEIRS
// are read as merge files, documentation lines and all. The lines are
// taken as views: each input is read whole in its turn, so a line passes
// from the read buffer straight into the held version.
bool (*const kNextLine[kMergeInputs])(InputReader&) = {nextMergeView, nextSourceView,
                                                       nextMergeView};

InputReader& inputOf(size_t i) {
  return *merge3.input[i];
}

void advance(size_t i) {
  kNextLine[i](inputOf(i));
}

// Holds every physical line of input i. It starts at line number 0
// (startLineReaders), so lines ahead of its first numbered line are its
// logical line 0.
void holdVersion(size_t i) {
  HeldVersion& version = merge3.versions[i];
  version = HeldVersion{};
  const InputReader& in = inputOf(i);
  advance(i);
  while (in.lineNo < kEndLineNumber) {
    addHeldLine(version, in.line);
    advance(i);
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

// The merge of OURS on channel 1, BASE on 2 and THEIRS on 6, once they
// are open: each read whole (the readers' warnings about it in its turn),
// then merged.
void mergeThreeWays() {
  const int capacity = lineCapacity();
  writer.newLineCount = 0;
  merge3.conflictCount = 0;
  for (size_t i = 0; i < kMergeInputs; ++i) holdVersion(i);
  merge3.conflictCount = mergeHeldVersions(merge3.versions, capacity);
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
