// The three-way merge by text, in batch runs of the built binary: rule
// tables of small inputs, each case's result given here and, where git is
// installed, checked against git merge-file on the same three files: where
// git merges cleanly TESK writes the same bytes (every line TESK writes
// ends with a line end, so git's output is taken with one after its last
// line); where git conflicts TESK conflicts too, with git's bytes, unless
// the case says which rule of TESK's own resolves it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_util.h"

using testutil::TempDir;

namespace {

using Lines = std::vector<std::string>;

const std::string kOurs = "<<<<<<< OURS";
const std::string kBase = "||||||| BASE";
const std::string kSep = "=======";
const std::string kTheirs = ">>>>>>> THEIRS";

std::string lf(const Lines& lines) {
  return testutil::lf(lines);
}

std::string crlf(const Lines& lines) {
  return testutil::crlf(lines);
}

// What TESK does that git merge-file does not.
enum class Own {
  kNone,      // the same as git, conflicts and all
  kResolves,  // git conflicts, TESK merges cleanly by a rule of its own
};

struct TextCase {
  const char* id;
  std::string base, ours, theirs;
  std::string result;
  int conflicts = 0;
  Own own = Own::kNone;
};

struct Outcome {
  std::string output;
  int status = -1;
};

std::vector<std::string> labelArgs() {
  return {"-L", "OURS", "-L", "BASE", "-L", "THEIRS"};
}

Outcome runTeskMerge(const TempDir& dir, bool showBase) {
  std::vector<std::string> args = {"--merge3"};
  for (const std::string& arg : labelArgs()) args.push_back(arg);
  if (showBase) args.push_back("--diff3");
  args.insert(args.end(), {"BASE", "OURS", "THEIRS", "-o", "OUT"});
  testutil::RunResult r = testutil::runTesk(args, dir.path);
  return {dir.read("OUT"), r.status};
}

// git merge-file -p: its output with a line end after the last line (that
// of OURS's first line), and its status (the conflicts); status -1 when git
// cannot be run.
Outcome runGitMerge(const TempDir& dir, bool showBase) {
  const std::string command = "cd '" + dir.path + "' && git merge-file -p " +
                              (showBase ? "--diff3 " : "") +
                              "-L OURS -L BASE -L THEIRS OURS BASE THEIRS >GIT 2>/dev/null";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return {};
  const int code = WEXITSTATUS(status);
  if (code == 127 || code == 255) return {};
  Outcome git{dir.read("GIT"), code};
  if (!git.output.empty() && git.output.back() != '\n' && git.output.back() != '\r') {
    const std::string ours = dir.read("OURS");
    const size_t end = ours.find_first_of("\r\n");
    git.output += end != std::string::npos && ours.compare(end, 2, "\r\n") == 0 ? "\r\n" : "\n";
  }
  return git;
}

bool gitThere() {
  static const int status = std::system("git --version >/dev/null 2>&1");
  return status == 0;
}

void checkTextCases(const std::vector<TextCase>& cases, bool showBase = false) {
  if (!gitThere()) std::cout << "git not found: the results are checked without git merge-file\n";
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    dir.write("BASE", c.base);
    dir.write("OURS", c.ours);
    dir.write("THEIRS", c.theirs);
    const Outcome tesk = runTeskMerge(dir, showBase);
    EXPECT_EQ(tesk.output, c.result);
    EXPECT_EQ(tesk.status, c.conflicts > 0 ? 1 : 0);
    const Outcome git = runGitMerge(dir, showBase);
    if (git.status < 0) continue;
    if (git.status == 0) {
      EXPECT_EQ(c.own, Own::kNone) << "git merges this cleanly";
      EXPECT_EQ(tesk.output, git.output);
    } else if (c.own == Own::kResolves) {
      EXPECT_EQ(tesk.status, 0);
    } else {
      EXPECT_EQ(c.conflicts, git.status);
      EXPECT_EQ(tesk.output, git.output);
    }
  }
}

