// Reads shared by the line-number merge and the file compare: one physical
// line of either input, with the line numbers that the walk by logical lines
// sees kept in range, and the size of the line arrays.
#pragma once

#include <string>

#include "textio/line_readers.h"

// Documentation lines of the merge side are ordinary lines while a job that
// compares versions runs, however it ends: a quit at the file form, the end
// of the walk, or an unwinding ProgramEnd (the sample limit, a failed write).
struct MetacommandsOff {
  MetacommandsOff() { readers.metacommandsOn = false; }
  ~MetacommandsOff() { readers.metacommandsOn = true; }
  MetacommandsOff(const MetacommandsOff&) = delete;
  MetacommandsOff& operator=(const MetacommandsOff&) = delete;
};

// Reads the next source (OLD) line with readSourceLine. Returns true when
// that line took a new line number. A line-number word worth
// kEndLineNumber or more is outside the supported range: the line keeps
// the number of the line before it, so it is text of that logical line,
// and the walk still ends when the file does.
bool nextSourceLine();
// The same for the merge (NEW) side with readMergeLine; such a line is
// never a lone line number either.
bool nextMergeLine();
// nextSourceLine and nextMergeLine through takeSourceLine and
// takeMergeLine: the line is left in readers.sourceLine or readers.mergeLine
// only (a view), for the jobs that pass lines on without copying them.
bool nextSourceView();
bool nextMergeView();
// The upper index of readers.mergeLines and run.sourceLines in use: the
// physicalLineCapacity, at least 1, with both arrays sized for it.
int lineCapacity();
