/*
 * Supplies the merge's current source line, from the held-back copy or the file, by comparing two
 * line counts.
 */
#include "genmerge/source_cursor.h"

#include "textio/channels.h"
#include "textio/line_readers.h"

SourceCursor sourceCursor;

void fetchGeneralSourceLine() {
  InputReader& source = readers.source;
  if (source.linesRead >= sourceCursor.generalSourceLineNo) {
    source.text = sourceCursor.savedSourceLine;
  } else {
    readSourcePhysicalLine(source);
  }
}

void takeGeneralSourceLine() {
  InputReader& source = readers.source;
  if (source.linesRead >= sourceCursor.generalSourceLineNo) {
    holdLine(source, sourceCursor.savedSourceLine);
  } else {
    takeSourcePhysicalLine(source);
  }
}

bool sourceExhausted() {
  // A last line still held back must be processed even at end of file.
  return readers.source.linesRead < sourceCursor.generalSourceLineNo &&
         atEndOfFile(readers.source.channel);
}

void resetSourceCursor() {
  sourceCursor = SourceCursor{};
}
