/*
 * Drives the configuration screen with scripted keys and checks what it leaves in the settings, in
 * TESK.CFG, on the screen and on the warnings channel. A fixture test calls start first, which
 * queues the keys and opens the warnings file, and then runConfigureScreen, which uses the keys
 * up. Reading one more key afterwards shows whether the script was consumed exactly. The last test
 * sends the same kind of script through a pipe to the built program.
 */
#include "config/config_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "config/tables.h"
#include "console/keys.h"
#include "console/screen.h"
#include "test_util.h"
#include "textio/channels.h"

namespace {

using testutil::crlf;

std::string enters(int n) {
  return std::string(static_cast<size_t>(n), '\r');
}

// Keys of one edit pass: Enter through items 2..(item-1), the answer at
// item, Enter through the rest (items 2..13 are the twelve fields).
std::string editItem(int item, const std::string& answer) {
  // The Enters add up to twelve whatever the item: for item 3 there is one before the answer, one
  // ending it and ten after. A wrong count would feed the keys that follow to a field instead of
  // the prompt.
  return "e" + enters(item - 2) + answer + "\r" + enters(13 - item);
}

struct ConfigScreen : ::testing::Test {
  testutil::TempDir dir;
  std::string oldDir;
  void SetUp() override {
    char buf[4096];
    oldDir = getcwd(buf, sizeof buf) ? buf : "/";
  }
  // Channels, scripted keys and the working directory belong to the whole process, so they are put
  // back here for the next test. This runs before dir is destroyed.
  void TearDown() override {
    resetChannels();
    resetKeys();
    if (chdir(oldDir.c_str()) != 0) ADD_FAILURE() << "chdir back failed";
  }
  // A fresh run as the driver leaves it before the job: the warnings file
  // open on channel 4.
  void start(const std::string& keys) {
    testutil::freshState(dir.path, keys);
    // ASSERT_EQ returns without a value on failure, so start has to stay a void function.
    ASSERT_EQ(openOutput(kWarningsChannel, settings.warningsFileName), 0);
  }
};

// Joins the settings into one string, so that a single comparison notices a change in any of them.
// The flag is added as Y or N because it is not a string like items 2 to 12, and the two derived
// strings come last.
std::string settingsText() {
  std::string text;
  for (int item = 2; item <= 12; ++item) text += *settingForItem(item) + "|";
  text += settings.preserveComments ? "Y" : "N";
  return text + "|" + settings.metaPrefix + "|" + settings.commentMarker;
}

const std::string kDefaultLines =
    crlf({"BAS", "MRG", "'", "ENDBLOCK", "*", ":", "", "Y", "_", "WARNING", "400", "N"});

TEST_F(ConfigScreen, ShowsTheFormAndThePrompt) {
  start("");
  runConfigureScreen();
  // Offsets into the row text count from zero, so 17 here is screen column 18.
  EXPECT_EQ(screenRowText(1).substr(17, 30), "TESK - CONFIGURATION   Ver 2.2");
  EXPECT_EQ(screenRowText(3).substr(11, 21), "Source EXTENSION: BAS");
  EXPECT_EQ(screenRowText(13).substr(11, 38), "Max # physical lines btw line #'s: 400");
  EXPECT_EQ(screenRowText(14).substr(41, 1), "N");
  // End of input answers the prompt with Q over its default E.
  EXPECT_EQ(screenRowText(23).substr(19, 30), "E)dit, S)ave, Q)uit (E,S,Q): Q");
}

TEST_F(ConfigScreen, EnterEverywhereChangesNothing) {
  start(editItem(13, "") + "q");
  const std::string before = settingsText();
  runConfigureScreen();
  EXPECT_EQ(settingsText(), before);
  EXPECT_FALSE(dir.exists("TESK.CFG"));
  EXPECT_EQ(screen.beeps, 0u);
  EXPECT_EQ(channelName(kWarningsChannel), "WARNING");
  // A leftover key would mean that a field took fewer Enters than the script supplies.
  EXPECT_EQ(readKey(), kKeyEndOfInput);  // every key was used
}

TEST_F(ConfigScreen, SaveWritesTheTwelveLinesAndAsksAgainWithE) {
  // S, then Enter takes the default E: an edit pass, then S again and Q.
  start("s\r" + enters(12) + "sq");
  runConfigureScreen();
  EXPECT_EQ(dir.read("TESK.CFG"), kDefaultLines);
  EXPECT_EQ(readKey(), kKeyEndOfInput);
}

TEST_F(ConfigScreen, ChangesStayForTheRunWithoutSave) {
  start(editItem(3, "TXT") + "q");
  runConfigureScreen();
  EXPECT_EQ(settings.mergeExtension, "TXT");
  EXPECT_FALSE(dir.exists("TESK.CFG"));
}

TEST_F(ConfigScreen, DocCharChangesTheDerivedStrings) {
  start(editItem(6, "#") + "s" + "q");
  runConfigureScreen();
  EXPECT_EQ(settings.docChar, "#");
  EXPECT_EQ(settings.metaPrefix, "#$");
  EXPECT_EQ(settings.commentMarker, "'<#>");
  // Item n is line n - 1 of the file and index n - 2 of the split lines, so item 6 is found at 4.
  EXPECT_EQ(testutil::splitLines(dir.read("TESK.CFG"))[4], "#");
}

TEST_F(ConfigScreen, OnlyCapitalNTurnsPreserveCommentsOff) {
  struct Case {
    const char* id;
    bool before;
    std::string answer;
    bool after;
  };
  const Case cases[] = {
      {"n leaves it on", true, "n", true},   {"n turns it on", false, "n", true},
      {"N turns it off", true, "N", false},  {"No turns it off", true, "No", false},
      {"Enter keeps off", false, "", false}, {"y turns it on", false, "y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    start(editItem(13, c.answer) + "q");
    // Set after start, which begins from a fresh state, and before the screen runs, so that the
    // form opens with this value.
    settings.preserveComments = c.before;
    runConfigureScreen();
    EXPECT_EQ(settings.preserveComments, c.after);
    // Lets the next round open the warnings channel from a clean start.
    resetChannels();
  }
}

TEST_F(ConfigScreen, NumericItemRefusesNonNumbers) {
  // Ten Enters pass items 2 to 11. Item 12 then refuses 12 34 and abc with one beep each and takes
  // 500; the lone Enter passes item 13.
  start("e" + enters(10) + "12 34\r" + "abc\r" + "500\r" + "\r" + "q");
  runConfigureScreen();
  EXPECT_EQ(settings.maxPhysicalLines, "500");
  EXPECT_EQ(screen.beeps, 2u);
  EXPECT_EQ(readKey(), kKeyEndOfInput);
}

TEST_F(ConfigScreen, NewWarningsFileStartsAtOnce) {
  start(editItem(11, "NEWWARN") + "q");
  writeLine(kWarningsChannel, "--[WARNINGS FOR FUNCTION L]--");
  // The new file exists already with old lines in it, so the test can tell emptying from
  // appending.
  dir.write("NEWWARN", crlf({"--[WARNINGS FOR FUNCTION M]--", "stale"}));
  runConfigureScreen();
  EXPECT_EQ(settings.warningsFileName, "NEWWARN");
  EXPECT_EQ(channelName(kWarningsChannel), "NEWWARN");
  EXPECT_EQ(dir.read("NEWWARN"), "");  // emptied at once
  // What was written before the change stays in the old file.
  EXPECT_EQ(dir.read("WARNING"), crlf({"--[WARNINGS FOR FUNCTION L]--"}));
  writeLine(kWarningsChannel, "next");
  // Closed before the read, so that the line is in the file and not still held by the channel.
  closeChannel(kWarningsChannel);
  EXPECT_EQ(dir.read("NEWWARN"), crlf({"next"}));
}

TEST_F(ConfigScreen, SecondPassDoesNotEmptyTheNewWarningsFileAgain) {
  // After the save, Enter takes the default E and a second pass runs over the name just entered,
  // without changing it.
  start(editItem(11, "NEWWARN") + "s" + "\r" + enters(12) + "q");
  runConfigureScreen();
  writeLine(kWarningsChannel, "kept");
  flushChannel(kWarningsChannel);
  EXPECT_EQ(channelName(kWarningsChannel), "NEWWARN");
  EXPECT_EQ(dir.read("NEWWARN"), crlf({"kept"}));
  EXPECT_EQ(testutil::splitLines(dir.read("TESK.CFG"))[9], "NEWWARN");
}

TEST_F(ConfigScreen, WarningsFileThatCannotBeOpenedKeepsTheOldOne) {
  // The directory nodir does not exist, so the open fails. The old name must then come back in the
  // setting, the table and the saved file alike.
  start(editItem(11, "nodir/W") + "s" + "q");
  writeLine(kWarningsChannel, "before");
  runConfigureScreen();
  EXPECT_EQ(settings.warningsFileName, "WARNING");
  EXPECT_EQ(tables.configTable[11].value, "WARNING");
  EXPECT_EQ(channelName(kWarningsChannel), "WARNING");
  EXPECT_NE(screenRowText(24).find("Error 53 opening file nodir/W"), std::string::npos);
  EXPECT_EQ(testutil::splitLines(dir.read("TESK.CFG"))[9], "WARNING");
  writeLine(kWarningsChannel, "after");
  closeChannel(kWarningsChannel);
  // Both lines are there, so the failed change neither closed nor emptied the old file.
  EXPECT_EQ(dir.read("WARNING"), crlf({"before", "after"}));
}

TEST_F(ConfigScreen, NoFieldCanBeEmptied) {
  // An answer of blanks alone counts as no answer and keeps BAS.
  start(editItem(2, "   ") + "q");
  runConfigureScreen();
  EXPECT_EQ(settings.sourceExtension, "BAS");
}

}  // namespace

namespace {

// The configuration screen scripted through a pipe, with LF or CR LF as
// Enter: the built program in plain mode.
TEST(ConfigScreenThroughAPipe, SavesTheFile) {
  struct Case {
    const char* id;
    std::string enter;
  };
  for (const Case& c : {Case{"LF", "\n"}, Case{"CR LF", "\r\n"}, Case{"CR", "\r"}}) {
    SCOPED_TRACE(c.id);
    testutil::TempDir dir;
    // The c opens the configuration screen from the main menu, and the e starts the edit pass.
    std::string input = "ce";
    for (int i = 0; i < 12; ++i) input += i == 2 ? "REM" + c.enter : c.enter;
    // Saves, leaves the screen, then ends the program from the main menu. If CR LF counted as two
    // Enters, the fields would run out early and these keys would no longer meet the right
    // prompts.
    input += "sqq";
    auto r = testutil::runTesk({"/L"}, dir.path, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("TESK.CFG"), crlf({"BAS", "MRG", "REM", "ENDBLOCK", "*", ":", "", "Y", "_",
                                          "WARNING", "400", "N"}));
  }
}

}  // namespace
