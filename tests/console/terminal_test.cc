#include "console/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "test_util.h"

namespace {

// Terminal mode with every frame collected instead of written; the window
// size cannot be read, so the screen is taken as 80 x 25.
struct TerminalFrames : ::testing::Test {
  std::string out;
  void SetUp() override {
    testutil::freshState();
    terminal = TerminalState{};
    terminal.terminalMode = true;
    terminal.outputFd = -1;
    terminal.capture = &out;
  }
  void TearDown() override {
    restoreTerminal();  // forget what was drawn
    terminal = TerminalState{};
    resetScreen();
  }
  std::string frame() {
    out.clear();
    refreshTerminal();
    return out;
  }
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(TerminalFrames, NothingBeforeTheScreenIsTakenOver) {
  printLine("usage line");
  EXPECT_EQ(out, "usage line\n");
  EXPECT_EQ(frame(), "");
}

TEST_F(TerminalFrames, FirstFrameClearsAndDrawsEverything) {
  clearScreen();
  videoWrite("HELLO", 2, 3);
  std::string f = frame();
  EXPECT_EQ(f.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_TRUE(contains(f, "\x1b[3 q"));  // underline cursor
  EXPECT_TRUE(contains(f, "HELLO"));
  EXPECT_TRUE(contains(f, "\x1b[37;40m"));   // light grey on black
  EXPECT_FALSE(contains(f, "\x1b[?1049h"));  // the main screen, not the alternate one
}

TEST_F(TerminalFrames, OnlyChangedCellsAreSent) {
  clearScreen();
  videoWrite("HELLO", 2, 3);
  frame();
  EXPECT_EQ(frame(), "");  // nothing changed
  videoWrite("J", 2, 4);
  std::string f = frame();
  EXPECT_TRUE(contains(f, "\x1b[2;4H"));
  EXPECT_TRUE(contains(f, "J"));
  EXPECT_FALSE(contains(f, "HELLO"));
  EXPECT_FALSE(contains(f, "\x1b[2J"));
  // A run of changed cells goes out without a cursor move between them.
  videoWrite("abc", 10, 1);
  f = frame();
  EXPECT_TRUE(contains(f, "\x1b[10;1H\x1b[37;40mabc"));
}

TEST_F(TerminalFrames, PcColoursMapToAnsi) {
  struct Case {
    int attribute;
    std::string sgr;
  };
  const Case cases[] = {
      {112, "\x1b[30;47m"},    // black on light grey: the message line
      {0x07, "\x1b[37;40m"},   // normal print colours
      {0x1E, "\x1b[93;44m"},   // yellow on blue
      {0x41, "\x1b[34;41m"},   // blue on red
      {0x36, "\x1b[33;46m"},   // brown on cyan
      {0x5C, "\x1b[91;45m"},   // bright red on magenta
      {0x2B, "\x1b[96;42m"},   // bright cyan on green
      {0xF0, "\x1b[30;107m"},  // background 15: bright white
  };
  clearScreen();
  frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    videoWriteAttr("X", 24, 3, c.attribute, 0);
    EXPECT_TRUE(contains(frame(), c.sgr + "X"));
  }
}

TEST_F(TerminalFrames, StatusCountersAreDrawn) {
  clearScreen();
  frame();
  setColours(0, 7);
  printStatusCount(12345, 11);
  EXPECT_TRUE(contains(frame(), "\x1b[24;11H\x1b[30;47m 12345 "));
  printStatusCount(12346, 11);
  std::string f = frame();
  EXPECT_TRUE(contains(f, "\x1b[24;16H\x1b[30;47m6"));  // only the digit that changed
  EXPECT_FALSE(contains(f, "1234"));
}

TEST_F(TerminalFrames, CursorFollowsTheScreen) {
  clearScreen();
  frame();
  locate(21, 10);
  showCursor(true);
  EXPECT_EQ(frame(), "\x1b[21;10H\x1b[?25h");
  EXPECT_EQ(frame(), "");
  showCursor(false);
  EXPECT_EQ(frame(), "\x1b[?25l");
  // Cells are drawn with the cursor hidden, then it is shown again.
  showCursor(true);
  videoWrite("Z", 1, 1);
  std::string f = frame();
  EXPECT_EQ(f.rfind("\x1b[?25l", 0), 0u);
  EXPECT_TRUE(contains(f, "Z\x1b[21;10H\x1b[?25h"));
}

TEST_F(TerminalFrames, CellBytesShowAsCodePage437) {
  clearScreen();
  frame();
  videoWrite(std::string("\xc4\xe9", 2) + std::string(1, '\0') + "\x01", 5, 1);
  EXPECT_TRUE(contains(frame(), "\xe2\x94\x80\xce\x98 \xe2\x98\xba"));
}

TEST_F(TerminalFrames, RestorePutsTheTerminalBackOnce) {
  clearScreen();
  frame();
  videoWrite("A", 1, 1);
  locate(25, 1);
  out.clear();
  restoreTerminal();
  EXPECT_TRUE(contains(out, "A"));  // the last frame went out first
  EXPECT_TRUE(contains(out, "\x1b[0m\x1b[0 q\x1b[?25h\x1b[25;1H"));
  EXPECT_EQ(out.substr(out.size() - 7), "\x1b[25;1H");
  out.clear();
  restoreTerminal();
  EXPECT_EQ(out, "");
}

TEST_F(TerminalFrames, BeepIsOneBel) {
  sendBeep();
  EXPECT_EQ(out, "\x07");
  terminal.terminalMode = false;
  out.clear();
  sendBeep();
  EXPECT_EQ(out, "");
}

TEST_F(TerminalFrames, PlainModeDrawsNothing) {
  terminal.terminalMode = false;
  clearScreen();
  videoWrite("HELLO", 2, 3);
  beep();
  EXPECT_EQ(frame(), "");
  refreshTerminalSometimes();
  restoreTerminal();
  EXPECT_EQ(out, "");
  EXPECT_EQ(screen.beeps, 1u);
}

}  // namespace
