// The general merge command reader: command lines from the stack of queued
// lines or from the merge file, parsed into MergeCommand records one at a
// time, each just before it is carried out.
#include "genmerge/merge_command.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "genmerge/source_cursor.h"
#include "textio/channels.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

CommandReader commandReader;

namespace {

constexpr int64_t kMaxPosition = std::numeric_limits<int64_t>::max();

// A warning about text (a command line, a value) at the merge line read
// last; in the warnings file text stands first, then the message.
void warnAbout(const std::string& text, const std::string& message) {
  writeWarning(text, message, placeOfLastLine(kMergeChannel), true);
}

bool isBlankLine(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// The first word begins with docChar. An empty docChar marks no line.
bool isDocumentationLine(std::string_view text) {
  const std::string& doc = settings.docChar;
  if (doc.empty()) return false;
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return false;
  std::string_view firstWord = text.substr(pos, text.find(' ', pos) - pos);
  return firstWord.substr(0, doc.size()) == doc;
}

// Decimal digits only, at least one. The value saturates at the largest
// 64-bit number, so an absurdly long number means "beyond any line".
bool digitsValue(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    int digit = c - '0';
    if (v > (kMaxPosition - digit) / 10) {
      v = kMaxPosition;
    } else {
      v = v * 10 + digit;
    }
  }
  value = v;
  return true;
}

int64_t saturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > kMaxPosition - b) return kMaxPosition;
  return a + b;
}

// Word i of the command line; the empty text past the last word.
const std::string& word(int i) {
  return wordAt(commandReader.commandWords, i);
}

bool startsWith(const std::string& text, char c) {
  return !text.empty() && text[0] == c;
}

// The stack never holds more than four lines under the rules of the
// language; the bound is kept anyway so that memory can never grow.
void pushPending(const std::string& line) {
  if (static_cast<int>(commandReader.pendingLines.size()) >= kPendingLinesCapacity) return;
  commandReader.pendingLines.push_back(line);
}

void parseInsert(const std::string& line, MergeCommand& command) {
  const std::string& count = word(2);
  if (count.empty() || count[0] == 'B') {
    command.insertKind = InsertKind::Block;
    return;
  }
  command.insertKind = InsertKind::Counted;
  int64_t n = 0;
  if (!digitsValue(count, n)) {
    warnAbout(line, "INSERT command should specify # of lines to include");
    n = 0;
  }
  command.insertCount = n;
}

void parseBlock(MergeCommand& command) {
  int k = startsWith(word(2), 'F') ? 3 : 2;
  int v = 0;
  command.start = parsePosition(k, v);
  const std::string& connector = word(v + 1);
  int stopAt = v + 2;
  if (connector.empty()) {
    command.inclusive = true;  // no stop at all: the action covers one line
  } else if (connector[0] == 'U' || connector == "TO") {
    command.inclusive = false;
  } else if (connector[0] == 'T') {
    command.inclusive = true;
  } else {
    command.inclusive = false;
    stopAt = v + 1;
  }
  int stopValue = 0;
  command.stop = parsePosition(stopAt, stopValue);
}

}  // namespace

void resetCommandReader() {
  commandReader = CommandReader{};
  commandReader.pendingLines.reserve(kPendingLinesCapacity);
}

bool endPhraseLine(const std::string& line) {
  const std::string& phrase = settings.endBlockPhrase;
  int first = firstNonBlank(line, 1);
  std::string_view rest(line);
  if (first > 0) rest.remove_prefix(static_cast<size_t>(first - 1));
  if (rest.size() >= phrase.size()) return rest.substr(0, phrase.size()) == phrase;
  // Shorter than the phrase: padded with blanks to its length.
  if (phrase.compare(0, rest.size(), rest) != 0) return false;
  return phrase.find_first_not_of(' ', rest.size()) == std::string::npos;
}

std::string nextCommandLine() {
  if (!commandReader.pendingLines.empty()) {
    std::string line = std::move(commandReader.pendingLines.back());
    commandReader.pendingLines.pop_back();
    return line;
  }
  commandReader.lineInHand.clear();
  while ((isBlankLine(commandReader.lineInHand) || isDocumentationLine(commandReader.lineInHand)) &&
         !atEndOfFile(kMergeChannel)) {
    readMergePhysicalLine(readers.merge, commandReader.lineInHand);
  }
  // At the end of the file a documentation line counts as blank.
  if (!isBlankLine(commandReader.lineInHand) && !isDocumentationLine(commandReader.lineInHand))
    return commandReader.lineInHand;
  if (sourceExhausted()) return "";
  // No further command: copy the rest of the source.
  pushPending("KEEP");
  return "BLOCK FROM LINE * THRU END";
}