TEST(TextMerge, ChangesApartMergeAndTouchingOnesConflict) {
  const std::string base = lf({"A", "B", "C", "D", "E"});
  checkTextCases({
      {"one side changed", base, lf({"A", "X", "C", "D", "E"}), base,
       lf({"A", "X", "C", "D", "E"})},
      {"one unchanged line between the changes", base, lf({"A", "X", "C", "D", "E"}),
       lf({"A", "B", "C", "Y", "E"}), lf({"A", "X", "C", "Y", "E"})},
      {"changes of next lines conflict", base, lf({"A", "X", "C", "D", "E"}),
       lf({"A", "B", "Y", "D", "E"}), lf({"A", kOurs, "X", "C", kSep, "B", "Y", kTheirs, "D", "E"}),
       1},
      {"an insertion touching a change conflicts", base, lf({"A", "B", "N", "C", "D", "E"}),
       lf({"A", "B", "Y", "D", "E"}), lf({"A", "B", kOurs, "N", "C", kSep, "Y", kTheirs, "D", "E"}),
       1},
      {"insertions at one place conflict", base, lf({"A", "X", "B", "C", "D", "E"}),
       lf({"A", "Y", "B", "C", "D", "E"}),
       lf({"A", kOurs, "X", kSep, "Y", kTheirs, "B", "C", "D", "E"}), 1},
      {"deletions of next lines conflict", base, lf({"A", "C", "D", "E"}), lf({"A", "B", "D", "E"}),
       lf({"A", kOurs, "C", kSep, "B", kTheirs, "D", "E"}), 1},
      {"a deletion against a change", base, lf({"A", "C", "D", "E"}), lf({"A", "Y", "C", "D", "E"}),
       lf({"A", kOurs, kSep, "Y", kTheirs, "C", "D", "E"}), 1},
      {"changes chained by touching ones are one conflict", base, lf({"A", "X", "C", "Z", "E"}),
       lf({"A", "B", "Y", "D", "E"}),
       lf({"A", kOurs, "X", "C", "Z", kSep, "B", "Y", "D", kTheirs, "E"}), 1},
      {"trailing blanks and case count", base, lf({"A ", "B", "C", "D", "E"}),
       lf({"A", "B", "C", "D", "e"}), lf({"A ", "B", "C", "D", "e"})},
  });
}

TEST(TextMerge, IdenticalChanges) {
  const std::string base = lf({"A", "B", "C", "D"});
  checkTextCases({
      {"the same change on both sides", base, lf({"A", "X", "C", "D"}), lf({"A", "X", "C", "D"}),
       lf({"A", "X", "C", "D"})},
      {"the same insertion on both sides", base, lf({"A", "N", "B", "C", "D"}),
       lf({"A", "N", "B", "C", "D"}), lf({"A", "N", "B", "C", "D"})},
      {"the same deletion on both sides", base, lf({"A", "D"}), lf({"A", "D"}), lf({"A", "D"})},
      {"the same change and a change next to it", base, lf({"A", "X", "C", "D"}),
       lf({"A", "X", "Y", "D"}), lf({"A", "X", kOurs, "C", kSep, "Y", kTheirs, "D"}), 1},
      {"the same change and another one apart", base, lf({"A", "X", "C", "D"}),
       lf({"A", "X", "C", "Y"}), lf({"A", "X", "C", "Y"})},
  });
}

