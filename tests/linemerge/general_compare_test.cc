// --compare in the Unix form: the general merge form for programs that are
// not numbered, and --apply carrying it out.
#include "linemerge/general_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "test_util.h"

using testutil::TempDir;

namespace {

std::string headerLine(const std::string& mergeFile) {
  return mergeFile.substr(0, mergeFile.find_first_of("\r\n"));
}

// The merge file without its four header lines and the line-end note.
std::string bodyOf(const std::string& mergeFile) {
  size_t pos = 0;
  for (int i = 0; i < 5 && pos != std::string::npos; ++i) pos = mergeFile.find('\n', pos) + 1;
  return mergeFile.substr(pos);
}

struct RoundTrip {
  const char* name;
  std::string oldBytes;
  std::string newBytes;
};

// Pairs whose NEW holds what a merge file could misread: lines that look
// like commands or end phrases, documentation and blank lines, NUL bytes,
// CR line ends, a last line without a line end.
std::vector<RoundTrip> roundTrips() {
  return {
      {"insert at start", "B\nC\n", "A\nB\nC\n"},
      {"insert at end", "A\nB\n", "A\nB\nC\n"},
      {"delete all", "A\nB\n", ""},
      {"from empty", "", "A\nB\n"},
      {"lines like commands", "PRINT 1\nPRINT 2\n",
       "PRINT 1\nBLOCK FROM LINE 1 TO 2\nDELETE\nINSERT 3\nREPLACE BLOCK\nPRINT 2\n"},
      {"end phrase lines", "A\nB\nC\n", "A\nENDBLOCK\n  ENDBLOCKS here\nB\nC\nENDBLOCK\n"},
      {"documentation and blank lines", "A\nB\n", "* note\nA\n\n   \n*$ SET X = 1\nB\n"},
      {"a line END", "IF X THEN\nY\nEND IF\n", "IF X THEN\nEND\nEND IF\nEND\n"},
      {"NUL bytes", std::string("A\nB\n"), std::string("A\n\0X\0\nB\n", 8)},
      {"CR line ends", "A\rB\rC\r", "A\rX\rC\r"},
      {"CR LF line ends", "A\r\nB\r\n", "A\r\nB\r\nC\r\n"},
      {"NEW CR LF, OLD LF", "A\nB\n", "A\r\nB2\r\n"},
      {"no final line end", "A\nB\n", "A\nB"},
      {"no final line end, empty last line", "A\n", "A\n\n"},
      {"OLD without final line end", "A\nB", "A\nB\n"},
      {"only a line without end", "", "X"},
      {"repeated lines", "END IF\nEND IF\nEND IF\n", "END IF\nX\nEND IF\nEND IF\nEND IF\n"},
  };
}

TEST(GeneralCompare, CompareThenApplyGivesNewBack) {
  TempDir dir;
  for (const RoundTrip& c : roundTrips()) {
    SCOPED_TRACE(c.name);
    dir.write("old.bas", c.oldBytes);
    dir.write("new.bas", c.newBytes);
    auto compared = testutil::runTesk({"--compare", "old.bas", "new.bas", "-o", "x.mrg"}, dir.path);
    EXPECT_EQ(compared.status, c.oldBytes == c.newBytes ? 0 : 1) << compared.err;
    EXPECT_EQ(compared.err, "");
    EXPECT_EQ(headerLine(dir.read("x.mrg")), "* ------------[ TESK general merge ]-------------");
    auto applied = testutil::runTesk({"--apply", "old.bas", "x.mrg", "-o", "out.bas"}, dir.path);
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(dir.read("out.bas"), c.newBytes);
    // Through pipes: the merge file read ahead on standard input.
    applied = testutil::runTesk({"--apply", "old.bas", "-"}, dir.path, dir.read("x.mrg"));
    EXPECT_EQ(applied.out, c.newBytes);
  }
}

// Job M itself passes over the header and notes: --edit gives NEW wherever
// NEW ends its last line and has OLD's line end.
TEST(GeneralCompare, EditCarriesOutTheSameFile) {
  TempDir dir;
  for (const RoundTrip& c : roundTrips()) {
    SCOPED_TRACE(c.name);
    if (!c.newBytes.empty() && c.newBytes.back() != '\n' && c.newBytes.back() != '\r') continue;
    if (std::string(c.name) == "NEW CR LF, OLD LF" || std::string(c.name) == "from empty") continue;
    dir.write("old.bas", c.oldBytes);
    dir.write("new.bas", c.newBytes);
    testutil::runTesk({"--compare", "old.bas", "new.bas", "-o", "x.mrg"}, dir.path);
    auto edited = testutil::runTesk({"--edit", "old.bas", "x.mrg"}, dir.path);
    EXPECT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(edited.out, c.newBytes);
  }
}

TEST(GeneralCompare, CommandsByPhysicalLine) {
  TempDir dir;
  dir.write("old.bas", "A\nB\nC\nD\nE\n");
  dir.write("new.bas", "A\nB2\nC\nE\nF\nENDBLOCK\n");
  auto r = testutil::runTesk({"--compare", "old.bas", "new.bas"}, dir.path);
  EXPECT_EQ(bodyOf(r.out), testutil::lf({
                               "BLOCK FROM LINE 2 TO 3",
                               "REPLACE BLOCK",
                               "B2",
                               "ENDBLOCK",
                               "BLOCK FROM LINE 4 TO 5",
                               "DELETE",
                               "BLOCK FROM LINE 6 TO 6",
                               "INSERT 2",
                               "F",
                               "ENDBLOCK",
                           }));
}

struct FormCase {
  const char* name;
  std::string oldBytes;
  std::string newBytes;
  bool numbered;
};

// Both sides of the line between a numbered program and one that is not.
TEST(GeneralCompare, FormFollowsWhetherBothAreNumbered) {
  const std::string numbered = "10 PRINT 1\n20 PRINT 2\n";
  const FormCase cases[] = {
      {"both numbered", numbered, "10 PRINT 1\n15 REM\n20 PRINT 2\n", true},
      {"both empty", "", "", true},
      {"blank lines", numbered, "\n10 PRINT 1\n   \n20 PRINT 2\n", true},
      {"a documentation line", numbered, "* doc\n10 PRINT 1\n20 PRINT 2\n", false},
      {"a line of its number alone", numbered, "10 PRINT 1\n20\n", false},
      {"indented numbers", numbered, "  10 PRINT 1\n  20 PRINT 2\n", true},
      {"continued line", numbered, "10 PRINT 1; _\n  2\n20 PRINT 2\n", true},
      {"unnumbered lines after a number", numbered, "10 PRINT 1\nSTART:\n  PRINT 1.5\n20 PRINT 2\n",
       true},
      {"blank lines ahead of the first number", "\n\n" + numbered, numbered, true},
      {"a continued number that does not ascend", numbered, "10 PRINT 1; _\n5 STOP\n20 PRINT 2\n",
       true},
      {"code ahead of the first number", "PRINT 0\n" + numbered, numbered, false},
      {"numbers not ascending", numbered, "20 PRINT 2\n10 PRINT 1\n", false},
      {"a repeated number", numbered, "10 PRINT 1\n10 PRINT 2\n", false},
      {"no numbers at all", "PRINT 1\n", "PRINT 2\n", false},
      {"line 0", numbered, "0 PRINT 0\n" + numbered, false},
  };
  TempDir dir;
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("old.bas", c.oldBytes);
    dir.write("new.bas", c.newBytes);
    auto r = testutil::runTesk({"--compare", "old.bas", "new.bas", "-o", "x.mrg"}, dir.path);
    EXPECT_EQ(headerLine(dir.read("x.mrg")),
              c.numbered ? "* ------------[ TESK merge ]-------------"
                         : "* ------------[ TESK general merge ]-------------");
    auto applied = testutil::runTesk({"--apply", "old.bas", "x.mrg"}, dir.path);
    EXPECT_EQ(applied.out, c.newBytes);
  }
}

