// Job M: one forward pass over the source, taking the merge file's commands
// one at a time. At most one source line is held back (the line a search
// stopped on, in sourceCursor.savedSourceLine); nothing else is buffered here.
#include "genmerge/merge_engine.h"

#include <limits>
#include <string>
#include <string_view>

#include "config/run_state.h"
#include "config/settings.h"
#include "genmerge/source_cursor.h"
#include "textio/channels.h"
#include "job/file_selection.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

MergeEngine engine;

namespace {

// The line in hand (readers.source.line) gets the action and the cursor
// moves past it. With Keep it goes to the NEW file.
void processLine(BlockAction action) {
  ++sourceCursor.generalSourceLineNo;
  if (action == BlockAction::Keep) writeSourceLine(readers.source, run.removeComments);
}

// An exact substring test; the empty string is in every line but the empty one.
bool containsString(std::string_view line, const std::string& s) {
  if (s.empty()) return !line.empty();
  return containsText(line, s);
}

// The first blank-delimited word of the line in hand, without copying it.
std::string_view lineLabel(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  size_t end = line.find(' ', start);
  return line.substr(start, end == std::string_view::npos ? end : end - start);
}

// Processes lines with the action up to the first that found accepts, which
// stays the current line, unprocessed. Running off the end of the source
// writes the warning (its first line empty) once.
template <typename Found>
void searchFor(Found found, const std::string& warning, BlockAction action) {
  if (sourceExhausted()) return;
  takeGeneralSourceLine();
  while (!found(readers.source.line)) {
    processLine(action);
    if (sourceExhausted()) {
      writeWarning(warning, "");
      return;
    }
    takeGeneralSourceLine();
  }
  if (readers.source.line.data() != sourceCursor.savedSourceLine.data())
    sourceCursor.savedSourceLine.assign(readers.source.line);
}

}  // namespace

namespace {

// Processes up to count lines with the action: the line a search stopped
// on first, from where it is held, then lines as the source gives them.
void processLines(int64_t count, BlockAction action) {
  if (count <= 0) return;
  if (readers.source.linesRead >= sourceCursor.generalSourceLineNo) {
    takeGeneralSourceLine();
    processLine(action);
    --count;
  }
  sourceCursor.generalSourceLineNo +=
      passSourceLines(readers.source, count, action == BlockAction::Keep, run.removeComments);
}

}  // namespace

void advanceToLine(int64_t n, BlockAction action) {
  if (n > sourceCursor.generalSourceLineNo)
    processLines(n - sourceCursor.generalSourceLineNo, action);
}

void advanceToEnd(BlockAction action) {
  processLines(std::numeric_limits<int64_t>::max(), action);
}

void searchString(const std::string& s, BlockAction action) {
  searchFor([&s](std::string_view line) { return containsString(line, s); },
            "WARNING: STRING " + s + " NOT FOUND", action);
}

void searchLabel(const std::string& label, PositionKind kind, BlockAction action) {
  // Labels compare exactly; the IGNORE CASE setting does not fold them.
  std::string wanted = label;
  const std::string& terminator = settings.labelTerminator;
  if (kind == PositionKind::Label && !terminator.empty() &&
      (wanted.size() < terminator.size() ||
       wanted.compare(wanted.size() - terminator.size(), terminator.size(), terminator) != 0))
    wanted += terminator;
  searchFor([&wanted](std::string_view line) { return lineLabel(line) == wanted; },
            "WARNING: LABEL " + wanted + " NOT FOUND", action);
}

void advanceTo(const MergePosition& position, BlockAction action) {
  switch (position.kind) {
    case PositionKind::Line:
      if (position.atEnd) {
        advanceToEnd(action);
      } else {
        advanceToLine(position.lineNumber, action);
      }
      break;
    case PositionKind::String:
      searchString(position.text, action);
      break;
    case PositionKind::Label:
    case PositionKind::NumberedLabel:
      searchLabel(position.text, position.kind, action);
      break;
  }
}

void insertCountedLines(int64_t n) {
  while (n > 0 && !atEndOfFile(kMergeChannel)) {
    readMergePhysicalLine(readers.merge, engine.newLine);
    --n;
    writeOutputLine(engine.newLine, writer.newLineCount, run.removeComments);
  }
}

void insertBlock() {
  while (!atEndOfFile(kMergeChannel)) {
    readMergePhysicalLine(readers.merge, engine.newLine);
    if (endPhraseLine(engine.newLine)) return;
    writeOutputLine(engine.newLine, writer.newLineCount, run.removeComments);
  }
}

void resetMergeEngine() {
  engine = MergeEngine{};
}

void mergeByCommands() {
  // The opening has reset the reader counters; the cursor and the queue of
  // command lines start afresh for every merge.
  resetSourceCursor();
  resetCommandReader();

  MergeCommand command = readMergeCommand();
  while (!command.letter.empty()) {
    if (command.letter == "I") {
      if (command.insertKind == InsertKind::Counted) {
        insertCountedLines(command.insertCount);
      } else {
        insertBlock();
      }
    } else if (command.letter == "B") {
      advanceTo(command.start, BlockAction::Keep);
      advanceTo(command.stop, command.action);
    }
    command = readMergeCommand();
  }
}

const Job kGeneralMergeJob = {
    'M', "/M", "MERGING - General TESK", kMergeFormTexts, false, runGeneralMerge,
};

void runGeneralMerge() {
  runWithFiles(kGeneralMergeJob, mergeByCommands);
}