// Lines both sides hold alike at a conflict's edges, or inside it, stand
// outside it; conflicts three lines or fewer apart, or apart by lines
// without a letter or digit, are one.
TEST(TextMerge, ConflictsAsSmallAsTheyGo) {
  const std::string abc = lf({"A", "B", "C"});
  checkTextCases({
      {"a common head", abc, lf({"A", "S", "X", "C"}), lf({"A", "S", "Y", "C"}),
       lf({"A", "S", kOurs, "X", kSep, "Y", kTheirs, "C"}), 1},
      {"a common tail", abc, lf({"A", "X", "S", "C"}), lf({"A", "Y", "S", "C"}),
       lf({"A", kOurs, "X", kSep, "Y", kTheirs, "S", "C"}), 1},
      {"one side holds a line more", abc, lf({"A", "S", "X", "C"}), lf({"A", "S", "C"}),
       lf({"A", "S", kOurs, "X", kSep, kTheirs, "C"}), 1},
      {"a common line inside", abc, lf({"A", "X1", "S", "X2", "C"}),
       lf({"A", "Y1", "S", "Y2", "C"}),
       lf({"A", kOurs, "X1", "S", "X2", kSep, "Y1", "S", "Y2", kTheirs, "C"}), 1},
      {"four common lines inside", abc, lf({"A", "X", "S1", "S2", "S3", "S4", "X", "C"}),
       lf({"A", "Y", "S1", "S2", "S3", "S4", "Y", "C"}),
       lf({"A", kOurs, "X", kSep, "Y", kTheirs, "S1", "S2", "S3", "S4", kOurs, "X", kSep, "Y",
           kTheirs, "C"}),
       2},
      {"three lines between two conflicts", lf({"A", "B", "C", "D", "E", "F", "G"}),
       lf({"A", "X", "C", "D", "E", "Y", "G"}), lf({"A", "X2", "C", "D", "E", "Y2", "G"}),
       lf({"A", kOurs, "X", "C", "D", "E", "Y", kSep, "X2", "C", "D", "E", "Y2", kTheirs, "G"}), 1},
      {"four lines between two conflicts", lf({"A", "B", "C", "D", "E", "F", "G", "H"}),
       lf({"A", "X", "C", "D", "E", "F", "Y", "H"}), lf({"A", "X2", "C", "D", "E", "F", "Y2", "H"}),
       lf({"A", kOurs, "X", kSep, "X2", kTheirs, "C", "D", "E", "F", kOurs, "Y", kSep, "Y2",
           kTheirs, "H"}),
       2},
      {"blank lines and punctuation between two conflicts",
       lf({"A", "B", "", "  ", "-- ", ":", "", "G", "H"}),
       lf({"A", "X", "", "  ", "-- ", ":", "", "Y", "H"}),
       lf({"A", "X2", "", "  ", "-- ", ":", "", "Y2", "H"}),
       lf({"A", kOurs, "X", "", "  ", "-- ", ":", "", "Y", kSep, "X2", "", "  ", "-- ", ":", "",
           "Y2", kTheirs, "H"}),
       1},
      {"END IF between two conflicts is text",
       lf({"A", "B", "END IF", "END IF", "END IF", "END IF", "G"}),
       lf({"A", "X", "END IF", "END IF", "END IF", "END IF", "Y"}),
       lf({"A", "X2", "END IF", "END IF", "END IF", "END IF", "Y2"}),
       lf({"A", kOurs, "X", kSep, "X2", kTheirs, "END IF", "END IF", "END IF", "END IF", kOurs, "Y",
           kSep, "Y2", kTheirs}),
       2},
  });
}

// With --diff3 a conflict shows the BASE lines it replaces: it is kept
// whole, and conflicts stay apart.
TEST(TextMerge, BaseSectionKeepsConflictsWhole) {
  checkTextCases(
      {
          {"a common head stays in", lf({"A", "B", "C"}), lf({"A", "S", "X", "C"}),
           lf({"A", "S", "Y", "C"}),
           lf({"A", kOurs, "S", "X", kBase, "B", kSep, "S", "Y", kTheirs, "C"}), 1},
          {"one line between two conflicts", lf({"A", "B", "C", "D", "E"}),
           lf({"A", "X", "C", "Y", "E"}), lf({"A", "X2", "C", "Y2", "E"}),
           lf({"A", kOurs, "X", kBase, "B", kSep, "X2", kTheirs, "C", kOurs, "Y", kBase, "D", kSep,
               "Y2", kTheirs, "E"}),
           2},
          {"an insertion: an empty BASE section", lf({"A", "B"}), lf({"A", "X", "B"}),
           lf({"A", "Y", "B"}), lf({"A", kOurs, "X", kBase, kSep, "Y", kTheirs, "B"}), 1},
      },
      true);
}

