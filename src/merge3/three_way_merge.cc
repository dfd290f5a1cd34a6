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

constexpr MergeInput kInputs[] = {MergeInput::kBase, MergeInput::kOurs, MergeInput::kTheirs};

HeldVersion& versionFor(MergeInput input) {
  return merge3.versions[static_cast<int>(input)];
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

// The line the last advance of the input took, as a view (see takeLine):
// OURS's in the source reader's sourceLine, BASE's and THEIRS's in the
// merge reader's mergeLine.
std::string_view currentText(MergeInput input) {
  return input == MergeInput::kOurs ? readers.sourceLine : readers.mergeLine;
}

void advance(MergeInput input) {
  switch (input) {
    case MergeInput::kOurs:
      nextSourceView();
      return;
    case MergeInput::kBase:
      nextMergeView();
      return;
    case MergeInput::kTheirs:
      break;
  }
  exchangeMergeSide(merge3.theirs);
  nextMergeView();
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
}

// Holds every physical line of one input.
void holdVersion(MergeInput input) {
  HeldVersion& version = versionFor(input);
  version = HeldVersion{};
  advance(input);
  while (currentLineNo(input) < kEndLineNumber) {
    addHeldLine(version, currentText(input));
    advance(input);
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
  MetacommandsOff metacommandsOff;
  startReading();
  for (MergeInput input : kInputs) holdVersion(input);
  merge3.conflictCount = mergeHeldVersions(merge3.versions, lineCapacity());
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
