/*
 * Feeds scripted keys to the line editor and checks the text it returns, the beeps for refused
 * keys, and the cells and cursor it leaves on the screen. Each case calls freshState with its keys
 * before editing, which also sets the beep count back to zero. Positions are row and column
 * counted from one.
 */
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "test_util.h"

namespace {

const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kDelete = "\x1b[3~";

struct EditCase {
  const char* id;
  std::string keys;
  std::string text;
  uint64_t beeps;
};

TEST(FieldEditor, EachKeyEditsTheLine) {
  // The control bytes literal is split because \x1bb would be read as a single hex escape. Its
  // three beeps are for byte 1, the tab and the ESC; in the next case each whole escape sequence
  // counts as one refused key.
  const EditCase cases[] = {
      {"typing", "abc\r", "abc", 0},
      {"Enter alone", "\r", "", 0},
      {"backspace", "abc\b\r", "ab", 0},
      {"backspace 127", "abc\x7f\x7f\r", "a", 0},
      {"backspace at the start beeps", "\ba\r", "a", 1},
      {"left then insert", "abc" + kLeft + kLeft + "x\r", "axbc", 0},
      {"left at the start beeps", kLeft + "a\r", "a", 1},
      {"right at the end beeps", "a" + kRight + "\r", "a", 1},
      {"home and end", "bc" + kHome + "a" + kEnd + "d\r", "abcd", 0},
      {"delete at the cursor", "abc" + kHome + kDelete + "\r", "bc", 0},
      {"delete at the end beeps", "abc" + kDelete + "\r", "abc", 1},
      {"right after left", "ac" + kLeft + kLeft + kRight + "b\r", "abc", 0},
      {"bytes above 127 are typed", "\xe9\xff\r", "\xe9\xff", 0},
      {"control bytes refused",
       "a\x01\t\x1b"
       "b\r",
       "ab", 3},
      {"other keys refused", "a\x1b[A\x1bOP\x1b[5~b\r", "ab", 3},
      {"end of input answers what was typed", "ab", "ab", 0},
      {"blanks kept as typed", " a \r", " a ", 0},
      {"CR LF is one Enter", "a\r\nb", "a", 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::freshState("", c.keys);
    EXPECT_EQ(readFieldLine(5, 20), c.text);
    EXPECT_EQ(screen.beeps, c.beeps);
  }
}

TEST(FieldEditor, TheOldValueStaysUntilOvertyped) {
  testutil::freshState("", "ab");
  videoWrite("OLDVALUE", 5, 20);
  EXPECT_EQ(readFieldLine(5, 20), "ab");
  // The two typed characters cover O and L, and the rest of the old value stays visible without
  // being part of the answer. The cursor ends at 20 + 2 = 22.
  EXPECT_EQ(screenRowText(5).substr(19, 8), "abDVALUE");
  EXPECT_EQ(screen.cursorColumn, 22);

  // Cells the text gives up show what was there before.
  testutil::freshState("", "abc\b\b");
  videoWrite("OLDVALUE", 5, 20);
  EXPECT_EQ(readFieldLine(5, 20), "a");
  // Backspacing over b and c brings back the L and D that were under them.
  EXPECT_EQ(screenRowText(5).substr(19, 8), "aLDVALUE");
  EXPECT_EQ(screen.cursorColumn, 21);
}

TEST(FieldEditor, TypingKeepsTheCellColours) {
  testutil::freshState("", "xy\r");
  videoWriteAttr("    ", 7, 10, 0x1F, 0);
  EXPECT_EQ(readFieldLine(7, 10), "xy");
  EXPECT_EQ(screenCell(7, 10).ch, 'x');
  EXPECT_EQ(screenCell(7, 10).attr, 0x1F);
}

TEST(FieldEditor, LongTextRunsOnAndStopsAtTheScreenEnd) {
  // Near the bottom right corner only the cells up to the end of the screen
  // take text; further keys beep.
  testutil::freshState("", "abcdefgh\r");
  // Columns 76 to 80 of the last row hold five characters, so f, g and h are refused with a beep
  // each.
  EXPECT_EQ(readFieldLine(25, 76), "abcde");
  EXPECT_EQ(screen.beeps, 3u);
  EXPECT_EQ(screenRowText(25).substr(75, 5), "abcde");

  // Past column 80 the text runs on into the next row.
  testutil::freshState("", "123456\r");
  EXPECT_EQ(readFieldLine(10, 78), "123456");
  // Three characters fill columns 78 to 80 and the other three start the next row, which leaves
  // the cursor in column 4.
  EXPECT_EQ(screenRowText(10).substr(77, 3), "123");
  EXPECT_EQ(screenRowText(11).substr(0, 3), "456");
  EXPECT_EQ(screen.cursorRow, 11);
  EXPECT_EQ(screen.cursorColumn, 4);
}

TEST(FieldEditor, LineLengthIsLimited) {
  testutil::freshState("", std::string(300, 'z') + "\r");
  // From the top left corner the screen has room for 2000 cells, so it is the limit of 255 that
  // stops the text. The other 300 - 255 = 45 keys beep.
  EXPECT_EQ(readFieldLine(1, 1), std::string(255, 'z'));
  EXPECT_EQ(screen.beeps, 45u);
}

}  // namespace
