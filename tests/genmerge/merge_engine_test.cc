// Job M end to end: batch runs of the built binary on small sources and
// merge files, checking the NEW file and the warnings file every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genmerge/genmerge_util.h"
#include "test_util.h"

using genmerge_test::joined;
using genmerge_test::MergeRun;
using genmerge_test::numberedSource;
using genmerge_test::runMerge;

using genmerge_test::kInsertWarning;
using genmerge_test::kMissing;
using genmerge_test::kNonNumeric;
using genmerge_test::kNotCommand;
using genmerge_test::kReplaceWarning;

namespace {

// One batch run: the lines to feed in and what must come out. The id names the case in failure
// messages and often states the rule being checked.
struct Case {
  const char* id;
  std::vector<std::string> source;
  std::vector<std::string> merge;
  std::string out;  // NEW.BAS, lines joined by blanks
  // Compared whole and in order, so an extra warning fails a case as surely as a missing one. Most
  // warnings take two entries, the offending text and then the message; a failed search has an
  // empty first entry.
  std::vector<std::string> warnings;
};

// "S1 S2 ... Sn" without the lines listed.
std::string sourceWithout(int n, const std::vector<int>& dropped) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    bool drop = false;
    // Order and repeats in dropped do not matter. Dropping a leading run gives the tail that many
    // cases need: 10 without 1 and 2 is "S3 S4 ... S10".
    for (int d : dropped) drop = drop || d == i;
    if (!drop) lines.push_back("S" + std::to_string(i));
  }
  return joined(lines);
}

// Both ends are included, so the lines of 10 TO 20 are range(10, 19) and those of 10 THRU 20 are
// range(10, 20).
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// A new directory per case keeps the files of one run away from the next. The checks are EXPECT,
// so the cases after a failing one still run. Warnings leave the exit status at 0.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::TempDir dir;
    MergeRun r = runMerge(dir, c.source, c.merge);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(joined(r.out), c.out);
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

const std::vector<std::string> kTen = numberedSource(10);
const std::vector<std::string> kTwentyFive = numberedSource(25);
// Must stay below kTen: namespace-scope variables in one file are initialised in the order they
// are written.
const std::string kAllTen = joined(kTen);

TEST(GeneralMergeInsert, FormsOfTheInsertCommand) {
  // Under a count even BLOCK 1 TO 5 and ENDBLOCK are copied as text. Without one, the end line is
  // known by how it begins after leading blanks: "   ENDBLOCKER and more" closes the block, while
  // END BLOCK and endblock become new lines. INSERT X consumes nothing further, so the BLOCK below
  // it still works.
  runCases({
      {"I", kTen, {"I", "A", "B", "ENDBLOCK"}, "A B " + kAllTen, {}},
      {"INSERT", kTen, {"INSERT", "A", "B", "ENDBLOCK"}, "A B " + kAllTen, {}},
      {"INSERT BLOCK", kTen, {"INSERT BLOCK", "A", "B", "ENDBLOCK"}, "A B " + kAllTen, {}},
      {"INSERT BEFORE", kTen, {"INSERT BEFORE", "A", "B", "ENDBLOCK"}, "A B " + kAllTen, {}},
      {"INSERT 3 takes any three lines",
       kTen,
       {"INSERT 3", "* doc", "BLOCK 1 TO 5", "ENDBLOCK", "BLOCK 1 TO 3", "DELETE"},
       "* doc BLOCK 1 TO 5 ENDBLOCK " + sourceWithout(10, {1, 2}),
       {}},
      {"INSERT 0 inserts nothing",
       kTen,
       {"INSERT 0", "BLOCK 1 TO 3", "DELETE"},
       sourceWithout(10, {1, 2}),
       {}},
      {"INSERT X warns and inserts nothing",
       kTen,
       {"INSERT X", "BLOCK 1 TO 3", "DELETE"},
       sourceWithout(10, {1, 2}),
       {"INSERT X", kInsertWarning}},
      {"INSERT 5 with three lines left", kTen, {"INSERT 5", "A", "B", "C"}, "A B C " + kAllTen, {}},
      {"block INSERT without its end line",
       kTen,
       {"BLOCK 2 TO 3", "DELETE", "INSERT", "A", "", "* kept"},
       "S1 A  * kept " + sourceWithout(10, {1, 2}),
       {}},
      {"ENDBLOCKER ends a block, END BLOCK and endblock do not",
       kTen,
       {"I", "END BLOCK", "endblock", "   ENDBLOCKER and more", "BLOCK 1 TO 2", "DELETE"},
       "END BLOCK endblock " + sourceWithout(10, {1}),
       {}},
      {"blank and documentation lines inside new lines are copied",
       kTen,
       {"INSERT", "", "* note", "ENDBLOCK"},
       " * note " + kAllTen,
       {}},
  });
}

