// The terminal layer: shows the in-memory screen on a real terminal.
//
// Terminal mode (standard output is a terminal) draws page 0 of the screen
// on the terminal's main screen (no alternate screen), top left. A frame
// compares the screen with what the terminal shows, sends only the changed
// cells, and goes out in one buffer with one write. Frames are sent before
// every key read or wait, at most about 30 times a second while a job runs,
// and at exit. Plain mode draws nothing.
//
// Escape sequences sent (ESC is 0x1B, CSI is ESC [):
//   CSI 0 m          reset colours and attributes (first frame, and at exit)
//   CSI H            cursor to the top left corner (first frame)
//   CSI 2 J          clear the visible screen (first frame, after a resize);
//                    the scrollback above stays as it was
//   CSI r ; c H      cursor to row r, column c (1-based)
//   CSI f ; b m      foreground f (30..37, bright 90..97) and background b
//                    (40..47, bright 100..107) of the PC colour attribute
//   CSI ? 25 l       hide the cursor while a frame draws cells
//   CSI ? 25 h       show the cursor (when the screen's cursor is visible,
//                    and at exit)
//   CSI 3 SP q       DECSCUSR: blinking underline cursor, as on the PC
//   CSI 0 SP q       DECSCUSR: the terminal's default cursor shape (at exit)
//   CAN (0x18)       at exit only: cancels a sequence that a signal cut off
//   BEL (0x07)       the beep
// Characters are sent as UTF-8: the cell bytes are PC code page 437, so
// byte 0 is a blank and every other byte has its PC glyph (one column each).
#include "console/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "console/clock.h"
#include "console/screen.h"
#include "console/write_all.h"

namespace {

// What the terminal shows, so that a frame sends only what changed.
struct Painter {
  Cell shown[kScreenRows][kScreenColumns];
  bool valid = false;  // shown matches the terminal (else a full redraw)
  bool drawn = false;  // something was drawn since the last restore
  int rows = kScreenRows;
  int columns = kScreenColumns;
  bool sizeKnown = false;
  bool noticeShown = false;  // the terminal shows the size notice, not the screen
  int cursorRow = 0;         // where the visible cursor was left, 1-based
  int cursorColumn = 0;
  bool cursorVisible = false;
  int64_t lastFrameMs = -1000;
  std::string frame;
};

Painter painter;

termios originalTermios;
bool haveOriginalTermios = false;
termios rawTermios;  // the raw settings, for the return from a stop
bool haveRawTermios = false;
bool atExitInstalled = false;
volatile sig_atomic_t windowResized = 0;  // or continued after a stop: a whole new frame
volatile sig_atomic_t inSignalHandler = 0;
volatile sig_atomic_t restoring = 0;
volatile sig_atomic_t rawBeforeStop = 0;

// PC code page 437 glyphs of the bytes 0..31 (byte 0 shows as a blank).
constexpr uint16_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// PC code page 437 glyphs of the bytes 128..255.
constexpr uint16_t kHighGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// PC colour number (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey) to the ANSI colour number of the same colour.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendGlyph(std::string& out, uint8_t ch) {
  if (ch >= 32 && ch < 127) {
    out += static_cast<char>(ch);
    return;
  }
  uint32_t code = ch < 32 ? kLowGlyphs[ch] : ch == 127 ? 0x2302 : kHighGlyphs[ch - 128];
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decimal digits of a small non-negative number into buf; returns the count.
// Used by the signal-safe restore as well, so no allocation.
int formatNumber(char* buf, int value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 11);
  for (int i = 0; i < n; ++i) buf[i] = digits[n - 1 - i];
  return n;
}

// CSI row ; column H into buf; returns the length.
int formatCursorMove(char* buf, int row, int column) {
  int n = 0;
  buf[n++] = '\x1b';
  buf[n++] = '[';
  n += formatNumber(buf + n, row);
  buf[n++] = ';';
  n += formatNumber(buf + n, column);
  buf[n++] = 'H';
  return n;
}

void appendCursorMove(std::string& out, int row, int column) {
  char buf[32];
  out.append(buf, static_cast<size_t>(formatCursorMove(buf, row, column)));
}

void appendColours(std::string& out, uint8_t attribute) {
  int fg = attribute & 15;
  int bg = (attribute >> 4) & 15;
  int fgCode = (fg < 8 ? 30 : 90) + kAnsiColour[fg & 7];
  int bgCode = (bg < 8 ? 40 : 100) + kAnsiColour[bg & 7];
  char buf[32];
  int n = 0;
  buf[n++] = '\x1b';
  buf[n++] = '[';
  n += formatNumber(buf + n, fgCode);
  buf[n++] = ';';
  n += formatNumber(buf + n, bgCode);
  buf[n++] = 'm';
  out.append(buf, static_cast<size_t>(n));
}

// The part of the screen the terminal shows: its size, at most 80 x 25.
int shownRows() {
  return painter.rows < kScreenRows ? painter.rows : kScreenRows;
}
int shownColumns() {
  return painter.columns < kScreenColumns ? painter.columns : kScreenColumns;
}

