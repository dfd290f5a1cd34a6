#include "linemerge/logical_lines.h"

#include <algorithm>
#include <cstddef>

#include "meta/metacommands.h"
#include "textio/line_readers.h"

namespace {

// A reader copies its old line number into previousLineNo exactly when the
// line it reads takes a new number, and line numbers are never negative; so
// a previousLineNo still negative after the read says no number was taken.
constexpr double kNoNumberTaken = -1.0;

// Called right after a read that may have taken in.lineNo. Returns true
// when a number in range was taken.
bool keepInRange(InputReader& in) {
  if (in.previousLineNo == kNoNumberTaken) return false;
  if (in.lineNo < kEndLineNumber) return true;
  in.lineNo = in.previousLineNo;
  return false;
}

bool afterMergeRead(InputReader& in) {
  bool took = keepInRange(in);
  // The reader sets loneLineNumber only for a line that takes a number.
  if (!took) in.loneLineNumber = false;
  return took;
}

}  // namespace

bool nextSourceLine(InputReader& in) {
  in.previousLineNo = kNoNumberTaken;
  readSourceLine(in);
  return keepInRange(in);
}

bool nextMergeLine(InputReader& in) {
  in.previousLineNo = kNoNumberTaken;
  readMergeLine(in);
  return afterMergeRead(in);
}

bool nextMergeLineWithMetacommands(InputReader& in) {
  in.previousLineNo = kNoNumberTaken;
  readMergeLineWithMetacommands(in);
  return afterMergeRead(in);
}

bool nextSourceView(InputReader& in) {
  in.previousLineNo = kNoNumberTaken;
  takeSourceLine(in);
  return keepInRange(in);
}

bool nextMergeView(InputReader& in) {
  in.previousLineNo = kNoNumberTaken;
  takeMergeLine(in);
  return afterMergeRead(in);
}

int lineCapacity() {
  const int capacity = std::max(1, readers.settings.capacity);
  const size_t size = static_cast<size_t>(capacity) + 1;
  for (InputReader* in : {&readers.source, &readers.merge}) {
    if (in->lines.size() < size) in->lines.resize(size);
  }
  return capacity;
}
