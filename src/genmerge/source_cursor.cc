#include "genmerge/source_cursor.h"

#include "textio/channels.h"
#include "textio/line_readers.h"

SourceCursor sourceCursor;

void fetchGeneralSourceLine() {
  if (readers.sourceLinesRead >= sourceCursor.generalSourceLineNo) {
    readers.sourceText = sourceCursor.savedSourceLine;
  } else {
    readSourcePhysicalLine();
  }
}

void takeGeneralSourceLine() {
  if (readers.sourceLinesRead >= sourceCursor.generalSourceLineNo) {
    readers.sourceLine = sourceCursor.savedSourceLine;
    readers.sourceLineInBuffer = false;
  } else {
    takeSourcePhysicalLine();
  }
}

bool sourceExhausted() {
  return readers.sourceLinesRead < sourceCursor.generalSourceLineNo && atEndOfFile(kSourceChannel);
}

void resetSourceCursor() {
  sourceCursor = SourceCursor{};
}
