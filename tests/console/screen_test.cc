/*
 * Tests the 80 x 25 screen model through its cells, cursor and attributes. Printed text moves the
 * cursor and can scroll, while video writes go straight to given cells and leave the cursor alone.
 * The tests share one global screen, so they begin with freshState.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/terminal.h"
#include "test_util.h"

TEST(Screen, TextBeforeTheTakeOverGoesToStandardOutput) {
  testutil::freshState();
  std::string out;
  terminal.capture = &out;
  printLine("usage");
  printText("partial");
  // An unfinished line is held back until something ends it, so "partial" is not in the output
  // yet.
  EXPECT_EQ(out, "usage\n");
  locate(1, 1);  // takes the screen over; the unfinished line is ended
  printLine("on screen");
  // The capture points at a local string and must be cleared before that string goes out of scope.
  terminal.capture = nullptr;
  EXPECT_EQ(out, "usage\npartial\n");
  EXPECT_EQ(screenRowText(1).substr(0, 9), "on screen");
}

TEST(Screen, VideoWriteWrapsAndKeepsAttributes) {
  testutil::freshState();
  clearScreen();
  videoWriteAttr("XX", 3, 75, 0x1E, 0);
  videoWrite("ABCDEFGHIJ", 3, 75);
  // Columns 75 to 80 take six letters and the other four go on in row 4. Only columns 75 and 76
  // were coloured before, so column 77 still has attribute 7.
  EXPECT_EQ(screenRowText(3).substr(74), "ABCDEF");
  EXPECT_EQ(screenRowText(4).substr(0, 4), "GHIJ");
  EXPECT_EQ(screenCell(3, 75).attr, 0x1E);
  EXPECT_EQ(screenCell(3, 77).attr, 7);
  EXPECT_EQ(screen.cursorRow, 1);  // the cursor does not move
  videoWrite("END", 25, 79);       // stops at the end of the screen
  EXPECT_EQ(screenRowText(25).substr(78), "EN");
}

TEST(Screen, PageOneIsInvisible) {
  testutil::freshState();
  clearScreen();
  videoWriteAttr("HIDDEN", 1, 1, 112, 1);
  EXPECT_EQ(screenRowText(1).substr(0, 6), "      ");
  EXPECT_EQ(screen.cells[1][0][0].ch, 'H');
}

TEST(Screen, PrintWrapsAtColumnEightyAndScrolls) {
  testutil::freshState();
  clearScreen();
  setColours(0, 7);
  locate(1, 78);
  printText("ABCDE");
  EXPECT_EQ(screenRowText(1).substr(77), "ABC");
  EXPECT_EQ(screenRowText(2).substr(0, 2), "DE");
  EXPECT_EQ(screenCell(2, 1).attr, 0x70);
  locate(25, 1);
  printText("BOTTOM\n");
  // The line end in row 25 scrolls the screen, which takes BOTTOM to row 24 and DE from row 2 to
  // row 1.
  EXPECT_EQ(screenRowText(24).substr(0, 6), "BOTTOM");
  EXPECT_EQ(screenRowText(1).substr(0, 2), "DE");  // everything moved up a row
}

// A count prints with a sign place in front and a blank behind, so 12345 takes seven cells and -3
// takes three. A message written after a count must stay on top of it, even if the count is
// painted late.
TEST(Screen, StatusCountsKeepTheirOrderWithOtherWrites) {
  testutil::freshState();
  clearScreen();
  setColours(0, 7);
  printStatusCount(12345, 11);
  EXPECT_EQ(screen.cursorColumn, 11 + 7);               // as if " 12345 " had been printed
  videoWriteAttr(std::string(76, 'M'), 24, 3, 112, 0);  // a message over the counter
  EXPECT_EQ(screenRowText(24).substr(10, 7), "MMMMMMM");
  printStatusCount(-3, 31);
  printStatusCount(9, 31);  // only the latest value of a counter shows
  EXPECT_EQ(screenRowText(24).substr(30, 3), " 9 ");
  EXPECT_EQ(screenCell(24, 31).attr, 0x70);
  printStatusCount(-3, 46);
  EXPECT_EQ(screenRowText(24).substr(45, 3), "-3 ");
  printStatusCount(123456789012345, 75);  // cut at column 80
  EXPECT_EQ(screenRowText(24).substr(74), " 12345");
}

TEST(Screen, ResetForgetsACountNotYetPainted) {
  testutil::freshState();
  resetScreen();
  printStatusCount(42, 11);
  resetScreen();
  EXPECT_EQ(screenRowText(24), std::string(80, ' '));
}
