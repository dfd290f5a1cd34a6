// The three-way merge on the three versions held whole: by line number
// when all three versions' numbers decide (numbersDecide), by text otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "merge3/merge_output.h"

// One version's physical lines, without their line ends, one after another.
struct HeldVersion {
  std::string bytes;
  std::vector<size_t> ends;             // line i ends at ends[i] in bytes
  std::vector<std::string_view> lines;  // the lines, made when the merge starts
};

void addHeldLine(HeldVersion& version, std::string_view line);
// Merges versions (by MergeInput) and writes the result through the output
// writer, then lets their memory go. When the numbers decide in all three
// (numbersDecide with capacity) logical lines are paired by number: a
// logical line changed, deleted or inserted on one side only takes that
// side, the same on both sides is taken once, and one that the two sides
// changed differently (logical line 0 too) is merged by text, its physical
// lines against BASE's. Otherwise the whole files are merged by text
// (mergeByText). Returns the conflicts written.
int64_t mergeHeldVersions(HeldVersion (&versions)[kMergeInputs], int capacity);
