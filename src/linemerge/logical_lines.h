// Reads shared by the line-number merge, the file compare and the
// three-way merge: one physical line of an input, with the line numbers
// that the walk by logical lines sees kept in range, and the capacity of
// the line arrays.
#pragma once

#include "textio/line_readers.h"

// Reads the next line of in with readSourceLine. Returns true when that
// line took a new line number. A line-number word worth kEndLineNumber or
// more is outside the supported range: the line keeps the number of the
// line before it, so it is text of that logical line, and the walk still
// ends when the file does.
bool nextSourceLine(InputReader& in);
// The same by the merge rules with readMergeLine; such a line is never a
// lone line number either.
bool nextMergeLine(InputReader& in);
// nextMergeLine with the metacommands carried out
// (readMergeLineWithMetacommands): the merge file of job L.
bool nextMergeLineWithMetacommands(InputReader& in);
// nextSourceLine and nextMergeLine through takeSourceLine and
// takeMergeLine: the line is left in in.line only (a view), for the jobs
// that pass lines on without copying them.
bool nextSourceView(InputReader& in);
bool nextMergeView(InputReader& in);
// The upper index of the inputs' line arrays in use: the capacity the
// readers were given, the arrays of the source and merge inputs sized for
// it.
int lineCapacity();
