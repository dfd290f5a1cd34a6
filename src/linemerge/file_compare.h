// Job F: writes the line-number merge file that turns OLD into NEW.
#pragma once

#include <cstdint>
#include <string>

#include "job/file_selection.h"

// Job F's row of the job table: letter F, option /F, the compare file form.
extern const Job kFileCompareJob;

// What the last file compare found.
struct FileCompareState {
  // Change sections written, and logical lines too long to compare: 0 only
  // when OLD and NEW are the same line for line number.
  int64_t differences = 0;
  // Each old logical line that a section deletes or replaces is written
  // first, as documentation lines "*- TEXT" (--git-diff, so that a log of
  // the changes tells what a line used to say).
  bool showRemoved = false;
};

extern FileCompareState fileCompare;

void runFileCompare();
// Tests: a fresh record, and no lines held.
void resetFileCompare();
// The change sections from OLD (channel 1) to NEW (channel 2), both open
// and their readers started: the merge file without its header, through
// the output writer, counted in fileCompare.differences (with
// fileCompare.showRemoved, the old lines as documentation lines too). Both
// are read by the plain readers: documentation lines are lines like any
// other.
void writeChanges();
// A remark made from a documentation line back into one (comments preserved).
void restoreDocLine(std::string& text);
