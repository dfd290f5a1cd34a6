#include "linemerge/logical_lines.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "textio/line_readers.h"

namespace {

// A reader copies its old line number into previousLineNo exactly when the
// line it reads takes a new number, and line numbers are never negative; so
// a previousLineNo still negative after the read says no number was taken.
constexpr double kNoNumberTaken = -1.0;

// Called right after a read that may have taken lineNo. Returns true when a
// number in range was taken.
bool keepInRange(double& lineNo) {
  if (readers.previousLineNo == kNoNumberTaken) return false;
  if (lineNo < kEndLineNumber) return true;
  lineNo = readers.previousLineNo;
  return false;
}

}  // namespace

bool nextSourceLine() {
  readers.previousLineNo = kNoNumberTaken;
  readSourceLine();
  return keepInRange(readers.sourceLineNo);
}

bool nextMergeLine() {
  readers.previousLineNo = kNoNumberTaken;
  readMergeLine();
  bool took = keepInRange(readers.mergeLineNo);
  // The reader sets loneLineNumber only for a line that takes a number.
  if (!took) readers.loneLineNumber = false;
  return took;
}

int lineCapacity() {
  int capacity = std::max(1, run.physicalLineCapacity);
  size_t size = static_cast<size_t>(capacity) + 1;
  if (readers.mergeLines.size() < size) readers.mergeLines.resize(size);
  if (run.sourceLines.size() < size) run.sourceLines.resize(size);
  return capacity;
}
