/*
 * Tests the prompts by feeding them keystrokes and then reading back the screen cells, the cursor
 * and the value left in the reference argument. freshState has to come before a prompt runs,
 * because it queues the keys and resets the shared screen, so that beeps count from zero. Screen
 * rows and columns start at 1 while the string from screenRowText starts at 0, so column 4 is
 * offset 3.
 */
#include "console/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "test_util.h"

namespace {

const std::string kMenu = "C)onfigure, F)ile compare, L)ine# merge, M)erge, Q)uit (C,F,L,M,Q): ";

struct MenuCase {
  const char* id;
  std::string letters;
  std::string choice;  // the default
  std::string keys;
  std::string answer;
  uint64_t beeps;
};

// A refused key costs one beep and leaves the prompt waiting. Enter means the default only while
// no key has been refused: with "x\rf" both x and Enter beep, then f answers F. An arrow or
// function key sequence is one key, so it beeps once and not once per byte.
TEST(MenuPrompt, AcceptsOnlyItsLetters) {
  const MenuCase cases[] = {
      {"Enter takes the default", "CFLMQ", "Q", "\r", "Q", 0},
      {"Enter with an empty default is refused", "CFLMQ", "", "\rc", "C", 1},
      {"lower case accepted", "CFLMQ", "", "l", "L", 0},
      {"key outside the set beeps", "CFLMQ", "Q", "xm", "M", 1},
      {"Enter after a refused key is refused", "CFLMQ", "Q", "x\rf", "F", 2},
      {"extended keys refused", "CFLMQ", "Q", "\x1b[A\x1bOPf", "F", 2},
      {"escape refused", "CFLMQ", "Q",
       "\x1b"
       "q",
       "Q", 1},
      {"CR LF takes the default once", "CFLMQ", "L", "\r\n", "L", 0},
      {"end of input answers Q", "CFLMQ", "L", "", "Q", 0},
      {"end of input after refusals answers Q", "CFLMQ", "", "\rx", "Q", 2},
      {"end of input answers Q outside the set", "ERS", "E", "", "Q", 0},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::freshState("", c.keys);
    std::string choice = c.choice;
    menuPrompt(21, 4, kMenu, c.letters, choice);
    EXPECT_EQ(choice, c.answer);
    EXPECT_EQ(screen.beeps, c.beeps);
    // The answer stands upper case where the default was shown.
    int answerColumn = 4 + static_cast<int>(kMenu.size());
    EXPECT_EQ(screenRowText(21).substr(3, kMenu.size() + 1), kMenu + c.answer);
    EXPECT_EQ(screen.cursorRow, 21);
    // The prompt starts in column 4 and is 68 characters long, so the answer stands in column 72
    // and the cursor in 73.
    EXPECT_EQ(screen.cursorColumn, answerColumn + 1);
    EXPECT_TRUE(screen.cursorVisible);
  }
}

TEST(MenuPrompt, ShowsTheDefaultAndKeepsTheRowsAttributes) {
  testutil::freshState("", "");
  videoWriteAttr(std::string(80, ' '), 23, 1, 0x1E, 0);
  std::string choice = "E";
  menuPrompt(23, 20, "E)dit: ", "E", choice);  // end of input: Q printed over E
  EXPECT_EQ(screenRowText(23).substr(19, 8), "E)dit: Q");
  EXPECT_EQ(screenCell(23, 20).attr, 0x1E);  // written into the cells as they were
}

struct WidthCase {
  int width;
  int blanks;
};

// The cells cleared after the label number the larger of width + 1 and 8: width 7 gives 8, width 8
// gives 9. The extra cell is the blank between label and value.
TEST(EditField, BlanksWidthPlusOneButAtLeastEight) {
  const WidthCase cases[] = {{0, 8}, {1, 8}, {3, 8}, {7, 8}, {8, 9}, {40, 41}};
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.width);
    testutil::freshState("", "\r");
    videoWrite(std::string(80, 'X'), 5, 1);
    std::string value;
    editField(5, 10, "Name:", c.width, value);
    std::string row = screenRowText(5);
    EXPECT_EQ(row.substr(9, 5), "Name:");
    EXPECT_EQ(row.substr(14, static_cast<size_t>(c.blanks)),
              std::string(static_cast<size_t>(c.blanks), ' '));
    // The first cell past the blanks still holds the filler, so nothing beyond them was cleared.
    EXPECT_EQ(row[static_cast<size_t>(14 + c.blanks)], 'X');
    EXPECT_EQ(value, "");
  }
}

