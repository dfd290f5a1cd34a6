// The three-way merge job: OURS and THEIRS, two versions made from one
// BASE, read whole and merged (mergeHeldVersions): by line number where
// the numbers decide in all three (numbersDecide), by text otherwise;
// conflicts are written with git's markers.
#pragma once

#include <cstdint>

#include "job/file_selection.h"
#include "merge3/merge_versions.h"
#include "textio/line_readers.h"

struct ThreeWayMerge {
  // The readers of the inputs, by MergeInput: BASE on channel 2, OURS on
  // channel 1, THEIRS on channel 6.
  InputReader* input[kMergeInputs] = {&readers.merge, &readers.source, &readers.theirs};
  HeldVersion versions[kMergeInputs];  // by MergeInput, while the job reads and merges
  int64_t conflictCount = 0;           // conflicts written by the last merge
};

extern ThreeWayMerge merge3;

// The job's row of the job table: no menu letter of its own ("3" heads its
// warnings), no DOS option and no file form; the Unix form runs it.
extern const Job kThreeWayMergeJob;

// The job: opens OURS, BASE and THEIRS as the run state names them and the
// output (openJobFiles: a file that does not open sets openFailed there and
// leaves nothing open), merges with the plain readers (documentation lines
// are program text here), counts the conflicts in merge3, closes the
// inputs; the driver flushes and closes the output.
void runThreeWayMerge();
// Tests: a fresh record.
void resetThreeWayMerge();
