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
  int64_t lineNumber = 0;
  std::string text;
  bool atEnd = false;
};

struct MergeCommand {
  std::string letter;  // "I", "B", empty at the end; anything else rejected
  InsertKind insertKind = InsertKind::Counted;
  int64_t insertCount = 0;
  MergePosition start;
  MergePosition stop;
  bool inclusive = false;
  BlockAction action = BlockAction::Keep;
};

inline constexpr int kPendingLinesCapacity = 10;
inline constexpr int kCommandWordsCapacity = 10;

struct CommandReader {
  std::vector<std::string> pendingLines;  // a stack: back() is the top
  std::vector<std::string> commandWords;
  int commandWordCount = 0;
  // The merge line in hand while nextCommandLine skips blank and
  // documentation lines; kept here so its storage is reused.
  std::string lineInHand;
};

extern CommandReader commandReader;

MergeCommand readMergeCommand();
std::string nextCommandLine();
MergeCommand parseMergeCommand(const std::string& line);
MergePosition parsePosition(int k, int& valueIndex);
BlockAction readBlockAction();
// True when line ends a block of new lines under the current endBlockPhrase.
bool endPhraseLine(const std::string& line);
// One-line text form of a command (tests and diagnostics).
std::string describeCommand(const MergeCommand& command);
void resetCommandReader();