TEST(TextMerge, StartAndEndOfTheFile) {
  const std::string ab = lf({"A", "B"});
  checkTextCases({
      {"a conflict at the start", ab, lf({"X", "B"}), lf({"Y", "B"}),
       lf({kOurs, "X", kSep, "Y", kTheirs, "B"}), 1},
      {"a conflict at the end", ab, lf({"A", "X"}), lf({"A", "Y"}),
       lf({"A", kOurs, "X", kSep, "Y", kTheirs}), 1},
      {"insertions at the start", ab, lf({"X", "A", "B"}), lf({"Y", "A", "B"}),
       lf({kOurs, "X", kSep, "Y", kTheirs, "A", "B"}), 1},
      {"insertions at the end", ab, lf({"A", "B", "X"}), lf({"A", "B", "Y"}),
       lf({"A", "B", kOurs, "X", kSep, "Y", kTheirs}), 1},
      {"an insertion at the start, a change at the end", ab, lf({"X", "A", "B"}), lf({"A", "Y"}),
       lf({"X", "A", "Y"})},
      {"an empty BASE, the same on both sides", "", ab, ab, ab},
      {"an empty BASE, different texts", "", lf({"X"}), lf({"Y"}),
       lf({kOurs, "X", kSep, "Y", kTheirs}), 1},
      {"everything deleted on one side", ab, "", ab, ""},
      // An empty OURS has no line end: CR LF.
      {"everything deleted against a change", crlf({"A", "B"}), "", crlf({"A", "Y"}),
       crlf({kOurs, kSep, "A", "Y", kTheirs}), 1},
  });
}

// Every line TESK writes ends with a line end: a last line without one
// gets OURS's.
TEST(TextMerge, FilesWithoutAFinalLineEnd) {
  checkTextCases({
      {"a clean merge", "A\nB\nC", "A\nX\nC", "A\nB\nC", "A\nX\nC\n"},
      {"a change of the last line", "A\nB\nC", "A\nB\nC", "A\nB\nZ", "A\nB\nZ\n"},
      {"a conflict at the last line", "A\nB", "A\nX", "A\nY",
       lf({"A", kOurs, "X", kSep, "Y", kTheirs}), 1},
      {"CR LF", "A\r\nB\r\nC", "A\r\nX\r\nC", "A\r\nB\r\nC", "A\r\nX\r\nC\r\n"},
  });
}

// The output's line ends are those of OURS's first line. A line's end is
// no part of its text: versions with other line ends merge line by line,
// where git finds every line changed.
TEST(TextMerge, LineEnds) {
  const Lines base = {"A", "B", "C", "D", "E"};
  checkTextCases({
      {"CR LF everywhere", crlf(base), crlf({"A", "X", "C", "D", "E"}),
       crlf({"A", "B", "C", "Y", "E"}), crlf({"A", "X", "C", "Y", "E"})},
      {"a CR LF conflict", crlf(base), crlf({"A", "X", "C", "D", "E"}),
       crlf({"A", "Z", "C", "D", "E"}), crlf({"A", kOurs, "X", kSep, "Z", kTheirs, "C", "D", "E"}),
       1},
      {"OURS in CR LF, the others in LF", lf(base), crlf({"A", "X", "C", "D", "E"}),
       lf({"A", "B", "C", "Y", "E"}), crlf({"A", "X", "C", "Y", "E"}), 0, Own::kResolves},
      {"THEIRS in CR LF, the others in LF", lf(base), lf({"A", "X", "C", "D", "E"}),
       crlf({"A", "B", "C", "Y", "E"}), lf({"A", "X", "C", "Y", "E"}), 0, Own::kResolves},
  });
}

