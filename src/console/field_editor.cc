// Line input at a field column.
//
// The input starts empty with the cursor at the field column. What the
// screen showed there (the current value) stays until it is overtyped: the
// editor keeps a snapshot of the screen and draws the typed text over it,
// so a cell the text no longer covers shows its old content again. Each key
// has one small function; readFieldLine only dispatches.
#include "console/field_editor.h"

#include <algorithm>

#include "console/keys.h"
#include "console/screen.h"

namespace {

// The longest line the console's line input takes.
constexpr size_t kMaxLineLength = 255;

struct FieldSession {
  FieldEditor editor;
  Cell snapshot[kScreenRows][kScreenColumns];
  size_t longestShown = 0;  // cells from the field start the text has covered
  size_t room = 0;          // cells from the field start to the end of the screen
  bool done = false;
};

// 0-based screen position of the cell offset cells after the field start.
void cellAt(const FieldEditor& ed, size_t offset, int& row, int& column) {
  size_t index = static_cast<size_t>(ed.row - 1) * kScreenColumns +
                 static_cast<size_t>(ed.column - 1) + offset;
  row = static_cast<int>(index / kScreenColumns);
  column = static_cast<int>(index % kScreenColumns);
}

// Shows the text over the snapshot and puts the cursor on its place.
void redraw(FieldSession& s) {
  const FieldEditor& ed = s.editor;
  if (ed.text.size() > s.longestShown) s.longestShown = ed.text.size();
  if (!ed.text.empty()) videoWrite(ed.text, ed.row, ed.column);
  for (size_t i = ed.text.size(); i < s.longestShown; ++i) {
    int r, c;
    cellAt(ed, i, r, c);
    const Cell& old = s.snapshot[r][c];
    videoWriteAttr(std::string(1, static_cast<char>(old.ch)), r + 1, c + 1, old.attr, 0);
  }
  s.longestShown = ed.text.size();
  int r, c;
  cellAt(ed, ed.cursor < s.room ? ed.cursor : s.room - 1, r, c);
  locate(r + 1, c + 1);
}

void typeCharacter(FieldSession& s, int key) {
  FieldEditor& ed = s.editor;
  if (ed.text.size() >= kMaxLineLength || ed.text.size() >= s.room) {
    beep();
    return;
  }
  ed.text.insert(ed.cursor, 1, static_cast<char>(key));
  ++ed.cursor;
}

void backspace(FieldSession& s) {
  FieldEditor& ed = s.editor;
  if (ed.cursor == 0) {
    beep();
    return;
  }
  ed.text.erase(ed.cursor - 1, 1);
  --ed.cursor;
}

void deleteAtCursor(FieldSession& s) {
  FieldEditor& ed = s.editor;
  if (ed.cursor >= ed.text.size()) {
    beep();
    return;
  }
  ed.text.erase(ed.cursor, 1);
}

void moveLeft(FieldSession& s) {
  if (s.editor.cursor == 0) {
    beep();
    return;
  }
  --s.editor.cursor;
}

void moveRight(FieldSession& s) {
  if (s.editor.cursor >= s.editor.text.size()) {
    beep();
    return;
  }
  ++s.editor.cursor;
}

void moveHome(FieldSession& s) {
  s.editor.cursor = 0;
}

void moveEnd(FieldSession& s) {
  s.editor.cursor = s.editor.text.size();
}

void finish(FieldSession& s) {
  s.done = true;
}

void refuse(FieldSession&) {
  beep();
}

}  // namespace

std::string readFieldLine(int row, int column) {
  FieldSession s;
  s.editor.row = std::clamp(row, 1, kScreenRows);
  s.editor.column = std::clamp(column, 1, kScreenColumns);
  settleScreen();
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) s.snapshot[r][c] = screen.cells[0][r][c];
  }
  s.room = static_cast<size_t>(kScreenRows - s.editor.row) * kScreenColumns +
           static_cast<size_t>(kScreenColumns - s.editor.column + 1);
  redraw(s);
  while (!s.done) {
    int key = readKey();
    switch (key) {
      case kKeyEndOfInput:
      case kKeyEnter:
        finish(s);
        break;
      case kKeyBackspace:
        backspace(s);
        break;
      case kKeyDelete:
        deleteAtCursor(s);
        break;
      case kKeyLeft:
        moveLeft(s);
        break;
      case kKeyRight:
        moveRight(s);
        break;
      case kKeyHome:
        moveHome(s);
        break;
      case kKeyEnd:
        moveEnd(s);
        break;
      default:
        if (key >= 32 && key <= 255 && key != 127) {
          typeCharacter(s, key);
        } else {
          refuse(s);
        }
        break;
    }
    redraw(s);
  }
  return s.editor.text;
}