TEST(GeneralCompare, LogicalLineAtCapacityIsNotNumbered) {
  // Setting 11 (most physical lines) is 3: a logical line of 3 lines is too long.
  TempDir dir;
  std::vector<std::string> config = {"BAS", "MRG", "'", "ENDBLOCK", "*", ":",
                                     "",    "Y",   "_", "WARNING",  "3", "N"};
  dir.write("TESK.CFG", testutil::crlf(config));
  dir.write("old.bas", "10 A\n20 B\n");
  dir.write("two.bas", "10 A\n\n20 B\n");
  dir.write("three.bas", "10 A\n\n\n20 B\n");
  auto two = testutil::runTesk({"--compare", "old.bas", "two.bas"}, dir.path);
  auto three = testutil::runTesk({"--compare", "old.bas", "three.bas"}, dir.path);
  EXPECT_EQ(headerLine(two.out), "* ------------[ TESK merge ]-------------") << two.err;
  EXPECT_EQ(headerLine(three.out), "* ------------[ TESK general merge ]-------------")
      << three.err;
}

TEST(GeneralCompare, FormatOptionForcesEitherForm) {
  TempDir dir;
  dir.write("old.bas", "10 PRINT 1\n20 PRINT 2\n");
  dir.write("new.bas", "10 PRINT 1\n20 PRINT 3\n");
  auto general =
      testutil::runTesk({"--compare", "--format=general", "old.bas", "new.bas"}, dir.path);
  EXPECT_EQ(headerLine(general.out), "* ------------[ TESK general merge ]-------------");
  dir.write("x.mrg", general.out);
  EXPECT_EQ(testutil::runTesk({"--apply", "old.bas", "x.mrg"}, dir.path).out, dir.read("new.bas"));
  dir.write("u.bas", "PRINT 1\n");
  auto numbered =
      testutil::runTesk({"--compare", "--format=numbered", "u.bas", "new.bas"}, dir.path);
  EXPECT_EQ(headerLine(numbered.out), "* ------------[ TESK merge ]-------------");
  auto wrong = testutil::runTesk({"--compare", "--format=diff", "u.bas", "new.bas"}, dir.path);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--format takes numbered or general, not 'diff'"), std::string::npos);
  auto misplaced = testutil::runTesk({"--apply", "--format=general", "u.bas", "x.mrg"}, dir.path);
  EXPECT_EQ(misplaced.status, 2);
  EXPECT_NE(misplaced.err.find("--format does not go with --apply"), std::string::npos);
}

