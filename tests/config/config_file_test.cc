/*
 * Checks how the twelve-line configuration file fills the settings and how the configuration table
 * is written back to it. Fixture tests start from a fresh state with a temporary directory, put a
 * file there or leave it absent, call readConfigFile, then look at the settings and the message
 * row. File line n holds table item n + 1, because item 1 is the title.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include "config/run_state.h"
#include "config/settings.h"
#include "config/tables.h"
#include "console/screen.h"
#include "test_util.h"

using testutil::crlf;
using testutil::TempDir;

namespace {

// Gives columns 3 to 78 of the message row: the offset 2 counts from zero, while screen columns
// count from one.
std::string messageRow() {
  return screenRowText(24).substr(2, 76);
}

}  // namespace

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override { testutil::freshState(dir.path); }
  TempDir dir;
};

TEST_F(ConfigFileTest, MissingFileGivesTheDefaultsAndTheMessage) {
  settings = Settings{};
  run.configFileName = "MY.CFG";
  readConfigFile();
  EXPECT_EQ(messageRow().substr(0, 60),
            " Config file MY.CFG missing/bad.  Using QuickBASIC defaults.");
  EXPECT_EQ(screenCell(24, 3).attr, 112);
  EXPECT_EQ(settings.sourceExtension, "BAS");
  EXPECT_EQ(settings.warningsFileName, "WARNING");
  EXPECT_FALSE(settings.preserveComments);
  // The derived strings are built from the defaults as well: * gives *$, and ' with * gives '<*>.
  EXPECT_EQ(settings.metaPrefix, "*$");
  EXPECT_EQ(settings.commentMarker, "'<*>");
}

TEST_F(ConfigFileTest, ReadsTwelveLinesUntrimmed) {
  dir.write("TESK.CFG", crlf({" BAS", "M", "REM", "END IT", "#", ";", "!", "N", "&", "W.TXT", "12",
                              "N", "extra line"}));
  settings = Settings{};
  readConfigFile();
  EXPECT_EQ(settings.sourceExtension, " BAS");
  EXPECT_EQ(settings.endBlockPhrase, "END IT");
  EXPECT_EQ(settings.commandPrefix, "!");
  EXPECT_EQ(settings.warningsFileName, "W.TXT");
  EXPECT_EQ(settings.maxPhysicalLines, "12");
  EXPECT_FALSE(settings.preserveComments);
  EXPECT_EQ(settings.metaPrefix, "#$");
  EXPECT_EQ(settings.commentMarker, "REM<#>");
}

TEST_F(ConfigFileTest, PreserveCommentsLine) {
  // Text starting with a capital N turns the setting off; lower-case n and an empty line turn it
  // on. The N case follows one that gave true, so its false must come from the file.
  struct Case {
    const char* line;
    bool expected;
  } cases[] = {{"Y", true}, {"n", true},  {"no", true}, {"Yes", true},
               {"", true},  {"N", false}, {"No", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    dir.write("TESK.CFG", crlf({"BAS", "MRG", "'", "ENDBLOCK", "*", ":", "", "Y", "_", "WARNING",
                                "400", c.line}));
    readConfigFile();
    EXPECT_EQ(settings.preserveComments, c.expected);
  }
}

TEST_F(ConfigFileTest, CommandLineWarningsNameWins) {
  dir.write("TESK.CFG",
            crlf({"BAS", "MRG", "'", "ENDBLOCK", "*", ":", "", "Y", "_", "FILE.WRN", "400", "Y"}));
  settings.warningsFileName = "CMD.WRN";
  readConfigFile();
  EXPECT_EQ(settings.warningsFileName, "CMD.WRN");
  EXPECT_TRUE(settings.preserveComments);
}

TEST_F(ConfigFileTest, ShortFileKeepsWhatWasReadAndSaysSo) {
  dir.write("TESK.CFG", "TXT\nCHG\n");  // line feeds alone are line ends too
  settings = Settings{};
  readConfigFile();
  EXPECT_EQ(settings.sourceExtension, "TXT");
  EXPECT_EQ(settings.mergeExtension, "CHG");
  // From the third line on nothing was read, so these are the built-in values, not empty strings.
  EXPECT_EQ(settings.remarkStart, "'");
  EXPECT_EQ(settings.warningsFileName, "WARNING");
  EXPECT_EQ(settings.maxPhysicalLines, "400");
  EXPECT_NE(messageRow().find("Config file TESK.CFG has 2 of 12 lines"), std::string::npos);
}

TEST_F(ConfigFileTest, BinaryAndHugeLinesDoNotCrash) {
  std::string junk(2 * 1024 * 1024, '\xfe');
  // The NUL inside the line must not end it: the size check below expects all 2097152 bytes to
  // arrive.
  junk[5] = '\0';
  dir.write("TESK.CFG", junk + "\r\n\x01\x02\r\n");
  readConfigFile();
  EXPECT_EQ(settings.sourceExtension.size(), junk.size());
  EXPECT_EQ(settings.mergeExtension, "\x01\x02");
}

TEST_F(ConfigFileTest, SaveAndReadBackReproducesEverySetting) {
  const char* values[] = {"",  "TITLE", "TXT", "CHG", "REM",       "STOP HERE", "#",
                          ";", "!",     "N",   "&",   "OTHER.WRN", "17",        "Y"};
  for (int i = 1; i <= kConfigItems; ++i) tables.configTable[i].value = values[i];
  run.configFileName = "SAVED.CFG";
  ASSERT_TRUE(saveConfigFile());
  EXPECT_EQ(dir.read("SAVED.CFG"), crlf({"TXT", "CHG", "REM", "STOP HERE", "#", ";", "!", "N", "&",
                                         "OTHER.WRN", "17", "Y"}));
  // Without this reset the values read back could be ones left in memory.
  settings = Settings{};
  readConfigFile();
  // Item 13 is held as a bool, so the loop stops at 12 and the flag is checked on its own.
  for (int item = 2; item <= 12; ++item) EXPECT_EQ(*settingForItem(item), values[item]) << item;
  EXPECT_TRUE(settings.preserveComments);
  EXPECT_EQ(settings.commentMarker, "REM<#>");
}

TEST(Settings, DefaultsAndDerivedStrings) {
  testutil::freshState();
  EXPECT_EQ(tables.configTable[1].prompt, "TESK - CONFIGURATION   Ver 2.2");
  EXPECT_EQ(tables.configTable[6].prompt, "Documentation BEGINS with: ");
  EXPECT_EQ(tables.configTable[12].type, "N");
  EXPECT_EQ(tables.fileForm[2].row, 9);
  EXPECT_EQ(tables.mainMenu.letters, "CFLMQ");
  settings.warningsFileName = "KEEP.ME";
  applyBuiltInDefaults();
  EXPECT_EQ(settings.warningsFileName, "KEEP.ME");
  // An empty remark start is allowed and leaves just the bracketed character as the marker.
  settings.remarkStart = "";
  settings.docChar = "#";
  refreshDerivedStrings();
  EXPECT_EQ(settings.commentMarker, "<#>");
  EXPECT_EQ(settings.metaPrefix, "#$");
  EXPECT_TRUE(textToPreserveComments(""));
  EXPECT_TRUE(textToPreserveComments("n"));
  EXPECT_FALSE(textToPreserveComments("N"));
}
