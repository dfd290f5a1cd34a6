// The file form of a job, opening its files with the replacement-name
// recovery, the status labels and the USING FILES line: on the in-memory
// screen, and through batch runs of the built binary.
#include "job/file_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/run_state.h"
#include "config/settings.h"
#include "config/tables.h"
#include "console/screen.h"
#include "test_util.h"
#include "textio/channels.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"

namespace {

using testutil::crlf;
using testutil::runTesk;
using testutil::splitLines;
using testutil::TempDir;
using Lines = std::vector<std::string>;

// The title columns checked below are 36 less half the title length: 34, 32 and 22 characters
// begin in columns 19, 20 and 25. Changing a text moves its column.
const char kCompareTitle[] = "COMPARING FILES - Generating Merge";
const char kLineMergeTitle[] = "MERGING using Line Number Labels";
const char kGeneralTitle[] = "MERGING - General TESK";

// A fresh run in dir with the warnings file open, as the driver leaves it.
void startRun(const TempDir& dir, const std::string& keys, bool batch, bool compare) {
  // This resets the run state, so it has to come before the lines that fill it in.
  testutil::freshState(dir.path, keys);
  run.batchMode = batch;
  run.compareMode = compare;
  // A failed ASSERT here leaves startRun but not the calling test. The channel must be open before
  // selectFiles, which writes the USING FILES line to it.
  ASSERT_EQ(openOutput(kWarningsChannel, "WARNING"), 0);
  setFileFormTexts(compare);
  fileSelection.jobTitle = compare ? kCompareTitle : kLineMergeTitle;
}

// Closing first puts the complete text on disk, so call this after the last step that may write a
// warning.
Lines warningsOf(const TempDir& dir) {
  closeChannel(kWarningsChannel);
  return splitLines(dir.read("WARNING"));
}

// The text of a row from column c on (1-based), n characters.
std::string at(int row, int column, size_t n) {
  return screenRowText(row).substr(static_cast<size_t>(column - 1), n);
}

// An extension is added when the name holds no dot at all, so "A.", ".HIDDEN" and "SUB.D/MRG" stay
// as they are. A file compare produces merges, so its output gets the merge extension and its
// changes file the source one; in a merge it is the other way round.
TEST(FileSelection, DefaultExtensions) {
  struct Case {
    const char* id;
    bool compare;
    std::string source, changes, output;
    std::string wantSource, wantChanges, wantOutput;
  };
  const std::vector<Case> cases = {
      {"file compare", true, "SC", "SC", "SC", "SC.BAS", "SC.BAS", "SC.MRG"},
      {"merges", false, "SC", "SC", "SC", "SC.BAS", "SC.MRG", "SC.BAS"},
      {"a dot anywhere, a directory part too", false, "A.", "SUB.D/MRG", ".HIDDEN", "A.",
       "SUB.D/MRG", ".HIDDEN"},
      {"extensions already there", true, "OLD.TXT", "NEW.TXT", "OUT.X", "OLD.TXT", "NEW.TXT",
       "OUT.X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::freshState();
    run.compareMode = c.compare;
    run.sourceFileName = c.source;
    run.changesFileName = c.changes;
    run.outputFileName = c.output;
    addDefaultExtensions();
    EXPECT_EQ(run.sourceFileName, c.wantSource);
    EXPECT_EQ(run.changesFileName, c.wantChanges);
    EXPECT_EQ(run.outputFileName, c.wantOutput);
  }
  // The reset brings back SC for all three names, so this part shows that the extensions are taken
  // from settings.
  testutil::freshState();
  settings.sourceExtension = "TXT";
  settings.mergeExtension = "CHG";
  addDefaultExtensions();
  EXPECT_EQ(run.sourceFileName + " " + run.changesFileName + " " + run.outputFileName,
            "SC.TXT SC.CHG SC.TXT");
}

TEST(FileSelection, FormOfEachJob) {
  struct Case {
    const char* id;
    bool compare;
    const char* title;
    int titleColumn;
    Lines prompts;
    Lines values;
  };
  const std::vector<Case> cases = {
      {"file compare",
       true,
       kCompareTitle,
       19,
       {"OLD Version:", "NEW Version:", "MERGES (to OLD to make NEW):"},
       {"SC.BAS", "SC.BAS", "SC.MRG"}},
      {"line-number merge",
       false,
       kLineMergeTitle,
       20,
       {"SOURCE File:", " MERGE File:", "   NEW File:"},
       {"SC.BAS", "SC.MRG", "SC.BAS"}},
      {"general merge",
       false,
       kGeneralTitle,
       25,
       {"SOURCE File:", " MERGE File:", "   NEW File:"},
       {"SC.BAS", "SC.MRG", "SC.BAS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    startRun(dir, "Q", false, c.compare);
    // startRun chooses between two titles; the general merge needs the third, set before
    // selectFiles draws it.
    fileSelection.jobTitle = c.title;
    selectFiles();
    EXPECT_EQ(fileSelection.fileMenuChoice, "Q");
    std::string title = c.title;
    // Reading starts one column early and ends one column late, to check the blank on either side
    // of the title.
    EXPECT_EQ(at(4, c.titleColumn - 1, title.size() + 2), " " + title + " ");
    const int rows[] = {7, 9, 11};
    for (int i = 0; i < 3; ++i) {
      const std::string& prompt = c.prompts[static_cast<size_t>(i)];
      std::string row = screenRowText(rows[i]);
      EXPECT_EQ(row.substr(0, 9), std::string(9, ' '));
      EXPECT_EQ(row.substr(9, prompt.size() + 1), prompt + " ");
      // Prompts begin in column 10 and one blank follows: "SOURCE File:" has 12 characters, so its
      // value starts in column 23.
      size_t valueColumn = 10 + prompt.size() + 1;  // 1-based
      // The 6 is the length of the default names, such as SC.BAS. From column 23 that leaves 52
      // blanks up to column 80.
      EXPECT_EQ(row.substr(valueColumn - 1),
                c.values[static_cast<size_t>(i)] + std::string(80 - valueColumn + 1 - 6, ' '));
    }
    EXPECT_EQ(at(23, 18, 29), "E)dit, R)un, Q)uit (E,R,Q): Q");
    // Nothing is opened after Q, and no USING FILES line.
    EXPECT_FALSE(channelOpen(kSourceChannel));
    EXPECT_FALSE(channelOpen(kOutputChannel));
    EXPECT_TRUE(warningsOf(dir).empty());
    EXPECT_FALSE(fileSelection.openFailed);
  }
}

TEST(FileSelection, HelpTextsOfTheForm) {
  struct Case {
    bool compare;
    std::string lastHelp;
  };
  for (const auto& c :
       {Case{true, "Create file of changes to old version needed to make new version"},
        Case{false, "Save changes made in this file (e.g. old + merges -> TESTNEW.BAS)"}}) {
    SCOPED_TRACE(c.compare);
    testutil::freshState();
    setFileFormTexts(c.compare);
    EXPECT_EQ(tables.fileForm[1].help,
              c.compare ? "Old version of file that has been changed"
                        : "Text file to be edited (e.g. source code in TEST.BAS)");
    EXPECT_EQ(tables.fileForm[2].help,
              c.compare ? "New, modified version of file"
                        : "Merges (edits, changes) to be applied (e.g. TEST.MRG)");
    // After an edit pass the last row's help stays on the message line.
    TempDir dir;
    // E starts the edit, three bare returns keep the three names, and Q leaves.
    startRun(dir, "E\r\r\rQ", false, c.compare);
    selectFiles();
    std::string expected = " " + c.lastHelp;
    EXPECT_EQ(at(24, 3, 76), expected + std::string(76 - expected.size(), ' '));
    // 112 is 0x70: background 7 in the high digit, foreground 0 in the low one.
    EXPECT_EQ(screenCell(24, 3).attr, 112);
  }
}

// Typed names take effect with R. After Q, run holds the default names with their extensions, and
// A.X, B.Y and C.Z are dropped.
TEST(FileSelection, QuitAfterEditingKeepsTheNames) {
  TempDir dir;
  startRun(dir, "EA.X\rB.Y\rC.Z\rQ", false, false);
  selectFiles();
  EXPECT_EQ(fileSelection.fileMenuChoice, "Q");
  EXPECT_EQ(run.sourceFileName, "SC.BAS");
  EXPECT_EQ(run.changesFileName, "SC.MRG");
  EXPECT_EQ(run.outputFileName, "SC.BAS");
}

TEST(FileSelection, RunAfterEditingUsesTheTypedNames) {
  TempDir dir;
  dir.write("A.X", crlf({"10 A"}));
  dir.write("B", crlf({"10 B"}));
  // Enter takes E, then the names; a typed name is used exactly as typed.
  startRun(dir, "\rA.X\rB\rNEWFILE\rR", false, false);
  selectFiles();
  EXPECT_EQ(fileSelection.fileMenuChoice, "R");
  EXPECT_EQ(run.sourceFileName, "A.X");
  EXPECT_EQ(run.changesFileName, "B");
  EXPECT_EQ(run.outputFileName, "NEWFILE");
  EXPECT_TRUE(channelOpen(kSourceChannel));
  EXPECT_TRUE(channelOpen(kMergeChannel));
  EXPECT_TRUE(channelOpen(kOutputChannel));
  EXPECT_EQ(at(23, 18, 29), "E)dit, R)un, Q)uit (E,R,Q): R");
  EXPECT_EQ(warningsOf(dir), Lines{"--[USING FILES A.X B NEWFILE]--"});
  // warningsOf closed the warnings file alone; the three job files are still open up to here.
  closeAllChannels();
  EXPECT_TRUE(dir.exists("NEWFILE"));
}

TEST(FileSelection, BatchRunsAtOnceAndResetsTheJobCounters) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A"}));
  dir.write("MRG.MRG", crlf({"10 B"}));
  startRun(dir, "", true, false);
  run.sourceFileName = "SRC";
  run.changesFileName = "MRG";
  run.outputFileName = "NEW";
  // Leftovers of an earlier job, put in by hand: old line counts, a merge reader still on the
  // include channel and a negative NEW count. On a fresh state the checks for zero below could
  // pass without any reset.
  readers.source.linesRead = 7;
  readers.merge.linesRead = 5;
  readers.merge.channel = kIncludeChannel;
  writer.newLineCount = -1;
  selectFiles();
  EXPECT_EQ(fileSelection.fileMenuChoice, "R");
  EXPECT_EQ(screenRowText(23), std::string(80, ' ')) << "no prompt in batch mode";
  EXPECT_EQ(at(4, 20, 32), kLineMergeTitle);
  EXPECT_EQ(readers.source.linesRead, 0);
  EXPECT_EQ(readers.merge.linesRead, 0);
  EXPECT_EQ(readers.merge.channel, kMergeChannel);
  EXPECT_EQ(writer.newLineCount, 0);
  // The status labels, black on light grey.
  std::string row = screenRowText(24);
  std::string expected(80, ' ');
  // replace takes 0-based offsets, so the labels begin in columns 4, 23, 42 and 60.
  expected.replace(3, 7, "SOURCE:");
  expected.replace(22, 8, "CHANGES:");
  expected.replace(41, 4, "NEW:");
  expected.replace(59, 9, "WARNINGS:");
  EXPECT_EQ(row, expected);
  for (int column = 1; column <= 79; ++column) {
    ASSERT_EQ(screenCell(24, column).attr, 0x70) << column;
  }
  EXPECT_EQ(screen.foreground, 0);
  EXPECT_EQ(screen.background, 7);
  EXPECT_EQ(warningsOf(dir), Lines{"--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--"});
  closeAllChannels();
}

TEST(FileSelection, ReplacementNameRecovery) {
  TempDir dir;
  dir.write("MRG.MRG", crlf({"10 B"}));
  dir.write("GOOD.BAS", crlf({"10 A"}));
  // Two answers for one missing file: NOPE.BAS fails, ALSO.BAS fails too and brings the prompt
  // back, GOOD.BAS opens. Batch mode skips the menu but still asks here.
  startRun(dir, "ALSO.BAS\rGOOD.BAS\r", true, false);
  run.sourceFileName = "NOPE";
  run.changesFileName = "MRG";
  run.outputFileName = "NEW";
  selectFiles();
  EXPECT_EQ(fileSelection.fileMenuChoice, "R");
  EXPECT_FALSE(fileSelection.openFailed);
  EXPECT_EQ(run.sourceFileName, "GOOD.BAS");
  EXPECT_TRUE(channelOpen(kSourceChannel));
  EXPECT_EQ(channelName(kSourceChannel), "GOOD.BAS");
  // The line is written once the names are settled, so neither failed name appears in it.
  EXPECT_EQ(warningsOf(dir), Lines{"--[USING FILES GOOD.BAS MRG.MRG NEW.BAS]--"});
  // The labels were drawn again after each answer.
  EXPECT_EQ(at(24, 4, 7), "SOURCE:");
  closeAllChannels();
}

// A refused open leaves its message on row 24 and the prompt on row 23, and an empty answer quits
// with openFailed set. The number tells the cases apart: 53 for a missing file, 55 for an output
// naming a file already open, 75 for a directory.
TEST(FileSelection, EmptyReplacementQuits) {
  struct Case {
    const char* id;
    std::string source, changes, output;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing source", "NOPE", "MRG", "NEW", "Error 53 opening file NOPE.BAS"},
      {"missing merge after the source opened", "SRC", "NOPE", "NEW",
       "Error 53 opening file NOPE.MRG"},
      {"output is an open input", "SRC", "MRG", "SRC", "Error 55 opening file SRC.BAS"},
      {"output is the warnings file", "SRC", "MRG", "WARNING.", "Error 55 opening file WARNING."},
      {"a directory as the source", "SUB.D", "MRG", "NEW", "Error 75 opening file SUB.D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    dir.write("SRC.BAS", crlf({"10 A"}));
    dir.write("MRG.MRG", crlf({"10 B"}));
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("SUB.D")));
    // Three blanks and a return: an answer of blanks alone counts as empty.
    testutil::freshState(dir.path, "   \r");
    run.batchMode = true;
    // Opened with the closing dot to match the output name "WARNING." in the table. The dot keeps
    // the extension off; a plain WARNING would become WARNING.BAS and not collide.
    ASSERT_EQ(openOutput(kWarningsChannel, "WARNING."), 0);
    setFileFormTexts(false);
    fileSelection.jobTitle = kLineMergeTitle;
    run.sourceFileName = c.source;
    run.changesFileName = c.changes;
    run.outputFileName = c.output;
    selectFiles();
    EXPECT_EQ(fileSelection.fileMenuChoice, "Q");
    EXPECT_TRUE(fileSelection.openFailed);
    std::string message = " " + c.message;
    EXPECT_EQ(at(24, 3, 76), message + std::string(76 - message.size(), ' '));
    EXPECT_EQ(screenCell(24, 3).attr, 112);
    EXPECT_EQ(at(23, 1, 12), std::string(12, ' '));
    EXPECT_EQ(at(23, 13, 31), "Enter file name (<rtn> quits): ");
    // Files opened before the failure are closed again, as with SRC.BAS when the merge file is
    // missing.
    for (int n = kSourceChannel; n <= kOutputChannel; ++n) EXPECT_FALSE(channelOpen(n)) << n;
    EXPECT_EQ(dir.read("SRC.BAS"), crlf({"10 A"}));
    closeChannel(kWarningsChannel);
    // The USING FILES line is written after a quit too, with the names as they stood then.
    Lines want = {"--[USING FILES " + run.sourceFileName + " " + run.changesFileName + " " +
                  run.outputFileName + "]--"};
    EXPECT_EQ(splitLines(dir.read("WARNING.")), want);
    EXPECT_FALSE(dir.exists("NEW.BAS"));
  }
}

TEST(FileSelection, NextJobCanOpenAfterAQuit) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A"}));
  dir.write("MRG.MRG", crlf({"10 B"}));
  startRun(dir, "", true, false);
  run.sourceFileName = "SRC";
  // No keys are queued, so the prompt for this missing file meets the end of input, which quits
  // like an empty answer. SRC.BAS was opened before that and must be free again for the second
  // selection.
  run.changesFileName = "NOPE";
  run.outputFileName = "SRC";
  selectFiles();
  EXPECT_TRUE(fileSelection.openFailed);
  run.changesFileName = "MRG";
  run.outputFileName = "OUT";
  selectFiles();
  EXPECT_EQ(fileSelection.fileMenuChoice, "R");
  EXPECT_FALSE(fileSelection.openFailed) << "cleared by the next selection";
  closeAllChannels();
}

// A job that stopped inside an include file would leave it open on channel
// 5; the next job's opening closes it first, so the file is no input of
// that job and its output may name it.
TEST(FileSelection, AnIncludeFileLeftOpenIsClosedBeforeTheNextJobOpens) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A"}));
  dir.write("MRG.MRG", crlf({"10 B"}));
  dir.write("INC.MRG", crlf({"20 C"}));
  startRun(dir, "", true, false);
  ASSERT_EQ(openInput(kIncludeChannel, "INC.MRG"), 0);
  run.sourceFileName = "SRC";
  run.changesFileName = "MRG";
  // With INC.MRG still open as an input, this name would be refused with error 55.
  run.outputFileName = "INC.MRG";
  selectFiles();
  EXPECT_FALSE(fileSelection.openFailed);
  EXPECT_EQ(fileSelection.fileMenuChoice, "R");
  EXPECT_FALSE(channelOpen(kIncludeChannel));
  EXPECT_TRUE(channelOpen(kOutputChannel));
  closeAllChannels();
}

