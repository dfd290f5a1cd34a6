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

void writeMergedLines(std::span<const std::string_view> lines) {
  if (!run.removeComments) {
    for (std::string_view line : lines) writeOutputView(line, writer.newLineCount, false);
    return;
  }
  std::string text;
  for (std::string_view line : lines) {
    text.assign(line);
    writeOutputLine(text, writer.newLineCount, true);
  }
}

std::string conflictLabel(MergeInput input) {
  const size_t index = kLabelIndex[indexOf(input)];
  if (index < run.conflictLabels.size()) return run.conflictLabels[index];
  return run.*kFileName[indexOf(input)];
}

void writeConflictLines(std::span<const std::string_view> ours,
                        std::span<const std::string_view> base,
                        std::span<const std::string_view> theirs) {
  writeMarker(kOursMarker, MergeInput::kOurs);
  writeMergedLines(ours);
  if (run.showBaseInConflicts) {
    writeMarker(kBaseMarker, MergeInput::kBase);
    writeMergedLines(base);
  }
  writeSeparator();
  writeMergedLines(theirs);
  writeMarker(kTheirsMarker, MergeInput::kTheirs);
}