struct AnswerCase {
  const char* id;
  std::string keys;
  std::string before;
  std::string after;
};

// Blanks are trimmed at both ends before the test for emptiness, so three blanks count as no
// answer. End of input ends the answer as Enter does.
TEST(EditField, AnswersAreTrimmedAndEmptyKeepsTheValue) {
  const AnswerCase cases[] = {
      {"Enter alone keeps", "\r", "OLD", "OLD"},
      {"blanks only keep", "   \r", "OLD", "OLD"},
      {"blank abc blank stores abc", " abc \r", "OLD", "abc"},
      {"inner blanks stay", "a b\r", "OLD", "a b"},
      {"end of input keeps", "", "OLD", "OLD"},
      {"end of input takes what was typed", "NEW", "OLD", "NEW"},
      {"long answer kept whole", "ABCDEFGHIJKL\r", "X", "ABCDEFGHIJKL"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::freshState("", c.keys);
    std::string value = c.before;
    editField(3, 12, "Source EXTENSION:", 3, value);
    EXPECT_EQ(value, c.after);
    // The field (column 30) shows the value whole, past its width too.
    EXPECT_EQ(screenRowText(3).substr(29, c.after.size()), c.after);
    // After Enter the cursor stands at the start of the next row.
    EXPECT_EQ(screen.cursorRow, 4);
    EXPECT_EQ(screen.cursorColumn, 1);
  }
}

TEST(EditField, NewValueReplacesALongerOldOne) {
  testutil::freshState("", "AB\r");
  std::string value = "ENDBLOCK";
  editField(6, 12, "END OF BLOCK Phrase:", 20, value);
  EXPECT_EQ(value, "AB");
  // The label fills columns 12 to 31 and the value starts in column 33. The blanks after AB must
  // cover the last six letters of ENDBLOCK, or they would stay on the screen.
  EXPECT_EQ(screenRowText(6).substr(32, 10), "AB        ");
}

TEST(ShowField, BlanksTheWidthThenWritesAllOfTheValue) {
  testutil::freshState();
  videoWrite(std::string(80, 'X'), 2, 1);
  showField("abc", 2, 10, 5);
  EXPECT_EQ(screenRowText(2).substr(8, 8), "Xabc  XX");
  // The width limits the blanks, not the text: eight letters run on to column 17 although only two
  // cells were cleared.
  showField("abcdefgh", 2, 10, 2);
  EXPECT_EQ(screenRowText(2).substr(8, 10), "XabcdefghX");
}

// The bar covers columns 3 to 78 of row 24: one blank, then at most 75 characters, so Hello is
// followed by 70 blanks.
TEST(ShowMessage, SeventySixCellsOfBlackOnLightGrey) {
  struct Case {
    const char* id;
    std::string message;
    std::string shown;
  };
  const std::string ninety(90, 'm');
  const Case cases[] = {
      {"short", "Hello", " Hello" + std::string(70, ' ')},
      {"ninety characters show their first 75", ninety, " " + std::string(75, 'm')},
      {"empty is a bar of blanks", "", std::string(76, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::freshState();
    videoWriteAttr(std::string(80, 'X'), 24, 1, 7, 0);
    // Other colours are set first, so that the 7 read at the end proves showMessage leaves the
    // print colours at 7.
    setColours(4, 1);
    showMessage(c.message);
    std::string row = screenRowText(24);
    EXPECT_EQ(row.substr(2, 76), c.shown);
    EXPECT_EQ(row.substr(0, 2), "XX");
    EXPECT_EQ(row.substr(78, 2), "XX");
    for (int column = 3; column <= 78; ++column) EXPECT_EQ(screenCell(24, column).attr, 112);
    EXPECT_EQ(screenCell(24, 2).attr, 7);
    EXPECT_EQ(screenCell(24, 79).attr, 7);
    EXPECT_EQ(printAttribute(), 7);
  }
}

}  // namespace
