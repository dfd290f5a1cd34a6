// The shortest edit script between two sequences of lines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// One run of changed lines: oldCount lines of the old sequence from oldStart (0-based)
// are replaced by newCount lines of the new from newStart; either count may be 0.
struct DiffHunk {
  std::int64_t oldStart = 0, oldCount = 0, newStart = 0, newCount = 0;
};

// The hunks that turn oldLines into newLines, in order, none empty, none adjacent.
// Lines are equal when their bytes are. The hunks keep the most lines in common
// (a longest common subsequence) unless the two sequences differ so much that the
// search is cut short, where they are still correct but may change more lines than
// needed. A run of inserted or deleted lines that could stand in several places
// equally well is put where it joins its neighbour hunk, else as far down as it
// goes, preferring a place where it ends with a blank line.
std::vector<DiffHunk> diffLines(std::span<const std::string_view> oldLines,
                                std::span<const std::string_view> newLines);

// The same on sequences of line ids (equal lines have equal ids).
std::vector<DiffHunk> diffIds(std::span<const std::int32_t> oldIds,
                              std::span<const std::int32_t> newIds);
