// Job M on hostile merge files: any bytes, commands cut off anywhere, very
// many commands, absurd numbers, odd end phrases. The merge always ends
// with exit status 0, warnings in pairs, and every source line the rules
// say to copy in the NEW file.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "genmerge/genmerge_util.h"
#include "test_util.h"

using genmerge_test::joined;
using genmerge_test::MergeRun;
using genmerge_test::numberedSource;
using genmerge_test::runMerge;
using genmerge_test::runMergeBytes;

using genmerge_test::kInsertWarning;
using genmerge_test::kNotCommand;
using genmerge_test::kReplaceWarning;

namespace {

// True when every line of part appears in whole, in the same order.
bool isSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  size_t i = 0;
  for (const std::string& line : whole)
    if (i < part.size() && part[i] == line) ++i;
  return i == part.size();
}

// The twelve lines of a configuration file with this end phrase.
std::string configWithPhrase(const std::string& phrase) {
  return testutil::configText({.endBlockPhrase = phrase});
}

// One merge file on a source: NEW.BAS (lines joined by blanks) and the
// warnings it must give; with a phrase, under a configuration file of that
// end phrase.
struct Case {
  const char* id;
  std::vector<std::string> merge;
  std::string out;
  std::vector<std::string> warnings;
  std::optional<std::string> phrase = std::nullopt;
};

void runCases(const std::vector<std::string>& source, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::TempDir dir;
    std::vector<std::string> extraWords;
    if (c.phrase) {
      dir.write("TEST.CFG", configWithPhrase(*c.phrase));
      extraWords = {"WARNING", "TEST.CFG"};
    }
    MergeRun r = runMerge(dir, source, c.merge, extraWords);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(joined(r.out), c.out);
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

TEST(GeneralMergeBadInput, LinesThatAreNoCommandsChangeNothing) {
  // Each line starts with a byte that is neither a command letter, a blank,
  // the documentation mark nor a line end; the rest is any byte at all
  // except line ends and Ctrl-Z.
  std::mt19937 rng(7);
  std::string merge;
  int lines = 0;
  for (int i = 0; i < 300; ++i) {
    char first;
    do {
      first = static_cast<char>(rng() & 0xFF);
    } while (first == 'I' || first == 'B' || first == ' ' || first == '*' || first == '\r' ||
             first == '\n' || first == 26);
    merge += first;
    int n = static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) {
      char c = static_cast<char>(rng() & 0xFF);
      if (c == '\r' || c == '\n' || c == 26) c = 'x';
      merge += c;
    }
    merge += "\r\n";
    ++lines;
  }
  std::vector<std::string> source = numberedSource(20);
  testutil::TempDir dir;
  MergeRun r = runMergeBytes(dir, testutil::crlf(source), merge);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, source);
  ASSERT_EQ(r.warnings.size(), static_cast<size_t>(2 * lines));
  for (size_t i = 1; i < r.warnings.size(); i += 2) EXPECT_EQ(r.warnings[i], kNotCommand);
}

TEST(GeneralMergeBadInput, AnyBytesAtAll) {
  std::vector<std::string> source = numberedSource(40);
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Mostly raw bytes, with command words mixed in so that commands of
    // every kind are met with garbage around them.
    static const char* const kWords[] = {
        "BLOCK ",  "INSERT ",  "I",    "B",  "FROM ", "LINE ",  "LABEL ", "LABEL# ",
        "STRING ", "THRU ",    "TO ",  "*+", "END",   "DELETE", "KEEP",   "REPLACE ",
        "R",       "ENDBLOCK", "\r\n", "\n", "\r",    " ",      "7",      "*"};
    std::mt19937 rng(seed);
    std::string merge;
    for (int i = 0; i < 600; ++i) {
      if (rng() % 3 == 0) {
        merge += static_cast<char>(rng() & 0xFF);
      } else {
        merge += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
      }
    }
    testutil::TempDir dir;
    MergeRun r = runMergeBytes(dir, testutil::crlf(source), merge);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.warnings.size() % 2, 0u);
    EXPECT_TRUE(dir.exists("NEW.BAS"));
  }
}

