#include "merge3/merge_output.h"

#include <cstddef>

#include "config/run_state.h"
#include "textio/output_writer.h"

namespace {

const char kOursMarker[] = "<<<<<<<";
const char kBaseMarker[] = "|||||||";
const char kSeparator[] = "=======";
const char kTheirsMarker[] = ">>>>>>>";

// The place of each input's label among those given, in git merge-file's
// order (OURS, BASE, THEIRS), and its file name; by MergeInput.
constexpr size_t kLabelIndex[kMergeInputs] = {1, 0, 2};
std::string RunState::*const kFileName[kMergeInputs] = {
    &RunState::changesFileName, &RunState::sourceFileName, &RunState::theirsFileName};

size_t indexOf(MergeInput input) {
  return static_cast<size_t>(input);
}

// A marker line is composed here: remark removal never touches it. Like
// git, the label follows one blank even when it is empty.
void writeMarker(const char* marker, MergeInput input) {
  std::string line = std::string(marker) + " " + conflictLabel(input);
  writeOutputLine(line, writer.newLineCount, false);
}

void writeSeparator() {
  std::string line = kSeparator;
  writeOutputLine(line, writer.newLineCount, false);
}

}  // namespace

bool sameLogicalLine(const HeldLogicalLine& a, const HeldLogicalLine& b) {
  if (a.present != b.present || a.count != b.count) return false;
  for (int i = 1; i <= a.count; ++i) {
    if (a.lines[static_cast<size_t>(i)] != b.lines[static_cast<size_t>(i)]) return false;
  }
  return true;
}

void writeLogicalLine(HeldLogicalLine& held) {
  for (int i = 1; i <= held.count; ++i) {
    writeOutputLine(held.lines[static_cast<size_t>(i)], writer.newLineCount, run.removeComments);
  }
}

std::string conflictLabel(MergeInput input) {
  const size_t index = kLabelIndex[indexOf(input)];
  if (index < run.conflictLabels.size()) return run.conflictLabels[index];
  return run.*kFileName[indexOf(input)];
}

void writeConflict(HeldLogicalLine& base, HeldLogicalLine& ours, HeldLogicalLine& theirs) {
  writeMarker(kOursMarker, MergeInput::kOurs);
  writeLogicalLine(ours);
  if (run.showBaseInConflicts) {
    writeMarker(kBaseMarker, MergeInput::kBase);
    writeLogicalLine(base);
  }
  writeSeparator();
  writeLogicalLine(theirs);
  writeMarker(kTheirsMarker, MergeInput::kTheirs);
}