// TO, UNTIL, U and a missing connector stop before the stop line; THRU, THROUGH and T include it.
// An asterisk is the current line, the first one not yet copied or dropped: BLOCK 5 TO 5 with KEEP
// copies S1 to S4 and stays at 5, and * TO *+3 then drops 5, 6 and 7.
TEST(GeneralMergeBlock, ConnectorsAndLinePositions) {
  runCases({
      {"FROM LINE 10 TO 20",
       kTwentyFive,
       {"BLOCK FROM LINE 10 TO 20", "DELETE"},
       sourceWithout(25, range(10, 19)),
       {}},
      {"10 TO 20", kTwentyFive, {"BLOCK 10 TO 20", "DELETE"}, sourceWithout(25, range(10, 19)), {}},
      {"UNTIL",
       kTwentyFive,
       {"BLOCK FROM LINE 10 UNTIL 20", "DELETE"},
       sourceWithout(25, range(10, 19)),
       {}},
      {"U",
       kTwentyFive,
       {"BLOCK FROM LINE 10 U 20", "DELETE"},
       sourceWithout(25, range(10, 19)),
       {}},
      {"THRU",
       kTwentyFive,
       {"BLOCK FROM LINE 10 THRU 20", "DELETE"},
       sourceWithout(25, range(10, 20)),
       {}},
      {"THROUGH",
       kTwentyFive,
       {"BLOCK FROM LINE 10 THROUGH 20", "DELETE"},
       sourceWithout(25, range(10, 20)),
       {}},
      {"T",
       kTwentyFive,
       {"BLOCK FROM LINE 10 T 20", "DELETE"},
       sourceWithout(25, range(10, 20)),
       {}},
      {"no connector: stop is the next word",
       kTwentyFive,
       {"BLOCK FROM LINE 10 20", "DELETE"},
       sourceWithout(25, range(10, 19)),
       {}},
      {"no stop at all: line 10 alone",
       kTwentyFive,
       {"BLOCK FROM LINE 10", "DELETE"},
       sourceWithout(25, {10}),
       {"", kNonNumeric}},
      {"* THRU *",
       kTen,
       {"BLOCK 5 TO 5", "KEEP", "BLOCK FROM LINE * THRU *", "DELETE"},
       sourceWithout(10, {5}),
       {}},
      {"* TO *+3",
       kTen,
       {"BLOCK 5 TO 5", "KEEP", "BLOCK FROM LINE * TO *+3", "DELETE"},
       sourceWithout(10, {5, 6, 7}),
       {}},
      {"FROM LINE 50 TO *+5 at line 1: the stop is line 6",
       numberedSource(60),
       {"BLOCK FROM LINE 50 TO *+5", "DELETE", "BLOCK * THRU *", "DELETE"},
       sourceWithout(60, {50}),
       {}},
      {"LINE 5 TO 10 at line 8",
       kTen,
       {"BLOCK 8 TO 8", "K", "BLOCK FROM LINE 5 TO 10", "DELETE"},
       sourceWithout(10, {8, 9}),
       {}},
      {"a stop behind the start", kTen, {"BLOCK 6 TO 2", "DELETE"}, kAllTen, {}},
      {"a line beyond the end", kTen, {"BLOCK 4 TO 400", "DELETE"}, "S1 S2 S3", {}},
      {"line 0 is nowhere", kTen, {"BLOCK 0 TO 0", "DELETE"}, kAllTen, {}},
      {"a bad stop value with TO does nothing",
       kTen,
       {"BLOCK 3 TO X7", "DELETE"},
       kAllTen,
       {"X7", kNonNumeric}},
      {"a bad stop value with THRU acts on the current line",
       kTen,
       {"BLOCK 3 THRU *+Q", "DELETE"},
       sourceWithout(10, {3}),
       {"*+Q", kNonNumeric}},
      {"*+ without digits", kTen, {"BLOCK 3 TO *+", "DELETE"}, kAllTen, {"*+", kNonNumeric}},
      {"blank lines count as lines",
       {"S1", "", "", "S4", "S5"},
       {"BLOCK 4 THRU 4", "DELETE"},
       "S1   S5",
       {}},
  });
}