// A merge file that only keeps and inserts, cut off after every byte: each
// cut merges, and every source line is still there, in order.
TEST(GeneralMergeBadInput, CommandsCutOffAnywhere) {
  std::vector<std::string> source = {"S1", "GO: PRINT", "S3", "  RETURN", "S5", "S6", "S7", "S8"};
  const std::string keeping =
      testutil::crlf({"* keep it all", "BLOCK FROM LABEL GO THRU STRING RETURN", "KEEP", "INSERT 2",
                      "NEW A", "NEW B", "BLOCK FROM LINE * TO *+2", "INSERT", "NEW C", "ENDBLOCK",
                      "BLOCK LABEL# S7 THRU END", "K"});
  const std::string deleting =
      testutil::crlf({"BLOCK FROM LINE 2 THRU 3", "REPLACE BLOCK", "NEW", "ENDBLOCK",
                      "BLOCK FROM STRING S6 TO END", "DELETE"});
  for (size_t cut = 0; cut <= keeping.size(); ++cut) {
    SCOPED_TRACE("keeping, cut at " + std::to_string(cut));
    testutil::TempDir dir;
    MergeRun r = runMergeBytes(dir, testutil::crlf(source), keeping.substr(0, cut));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(isSubsequence(source, r.out));
    EXPECT_EQ(r.warnings.size() % 2, 0u);
  }
  for (size_t cut = 0; cut <= deleting.size(); ++cut) {
    SCOPED_TRACE("deleting, cut at " + std::to_string(cut));
    testutil::TempDir dir;
    MergeRun r = runMergeBytes(dir, testutil::crlf(source), deleting.substr(0, cut));
    EXPECT_EQ(r.status, 0);
    // Line 1 is never part of a block; lines 4 and 5 only of a search's
    // end, which can only drop lines from S6 on.
    EXPECT_TRUE(isSubsequence({"S1", "  RETURN", "S5"}, r.out));
    EXPECT_EQ(r.warnings.size() % 2, 0u);
  }
}

TEST(GeneralMergeBadInput, TenThousandBlockCommands) {
  const int n = 20000;
  std::vector<std::string> source = numberedSource(n);
  std::vector<std::string> deleteOdd, bare, expectedEven;
  for (int k = 1; k < n; k += 2) {
    deleteOdd.push_back("BLOCK FROM LINE " + std::to_string(k) + " TO " + std::to_string(k + 1));
    deleteOdd.push_back("DELETE");
    // Each BLOCK is the action line of the one before it, so every block is kept.
    bare.push_back("BLOCK " + std::to_string(k) + " THRU " + std::to_string(k));
    expectedEven.push_back("S" + std::to_string(k + 1));
  }
  {
    SCOPED_TRACE("ten thousand deleting blocks");
    testutil::TempDir dir;
    MergeRun r = runMerge(dir, source, deleteOdd);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == expectedEven);
    EXPECT_TRUE(r.warnings.empty());
  }
  {
    SCOPED_TRACE("ten thousand blocks without actions");
    testutil::TempDir dir;
    MergeRun r = runMerge(dir, source, bare);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == source);
    EXPECT_TRUE(r.warnings.empty());
  }
}

TEST(GeneralMergeBadInput, HugeNumbers) {
  const std::vector<std::string> source = numberedSource(6);
  const std::vector<Case> cases = {
      {"a stop beyond any line", {"BLOCK 3 TO *+99999999999999999999", "DELETE"}, "S1 S2", {}},
      {"a start beyond any line",
       {"BLOCK 99999999999999999999 TO 2", "DELETE", "INSERT 1", "X"},
       "S1 S2 S3 S4 S5 S6 X",
       {}},
      {"the largest offset from a later line",
       {"BLOCK 3 TO 3", "K", "BLOCK *+9223372036854775807 THRU *+9223372036854775808", "D"},
       "S1 S2 S3 S4 S5 S6",
       {}},
      {"an offset of 20 digits on the stop",
       {"BLOCK 2 THRU *+00000000000000000001", "DELETE"},
       "S1 S3 S4 S5 S6",
       {}},
      {"a huge INSERT takes what is there",
       {"INSERT 99999999999999999999", "A", "BLOCK 1 TO 9", "D"},
       "A BLOCK 1 TO 9 D S1 S2 S3 S4 S5 S6",
       {}},
      {"a huge REPLACE count",
       {"BLOCK 1 TO 3", "REPLACE 18446744073709551616", "A"},
       "A S3 S4 S5 S6",
       {}},
      {"a negative-looking offset",
       {"BLOCK 2 TO *+-5", "DELETE"},
       "S1 S2 S3 S4 S5 S6",
       {"*+-5", "NON-NUMERIC IN LINE NUMBER FIELD"}},
  };
  runCases(source, cases);
}

