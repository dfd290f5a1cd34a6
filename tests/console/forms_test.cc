/*
 * Checks how a form is drawn from a table of items and how its fields are then edited with
 * scripted keys. Edits change the items' value strings in place, and the item's type decides
 * whether a row takes keys at all. Item arrays are used from index 1, so the tests leave entry 0
 * empty. Number fields are also tested alone, through editNumberField.
 */
#include "console/forms.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "config/tables.h"
#include "console/keys.h"
#include "console/screen.h"
#include "test_util.h"

namespace {

std::string enters(int n) {
  return std::string(static_cast<size_t>(n), '\r');
}

TEST(Forms, DrawFormShowsPromptsAndValues) {
  testutil::freshState();
  ConfigItem* items = tables.configTable;
  for (int i = 2; i <= kConfigItems; ++i) items[i].value = "v" + std::to_string(i);
  videoWrite("junk", 20, 1);
  drawForm(kConfigItems, items);
  EXPECT_EQ(screenRowText(20), std::string(80, ' '));  // the screen was cleared
  EXPECT_EQ(screenRowText(1).substr(17, 31), "TESK - CONFIGURATION   Ver 2.2 ");
  EXPECT_EQ(screenRowText(2), std::string(80, ' '));
  EXPECT_EQ(screenRowText(3).substr(11, 21), "Source EXTENSION: v2 ");
  EXPECT_EQ(screenRowText(3).substr(29, 2), "v2");
  EXPECT_EQ(screenRowText(13).substr(46, 3), "v12");
  for (int i = 2; i <= kConfigItems; ++i) {
    const ConfigItem& item = items[i];
    SCOPED_TRACE(item.prompt);
    EXPECT_EQ(
        screenRowText(item.row).substr(static_cast<size_t>(item.column - 1), item.prompt.size()),
        item.prompt);
    // The column counts from one and the row text from zero, so this sum skips one blank after the
    // prompt. For the source extension it is 12 + 17 = 29, the offset used above.
    size_t field = static_cast<size_t>(item.column) + item.prompt.size();
    EXPECT_EQ(screenRowText(item.row).substr(field, item.value.size()), item.value);
  }
}

TEST(Forms, EnterInEveryFieldChangesNothing) {
  testutil::freshState("", enters(20));
  ConfigItem* items = tables.configTable;
  // A digit suits every field, including the numeric one, which would refuse other text on Enter.
  for (int i = 2; i <= kConfigItems; ++i) items[i].value = "7";
  drawForm(kConfigItems, items);
  editForm(kConfigItems, items);
  for (int i = 2; i <= kConfigItems; ++i) EXPECT_EQ(items[i].value, "7");
  EXPECT_EQ(screen.beeps, 0u);
  // Twelve rows took one Enter each; the rest are still there.
  EXPECT_EQ(readKey(), kKeyEnter);
}

TEST(Forms, HelpGoesToTheMessageLineAndLabelRowsBlankIt) {
  ConfigItem items[3];
  items[1] = {5, 10, "First:", 5, "S", "a", "Help of the first row"};
  items[2] = {7, 10, "Label", 0, "L", "", ""};
  // The single Enter is for the first row; the label row needs no key and is reached last, so its
  // blank message is what remains.
  testutil::freshState("", "\r");
  editForm(2, items);
  EXPECT_EQ(screenRowText(24).substr(2, 76), std::string(76, ' '));
  EXPECT_EQ(screenCell(24, 3).attr, 112);

  // With the count cut to 1 the label row is not reached, and the help text can still be seen.
  testutil::freshState("", "");
  editForm(1, items);
  EXPECT_EQ(screenRowText(24).substr(2, 22), " Help of the first row");
}

TEST(Forms, UnknownTypesAreNotEdited) {
  ConfigItem items[2];
  items[1] = {5, 10, "Odd:", 5, "X", "keep", "odd"};
  testutil::freshState("", "new\r");
  editForm(1, items);
  EXPECT_EQ(items[1].value, "keep");
  // The first scripted key is still waiting, so the row was passed over without reading any.
  EXPECT_EQ(readKey(), 'n');
}

struct NumberCase {
  const char* id;
  std::string before;
  std::string keys;
  std::string after;
  uint64_t beeps;
};

// A refused value beeps and the field asks again. In x, Enter, Enter, 9 the bare second Enter is
// refused too, because the rejected text is still the value; hence two beeps. End of input ends
// the asking and gives back the starting value, even one that is no number.
TEST(Forms, NumberFieldsTakeOneRunOfDigits) {
  const NumberCase cases[] = {
      {"Enter keeps a number", "400", "\r", "400", 0},
      {"digits taken", "400", "500\r", "500", 0},
      {"blanks around allowed", "400", " 64 \r", "64", 0},
      {"two runs refused", "400", "12 34\r56\r", "56", 1},
      {"letter refused", "400", "1a\r7\r", "7", 1},
      {"refused value must be overtyped", "400", "x\r\r9\r", "9", 2},
      {"sign refused", "400", "-5\r5\r", "5", 1},
      {"end of input gives the value back", "400", "abc\r", "400", 1},
      {"non-number from the file at end of input", "abc", "", "abc", 1},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::freshState("", c.keys);
    std::string value = c.before;
    editNumberField(13, 12, "Max # physical lines btw line #'s:", 4, value);
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(screen.beeps, c.beeps);
    // The extra blank shows that no rest of a longer refused entry stays behind the value: after
    // 12 34 the field must read 56 and a blank.
    EXPECT_EQ(screenRowText(13).substr(46, c.after.size() + 1), c.after + " ");
  }
}

}  // namespace
