/*
 * Keeps the text screen as one global record and turns printed text, direct cell writes and status
 * counters into its cells. The flag takenOver splits printing into two routes: whole lines to
 * standard output before the take-over, cells of page 0 after it. Status counters wait in
 * screen.pending, and settleScreen copies them into the cells before other operations write or
 * read there. That order keeps an old counter from landing on top of newer text.
 */
#include "console/screen.h"

#include <algorithm>
#include <charconv>

#include "console/standard_output.h"

Screen screen;

namespace {

Cell blankCell() {
  return Cell{' ', static_cast<uint8_t>(printAttribute())};
}

// Treats page 0 as one run of cells, since its rows lie next to each other in memory. The copy may
// overlap because it moves towards the front. Counters must be settled first, or they would miss
// the scroll and appear on row 24 afterwards.
void scrollUp() {
  auto& page = screen.cells[0];
  Cell* first = &page[0][0];
  Cell* end = first + kScreenRows * kScreenColumns;
  std::copy(first + kScreenColumns, end, first);
  std::fill(end - kScreenColumns, end, blankCell());
}

// Moves the cursor to the start of the next row, scrolling at the bottom.
void newLine() {
  screen.cursorColumn = 1;
  if (screen.cursorRow < kScreenRows) {
    ++screen.cursorRow;
  } else {
    scrollUp();
  }
}

// Text printed before the take-over goes to standard output as plain lines.
void printPlain(std::string_view text) {
  // "ab\ncd" writes "ab\n" at once and leaves "cd" in plainLine for a later call or the take-over.
  for (char c : text) {
    if (c == '\n') {
      screen.plainLine += '\n';
      writeStdout(screen.plainLine);
      screen.plainLine.clear();
    } else {
      screen.plainLine += c;
    }
  }
}

}  // namespace

void resetScreen() {
  screen = Screen{};
}

void takeOverScreen() {
  if (screen.takenOver) return;
  screen.takenOver = true;
  // A line left unfinished before the take-over still belongs on standard output.
  if (!screen.plainLine.empty()) {
    writeStdout(screen.plainLine + "\n");
    screen.plainLine.clear();
  }
}

void clearScreen() {
  // Settled before the fill, so that the blanks cover waiting counters; settled later, they would
  // reappear on the cleared screen.
  settleScreen();
  takeOverScreen();
  auto& page = screen.cells[0];
  Cell* first = &page[0][0];
  std::fill(first, first + kScreenRows * kScreenColumns, blankCell());
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
}

void locate(int row, int column) {
  takeOverScreen();
  screen.cursorRow = std::clamp(row, 1, kScreenRows);
  screen.cursorColumn = std::clamp(column, 1, kScreenColumns);
}

void setColours(int foreground, int background) {
  // Four bits each keep printAttribute within one byte: 15 * 16 + 15 is 255.
  screen.foreground = foreground & 15;
  screen.background = background & 15;
  // A counter waiting in other colours takes the slow way when shown again.
  const int attr = printAttribute();
  for (int i = 0; i < screen.pending.used; ++i) {
    PendingCount& slot = screen.pending.slot[i];
    // With high equal to low no count matches, so the next print goes through
    // printStatusCountSlow, which stores the new attribute. Setting the old colours again does not
    // reopen the range.
    if (slot.attr != attr) slot.high = slot.low;
  }
}

void showCursor(bool visible) {
  screen.cursorVisible = visible;
}

void printText(std::string_view text) {
  settleScreen();
  if (!screen.takenOver) {
    printPlain(text);
    return;
  }
  const uint8_t attr = static_cast<uint8_t>(printAttribute());
  for (char c : text) {
    if (c == '\n') {
      newLine();
      continue;
    }
    // A character printed past column 80 wraps to the next row first.
    if (screen.cursorColumn > kScreenColumns) newLine();
    screen.cells[0][screen.cursorRow - 1][screen.cursorColumn - 1] =
        Cell{static_cast<uint8_t>(c), attr};
    // May reach 81. The wrap waits for the next character, so filling row 25 up to column 80 does
    // not scroll yet.
    ++screen.cursorColumn;
  }
}

void printLine(std::string_view text) {
  printText(text);
  printText("\n");
}

namespace {

// " count ": one blank (a minus sign takes its place), the digits, one blank.
int countText(int64_t count, char* text) {
  char* p = text;
  if (count >= 0) *p++ = ' ';
  p = std::to_chars(p, text + 24, count).ptr;
  *p++ = ' ';
  return static_cast<int>(p - text);
}

int countWidth(int64_t count) {
  static constexpr uint64_t kPowers[] = {1ULL,
                                         10ULL,
                                         100ULL,
                                         1000ULL,
                                         10000ULL,
                                         100000ULL,
                                         1000000ULL,
                                         10000000ULL,
                                         100000000ULL,
                                         1000000000ULL,
                                         10000000000ULL,
                                         100000000000ULL,
                                         1000000000000ULL,
                                         10000000000000ULL,
                                         100000000000000ULL,
                                         1000000000000000ULL,
                                         10000000000000000ULL,
                                         100000000000000000ULL,
                                         1000000000000000000ULL,
                                         10000000000000000000ULL};
  // Negated as unsigned, because the smallest int64_t has no positive counterpart.
  const uint64_t magnitude =
      count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  // Digits from the highest bit set, corrected by one power-of-ten test.
  const int bits = 64 - __builtin_clzll(magnitude | 1);
  // 1233 / 4096 approximates log10(2). Both 999 and 1000 have 10 bits, giving 3 here; the test
  // against kPowers[3] leaves 999 at 3 digits and raises 1000 to 4.
  int digits = (bits * 1233) >> 12;
  if (magnitude >= kPowers[digits]) ++digits;
  return digits + 2;  // a blank or sign before, a blank after
}

}  // namespace

