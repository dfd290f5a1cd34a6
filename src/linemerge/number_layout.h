// How a version's physical lines form logical lines, read as the line
// readers read them, and whether its line numbers can pair them with
// another version's: a line whose first
// word takes a line number (digits, or a number with the label terminator)
// starts a logical line, unless the line before it is continued (ends with
// the continuation character outside a remark and a string); a blank line
// ends continuation; lines ahead of the first number are logical line 0;
// a number of kEndLineNumber or more is text of the line before.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct LogicalLineStart {
  int64_t firstLine = 0;  // its first physical line, from 0
  double number = 0;      // 0 for the lines ahead of the first number
};

struct ProgramLayout {
  std::vector<LogicalLineStart> logicalLines;  // in file order
  bool ascending = true;       // every number is above the one before it (the first above 0)
  bool anyNumber = false;      // some line takes a number
  int64_t longestLogical = 0;  // the most physical lines in one logical line
};

// The layout of lines under the current settings (continuation character,
// remark start, label terminator).
ProgramLayout layoutOf(std::span<const std::string_view> lines);
// Whether the numbers decide how the version's logical lines pair with
// another's: no lines at all, or lines that take line numbers with the
// numbers ascending and no logical line (logical line 0 included) of more
// physical lines than capacity. A file without any line number does not
// qualify, whatever its length. (Looser than isNumberedProgram of the
// compare, which a line-number merge file must carry whole: here unnumbered
// lines, documentation lines and lone numbers belong to their logical line.)
bool numbersDecide(const ProgramLayout& layout, int capacity);
bool numbersDecide(std::span<const std::string_view> lines, int capacity);