// The screen's cursor, kept within the part the terminal shows. No
// allocation: the signal-safe restore uses it too.
void shownCursor(int& row, int& column) {
  const int rows = shownRows(), columns = shownColumns();
  row = screen.cursorRow < 1 ? 1 : screen.cursorRow > rows ? rows : screen.cursorRow;
  column = screen.cursorColumn < 1         ? 1
           : screen.cursorColumn > columns ? columns
                                           : screen.cursorColumn;
}

// Smaller than the screen: the prompt rows would fall off the bottom.
bool terminalTooSmall() {
  return painter.rows < kScreenRows || painter.columns < kScreenColumns;
}

// text at row (1-based), centred in the terminal's width, cut to it.
void appendCentred(std::string& out, int row, const std::string& text) {
  const int width = painter.columns;
  const int length = static_cast<int>(text.size());
  const int column = length >= width ? 1 : (width - length) / 2 + 1;
  appendCursorMove(out, row, column);
  out.append(text, 0, static_cast<size_t>(length > width ? width : length));
}

// In place of the screen, while the terminal is too small for it: a
// notice in the middle naming the size needed and the size there is. Keys
// are read as ever; the screen is drawn whole once the terminal fits.
void showSizeNotice() {
  if (painter.noticeShown) return;
  const std::string lines[] = {
      "TESK needs a terminal of " + std::to_string(kScreenColumns) + " x " +
          std::to_string(kScreenRows) + ";",
      "this one is " + std::to_string(painter.columns) + " x " + std::to_string(painter.rows) + ".",
      "Make it larger to see the screen.",
  };
  constexpr int kLines = static_cast<int>(std::size(lines));
  const int top = painter.rows > kLines ? (painter.rows - kLines) / 2 + 1 : 1;
  std::string& out = painter.frame;
  out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  for (int i = 0; i < kLines && top + i <= painter.rows; ++i) appendCentred(out, top + i, lines[i]);
  painter.noticeShown = true;
  painter.valid = false;  // the screen comes back as a full frame
  painter.drawn = true;
  painter.cursorVisible = false;
  painter.cursorRow = painter.cursorColumn = 0;
  painter.lastFrameMs = realMonotonicMs();
  writeStdout(out);
}

// Whether page 0 differs from what the terminal was last shown.
bool cellsChanged() {
  settleScreen();
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      if (!(painter.shown[r][c] == screen.cells[0][r][c])) return true;
    }
  }
  return false;
}

void querySize() {
  winsize ws{};
  if (ioctl(terminal.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    painter.rows = ws.ws_row;
    painter.columns = ws.ws_col;
  } else {
    painter.rows = kScreenRows;
    painter.columns = kScreenColumns;
  }
  painter.sizeKnown = true;
}

// A closed standard descriptor would be taken by the next file opened, and
// messages for standard error would land in it.
void openStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    terminal.closedAtStart[fd] = true;
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

// A terminal that cannot take the escape sequences above: TERM unset,
// empty or "dumb" (an editor's shell buffer, a serial console).
bool dumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

}  // namespace

void startTerminal(bool plainOnly) {
  openStandardDescriptors();
  terminal.terminalMode = !plainOnly && isatty(terminal.outputFd) == 1 && !dumbTerminal();
  if (!atExitInstalled) {
    atExitInstalled = true;
    std::atexit(restoreTerminal);
  }
}

void restoreTerminalInHandler() {
  inSignalHandler = 1;
  restoreTerminal();
}

void suspendTerminalInHandler() {
  const sig_atomic_t wasInHandler = inSignalHandler;
  inSignalHandler = 1;
  rawBeforeStop = terminal.rawMode ? 1 : 0;
  restoreTerminal();
  inSignalHandler = wasInHandler;
}

void resumeTerminalInHandler() {
  // In the background a change of modes would stop the program again; the
  // SIGCONT of the next fg brings raw mode back.
  if ((rawBeforeStop || terminal.rawMode) && haveRawTermios && tcgetpgrp(0) == getpgrp()) {
    if (tcsetattr(0, TCSANOW, &rawTermios) == 0) terminal.rawMode = true;
    rawBeforeStop = 0;
  }
  windowResized = 1;
}

bool terminalNeedsWholeFrame() {
  return windowResized != 0 && terminal.terminalMode && screen.takenOver;
}

void noteTerminalChangedInHandler() {
  windowResized = 1;
}