// Counts from 0 up to here keep the common case of printStatusCount.
constexpr int64_t kCountRangeTop = 1000000000000000000LL;

void settleScreen() {
  const int used = screen.pending.used;
  if (used == 0) return;
  screen.pending.used = 0;
  // Without this, printStatusCount would go on updating a slot that is no longer counted in used,
  // and its count would never reach the cells.
  for (int8_t& index : screen.pending.slotOf) index = -1;
  for (int i = 0; i < used; ++i) {
    const PendingCount& p = screen.pending.slot[i];
    char text[32];
    // Cuts at column 80: " 5 " at column 79 has room for two of its three characters.
    const int n = std::min(countText(p.count, text), kScreenColumns - p.column + 1);
    Cell* cells = &screen.cells[0][kStatusRow - 1][p.column - 1];
    for (int k = 0; k < n; ++k) cells[k] = Cell{static_cast<uint8_t>(text[k]), p.attr};
  }
}

void printStatusCountSlow(int64_t count, int column) {
  if (column < 1 || column > kScreenColumns) return;
  if (!screen.takenOver) takeOverScreen();
  int i = 0;
  while (i < screen.pending.used && screen.pending.slot[i].column != column) ++i;
  if (i == screen.pending.used) {
    if (screen.pending.used == kPendingCountSlots) {
      // All slots are taken by other columns: settling empties them, and this counter starts again
      // at slot 0.
      settleScreen();
      i = 0;
    }
    screen.pending.used = i + 1;
    if (const int k = statusColumnIndex(column); k >= 0)
      screen.pending.slotOf[k] = static_cast<int8_t>(i);
  }
  PendingCount& slot = screen.pending.slot[i];
  // The new slot starts with low and high both 0, so a negative count or one from kCountRangeTop
  // up keeps an empty range and comes back here each time.
  slot = PendingCount{column, count, static_cast<uint8_t>(printAttribute())};
  screen.cursorRow = kStatusRow;
  screen.cursorColumn = std::min(column + countWidth(count), kScreenColumns + 1);
  // The range of counts of this width, for the common case.
  slot.cursorColumn = screen.cursorColumn;
  if (count >= 0 && count < kCountRangeTop) {
    // A count of 345 gives low 100 and high 1000. The limit kCountRangeTop keeps these products
    // within int64_t.
    slot.low = 1;
    while (slot.low * 10 <= count) slot.low *= 10;
    slot.high = slot.low * 10;
    if (count == 0) slot.low = 0;
  }
}

void beep() {
  ++screen.beeps;
  sendBeep();
}

namespace {

template <typename Store>
void writeCells(std::string_view text, int row, int column, int page, Store store) {
  // Rejected calls return before the take-over, so they leave plain output as it is.
  if (text.empty() || row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  takeOverScreen();
  settleScreen();
  // Row 25, column 79 gives offset 1998 and leaves 2 cells; longer text is cut there, without
  // scrolling.
  size_t offset = static_cast<size_t>((row - 1) * kScreenColumns + (column - 1));
  const size_t cellsLeft = static_cast<size_t>(kScreenRows * kScreenColumns) - offset;
  const size_t n = std::min(text.size(), cellsLeft);
  Cell* cells = &screen.cells[page][0][0] + offset;
  for (size_t i = 0; i < n; ++i) store(cells[i], static_cast<uint8_t>(text[i]));
}

}  // namespace

void videoWrite(std::string_view text, int row, int column) {
  writeCells(text, row, column, 0, [](Cell& cell, uint8_t ch) { cell.ch = ch; });
}

void videoWriteAttr(std::string_view text, int row, int column, int attribute, int page) {
  const uint8_t attr = static_cast<uint8_t>(attribute & 0xFF);
  // Page numbers other than 1 mean the visible page.
  writeCells(text, row, column, page == 1 ? 1 : 0, [attr](Cell& cell, uint8_t ch) {
    cell.ch = ch;
    cell.attr = attr;
  });
}

std::string screenRowText(int row) {
  settleScreen();
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  for (const Cell& cell : screen.cells[0][row - 1]) text += static_cast<char>(cell.ch);
  return text;
}

// The reference points into the live screen, so later writes show through it. Positions outside
// are clipped, whereas screenRowText returns an empty string for them.
const Cell& screenCell(int row, int column) {
  settleScreen();
  row = std::clamp(row, 1, kScreenRows);
  column = std::clamp(column, 1, kScreenColumns);
  return screen.cells[0][row - 1][column - 1];
}
