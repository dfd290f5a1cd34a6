// What the three-way merge writes: whole logical lines of one input, and
// conflicts in git's marker format, all through the output writer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The physical lines of one input's logical line at the walk's current
// number, as the readers delivered them.
struct HeldLogicalLine {
  bool present = false;            // the input has a logical line of this number
  std::vector<std::string> lines;  // lines[1] .. lines[count]; index 0 unused
  int count = 0;
};

// The three inputs, in the order of the command line.
enum class MergeInput { kBase, kOurs, kTheirs };
inline constexpr size_t kMergeInputs = 3;

// True when both inputs hold the same logical line (case and blanks
// count), or both lack it.
bool sameLogicalLine(const HeldLogicalLine& a, const HeldLogicalLine& b);
// Writes every held line with the run's remark removal (lines may be
// changed in place by it).
void writeLogicalLine(HeldLogicalLine& held);
// The label of a conflict section: the one given for the input, else its
// file name.
std::string conflictLabel(MergeInput input);
// Writes "<<<<<<< OURS", the OURS lines, with showBaseInConflicts "|||||||
// BASE" and the BASE lines, "=======", the THEIRS lines, ">>>>>>> THEIRS".
void writeConflict(HeldLogicalLine& base, HeldLogicalLine& ours, HeldLogicalLine& theirs);