// END lies behind the last source line. As a start it copies the rest, and lines inserted
// afterwards are appended, like TAIL. As a stop it takes in the last line with TO and THRU alike.
// Once the source is used up, a BLOCK has no effect and gives no warning.
TEST(GeneralMergeBlock, EndPositions) {
  runCases({
      {"TO END", kTen, {"BLOCK 3 TO END", "DELETE"}, "S1 S2", {}},
      {"THRU END", kTen, {"BLOCK 3 THRU END", "DELETE"}, "S1 S2", {}},
      {"FROM LINE END copies the rest",
       kTen,
       {"BLOCK FROM LINE END TO END", "DELETE", "INSERT 1", "TAIL"},
       kAllTen + " TAIL",
       {}},
      {"FROM END THRU END",
       kTen,
       {"BLOCK END THRU END", "DELETE", "I", "X", "ENDBLOCK"},
       kAllTen + " X",
       {}},
      {"after END nothing is left",
       kTen,
       {"BLOCK 3 TO END", "DELETE", "BLOCK 1 TO 9", "KEEP"},
       "S1 S2",
       {}},
  });
}

// The line after a BLOCK, past documentation and blank lines, decides its fate. DELETE drops the
// block and REPLACE puts new lines in its place; an INSERT or a lower-case delete leaves it copied
// and is read as the next command.
TEST(GeneralMergeBlock, ActionLines) {
  // REPLACE is turned into an insert, which is why REPLACE XYZ reports "I  XYZ"; S2 and S3 are
  // dropped even though no new lines arrive. R alone is treated apart: the block is deleted, and
  // the message comes before the line, the reverse of the other warnings.
  runCases({
      {"R alone warns and deletes",
       kTen,
       {"BLOCK 2 TO 4", "R", "BLOCK 6 TO 7", "DELETE"},
       sourceWithout(10, {2, 3, 6}),
       {kReplaceWarning, "R"}},
      {"REPLACE with a trailing blank is a block insert",
       kTen,
       {"BLOCK 2 TO 4", "REPLACE ", "NEW", "ENDBLOCK"},
       "S1 NEW " + sourceWithout(10, {1, 2, 3}),
       {}},
      {"REPLACE BLOCK",
       kTen,
       {"BLOCK 2 THRU 4", "  REPLACE BLOCK", "N1", "N2", "ENDBLOCK"},
       "S1 N1 N2 " + sourceWithout(10, {1, 2, 3, 4}),
       {}},
      {"REPLACE 2",
       kTen,
       {"BLOCK 2 TO 4", "REPLACE 2", "N1", "N2", "BLOCK 5 THRU 5", "DELETE"},
       "S1 N1 N2 S4 " + sourceWithout(10, range(1, 5)),
       {}},
      {"REPLACE XYZ warns with the converted line",
       kTen,
       {"BLOCK 2 TO 4", "REPLACE XYZ", "BLOCK 6 THRU 6", "DELETE"},
       sourceWithout(10, {2, 3, 6}),
       {"I  XYZ", kInsertWarning}},
      {"a BLOCK followed by an INSERT keeps its block",
       kTen,
       {"BLOCK 3 TO 5", "INSERT 1", "X"},
       "S1 S2 S3 S4 X S5 S6 S7 S8 S9 S10",
       {}},
      {"a BLOCK as the last line keeps its block",
       kTen,
       {"BLOCK 2 TO 3", "D", "BLOCK 5 TO 7"},
       sourceWithout(10, {2}),
       {}},
      {"documentation and blank lines before the action",
       kTen,
       {"BLOCK 2 TO 4", "* why", "", "   ", "*$SET X", "DELETE"},
       sourceWithout(10, {2, 3}),
       {}},
      {"a lower-case action is the next command",
       kTen,
       {"BLOCK 2 TO 4", "delete"},
       kAllTen,
       {"delete", kNotCommand}},
  });
}

