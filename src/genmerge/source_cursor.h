// The general merge's source cursor: the ordinal of the current source line
// and the one line a search may hold back. Lines are read through the source
// reader (readers.source: its text, line and linesRead).
#pragma once

#include <cstdint>
#include <string>

struct SourceCursor {
  int64_t generalSourceLineNo = 1;  // the line the next step processes; 1 is the first
  std::string savedSourceLine;      // the current line, read but not yet processed
};

extern SourceCursor sourceCursor;

// Puts readers.source.text on the current line: the held-back line when it
// was read already, else the next physical line of the source.
void fetchGeneralSourceLine();
// The same into readers.source.line only (a view), for the merge pass.
void takeGeneralSourceLine();
// True when no line waits and the source file has no further line.
bool sourceExhausted();
// The cursor at the first line with nothing held back, for a new merge.
void resetSourceCursor();
