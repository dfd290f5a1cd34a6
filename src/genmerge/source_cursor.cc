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

bool sourceExhausted() {
  return readers.sourceLinesRead < sourceCursor.generalSourceLineNo && atEndOfFile(kSourceChannel);
}

void resetSourceCursor() {
  sourceCursor = SourceCursor{};
}