// A rejected line is skipped by itself and reading resumes with the next one. So "insert 1" brings
// a second warning for the "x" below it, which was not taken as a new line. Leading blanks are
// ignored, a leading tab is not.
TEST(GeneralMergeCommands, RejectedAndSkippedLines) {
  runCases({
      {"lower-case commands are rejected",
       kTen,
       {"block 1 to 3", "delete", "insert 1", "x"},
       kAllTen,
       {"block 1 to 3", kNotCommand, "delete", kNotCommand, "insert 1", kNotCommand, "x",
        kNotCommand}},
      {"an indented command",
       kTen,
       {"   BLOCK 1 TO 3", "   DELETE"},
       sourceWithout(10, {1, 2}),
       {}},
      {"an empty merge file", kTen, {}, kAllTen, {}},
      {"documentation and blank lines only", kTen, {"* one", "", "  * two", "*"}, kAllTen, {}},
      {"a tab is not blank", kTen, {"\t"}, kAllTen, {"\t", kNotCommand}},
  });
}

TEST(GeneralMergeSearch, StringsAndLabels) {
  // Near misses for the label searches: other case, text right behind the colon, the same digits
  // with and without a colon. LABEL GETOUT passes over the second and third lines and takes
  // "GETOUT: Y".
  std::vector<std::string> labelled = {"S1",     "getout: X", "GETOUT:PRINT", "GETOUT: Y",
                                       "100: Z", "S6",        "100 PRINT",    "S8"};
  // A failed search runs to the end of the source. If the stop was missing, the rest belongs to
  // the block and DELETE drops it; if the start was missing, the rest is copied. An empty string
  // matches the first line that has text, so over blank lines alone it is not found.
  runCases({
      {"FROM STRING alone: two warnings, first non-empty line deleted",
       {"", "", "S3", "S4"},
       {"BLOCK FROM STRING", "DELETE"},
       "  S4",
       {"", kMissing, "", kNonNumeric}},
      {"FROM STRING TO 20: the string is TO",
       {"S1", "S2", "GOTO 10", "S4", "S5", "S6"},
       {"BLOCK FROM STRING TO 5", "DELETE"},
       "S1 S2 S5 S6",
       {}},
      {"string search is exact",
       {"S1", "print x", "PRINT X", "S4"},
       {"BLOCK FROM STRING PRINT THRU *", "DELETE"},
       "S1 print x S4",
       {}},
      {"a search stopping on the last line",
       kTen,
       {"BLOCK FROM STRING S10 TO 2", "INSERT 1", "X"},
       "S1 S2 S3 S4 S5 S6 S7 S8 S9 X S10",
       {}},
      {"LABEL A TO LABEL A is empty",
       {"S1", "LA: X", "S3"},
       {"BLOCK FROM LABEL LA TO LABEL LA", "DELETE"},
       "S1 LA: X S3",
       {}},
      {"LABEL A THRU LABEL A is that line",
       {"S1", "LA: X", "S3"},
       {"BLOCK FROM LABEL LA THRU LABEL LA", "DELETE"},
       "S1 S3",
       {}},
      {"STRING X THRU STRING X on the same line",
       {"S1", "LA: X", "S3"},
       {"BLOCK FROM STRING X THRU STRING X", "DELETE"},
       "S1 S3",
       {}},
      {"label case matters",
       labelled,
       {"BLOCK FROM LABEL GETOUT THRU *", "DELETE"},
       "S1 getout: X GETOUT:PRINT 100: Z S6 100 PRINT S8",
       {}},
      {"a label written with its terminator",
       labelled,
       {"BLOCK FROM LABEL GETOUT: THRU *", "DELETE"},
       "S1 getout: X GETOUT:PRINT 100: Z S6 100 PRINT S8",
       {}},
      {"LABEL# finds a line number, not a numeric label",
       labelled,
       {"BLOCK FROM LABEL# 100 THRU *", "DELETE"},
       "S1 getout: X GETOUT:PRINT GETOUT: Y 100: Z S6 S8",
       {}},
      {"LABEL 100 finds 100:",
       labelled,
       {"BLOCK FROM LABEL 100 THRU *", "DELETE"},
       "S1 getout: X GETOUT:PRINT GETOUT: Y S6 100 PRINT S8",
       {}},
      {"a failing stop search with DELETE drops the rest once",
       kTen,
       {"BLOCK 3 TO STRING NOWHERE", "DELETE", "BLOCK 1 TO 2", "KEEP"},
       "S1 S2",
       {"", "WARNING: STRING NOWHERE NOT FOUND"}},
      {"a failing start search copies the rest",
       kTen,
       {"BLOCK FROM LABEL NOPE THRU END", "DELETE"},
       kAllTen,
       {"", "WARNING: LABEL NOPE: NOT FOUND"}},
      {"the empty string over blank lines",
       {"S1", "", "", ""},
       {"BLOCK 2 TO STRING", "DELETE"},
       "S1",
       {"", kMissing, "", "WARNING: STRING  NOT FOUND"}},
      {"searches after the source is exhausted say nothing",
       kTen,
       {"BLOCK END TO END", "KEEP", "BLOCK FROM STRING X TO LABEL Y", "DELETE"},
       kAllTen,
       {}},
  });
}

