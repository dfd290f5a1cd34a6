// The in-memory 80 x 25 text screen: cells of character and attribute, a
// cursor, print colours, and print-at-the-cursor that wraps and scrolls like
// a text console. Every screen operation of the program works on this
// record; the terminal layer (terminal.h) shows it.
//
// Until the program first positions the cursor, clears the screen or writes
// into a cell, text printed at the cursor goes straight to standard output as
// plain lines (the command-line message and the usage text). The first such
// operation takes the screen over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen_layout.h"

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Counters printed but not yet in the cells, one slot per column. A count
// in [low, high) prints as wide as count, so the cursor goes to cursorColumn;
// the range is empty once the print colours differ from attr.
struct PendingCount {
  int column = 0;
  int64_t count = 0;
  uint8_t attr = 0;
  int64_t low = 0;
  int64_t high = 0;
  int cursorColumn = 0;
};

inline constexpr int kPendingCountSlots = 4;

struct PendingCounts {
  PendingCount slot[kPendingCountSlots];
  int used = 0;
  // For each of the four counter columns of the status line, the index of
  // its slot among the used ones; -1 for none.
  int8_t slotOf[kPendingCountSlots] = {-1, -1, -1, -1};
};

// 0 to 3 for the four counter columns of the status line, else -1.
constexpr int statusColumnIndex(int column) {
  return column == kSourceCountColumn     ? 0
         : column == kChangesCountColumn  ? 1
         : column == kNewCountColumn      ? 2
         : column == kWarningsCountColumn ? 3
                                          : -1;
}

struct Screen {
  // Page 0 is the visible page; page 1 is an invisible second page.
  Cell cells[2][kScreenRows][kScreenColumns];
  int cursorRow = 1;  // 1-based
  int cursorColumn = 1;
  int foreground = 7;
  int background = 0;
  bool cursorVisible = false;
  bool takenOver = false;
  // Text printed before take-over that has not yet ended its line.
  std::string plainLine;
  uint64_t beeps = 0;     // counted for tests; plain mode prints nothing
  PendingCounts pending;  // status counters not yet in cells (settleScreen)
};

extern Screen screen;

// Starts a fresh screen (tests). Keeps the terminal settings alone.
void resetScreen();

// Takes the screen over if that has not happened yet.
void takeOverScreen();

void clearScreen();                // blanks page 0 in the print colours, cursor to 1,1
void locate(int row, int column);  // 1-based; clipped to the screen
void setColours(int foreground, int background);
inline int printAttribute() {  // background * 16 + foreground
  return screen.background * 16 + screen.foreground;
}
void showCursor(bool visible);
// Prints at the cursor in the print colours, wrapping at column 80 and
// scrolling at row 25. A "\n" in text ends the line (cursor to the next row).
void printText(std::string_view text);
void printLine(std::string_view text);  // text and a line end
void beep();

// Writing straight into the cells, without moving the cursor. videoWrite
// keeps each cell's attribute; videoWriteAttr sets it (page 1 is the
// invisible page). Text runs on into the next row past column 80 and stops
// at the end of the screen.
void videoWrite(std::string_view text, int row, int column);
void videoWriteAttr(std::string_view text, int row, int column, int attribute, int page);

// Prints a status counter at (24, column) in the print colours as printText
// would print " count " (no wrap: cut at column 80), cursor left after it.
// The cells are filled lazily: a counter that changes on every line of a
// job costs almost nothing until the screen is next written, read or drawn.
void printStatusCountSlow(int64_t count, int column);
inline void printStatusCount(int64_t count, int column) {
  // The common case costs a few instructions: a counter of the status line
  // waits in its slot since it was last shown, in the same colours and as
  // wide as before.
  const int k = statusColumnIndex(column);
  if (k >= 0 && screen.pending.slotOf[k] >= 0) {
    PendingCount& slot = screen.pending.slot[screen.pending.slotOf[k]];
    // setColours closes the range of a slot in other colours.
    if (count >= slot.low && count < slot.high) {
      slot.count = count;
      screen.cursorRow = kStatusRow;
      screen.cursorColumn = slot.cursorColumn;
      return;
    }
  }
  printStatusCountSlow(count, column);
}
// Fills in the cells of counters printed since the last look at the screen.
// Every screen operation does this first; the terminal renderer and anyone
// reading screen.cells directly must call it.
void settleScreen();

// Test helpers: a row of page 0 as text (80 characters), and a cell.
std::string screenRowText(int row);
const Cell& screenCell(int row, int column);