// Nothing in a line is taken for anything but text: merge-file commands,
// the end phrase, documentation lines, metacommands, marker lines.
TEST(TextMerge, LinesThatLookLikeCommands) {
  const Lines base = {"BLOCK FROM LINE 1 TO 2", "DELETE", "ENDBLOCK",      "INSERT 3",
                      "*$ INCLUDE X.MRG",       "* note", "REPLACE BLOCK", "======="};
  checkTextCases({
      {"changes apart", lf(base),
       lf({"BLOCK FROM LINE 1 TO 9", "DELETE", "ENDBLOCK", "INSERT 3", "*$ INCLUDE X.MRG", "* note",
           "REPLACE BLOCK", "======="}),
       lf({"BLOCK FROM LINE 1 TO 2", "DELETE", "ENDBLOCK", "INSERT 3", "*$ INCLUDE Y.MRG", "* note",
           "REPLACE BLOCK", "=======", "ENDBLOCK"}),
       lf({"BLOCK FROM LINE 1 TO 9", "DELETE", "ENDBLOCK", "INSERT 3", "*$ INCLUDE Y.MRG", "* note",
           "REPLACE BLOCK", "=======", "ENDBLOCK"})},
      {"a conflict of end phrases", lf(base),
       lf({"BLOCK FROM LINE 1 TO 2", "ENDBLOCK", "ENDBLOCK", "INSERT 3", "*$ INCLUDE X.MRG",
           "* note", "REPLACE BLOCK", "======="}),
       lf({"BLOCK FROM LINE 1 TO 2", "KEEP", "ENDBLOCK", "INSERT 3", "*$ INCLUDE X.MRG", "* note",
           "REPLACE BLOCK", "======="}),
       lf({"BLOCK FROM LINE 1 TO 2", kOurs, "ENDBLOCK", kSep, "KEEP", kTheirs, "ENDBLOCK",
           "INSERT 3", "*$ INCLUDE X.MRG", "* note", "REPLACE BLOCK", "======="}),
       1},
  });
}

// Programs with line numbers in all three versions: logical lines paired
// by number, and merged by text where both sides changed one.
TEST(TextMerge, NumberedPrograms) {
  const Lines base = {"10 A", "20 PRINT X; _", "  Y; _", "  Z", "30 C"};
  checkTextCases({
      {"insertions between the same two numbers merge", lf({"100 A", "110 B"}),
       lf({"100 A", "105 X", "110 B"}), lf({"100 A", "107 Y", "110 B"}),
       lf({"100 A", "105 X", "107 Y", "110 B"}), 0, Own::kResolves},
      {"a change next to an insertion merges", lf({"100 A", "110 B"}),
       lf({"100 A", "105 X", "110 B"}), lf({"100 A", "110 Y"}), lf({"100 A", "105 X", "110 Y"}), 0,
       Own::kResolves},
      {"continuation lines apart merge", lf(base),
       lf({"10 A", "20 PRINT X2; _", "  Y; _", "  Z", "30 C"}),
       lf({"10 A", "20 PRINT X; _", "  Y; _", "  Z2", "30 C"}),
       lf({"10 A", "20 PRINT X2; _", "  Y; _", "  Z2", "30 C"})},
      {"both changed one continuation line", lf(base),
       lf({"10 A", "20 PRINT X; _", "  Y1; _", "  Z", "30 C"}),
       lf({"10 A", "20 PRINT X; _", "  Y2; _", "  Z", "30 C"}),
       lf({"10 A", "20 PRINT X; _", kOurs, "  Y1; _", kSep, "  Y2; _", kTheirs, "  Z", "30 C"}), 1},
      {"a continuation line added and another changed", lf(base),
       lf({"10 A", "20 PRINT X; _", "  N; _", "  Y; _", "  Z", "30 C"}),
       lf({"10 A", "20 PRINT X; _", "  Y; _", "  Z2", "30 C"}),
       lf({"10 A", "20 PRINT X; _", "  N; _", "  Y; _", "  Z2", "30 C"})},
      {"logical line 0 merged by text", lf({"REM A", "REM B", "REM C", "10 X"}),
       lf({"REM A2", "REM B", "REM C", "10 X"}), lf({"REM A", "REM B", "REM C2", "10 Y"}),
       lf({"REM A2", "REM B", "REM C2", "10 Y"})},
      {"logical line 0: a conflict on its first line", lf({"REM A", "REM B", "10 X"}),
       lf({"REM A2", "REM B", "10 X"}), lf({"REM A3", "REM B", "10 X"}),
       lf({kOurs, "REM A2", kSep, "REM A3", kTheirs, "REM B", "10 X"}), 1},
      {"numbers that do not ascend in one version: by text", lf({"10 A", "20 B", "30 C"}),
       lf({"10 X", "20 B", "30 C"}), lf({"10 A", "20 B", "30 C", "5 Z"}),
       lf({"10 X", "20 B", "30 C", "5 Z"})},
  });
}

}  // namespace