// With no source the position is at the end from the first command: blocks and searches pass
// without a warning, their action lines are still consumed, and the inserted lines make up the NEW
// file.
TEST(GeneralMergeSource, EmptySource) {
  runCases({
      {"only the inserted lines",
       {},
       {"BLOCK 1 TO 5", "DELETE", "BLOCK FROM STRING X TO LABEL Y", "KEEP", "INSERT 1", "NEW", "I",
        "MORE", "ENDBLOCK"},
       "NEW MORE",
       {}},
      {"nothing at all", {}, {}, "", {}},
  });
}

// The short merge file that explains the language, on a source with a
// report section at lines 5 to 8 and 220 lines in all.
TEST(GeneralMergeExample, TheExampleMergeFile) {
  std::vector<std::string> source = numberedSource(220);
  source[4] = "REPORT:";
  source[5] = "  PRINT SUBTOTAL";
  source[6] = "  GOSUB 900";
  source[7] = "  RETURN";
  std::vector<std::string> expected(source.begin(), source.begin() + 4);
  expected.insert(expected.end(), {"REPORT:", "  PRINT TOTAL", "  RETURN"});
  expected.insert(expected.end(), source.begin() + 8, source.begin() + 199);
  expected.insert(expected.end(),
                  {"  REM two lines that go in before line 210", "  REM of the source file"});
  expected.insert(expected.end(), source.begin() + 209, source.end());

  testutil::TempDir dir;
  MergeRun r = genmerge_test::runMergeBytes(dir, testutil::crlf(source),
                                            genmerge_test::fixture("EXAMPLE.MRG"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.outBytes, testutil::crlf(expected));
  EXPECT_TRUE(r.warnings.empty());
}

// The worked example of the command-language guide, byte for byte.
TEST(GeneralMergeExample, TheGuidesPayrollExample) {
  testutil::TempDir dir;
  MergeRun r = genmerge_test::runMergeBytes(dir, genmerge_test::fixture("PAYROLL.BAS"),
                                            genmerge_test::fixture("PAYROLL.MRG"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.outBytes, genmerge_test::fixture("PAYROLL.NEW"));
  EXPECT_TRUE(r.warnings.empty());
}

// Remark removal applies to copied and inserted lines alike.
TEST(GeneralMergeSource, RemoveCommentsOption) {
  testutil::TempDir dir;
  dir.write("SRC.BAS", testutil::crlf({"X = 1 ' one", "REM gone", "Y = 2"}));
  // Position 3 counts the REM line, although that line leaves no trace in the NEW file, so Z lands
  // before Y = 2.
  dir.write("MRG.MRG", testutil::crlf({"BLOCK 3 TO 3", "INSERT 1", "Z = 3 ' three"}));
  testutil::RunResult r = testutil::runTesk({"/B/M/RC", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("NEW.BAS"), testutil::crlf({"X = 1", "Z = 3", "Y = 2"}));
}

// Positions and counts above 32767 mean what they say.
TEST(GeneralMergeLarge, EditsAHundredThousandLineSource) {
  const int n = 100000;
  std::vector<std::string> source;
  for (int i = 1; i <= n; ++i)
    source.push_back("L" + std::to_string(i) + ": PRINT " + std::to_string(i));
  std::vector<std::string> merge = {
      "BLOCK FROM LINE 32767 TO 32769",
      "DELETE",  // drops 32767 and 32768
      "INSERT 1",
      "NEW 32767",
      "BLOCK FROM LABEL L50000 THRU STRING L50001",
      "DELETE",  // drops 50000, 50001
      "BLOCK FROM LINE 70000 TO *+3",
      "REPLACE 1",
      "NEW 70000",  // * is 50002: stop 50005
      "BLOCK 99999 THRU END",
      "DELETE",
  };
  std::vector<std::string> expected;
  // Six lines go (32767, 32768, 50000, 50001, 99999 and 100000) and two come in, which makes
  // 99996.
  for (int i = 1; i <= n; ++i) {
    if (i == 32767) expected.push_back("NEW 32767");
    if (i == 32767 || i == 32768 || i == 50000 || i == 50001 || i >= 99999) continue;
    if (i == 70000) expected.push_back("NEW 70000");
    expected.push_back(source[static_cast<size_t>(i - 1)]);
  }
  testutil::TempDir dir;
  MergeRun r = runMerge(dir, source, merge);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.out.size(), expected.size());
  // A plain comparison, so that a failure does not print vectors of this length.
  EXPECT_TRUE(r.out == expected);
  EXPECT_TRUE(r.warnings.empty());
  // The status line counts every source line, merge line and NEW line.
  EXPECT_NE(r.stdoutText.find("SOURCE: 100000 "), std::string::npos) << r.stdoutText;
  // The blank after the number keeps 11 from matching a longer count such as 110.
  EXPECT_NE(r.stdoutText.find("CHANGES: " + std::to_string(merge.size()) + " "), std::string::npos)
      << r.stdoutText;
  EXPECT_NE(r.stdoutText.find("NEW: " + std::to_string(expected.size()) + " "), std::string::npos)
      << r.stdoutText;
}

}  // namespace