TEST(GeneralMergeBadInput, ReplaceAtTheEndOfTheFile) {
  const std::vector<std::string> source = numberedSource(6);
  const std::vector<Case> cases = {
      {"REPLACE BLOCK as the last line", {"BLOCK 2 TO 4", "REPLACE BLOCK"}, "S1 S4 S5 S6", {}},
      {"REPLACE 5 as the last line", {"BLOCK 2 THRU 4", "REPLACE 5"}, "S1 S5 S6", {}},
      {"R as the last line", {"BLOCK 2 TO 4", "R"}, "S1 S4 S5 S6", {kReplaceWarning, "R"}},
      {"REPLACE REPLACE REPLACE",
       {"BLOCK 2 TO 4", "REPLACE REPLACE REPLACE"},
       "S1 S4 S5 S6",
       {"I  REPLACE REPLACE", kInsertWarning}},
      {"a chain of REPLACE BLOCK without end lines",
       {"BLOCK 2 TO 3", "REPLACE BLOCK", "BLOCK 4 TO 5", "REPLACE BLOCK", "BLOCK 5 TO 6", "R"},
       "S1 BLOCK 4 TO 5 REPLACE BLOCK BLOCK 5 TO 6 R S3 S4 S5 S6",
       {}},
      {"a chain of REPLACE lines",
       {"BLOCK 2 THRU 2", "REPLACE 1", "REPLACE 1", "BLOCK 4 THRU 4", "REPLACE 1", "REPLACE 1"},
       "S1 REPLACE 1 S3 REPLACE 1 S5 S6",
       {}},
  };
  runCases(source, cases);
}

TEST(GeneralMergeBadInput, OddEndPhrases) {
  const std::string longPhrase = "ENDBLOCK" + std::string(192, '-');
  const std::vector<Case> cases = {
      // Every line ends a block: the block INSERT's first line is its end.
      {"an empty phrase", {"INSERT", "A", "INSERT 1", "X", "I", "Y"}, "X S1 S2 S3", {}, ""},
      {"a phrase of 200 characters",
       {"INSERT", "A", "ENDBLOCK", longPhrase.substr(0, 199), "  " + longPhrase + " tail",
        "INSERT 1", "X"},
       "A ENDBLOCK " + longPhrase.substr(0, 199) + " X S1 S2 S3",
       {},
       longPhrase},
      {"a phrase of blanks ends at a blank line",
       {"INSERT", "A", "", "INSERT 1", "X"},
       "A X S1 S2 S3",
       {},
       "   "},
  };
  runCases(numberedSource(3), cases);
}

TEST(GeneralMergeBadInput, ByteExactLines) {
  // NUL bytes, a lone CR, a Ctrl-Z ending the merge text, no final line end.
  const std::string nul(1, '\0');
  std::string source = "S1\r\nN" + nul + "L\r\nS3\rS4\nS5";
  std::string merge = "BLOCK FROM STRING S3 THRU *\r\nD\r\nINSERT 1\r\nX" + nul + "Y\r\n\x1a";
  merge += "BLOCK 1 TO 9\r\nDELETE\r\n";  // after the Ctrl-Z: never read
  testutil::TempDir dir;
  MergeRun r = runMergeBytes(dir, source, merge);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.outBytes, "S1\r\nN" + nul + "L\r\nX" + nul + "Y\r\nS4\r\nS5\r\n");
  EXPECT_TRUE(r.warnings.empty());
}

}  // namespace