MergePosition parsePosition(int k, int& valueIndex) {
  MergePosition position;
  const std::string& w = word(k);
  std::string valueWord;
  if (!startsWith(w, 'L') && !startsWith(w, 'S')) {
    position.kind = PositionKind::Line;
    valueIndex = k;
    valueWord = w;
  } else {
    valueIndex = k + 1;
    const std::string& value = word(k + 1);
    if (w == "LABEL") {
      position.kind = PositionKind::Label;
    } else if (w == "LABEL#") {
      position.kind = PositionKind::NumberedLabel;
    } else if (w[0] == 'S') {
      position.kind = PositionKind::String;
    } else {
      position.kind = PositionKind::Line;
    }
    if (position.kind == PositionKind::Line) {
      valueWord = value;
    } else {
      position.text = value;
      if (value.empty()) warnAbout("", "STRING/LABEL MISSING");
      return position;
    }
  }

  int64_t n = 0;
  if (valueWord.size() >= 2 && valueWord[0] == '*' && valueWord[1] == '+') {
    if (digitsValue(std::string_view(valueWord).substr(2), n)) {
      position.lineNumber = saturatingAdd(sourceCursor.generalSourceLineNo, n);
    } else {
      warnAbout(valueWord, "NON-NUMERIC IN LINE NUMBER FIELD");
    }
  } else if (valueWord == "*") {
    position.lineNumber = sourceCursor.generalSourceLineNo;
  } else if (digitsValue(valueWord, n)) {
    position.lineNumber = n;
  } else if (valueWord == "END") {
    position.atEnd = true;
  } else {
    warnAbout(valueWord, "NON-NUMERIC IN LINE NUMBER FIELD");
  }
  return position;
}

MergeCommand parseMergeCommand(const std::string& line) {
  MergeCommand command;
  splitWords(line, commandReader.commandWords, commandReader.commandWordCount,
             kCommandWordsCapacity);
  const std::string& first = word(1);
  command.letter = first.empty() ? std::string("?") : first.substr(0, 1);
  switch (command.letter[0]) {
    case 'I':
      parseInsert(line, command);
      break;
    case 'B':
      parseBlock(command);
      break;
    default:
      warnAbout(line, "TESK COMMAND MUST BEGIN WITH 'I' OR 'B'");
      break;
  }
  return command;
}

BlockAction readBlockAction() {
  std::string line = nextCommandLine();
  int first = firstNonBlank(line, 1);
  char letter = first > 0 ? line[static_cast<size_t>(first - 1)] : 'K';
  switch (letter) {
    case 'D':
      return BlockAction::Delete;
    case 'K':
      return BlockAction::Keep;
    case 'R': {
      // REPLACE BLOCK becomes INSERT BLOCK, REPLACE 3 becomes INSERT 3.
      size_t end = static_cast<size_t>(wordEnd(line, first));
      if (end < line.size()) {
        pushPending("I " + line.substr(end));
      } else {
        writeWarning(line, "REPLACE command must be followed by 'BLOCK' or # of lines",
                     placeOfLastLine(kMergeChannel));
      }
      return BlockAction::Delete;
    }
    default:
      // Not an action: the block is kept and the line is the next command.
      pushPending(line);
      return BlockAction::Keep;
  }
}

MergeCommand readMergeCommand() {
  std::string line = nextCommandLine();
  if (line.empty()) return MergeCommand{};
  MergeCommand command = parseMergeCommand(line);
  if (command.letter == "B") {
    command.action = readBlockAction();
    if (command.inclusive) {
      // The line at the stop position gets the same action.
      pushPending(command.action == BlockAction::Delete ? "D" : "K");
      pushPending("BLOCK FROM LINE * TO *+1");
    }
  }
  return command;
}

namespace {

std::string describePosition(const MergePosition& p) {
  switch (p.kind) {
    case PositionKind::Line:
      return p.atEnd ? "LINE END" : "LINE " + std::to_string(p.lineNumber);
    case PositionKind::String:
      return "STRING [" + p.text + "]";
    case PositionKind::Label:
      return "LABEL [" + p.text + "]";
    case PositionKind::NumberedLabel:
      return "LABEL# [" + p.text + "]";
  }
  return "";
}

}  // namespace

std::string describeCommand(const MergeCommand& command) {
  if (command.letter.empty()) return "END";
  if (command.letter == "I") {
    if (command.insertKind == InsertKind::Block) return "INSERT BLOCK";
    return "INSERT " + std::to_string(command.insertCount);
  }
  if (command.letter == "B") {
    return "BLOCK " + describePosition(command.start) + (command.inclusive ? " THRU " : " TO ") +
           describePosition(command.stop) +
           (command.action == BlockAction::Delete ? " DELETE" : " KEEP");
  }
  return "REJECTED " + command.letter;
}