// --- batch runs of the built binary ---

TEST(FileSelectionBinary, MissingSourceAndEndOfInputExitsOne) {
  TempDir dir;
  dir.write("MRG.MRG", crlf({"10 B"}));
  // Standard input is empty, so the prompt for another name gets no answer and the program ends
  // with status 1.
  auto r = runTesk({"/B/L", "SRC", "MRG", "NEW"}, dir.path, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("WARNING"),
            crlf({"--[WARNINGS FOR FUNCTION L]--", "--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--"}));
  EXPECT_FALSE(dir.exists("NEW.BAS"));
  EXPECT_NE(r.out.find("Error 53 opening file SRC.BAS"), std::string::npos) << r.out;
}

TEST(FileSelectionBinary, ReplacementNameFromStandardInput) {
  TempDir dir;
  dir.write("OTHER.BAS", crlf({"10 A"}));
  dir.write("MRG.MRG", crlf({"20 B"}));
  auto r = runTesk({"/B/L", "SRC", "MRG", "NEW"}, dir.path, "OTHER.BAS\n");
  EXPECT_EQ(r.status, 0);
  Lines warnings = splitLines(dir.read("WARNING"));
  // Guards the indexing below. The merge may add warnings of its own, so the first two lines are
  // checked and not the whole file.
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "--[WARNINGS FOR FUNCTION L]--");
  EXPECT_EQ(warnings[1], "--[USING FILES OTHER.BAS MRG.MRG NEW.BAS]--");
  EXPECT_TRUE(dir.exists("NEW.BAS"));
}

