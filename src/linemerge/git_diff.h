// Job --git-diff: file compare as git's external diff. Git gives seven
// arguments, PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE; nine
// for a rename or copy (NEW-PATH and a summary follow); one, PATH, for an
// unmerged path. The output is a header naming the path, then the change
// sections that file compare writes from OLD-FILE to NEW-FILE. It holds no
// date, so two versions always give the same text.
#pragma once

#include <string>
#include <vector>

#include "job/file_selection.h"

struct GitDiff {
  std::string oldPath;  // the path in the repository, as git names it
  std::string newPath;  // the same, or where a rename or copy took it
  bool unmerged = false;
};

extern GitDiff gitDiff;

// The job's row of the job table: job F's letter and file form, no DOS option.
extern const Job kGitDiffJob;

// Takes git's arguments into gitDiff and the run state (OLD-FILE and
// NEW-FILE as OLD and NEW; an unmerged path compares nothing). False for a
// count of arguments that git never gives.
bool takeGitDiffArguments(const std::vector<std::string>& arguments);
// The header, then the changes; the driver flushes and closes the output.
void runGitDiff();
// Tests: a fresh record.
void resetGitDiff();
