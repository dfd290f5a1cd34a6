// Job F in batch runs of the built binary, and its steps in process.
#include "linemerge/file_compare.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/program_end.h"
#include "linemerge/line_number_merge.h"
#include "linemerge/lm_helpers.h"
#include "linemerge/merge_header.h"
#include "textio/channels.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"

using lmtest::Config;
using lmtest::Lines;

namespace {

// The headings as they look with the default doc character "*". AnotherDocChar spells its headings
// out with "#" instead, and LinesFollowTheCurrentDocChar holds kIns and kMark against the
// functions that build them.
const std::string kIns = "* INSERTING new line(s)";
const std::string kDel = "* DELETING old line(s)";
const std::string kRep = "* REPLACING old line(s) by new";
const std::string kMark = "* ------[ first line different ]------";

// One row of a comparison table. The rows are filled by position, so a new field belongs at the
// end with a default, as config has; otherwise the existing rows would shift their values into the
// wrong fields.
struct CompareCase {
  const char* id;
  Lines oldLines;
  Lines newLines;
  Lines changes;   // the merge file after its four header lines
  Lines warnings;  // message and line, pair after pair
  Config config = {};
};

// Runs each row through a whole compare job in a directory of its own, so no file of one case
// reaches the next. The checks are EXPECTs: a failing row is reported under its id and the later
// rows still run. Status 0 is expected even from rows that give warnings.
void checkCases(const std::vector<CompareCase>& cases) {
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::TempDir dir;
    lmtest::JobResult r = lmtest::compareLines(dir, c.oldLines, c.newLines, c.config);
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(lmtest::changes(r), c.changes);
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

// A heading is written when the kind of change switches, not for each logical line. Insertions
// carry the full text, deletions just the number. In "insertion, replacement and deletion apart",
// 5 sorts before 10 and is inserted, 10 sorts before 20 and is deleted, 20 is in both with other
// text and is replaced, 25 sorts before 30 and is inserted, and 30 is left over and deleted: five
// headings.
TEST(FileCompare, Sections) {
  const Lines old = {"10 A", "20 B", "30 C"};
  checkCases({
      {"identical versions give only the header", old, old, {}, {}},
      {"one insertion", old, {"10 A", "15 N", "N2", "20 B", "30 C"}, {kIns, "15 N", "N2"}, {}},
      {"a run of insertions is one section",
       old,
       {"10 A", "15 N", "16 M", "20 B", "30 C"},
       {kIns, "15 N", "16 M"},
       {}},
      {"insertions at the end",
       old,
       {"10 A", "20 B", "30 C", "40 D", "50 E"},
       {kIns, "40 D", "50 E"},
       {}},
      {"a run of deletions is one section",
       {"10 A", "20 B", "30 C", "40 D"},
       {"10 A", "40 D"},
       {kDel, "20", "30"},
       {}},
      {"deletions at the end", old, {"10 A"}, {kDel, "20", "30"}, {}},
      {"insertion, replacement and deletion apart",
       old,
       {"5 Z", "20 X", "25 Y"},
       {kIns, "5 Z", kDel, "10", kRep, "20 X", kIns, "25 Y", kDel, "30"},
       {}},
      {"everything deleted", old, {}, {kDel, "10", "20", "30"}, {}},
      {"everything new", {}, old, {kIns, "10 A", "20 B", "30 C"}, {}},
      {"both empty", {}, {}, {}, {}},
  });
}

// The marker stands before the first physical line of NEW that differs from OLD. When NEW simply
// stops early it comes after NEW's last line, and when NEW goes on longer it comes before the
// first extra line. A NEW logical line of one physical line gets no marker, even if OLD had more.
// The text is compared exactly, so blanks and letter case count.
TEST(FileCompare, ReplacementAndItsMarker) {
  const Lines old = {"10 A", "20 B", "B2", "B3", "30 C"};
  checkCases({
      {"one physical line: no marker", {"10 A"}, {"10 X"}, {kRep, "10 X"}, {}},
      {"second of three differs",
       old,
       {"10 A", "20 B", "Y2", "B3", "30 C"},
       {kRep, "20 B", kMark, "Y2", "B3"},
       {}},
      {"first of three differs",
       old,
       {"10 A", "20 Y", "B2", "B3", "30 C"},
       {kRep, kMark, "20 Y", "B2", "B3"},
       {}},
      {"NEW is the beginning of a longer OLD",
       old,
       {"10 A", "20 B", "B2", "30 C"},
       {kRep, "20 B", "B2", kMark},
       {}},
      {"NEW is longer",
       old,
       {"10 A", "20 B", "B2", "B3", "B4", "30 C"},
       {kRep, "20 B", "B2", "B3", kMark, "B4"},
       {}},
      {"one NEW line that begins a longer OLD", old, {"10 A", "20 B", "30 C"}, {kRep, "20 B"}, {}},
      {"trailing blanks count", {"10 A", "20 B"}, {"10 A ", "20 B"}, {kRep, "10 A "}, {}},
      {"leading blanks count", {"10 A", "20 B"}, {"10 A", "20  B"}, {kRep, "20  B"}, {}},
      {"letter case counts", {"10 A", "20 B"}, {"10 A", "20 b"}, {kRep, "20 b"}, {}},
      {"a blank line more counts",
       {"10 A", "20 B"},
       {"10 A", "", "20 B"},
       {kRep, "10 A", kMark, ""},
       {}},
  });
}

TEST(FileCompare, LogicalLineZeroAndOddNumbers) {
  checkCases({
      {"unnumbered lines at the top of both",
       {"REM A", "10 A"},
       {"REM B", "10 A"},
       {kRep, "REM B"},
       {}},
      {"at the top of NEW only: an insertion first",
       {"10 A"},
       {"REM B", "", "10 A"},
       {kIns, "REM B", ""},
       {}},
      {"at the top of OLD only: the deletion 0", {"REM A", "10 A"}, {"10 A"}, {kDel, "0"}, {}},
      {"no numbers at all: one logical line 0",
       {"A", "B"},
       {"A", "C"},
       {kRep, "A", kMark, "C"},
       {}},
      {"a deletion of a number that is not whole",
       {"1: A", "1.5: B", "2 C"},
       {"1: A", "2 C"},
       {kDel, "1.5:"},
       {}},
      {"a whole numeric label is deleted as digits",
       {"100: A", "250: B"},
       {"100: A"},
       {kDel, "250"},
       {}},
      {"huge numbers are text of the line before",
       {"10 A", "123456789 B"},
       {"10 A"},
       {kRep, "10 A"},
       {}},
      {"descending numbers in NEW",
       {"10 A", "20 B", "30 C"},
       {"10 A", "30 C", "20 X"},
       {kDel, "20", kIns, "20 X"},
       {"Merge line# 20 occurs after line# 30", "20 X"}},
  });
}

// Lines of NEW that look like documentation or metacommands are compared and copied as text of the
// logical line they follow; none is carried out, so an IF block stays whole. With preserveComments
// on, a remark that opens a line is turned back into a documentation line as it is written. That
// happens after the comparison: in the last row both files hold the same remark, and restoring it
// earlier would make NEW differ from OLD.
TEST(FileCompare, DocumentationLinesOfNewAreOrdinaryLines) {
  Config keep;
  keep.preserveComments = "Y";
  checkCases({
      // "*$ NOSUCH" would give "Unknown meta command" if it were carried out.
      {"documentation and metacommand lines",
       {"10 A", "20 B"},
       {"10 A", "15 X", "*$ NOSUCH", "* note", "*$ SET A = 1", "20 B"},
       {kIns, "15 X", "*$ NOSUCH", "* note", "*$ SET A = 1"},
       {}},
      {"a skipped block stays",
       {"10 A"},
       {"10 A", "*$ IF A = 1 THEN BLOCK", "X", "*$ END"},
       {kRep, "10 A", kMark, "*$ IF A = 1 THEN BLOCK", "X", "*$ END"},
       {}},
      {"remarks back into documentation lines",
       {"10 A"},
       {"'<*> head", "10 A", "  '<*> note", "'<*>$ SET A = 1", "X '<*> stays", "'<*>"},
       {kIns, "* head", kRep, "10 A", kMark, "  * note", "*$ SET A = 1", "X '<*> stays", "*"},
       {},
       keep},
      {"remarks stay remarks when comments are not kept",
       {"10 A"},
       {"10 A", "'<*> note"},
       {kRep, "10 A", kMark, "'<*> note"},
       {}},
      {"the comparison sees the remark as read",
       {"10 A", "'<*> note"},
       {"10 A", "'<*> note"},
       {},
       {},
       keep},
  });
}

// A logical line counts as too long as soon as it fills the array: with a limit of 2, "20 B" and
// "B2" already bring the warning although both would fit. The number is then left out of the merge
// file altogether, whichever side was full, and the compare goes on with 30. When both sides are
// full, just OLD is named.
TEST(FileCompare, LogicalLineThatFillsTheArray) {
  Config two;
  two.maxPhysicalLines = "2";
  checkCases({
      {"OLD full",
       {"10 A", "20 B", "B2", "30 C"},
       {"10 A", "20 X", "30 C"},
       {},
       {"Logical line exceeds maximum physical lines.  Reconfigure", "[File OLD.BAS]"},
       two},
      {"NEW full",
       {"10 A", "20 B", "30 C"},
       {"10 A", "20 X", "X2", "30 C"},
       {},
       {"Logical line exceeds maximum physical lines.  Reconfigure", "[File NEW.BAS]"},
       two},
      {"both full, OLD named",
       {"10 A", "A2"},
       {"10 A", "A2"},
       {},
       {"Logical line exceeds maximum physical lines.  Reconfigure", "[File OLD.BAS]"},
       two},
      // The rest of an overflowing logical line is passed over: a deletion
      // of its number, or its rest inserted under no number, would lose
      // what the merge file does not name.
      {"OLD over: nothing written for it",
       {"10 A", "20 B", "B2", "B3", "30 C"},
       {"10 A", "20 X", "30 C"},
       {},
       {"Logical line exceeds maximum physical lines.  Reconfigure", "[File OLD.BAS]"},
       two},
      {"NEW over: nothing written for it",
       {"10 A", "20 B", "30 C"},
       {"10 A", "20 X", "X2", "X3", "30 C"},
       {},
       {"Logical line exceeds maximum physical lines.  Reconfigure", "[File NEW.BAS]"},
       two},
  });
}

TEST(FileCompare, AnotherDocChar) {
  // With "#" as the doc character, "* stays" is plain text and becomes the second physical line of
  // 30.
  Config hash;
  hash.docChar = "#";
  testutil::TempDir dir;
  auto r = lmtest::compareLines(dir, {"10 A", "20 B", "B2", "30 C"},
                                {"5 N", "20 B", "X", "30 C", "* stays"}, hash);
  // Four header lines and twelve lines of changes. This is an ASSERT because the loop below
  // indexes the first four lines.
  ASSERT_EQ(r.outputLines.size(), 16u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.outputLines[i].substr(0, 2), "# ") << i;
  EXPECT_EQ(lmtest::changes(r),
            (Lines{"# INSERTING new line(s)", "5 N", "# DELETING old line(s)", "10",
                   "# REPLACING old line(s) by new", "20 B",
                   "# ------[ first line different ]------", "X", "# REPLACING old line(s) by new",
                   "30 C", "# ------[ first line different ]------", "* stays"}));
}

// The example of the merge-file format, byte for byte but for the time.
TEST(FileCompare, WorkedExampleByteForByte) {
  testutil::TempDir dir;
  const std::string old = "10 A\r\n20 B\r\n25 X\r\n30 C\r\n";
  dir.write("OLD.BAS", old);
  dir.write("NEW.BAS", "10 A\r\n15 N\r\n20 B2\r\n30 C\r\n");
  // Noon on July 4, 1990, local time: tm_year counts from 1900 and tm_mon from 0, and tm_isdst -1
  // leaves daylight saving to mktime. The stamp must be set after OLD.BAS is written, as a later
  // write would move the file's time, and before the run, which prints the date in the header. The
  // size there is four lines of 6 bytes, CR LF included: 24.
  std::tm t{};
  t.tm_year = 90;
  t.tm_mon = 6;
  t.tm_mday = 4;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  utimbuf stamp{std::mktime(&t), std::mktime(&t)};
  ASSERT_EQ(utime(dir.file("OLD.BAS").c_str(), &stamp), 0);

  auto r = testutil::runTesk({"/B/F", "OLD", "NEW", "OUT"}, dir.path);
  EXPECT_EQ(r.status, 0);
  const std::string made = dir.read("OUT.MRG");
  const std::string head =
      "* ------------[ TESK merge ]-------------\r\n"
      "* Merge this against OLD.BAS to produce NEW.BAS\r\n"
      "* OLD.BAS:  Date 7-4-1990  Size 24 bytes\r\n";
  // Must stop the test on failure: the offsets taken from here on make sense just when the head is
  // complete.
  ASSERT_EQ(made.substr(0, head.size()), head);
  const std::string rest = made.substr(head.size());
  // "* ------------[ Created MM-DD-YYYY HH:MM:SS ]------------" and CR LF.
  const std::string created = rest.substr(0, rest.find("\r\n"));
  // 24 characters of lead, 19 of date and time and 14 of tail make 57; the substr calls below cut
  // at 24 and 43.
  ASSERT_EQ(created.size(), 57u) << created;
  EXPECT_EQ(created.substr(0, 24), "* ------------[ Created ");
  EXPECT_EQ(created.substr(43), " ]------------");
  const std::string when = created.substr(24, 19);
  for (size_t i = 0; i < when.size(); ++i) {
    // A picture of the time: "0" stands for any digit, the other characters must match as they
    // are. The binary runs on the real clock, so the value itself can't be compared.
    const char want = std::string("00-00-0000 00:00:00")[i];
    if (want == '0') {
      EXPECT_TRUE(when[i] >= '0' && when[i] <= '9') << when;
    } else {
      EXPECT_EQ(when[i], want) << when;
    }
  }
  EXPECT_EQ(rest.substr(created.size() + 2),
            "* INSERTING new line(s)\r\n15 N\r\n"
            "* REPLACING old line(s) by new\r\n20 B2\r\n"
            "* DELETING old line(s)\r\n25\r\n");
  // A run without warnings still leaves its two heading lines in the file.
  EXPECT_EQ(dir.read("WARNING"),
            "--[WARNINGS FOR FUNCTION F]--\r\n--[USING FILES OLD.BAS NEW.BAS OUT.MRG]--\r\n");
  // NEW counts the lines of the merge file, not of NEW.BAS: four of header and six of changes.
  EXPECT_EQ(r.out, "   SOURCE: 4          CHANGES: 4         NEW: 10           WARNINGS:\n");

  // And the merge file turns OLD into NEW.
  auto l = testutil::runTesk({"/B/L", "OLD", "OUT.MRG", "MADE"}, dir.path);
  EXPECT_EQ(l.status, 0);
  EXPECT_EQ(dir.read("MADE.BAS"), dir.read("NEW.BAS"));
  EXPECT_EQ(dir.read("OLD.BAS"), old);
}

// The compare sees NEW with its comments, so "10 A ' note" differs from "10 A" at the first line
// and the marker comes first. The comments are taken out as the lines are copied: the first is
// written as "10 A", and "REM gone" vanishes, leaving three lines after the header.
TEST(FileCompare, RemoveCommentsOnlyOnCopiedLines) {
  testutil::TempDir dir;
  dir.write("OLD.BAS", testutil::crlf({"10 A"}));
  dir.write("NEW.BAS", testutil::crlf({"10 A ' note", "REM gone"}));
  auto r = testutil::runTesk({"/B/F/RC", "OLD", "NEW", "OUT"}, dir.path);
  EXPECT_EQ(r.status, 0);
  Lines lines = testutil::splitLines(dir.read("OUT.MRG"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "* ------------[ TESK merge ]-------------");
  EXPECT_EQ(Lines(lines.begin() + 4, lines.end()), (Lines{kRep, kMark, "10 A"}));
}

TEST(MergeHeader, LinesFollowTheCurrentDocChar) {
  testutil::freshState();
  EXPECT_EQ(insertingLine(), kIns);
  EXPECT_EQ(firstDifferentMarkerLine(), kMark);
  // Set without any refresh: the heading functions pick up the doc character when they are called.
  settings.docChar = "!";
  EXPECT_EQ(deletingLine(), "! DELETING old line(s)");
  EXPECT_EQ(replacingLine(), "! REPLACING old line(s) by new");
}

// A whole number is written as bare digits; one with a fraction gets the label terminator, taken
// from the current settings. Small values are written out in full, as 1e-7 shows, and not with an
// exponent.
TEST(MergeHeader, DeletionLines) {
  testutil::freshState();
  struct {
    double number;
    const char* text;
  } cases[] = {{100, "100"},           {0, "0"},
               {1.5, "1.5:"},          {0.1, "0.1:"},
               {99999998, "99999998"}, {12.125, "12.125:"},
               {1e-7, "0.0000001:"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(deletionLine(c.number), c.text);
  }
  settings.labelTerminator = "#";
  EXPECT_EQ(deletionLine(2.5), "2.5#");
}

TEST(MergeHeader, DateTexts) {
  EXPECT_EQ(fileDateText(7, 4, 1990), "7-4-1990");
  EXPECT_EQ(fileDateText(12, 31, 2024), "12-31-2024");
  EXPECT_EQ(fileDateText(-1, 0, 0), "unknown");
}

// The date is looked up by name, and GONE.BAS does not exist, so it reads "unknown". The size
// comes from the open source channel instead: OLD.BAS holds "10 A" and CR LF, 6 bytes. The clock
// is pinned here, so the creation line can be compared whole.
TEST(MergeHeader, UnreadableDateAndThePinnedClock) {
  testutil::TempDir dir;
  dir.write("OLD.BAS", "10 A\r\n");
  testutil::freshState(dir.path);
  ASSERT_EQ(openInput(kSourceChannel, "OLD.BAS"), 0);
  ASSERT_EQ(openOutput(kOutputChannel, "OUT.MRG"), 0);
  run.sourceFileName = "GONE.BAS";
  run.changesFileName = "NEW.BAS";
  writeMergeHeader();
  flushOutput();
  closeAllChannels();
  EXPECT_EQ(dir.read("OUT.MRG"), testutil::crlf({
                                     "* ------------[ TESK merge ]-------------",
                                     "* Merge this against GONE.BAS to produce NEW.BAS",
                                     "* GONE.BAS:  Date unknown  Size 6 bytes",
                                     "* ------------[ Created 07-04-1990 12:34:56 ]------------",
                                 }));
}

// The remark is restored where it is the first thing on the line after blanks, and those blanks
// are kept. A remark after other text, one cut short or one with another doc character stays as it
// is, and so does every line once preserveComments is off.
TEST(RestoreDocLine, Table) {
  testutil::freshState();
  settings.preserveComments = true;
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"'<*> note", "* note"},
               {"   '<*>x", "   *x"},
               {"'<*>", "*"},
               {"'<*", "'<*"},
               {"10 '<*> a", "10 '<*> a"},
               {"", ""},
               {"'<#> other", "'<#> other"},
               {"  ", "  "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text = c.in;
    restoreDocLine(text);
    EXPECT_EQ(text, c.out);
  }
  std::string text = "'<*> note";
  settings.preserveComments = false;
  restoreDocLine(text);
  EXPECT_EQ(text, "'<*> note");
  // A two-character remarkStart: the four characters never match.
  settings.preserveComments = true;
  settings.remarkStart = "//";
  refreshDerivedStrings();
  text = "//<*> note";
  restoreDocLine(text);
  EXPECT_EQ(text, "//<*> note");
}

// The compare reads documentation lines as lines; a line-number merge
// after it, even after a compare that the sample limit ended, still
// carries out metacommands.
TEST(FileCompare, MetacommandsBackOnHoweverTheJobEnds) {
  // Three jobs share one process and its global state. The first compare ends normally, the second
  // is broken off by an exception, and the merge then shows whether metacommands work again after
  // both.
  testutil::TempDir dir;
  dir.write("OLD.BAS", testutil::crlf({"10 A", "20 B", "30 C"}));
  dir.write("NEW.BAS", testutil::crlf({"10 A", "20 X", "30 C"}));
  testutil::freshState(dir.path);
  ASSERT_EQ(openOutput(kWarningsChannel, "WARNING"), 0);
  run.batchMode = true;
  run.compareMode = true;
  run.sourceFileName = "OLD.BAS";
  run.changesFileName = "NEW.BAS";
  run.outputFileName = "OUT.MRG";
  runFileCompare();
  // The job closes its two inputs itself; the output is still the caller's to flush and close,
  // which the next compare needs, as it writes to the same name.
  EXPECT_FALSE(channelOpen(kSourceChannel));
  EXPECT_FALSE(channelOpen(kMergeChannel));
  flushOutput();
  closeChannel(kOutputChannel);

  // The sample limit ends the run from inside the OLD reader.
  run.sampleLimit = 1;
  // Without this flag a compare that returned normally would pass unnoticed, since the check of
  // the status sits in the catch block.
  bool ended = false;
  try {
    runFileCompare();
  } catch (const ProgramEnd& end) {
    ended = true;
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(ended);
  closeAllChannels();

  dir.write("MRG.MRG", testutil::crlf({"*$ INCLUDE PART.MRG", "30 Z"}));
  dir.write("PART.MRG", testutil::crlf({"20 Y"}));
  ASSERT_EQ(openOutput(kWarningsChannel, "WARNINGS.TXT"), 0);
  // The limit has to go back to 0, or the merge would run under the one that ended the compare.
  run.sampleLimit = 0;
  run.compareMode = false;
  run.changesFileName = "MRG.MRG";
  run.outputFileName = "NEW.BAS";
  runLineNumberMerge();
  flushOutput();
  closeAllChannels();
  EXPECT_EQ(dir.read("NEW.BAS"), testutil::crlf({"10 A", "20 Y", "30 Z"}));
}

}  // namespace

namespace {

// Interactive: F quit at its file form, then L in the same run still
// carries out metacommands ("Unknown meta command" shows it).
TEST(FileCompare, QuitAtTheFormLeavesMetacommandsOn) {
  testutil::TempDir dir;
  // The names keep the extensions file compare gave them: MRG.BAS, NEW.MRG.
  dir.write("SRC.BAS", testutil::crlf({"10 A"}));
  dir.write("MRG.BAS", testutil::crlf({"*$ NOSUCH", "20 B"}));
  // The keys pick F, quit its form, pick L, run it and leave the program.
  auto r = testutil::runTesk({"SRC", "MRG", "NEW"}, dir.path, "FQLRQ");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("NEW.MRG"), testutil::crlf({"10 A", "20 B"}));
  Lines warnings = testutil::splitLines(dir.read("WARNING"));
  // F has a heading but no line of files, because it was quit before it ran. The warning about
  // NOSUCH proves that L tried to carry the line out instead of copying it as text.
  EXPECT_EQ(warnings, (Lines{"--[WARNINGS FOR FUNCTION F]--", "--[WARNINGS FOR FUNCTION L]--",
                             "--[USING FILES SRC.BAS MRG.BAS NEW.MRG]--", "Unknown meta command",
                             "*$ NOSUCH"}));
}

}  // namespace