TEST(FileSelectionBinary, OutputNamingTheSourceIsRefused) {
  TempDir dir;
  const std::string source = crlf({"10 PRINT \"KEEP ME\"", "20 END"});
  dir.write("SRC.BAS", source);
  dir.write("MRG.MRG", crlf({"15 PRINT"}));
  auto r = runTesk({"/B/L", "SRC", "MRG", "SRC"}, dir.path, "");
  EXPECT_EQ(r.status, 1);
  // The old content must survive byte for byte: the refusal has to come before the file is opened
  // for writing, which would empty it.
  EXPECT_EQ(dir.read("SRC.BAS"), source);
  EXPECT_EQ(dir.read("WARNING"),
            crlf({"--[WARNINGS FOR FUNCTION L]--", "--[USING FILES SRC.BAS MRG.MRG SRC.BAS]--"}));
  EXPECT_NE(r.out.find("Error 55 opening file SRC.BAS"), std::string::npos) << r.out;
}

TEST(FileSelectionBinary, LowerCaseNamesOnDiskAreFound) {
  TempDir dir;
  dir.write("src.bas", crlf({"10 A"}));
  dir.write("mrg.mrg", crlf({"20 B"}));
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("sub.d")));
  dir.write("sub.d/old", "");
  // The option word and the names are given in lower case; the program holds the names in upper
  // case and still finds the files.
  auto r = runTesk({"/b/l", "src", "mrg", "new"}, dir.path, "");
  EXPECT_EQ(r.status, 0);
  Lines warnings = splitLines(dir.read("WARNING"));
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_EQ(warnings[1], "--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--");
  EXPECT_TRUE(dir.exists("NEW.BAS")) << "a new file takes the name as the program holds it";

  // A "." in a directory part: no extension is added to any of the names.
  // ("/" would make a word an option word on the command line; "\" is a
  // directory separator too.)
  auto f = runTesk({"/B/F", "sub.d\\old", "src.bas", "sub.d\\out"}, dir.path, "");
  EXPECT_EQ(f.status, 0);
  warnings = splitLines(dir.read("WARNING"));
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "--[WARNINGS FOR FUNCTION F]--");
  EXPECT_EQ(warnings[1], "--[USING FILES SUB.D\\OLD SRC.BAS SUB.D\\OUT]--");
  // The existing directory keeps its lower-case name on disk, while the new file inside it takes
  // the upper-case form.
  EXPECT_TRUE(dir.exists("sub.d/OUT"));
}

}  // namespace