// A general file written under another documentation character is still
// taken as one: its header lines are then no comments for job M, which says
// so, but the commands are carried out all the same.
TEST(GeneralCompare, HeaderOfAnotherDocumentationCharacter) {
  TempDir dir;
  dir.write("old.bas", "A\nB\n");
  dir.write("new.bas", "A\nC\n");
  dir.write("x.mrg", testutil::lf({"# ------------[ TESK general merge ]-------------",
                                   "# Line ends: LF", "BLOCK FROM LINE 2 TO 3", "REPLACE 1", "C"}));
  auto r = testutil::runTesk({"--apply", "old.bas", "x.mrg"}, dir.path);
  EXPECT_EQ(r.out, "A\nC\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("TESK COMMAND MUST BEGIN WITH 'I' OR 'B'"), std::string::npos) << r.err;
}

// A hand-written merge file without the header goes by the job named.
TEST(GeneralCompare, HandWrittenFilesGoByTheJob) {
  TempDir dir;
  dir.write("src.bas", "10 A\n20 B\n");
  dir.write("cmds.mrg", "BLOCK FROM LINE 1 TO 2\nDELETE\n");
  EXPECT_EQ(testutil::runTesk({"--edit", "src.bas", "cmds.mrg"}, dir.path).out, "20 B\n");
  // As a line-number merge file those lines are unnumbered text of logical line 0.
  auto applied = testutil::runTesk({"--apply", "src.bas", "cmds.mrg"}, dir.path);
  EXPECT_EQ(applied.out, "BLOCK FROM LINE 1 TO 2\nDELETE\n10 A\n20 B\n");
}

// What no merge file can carry is said, never passed over in silence.
TEST(GeneralCompare, WarnsOfWhatCannotBeCarried) {
  TempDir dir;
  dir.write("old.bas", "A\nB\n");
  dir.write("mixed.bas", "A\r\nB\nC\r\n");
  auto mixed = testutil::runTesk({"--compare", "old.bas", "mixed.bas"}, dir.path);
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.err.find("Mixed line ends: applying this merge file gives every line CR LF"),
            std::string::npos)
      << mixed.err;
  dir.write("ctrlz.bas", std::string("A\nB\n\x1a", 5));
  auto ctrlz = testutil::runTesk({"--compare", "old.bas", "ctrlz.bas"}, dir.path);
  EXPECT_EQ(ctrlz.status, 1);
  EXPECT_NE(ctrlz.err.find("A Ctrl-Z ends the text"), std::string::npos) << ctrlz.err;
}

TEST(GeneralCompare, SplitsAsTheChannelsDo) {
  const TextLines text = splitTextLines("A\r\nB\nC\rD\x1aignored");
  ASSERT_EQ(text.lines.size(), 4u);
  EXPECT_EQ(text.lines[3], "D");
  EXPECT_EQ(text.crLfEnds, 1);
  EXPECT_EQ(text.lfEnds, 1);
  EXPECT_EQ(text.crEnds, 1);
  EXPECT_TRUE(text.lastWithoutEnd);
  EXPECT_TRUE(text.endedByCtrlZ);
  // Lines longer than the 16 bytes searched at a time.
  const TextLines longer =
      splitTextLines("0123456789abcdefghij\r0123456789abcdefghijklmnopq\r\n0123456789abcdef\n");
  ASSERT_EQ(longer.lines.size(), 3u);
  EXPECT_EQ(longer.lines[0], "0123456789abcdefghij");
  EXPECT_EQ(longer.lines[1], "0123456789abcdefghijklmnopq");
  EXPECT_EQ(longer.lines[2], "0123456789abcdef");
  EXPECT_EQ(longer.firstEnd, LineEnd::Cr);
  EXPECT_FALSE(longer.lastWithoutEnd);
}

}  // namespace