void refreshTerminal() {
  if (!terminal.terminalMode || !screen.takenOver) return;
  settleScreen();  // status counters printed since the last frame
  bool full = !painter.valid || windowResized;
  if (windowResized || !painter.sizeKnown) {
    windowResized = 0;
    querySize();
    painter.noticeShown = false;
  }
  // The last frame, at exit, shows what fits of the screen.
  if (terminalTooSmall() && !restoring) {
    showSizeNotice();
    return;
  }
  painter.noticeShown = false;
  const int rows = shownRows();
  const int columns = shownColumns();

  std::string& out = painter.frame;
  out.clear();
  bool hidden = false;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J\x1b[3 q\x1b[?25l";
    hidden = true;
  }
  int atRow = -1, atColumn = -1;  // where the terminal's cursor is, 0-based
  int colours = -1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = screen.cells[0][r][c];
      if (!full && painter.shown[r][c] == cell) continue;
      if (!hidden) {
        out += "\x1b[?25l";
        hidden = true;
      }
      if (atRow != r || atColumn != c) appendCursorMove(out, r + 1, c + 1);
      if (cell.attr != colours) {
        appendColours(out, cell.attr);
        colours = cell.attr;
      }
      appendGlyph(out, cell.ch);
      painter.shown[r][c] = cell;
      atRow = r;
      atColumn = c + 1;
    }
  }

  int wantRow = 1, wantColumn = 1;
  shownCursor(wantRow, wantColumn);
  bool moved = wantRow != painter.cursorRow || wantColumn != painter.cursorColumn;
  if (hidden || moved || screen.cursorVisible != painter.cursorVisible) {
    // Drawing cells moved the terminal's cursor; otherwise it is still
    // where the last frame left it.
    if ((hidden || moved) && (atRow != wantRow - 1 || atColumn != wantColumn - 1)) {
      appendCursorMove(out, wantRow, wantColumn);
    }
    if (screen.cursorVisible) {
      out += "\x1b[?25h";
    } else if (!hidden) {
      out += "\x1b[?25l";
    }
    painter.cursorRow = wantRow;
    painter.cursorColumn = wantColumn;
    painter.cursorVisible = screen.cursorVisible;
  }
  painter.valid = true;
  painter.drawn = true;
  painter.lastFrameMs = realMonotonicMs();
  if (!out.empty()) writeStdout(out);
}

void refreshTerminalIfDue() {
  if (!terminal.terminalMode) return;
  if (realMonotonicMs() - painter.lastFrameMs < 33) return;
  refreshTerminal();
}

void restoreTerminal() {
  if (restoring) return;
  restoring = 1;
  // The last frame, unless a signal cut the run short in the middle of
  // building one (allocation is not safe in a handler).
  // A second restore (atexit after the driver's) finds the cells as they
  // were shown and draws nothing again.
  if (!inSignalHandler && (painter.valid || painter.noticeShown || cellsChanged()))
    refreshTerminal();
  if (painter.drawn) {
    char buf[64];
    int n = 0;
    for (char ch : {'\x18', '\x1b', '[', '0', 'm', '\x1b', '[', '0', ' ', 'q', '\x1b', '[', '?',
                    '2', '5', 'h'}) {
      buf[n++] = ch;
    }
    int row = 1, column = 1;
    shownCursor(row, column);
    n += formatCursorMove(buf + n, row, column);
    if (terminal.capture && !inSignalHandler) {
      terminal.capture->append(buf, static_cast<size_t>(n));
    } else {
      writeAll(terminal.outputFd, buf, static_cast<size_t>(n));
    }
    painter.drawn = false;
    painter.valid = false;  // drawing again starts with a full frame
    painter.cursorRow = painter.cursorColumn = 0;
  }
  if (terminal.rawMode && haveOriginalTermios) {
    // TCSADRAIN: the last frame reaches the terminal under the raw settings.
    tcsetattr(0, TCSADRAIN, &originalTermios);
  }
  terminal.rawMode = false;
  restoring = 0;
}

void enterRawMode() {
  if (terminal.rawMode || isatty(0) != 1) return;
  if (!haveOriginalTermios) {
    if (tcgetattr(0, &originalTermios) != 0) return;
    haveOriginalTermios = true;
  }
  termios raw = originalTermios;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT    // a break does not send SIGINT
                                        | ICRNL   // CR stays CR: Enter arrives as 13
                                        | INPCK   // no parity checking
                                        | ISTRIP  // keep the eighth bit of every byte
                                        | IXON);  // Ctrl-S and Ctrl-Q are keys, not flow control
  // OPOST stays on: the frames position every cell themselves, and plain
  // lines written before the screen is taken over keep their LF -> CR LF.
  raw.c_cflag |= CS8;                               // eight-bit characters
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO        // keys are not echoed; the screen shows them
                                        | ICANON    // bytes arrive one by one, not by lines
                                        | IEXTEN);  // Ctrl-V is a key, not literal-next
  // ISIG stays on: Ctrl-C (SIGINT), Ctrl-Z (SIGTSTP) and Ctrl-\ (SIGQUIT)
  // reach the program as signals, also while a job runs or waits on an
  // input, when no key is read.
  raw.c_cc[VMIN] = 1;   // a read waits for at least one byte
  raw.c_cc[VTIME] = 0;  // and for no timer
  rawTermios = raw;
  haveRawTermios = true;
  // TCSANOW keeps keys typed ahead of the switch.
  if (tcsetattr(0, TCSANOW, &raw) == 0) terminal.rawMode = true;
}
