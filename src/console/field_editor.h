// Line input at a field column: typing, Backspace, Delete, Left, Right,
// Home, End and Enter. The input starts empty; cells not yet overtyped keep
// what the screen showed there.
#pragma once

#include <string>

struct FieldEditor {
  std::string text;
  size_t cursor = 0;  // 0-based position in text
  int row = 1;
  int column = 1;  // screen column of text[0]
};

// Reads one line at (row, column) and returns it as typed (blanks kept).
// End of input answers with what was typed so far.
std::string readFieldLine(int row, int column);
