// What the three-way merge writes: lines of the inputs, and conflicts in
// git's marker format, all through the output writer.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The three inputs, in the order of the command line.
enum class MergeInput { kBase, kOurs, kTheirs };
inline constexpr size_t kMergeInputs = 3;

// Writes lines with the run's remark removal.
void writeMergedLines(std::span<const std::string_view> lines);
// The label of a conflict section: the one given for the input, else its
// file name.
std::string conflictLabel(MergeInput input);
// Writes "<<<<<<< OURS", the OURS lines, with showBaseInConflicts "|||||||
// BASE" and the BASE lines, "=======", the THEIRS lines, ">>>>>>> THEIRS".
void writeConflictLines(std::span<const std::string_view> ours,
                        std::span<const std::string_view> base,
                        std::span<const std::string_view> theirs);
