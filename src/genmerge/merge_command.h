// The general merge command language: commands, positions, and the reader
// that takes them from the merge file one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PositionKind { Line, String, Label, NumberedLabel };
enum class InsertKind { Counted, Block };
enum class BlockAction { Keep, Delete };

struct MergePosition {
  PositionKind kind = PositionKind::Line;
  int64_t lineNumber = 0;  // Line: the physical line, 1 the first
  std::string text;        // String, Label, NumberedLabel: what is looked for
  bool atEnd = false;      // Line: END, the end of the source
};

struct MergeCommand {
  std::string letter;  // "I", "B", empty at the end; anything else rejected
  InsertKind insertKind = InsertKind::Counted;  // I: n lines, or up to the end phrase
  int64_t insertCount = 0;                      // I Counted: n
  MergePosition start;                          // B: where the block starts
  MergePosition stop;                           // B: where it stops
  bool inclusive = false;                       // B: the stop line belongs to the block
  BlockAction action = BlockAction::Keep;       // B: what happens to the block
};

inline constexpr int kPendingLinesCapacity = 10;
inline constexpr int kCommandWordsCapacity = 10;

struct CommandReader {
  std::vector<std::string> pendingLines;  // a stack: back() is the top
  std::vector<std::string> commandWords;  // the command line's words, 1..count
  int commandWordCount = 0;
  // The merge line in hand while nextCommandLine skips blank and
  // documentation lines; kept here so its storage is reused.
  std::string lineInHand;
};

extern CommandReader commandReader;

// The next command, parsed; a BLOCK comes with its action (and, when
// inclusive, queues the follow-up for its stop line). Letter empty at the end.
MergeCommand readMergeCommand();
// The next command line: a queued one first, else the next merge line that is
// neither blank nor documentation; at the end of the merge file the command
// that copies the rest of the source, or "" once the source is exhausted.
std::string nextCommandLine();
// Splits line into commandWords and parses an INSERT or a BLOCK (no action);
// any other line is rejected with its warning.
MergeCommand parseMergeCommand(const std::string& line);
// The position whose keyword or value is word k; valueIndex is the index of
// its value word. A bad or missing value is warned (a Line then stays 0).
MergePosition parsePosition(int k, int& valueIndex);
// Reads the action line after a BLOCK. REPLACE deletes and queues the INSERT
// of its new lines; a line that is no action is queued back and keeps.
BlockAction readBlockAction();
// True when line ends a block of new lines under the current endBlockPhrase.
bool endPhraseLine(const std::string& line);
// One-line text form of a command (tests and diagnostics).
std::string describeCommand(const MergeCommand& command);
// An empty queue and no words, for a new merge.
void resetCommandReader();
