// The three-way merge in batch runs of the built binary: --merge3 on CR LF
// files, its output, exit status and standard error checked every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linemerge/lm_helpers.h"
#include "test_util.h"

using namespace std::string_literals;
using testutil::crlf;
using testutil::TempDir;

namespace {

using Lines = std::vector<std::string>;

// The marker lines as they read with the default labels in Options; kSep carries no label.
// Changing a default label there means changing its marker here. kBase turns up only in runs with
// --diff3.
const std::string kOurs = "<<<<<<< OURS";
const std::string kBase = "||||||| BASE";
const std::string kSep = "=======";
const std::string kTheirs = ">>>>>>> THEIRS";
// Ends the messages about a wrong command line; troubles with a file, such as a missing input,
// come without it.
const char kTryHelp[] = "Try 'tesk --help' for more information.\n";

// One run seen from both sides: the process's own streams and status, and the merged file. It
// holds its own strings, so it stays usable after the TempDir of the run is gone.
struct MergeResult {
  testutil::RunResult run;
  Lines output;
  Lines err;  // standard error, line by line
};

// The labels stand in the order of the -L options, OURS first, which is not the order of the
// operands, where BASE comes first. A shorter list leaves the later versions without a label.
struct Options {
  std::vector<std::string> labels = {"OURS", "BASE", "THEIRS"};
  bool showBase = false;
  std::string maxPhysicalLines;  // a configuration file with this capacity
};

// tesk --merge3 BASE.BAS OURS.BAS THEIRS.BAS -o OUT.BAS in dir.
MergeResult mergeFiles(const TempDir& dir, const Options& options = {}) {
  std::vector<std::string> args = {"--merge3"};
  // One -L for each label, so an empty list passes none and the versions go by their file names.
  for (const std::string& label : options.labels) args.insert(args.end(), {"-L", label});
  if (options.showBase) args.push_back("--diff3");
  if (!options.maxPhysicalLines.empty()) {
    // Only the capacity is set; the rest stays as lmtest::Config has it. The file goes into the
    // run's own directory, where the relative name CFG.TXT finds it.
    lmtest::Config config;
    config.maxPhysicalLines = options.maxPhysicalLines;
    dir.write("CFG.TXT", lmtest::configText(config));
    args.push_back("--config=CFG.TXT");
  }
  // The operands' order decides the roles: BASE, then OURS, then THEIRS. Swapping the last two
  // would swap the sides of a conflict and the version that gives the line ends.
  args.insert(args.end(), {"BASE.BAS", "OURS.BAS", "THEIRS.BAS", "-o", "OUT.BAS"});
  MergeResult result;
  result.run = testutil::runTesk(args, dir.path);
  result.output = testutil::splitLines(dir.read("OUT.BAS"));
  result.err = testutil::splitLines(result.run.err);
  return result;
}

// Each call has a directory of its own, so the OUT.BAS read back cannot be left over from another
// case. The three versions are written with CR LF alike; mixed line ends are tested further down
// with files written byte by byte.
MergeResult mergeLines(const Lines& base, const Lines& ours, const Lines& theirs,
                       const Options& options = {}) {
  TempDir dir;
  dir.write("BASE.BAS", crlf(base));
  dir.write("OURS.BAS", crlf(ours));
  dir.write("THEIRS.BAS", crlf(theirs));
  return mergeFiles(dir, options);
}

// An aggregate filled by position: a case that expects warnings must also spell out its count of
// conflicts, 0 where it merges cleanly.
struct Merge3Case {
  const char* id;
  Lines base;
  Lines ours;
  Lines theirs;
  Lines result;
  // Checked against the count on standard error; the exit status tells only whether there was a
  // conflict at all.
  int conflicts = 0;
  Lines warnings = {};  // standard error, less the count of conflicts
};

// Runs each case and compares the merged file, the whole of standard error, the status and
// standard output. The checks are EXPECTs, so one failing case does not keep the next from
// running.
void checkCases(const std::vector<Merge3Case>& cases, const Options& options = {}) {
  for (const Merge3Case& c : cases) {
    SCOPED_TRACE(c.id);
    MergeResult r = mergeLines(c.base, c.ours, c.theirs, options);
    EXPECT_EQ(r.output, c.result);
    // Standard error must match in full and in order: the ordering warnings first, then the count.
    // A clean merge prints no count, so a case without warnings expects nothing at all.
    Lines err = c.warnings;
    if (c.conflicts > 0)
      err.push_back("tesk: " + std::to_string(c.conflicts) +
                    (c.conflicts == 1 ? " conflict" : " conflicts"));
    EXPECT_EQ(r.err, err);
    // The status is 1 for two conflicts as for one; it is not the count, as it is with git
    // merge-file.
    EXPECT_EQ(r.run.status, c.conflicts > 0 ? 1 : 0);
    EXPECT_EQ(r.run.out, "");
  }
}

// Three logical lines in four physical ones: C has no number and belongs to 20, so it is changed,
// deleted and merged along with it.
const Lines kProgram = {"10 A", "20 B", "C", "30 D"};

// Logical lines are paired by number, and one that differs from BASE on a single side is taken
// from that side. With 10 changed to X in OURS and 30 to Y in THEIRS, 20 and its C come from BASE
// unchanged and both changes are kept. GONE.MRG is never written, so the metacommand case would
// not come out as plain text if the INCLUDE were followed.
TEST(ThreeWayMerge, ChangedOnOneSide) {
  checkCases({
      {"nothing changed", kProgram, kProgram, kProgram, kProgram},
      {"OURS changed a line",
       kProgram,
       {"10 X", "20 B", "C", "30 D"},
       kProgram,
       {"10 X", "20 B", "C", "30 D"}},
      {"THEIRS changed a line",
       kProgram,
       kProgram,
       {"10 A", "20 B", "C", "30 Y"},
       {"10 A", "20 B", "C", "30 Y"}},
      {"each side changed its own line",
       kProgram,
       {"10 X", "20 B", "C", "30 D"},
       {"10 A", "20 B", "C", "30 Y"},
       {"10 X", "20 B", "C", "30 Y"}},
      {"the same change on both sides is taken once",
       kProgram,
       {"10 A", "20 Z", "30 D"},
       {"10 A", "20 Z", "30 D"},
       {"10 A", "20 Z", "30 D"}},
      {"an unnumbered line changed on one side",
       kProgram,
       {"10 A", "20 B", "C2", "30 D"},
       {"10 A", "20 B", "C", "30 Y"},
       {"10 A", "20 B", "C2", "30 Y"}},
      {"a line added to a logical line",
       kProgram,
       {"10 A", "20 B", "C", "C3", "30 D"},
       kProgram,
       {"10 A", "20 B", "C", "C3", "30 D"}},
      {"documentation and metacommand lines are program text",
       {"10 A", "* note", "20 B"},
       {"10 A", "*$ INCLUDE GONE.MRG", "20 B"},
       {"10 A", "* note", "20 X"},
       {"10 A", "*$ INCLUDE GONE.MRG", "20 X"}},
      {"trailing blanks count as a change",
       kProgram,
       {"10 A ", "20 B", "C", "30 D"},
       kProgram,
       {"10 A ", "20 B", "C", "30 D"}},
  });
}

// Deleting 20 takes its unnumbered line C along. If the other side left the logical line as it was
// in BASE, the deletion stands; if it changed any part, even only C to C2, there is a conflict in
// which the deleting side is empty, with its marker right beside the separator.
TEST(ThreeWayMerge, DeletionsAgainstChanges) {
  checkCases({
      {"OURS deleted a logical line", kProgram, {"10 A", "30 D"}, kProgram, {"10 A", "30 D"}},
      {"THEIRS deleted a logical line",
       kProgram,
       kProgram,
       {"10 A", "20 B", "C"},
       {"10 A", "20 B", "C"}},
      {"both deleted the same line",
       kProgram,
       {"10 A", "30 D"},
       {"10 A", "30 D"},
       {"10 A", "30 D"}},
      {"each side deleted its own line",
       kProgram,
       {"20 B", "C", "30 D"},
       {"10 A", "20 B", "C"},
       {"20 B", "C"}},
      {"a deletion against a change elsewhere",
       kProgram,
       {"10 A", "30 D"},
       {"10 A", "20 B", "C", "30 Y"},
       {"10 A", "30 Y"}},
      {"OURS deleted what THEIRS changed",
       kProgram,
       {"10 A", "30 D"},
       {"10 A", "20 B", "C2", "30 D"},
       {"10 A", kOurs, kSep, "20 B", "C2", kTheirs, "30 D"},
       1},
      {"THEIRS deleted what OURS changed",
       kProgram,
       {"10 A", "20 X", "30 D"},
       {"10 A", "30 D"},
       {"10 A", kOurs, "20 X", kSep, kTheirs, "30 D"},
       1},
      {"everything deleted on one side", kProgram, {}, kProgram, {}},
  });
}

// Insertions are placed by number, whichever side they come from: 105 and 107 both go between 100
// and 110, in that order, even when THEIRS holds the lower one. Only one number with two texts
// conflicts, as 105 X against 105 Y. With an empty BASE every line is an insertion and the same
// rules hold.
TEST(ThreeWayMerge, Insertions) {
  const Lines base = {"100 A", "110 B"};
  checkCases({
      {"different numbers between the same two lines",
       base,
       {"100 A", "105 X", "110 B"},
       {"100 A", "107 Y", "110 B"},
       {"100 A", "105 X", "107 Y", "110 B"}},
      {"the other way round",
       base,
       {"100 A", "107 Y", "110 B"},
       {"100 A", "105 X", "110 B"},
       {"100 A", "105 X", "107 Y", "110 B"}},
      {"identical insertions are taken once",
       base,
       {"100 A", "105 X", "X2", "110 B"},
       {"100 A", "105 X", "X2", "110 B"},
       {"100 A", "105 X", "X2", "110 B"}},
      {"different insertions of one number",
       base,
       {"100 A", "105 X", "110 B"},
       {"100 A", "105 Y", "110 B"},
       {"100 A", kOurs, "105 X", kSep, "105 Y", kTheirs, "110 B"},
       1},
      {"insertions ahead of and after everything",
       base,
       {"50 S", "100 A", "110 B"},
       {"100 A", "110 B", "120 E"},
       {"50 S", "100 A", "110 B", "120 E"}},
      {"into an empty BASE", {}, {"10 A"}, {"20 B"}, {"10 A", "20 B"}},
      {"the same program added to an empty BASE", {}, kProgram, kProgram, kProgram},
  });
}

// A logical line changed on both sides is merged by the text of its physical lines, so a shared C
// stays outside the markers. OURS changing 20 B and THEIRS changing the C next to it touch, and
// both lines go into the conflict. The conflicts at 10 and 30 have just two lines between them,
// yet stay two: joining near conflicts does not reach across logical lines.
TEST(ThreeWayMerge, ConflictsHoldBothSides) {
  checkCases({
      {"both changed one line: its continuation stays out of the conflict",
       kProgram,
       {"10 A", "20 X", "C", "30 D"},
       {"10 A", "20 Y", "C", "30 D"},
       {"10 A", kOurs, "20 X", kSep, "20 Y", kTheirs, "C", "30 D"},
       1},
      {"both changed different lines of one logical line",
       kProgram,
       {"10 A", "20 X", "C", "30 D"},
       {"10 A", "20 B", "C2", "30 D"},
       {"10 A", kOurs, "20 X", "C", kSep, "20 B", "C2", kTheirs, "30 D"},
       1},
      {"two conflicts, one counted each",
       kProgram,
       {"10 P", "20 B", "C", "30 Q"},
       {"10 R", "20 B", "C", "30 S"},
       {kOurs, "10 P", kSep, "10 R", kTheirs, "20 B", "C", kOurs, "30 Q", kSep, "30 S", kTheirs},
       2},
      {"case counts",
       kProgram,
       {"10 a", "20 B", "C", "30 D"},
       {"10 A ", "20 B", "C", "30 D"},
       {kOurs, "10 a", kSep, "10 A ", kTheirs, "20 B", "C", "30 D"},
       1},
  });
}

TEST(ThreeWayMerge, ContinuationLines) {
  const Lines base = {"10 PRINT A; _", "20 B", "30 C"};
  checkCases({
      {"a continued line's next line takes no number",
       base,
       {"10 PRINT A; _", "20 B2", "30 C"},
       {"10 PRINT A; _", "20 B", "25 N", "30 C"},
       {"10 PRINT A; _", "20 B2", "25 N", "30 C"}},
      {"a change to the continuation and to its first line conflict",
       base,
       {"10 PRINT X; _", "20 B", "30 C"},
       {"10 PRINT A; _", "20 Y", "30 C"},
       {kOurs, "10 PRINT X; _", "20 B", kSep, "10 PRINT A; _", "20 Y", kTheirs, "30 C"},
       1},
      {"continuing a line on one side takes the next logical line into it",
       base,
       {"10 PRINT A; _", "20 B _", "30 C"},
       {"10 PRINT A; _", "20 B", "30 X"},
       {"10 PRINT A; _", "20 B _", "30 C", kOurs, kSep, "30 X", kTheirs},
       1},
      {"a continuation character inside a string does not continue",
       {"10 A \"_\"", "20 B"},
       {"10 A \"_\"", "20 X"},
       {"10 Y \"_\"", "20 B"},
       {"10 Y \"_\"", "20 X"}},
  });
}

// Lines ahead of the first number form one logical line, paired with its like in the other
// versions. It can be added, changed or deleted as a numbered one can: "REM TOP" and the blank
// line after it go together. A file without any number consists of this logical line alone, and is
// merged by text within it.
TEST(ThreeWayMerge, LogicalLineZero) {
  const Lines base = {"REM TOP", "", "10 A", "20 B"};
  checkCases({
      {"the top changed on one side, a line on the other",
       base,
       {"REM NEW TOP", "", "10 A", "20 B"},
       {"REM TOP", "", "10 A", "20 X"},
       {"REM NEW TOP", "", "10 A", "20 X"}},
      {"the top deleted on one side",
       base,
       {"10 A", "20 B"},
       {"REM TOP", "", "10 A", "20 X"},
       {"10 A", "20 X"}},
      {"a top added on one side", {"10 A"}, {"REM TOP", "10 A"}, {"10 B"}, {"REM TOP", "10 B"}},
      {"different tops added",
       {"10 A"},
       {"REM OURS", "10 A"},
       {"REM THEIRS", "10 A"},
       {kOurs, "REM OURS", kSep, "REM THEIRS", kTheirs, "10 A"},
       1},
      {"the top deleted on one side and changed on the other",
       base,
       {"10 A", "20 B"},
       {"REM CHANGED", "", "10 A", "20 B"},
       {kOurs, kSep, "REM CHANGED", "", kTheirs, "10 A", "20 B"},
       1},
      {"files without line numbers are one logical line each",
       {"A", "B"},
       {"A", "B2"},
       {"A", "B"},
       {"A", "B2"}},
  });
}

// A number must be greater than the one before it, so a second 20 is warned of just as a 20 after
// 30 is. The warnings come in the order BASE, OURS, THEIRS, whatever the order of the labels;
// OURS's say "Source line", the other two "Merge line#". They leave the status at 0, and the merge
// is still made.
TEST(ThreeWayMerge, OrderingWarningsOfEachInput) {
  const Lines base = {"10 A", "20 B", "30 C"};
  Options fileNames;  // no -L: the warnings name the files
  // The default labels would otherwise take the place of the file names in the warnings.
  fileNames.labels = {};
  checkCases(
      {
          {"OURS out of order",
           base,
           {"10 A", "30 C", "20 X"},
           base,
           {"10 A", "30 C", "20 X"},
           0,
           {"tesk: warning: OURS.BAS:3: Source line 20 occurs after line# 30: 20 X"}},
          {"THEIRS out of order",
           base,
           base,
           {"10 A", "20 B", "15 N", "30 C"},
           {"10 A", "20 B", "15 N", "30 C"},
           0,
           {"tesk: warning: THEIRS.BAS:3: Merge line# 15 occurs after line# 20: 15 N"}},
          {"BASE out of order, and so each version",
           {"10 A", "30 C", "20 B"},
           {"10 A", "30 C", "20 B"},
           {"10 A", "30 X", "20 B"},
           {"10 A", "30 X", "20 B"},
           0,
           {"tesk: warning: BASE.BAS:3: Merge line# 20 occurs after line# 30: 20 B",
            "tesk: warning: OURS.BAS:3: Source line 20 occurs after line# 30: 20 B",
            "tesk: warning: THEIRS.BAS:3: Merge line# 20 occurs after line# 30: 20 B"}},
          {"a number taken twice",
           base,
           {"10 A", "20 B", "20 Z", "30 C"},
           base,
           {"10 A", "20 B", "20 Z", "30 C"},
           0,
           {"tesk: warning: OURS.BAS:3: Source line 20 occurs after line# 20: 20 Z"}},
      },
      fileNames);
}

// A label given with -L names its version in the warnings too (git's merge
// driver passes the path it merges in the labels, the files being
// temporary); a version without one keeps its file name.
TEST(ThreeWayMerge, WarningsNameAVersionByItsLabel) {
  Options twoLabels;
  // The second label belongs to BASE, though BASE is the first operand and its warning is printed
  // first. THEIRS gets none and keeps its file name.
  twoLabels.labels = {"ours:prog.bas", "base:prog.bas"};
  checkCases({{"each version out of order",
               {"10 A", "30 C", "20 B"},
               {"10 A", "30 C", "20 B"},
               {"10 A", "30 X", "20 B"},
               {"10 A", "30 X", "20 B"},
               0,
               {"tesk: warning: base:prog.bas:3: Merge line# 20 occurs after line# 30: 20 B",
                "tesk: warning: ours:prog.bas:3: Source line 20 occurs after line# 30: 20 B",
                "tesk: warning: THEIRS.BAS:3: Merge line# 20 occurs after line# 30: 20 B"}}},
             twoLabels);
}

// With --diff3 the BASE section holds the whole logical line: 20 B and C, though both sides
// dropped C. Where both sides inserted a 15, BASE has nothing to show and its marker is followed
// at once by the separator.
TEST(ThreeWayMerge, BaseSectionAndLabels) {
  Options diff3;
  diff3.showBase = true;
  checkCases({{"the BASE logical line between the markers",
               kProgram,
               {"10 A", "20 X", "30 D"},
               {"10 A", "20 Y", "30 D"},
               {"10 A", kOurs, "20 X", kBase, "20 B", "C", kSep, "20 Y", kTheirs, "30 D"},
               1},
              {"an insertion has an empty BASE section",
               {"10 A"},
               {"10 A", "15 X"},
               {"10 A", "15 Y"},
               {"10 A", kOurs, "15 X", kBase, kSep, "15 Y", kTheirs},
               1}},
             diff3);

  // One line changed on both sides makes the whole output a single conflict, so each result shows
  // the three labelled markers and nothing around them.
  const Lines base = {"10 A"}, ours = {"10 X"}, theirs = {"10 Y"};
  struct {
    const char* id;
    std::vector<std::string> labels;
    Lines result;
  } cases[] = {
      {"file names without labels",
       {},
       {"<<<<<<< OURS.BAS", "10 X", "||||||| BASE.BAS", "10 A", kSep, "10 Y",
        ">>>>>>> THEIRS.BAS"}},
      {"one label names OURS",
       {"mine"},
       {"<<<<<<< mine", "10 X", "||||||| BASE.BAS", "10 A", kSep, "10 Y", ">>>>>>> THEIRS.BAS"}},
      {"two name OURS and BASE",
       {"mine", "old"},
       {"<<<<<<< mine", "10 X", "||||||| old", "10 A", kSep, "10 Y", ">>>>>>> THEIRS.BAS"}},
      {"an empty label keeps its blank",
       {"", "", ""},
       {"<<<<<<< ", "10 X", "||||||| ", "10 A", kSep, "10 Y", ">>>>>>> "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // A copy for each case, so that --diff3 stays on while the labels change.
    Options options = diff3;
    options.labels = c.labels;
    EXPECT_EQ(mergeLines(base, ours, theirs, options).output, c.result);
  }
}

// A logical line longer than the line arrays makes a version no numbered
// program: the versions are merged by text, whole.
TEST(ThreeWayMerge, LogicalLinesOverTheCapacity) {
  // With room for two physical lines, five unnumbered ones are a logical line too long. The last
  // two cases tell the two ways of merging apart: "100 A", "B" just fits, so 105 and 107 merge by
  // number; one more line, "B2", and the same insertions are merged by text, where they share a
  // place and conflict.
  Options two;
  two.maxPhysicalLines = "2";
  checkCases(
      {
          {"one side's changes at both ends",
           {"A", "B", "C", "D", "E"},
           {"A2", "B", "C", "D", "E"},
           {"A", "B", "C", "D", "E2"},
           {"A2", "B", "C", "D", "E2"}},
          {"a line inserted on one side",
           {"A", "B", "C", "D", "E"},
           {"A", "N", "B", "C", "D", "E"},
           {"A", "B", "C", "D", "E"},
           {"A", "N", "B", "C", "D", "E"}},
          {"a line deleted on one side",
           {"10 A", "B", "C", "20 D"},
           {"10 A", "C", "20 D"},
           {"10 A", "B", "C", "20 X"},
           {"10 A", "C", "20 X"}},
          {"logical lines of the capacity: by number, insertions side by side merge",
           {"100 A", "B", "110 C"},
           {"100 A", "B", "105 X", "110 C"},
           {"100 A", "B", "107 Y", "110 C"},
           {"100 A", "B", "105 X", "107 Y", "110 C"}},
          {"one line over it: by text, insertions at one place conflict",
           {"100 A", "B", "B2", "110 C"},
           {"100 A", "B", "B2", "105 X", "110 C"},
           {"100 A", "B", "B2", "107 Y", "110 C"},
           {"100 A", "B", "B2", kOurs, "105 X", kSep, "107 Y", kTheirs, "110 C"},
           1},
      },
      two);
}

// Bytes pass through; the output's line ends are those of OURS's first line.
TEST(ThreeWayMerge, BytesAsReadAndTheLineEndsOfOurs) {
  TempDir dir;
  // The literal is split after \x1a because a hex escape takes in all the hex digits that follow
  // it, and would swallow the 40.
  dir.write("BASE.BAS",
            "10 A\t\x01\r20 B\n30 C\x1a"
            "40 never\r\n");
  // The first line ends with LF, so the output has LF throughout, though the next line here ends
  // with CR LF and the last has no line end.
  dir.write("OURS.BAS", "10 A\t\x01\n20 \xff\r\n30 C");
  // The s suffix keeps the whole length of the literal; as a plain C string it would stop at the
  // NUL after "35 ".
  dir.write("THEIRS.BAS", "10 A\t\x01\r\n20 B\r\n30 C\r\n35 \0N\r\n"s);
  MergeResult r = mergeFiles(dir);
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.err, "");
  EXPECT_EQ(dir.read("OUT.BAS"), "10 A\t\x01\n20 \xff\n30 C\n35 \0N\n"s);
}

// BASE and THEIRS are in LF throughout, so a CR in the output can come only from OURS or from the
// default. The inserted 15 N shows that a line from THEIRS takes on the output's line end too. In
// the case without a line end OURS is just "10 A", so 20 B counts as deleted and is missing from
// the result.
TEST(ThreeWayMerge, LineEnds) {
  struct {
    const char* id;
    std::string ours;
    std::vector<std::string> eol;
    std::string output;
  } cases[] = {
      {"CR LF from OURS", "10 A\r\n20 B\n", {}, "10 A\r\n15 N\r\n20 B\r\n"},
      {"LF from OURS", "10 A\n20 B\r\n", {}, "10 A\n15 N\n20 B\n"},
      {"lone CR from OURS", "10 A\r20 B\r", {}, "10 A\r15 N\r20 B\r"},
      {"no line end in OURS: CR LF", "10 A", {}, "10 A\r\n15 N\r\n"},
      {"--eol=lf over OURS", "10 A\r\n20 B\r\n", {"--eol=lf"}, "10 A\n15 N\n20 B\n"},
      {"--eol=crlf over OURS", "10 A\n20 B\n", {"--eol=crlf"}, "10 A\r\n15 N\r\n20 B\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    dir.write("BASE", "10 A\n20 B\n");
    dir.write("OURS", c.ours);
    dir.write("THEIRS", "10 A\n15 N\n20 B\n");
    std::vector<std::string> args = {"--merge3", "BASE", "OURS", "THEIRS", "-o", "OUT"};
    // The option goes after the operands, so this also needs options to be accepted there.
    args.insert(args.end(), c.eol.begin(), c.eol.end());
    testutil::RunResult r = testutil::runTesk(args, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read("OUT"), c.output);
  }
}

// -i replaces OURS (the second name) with the result, conflicts and all,
// as a git merge driver must; a suffix keeps the old OURS beside it.
TEST(ThreeWayMerge, InPlaceReplacesOurs) {
  TempDir dir;
  dir.write("base", "10 A\n20 B\n30 C\n");
  dir.write("theirs", "10 A\n20 B\n25 N\n30 Y\n");
  dir.write("ours", "10 X\n20 B\n30 C\n");
  // There is no -o, and standard output must still be empty: the result goes into OURS only.
  testutil::RunResult r = testutil::runTesk({"--merge3", "-i", "base", "ours", "theirs"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("ours"), "10 X\n20 B\n25 N\n30 Y\n");

  // OURS is written anew, as the first run replaced it. Its 30 Z now meets THEIRS's 30 Y, while 25
  // N, a logical line of its own, merges outside the conflict.
  dir.write("ours", "10 A\n20 B\n30 Z\n");
  r = testutil::runTesk(
      {"--merge3", "-i.orig", "-L", "ours", "-L", "base", "-L", "theirs", "base", "ours", "theirs"},
      dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tesk: 1 conflict\n");
  EXPECT_EQ(dir.read("ours"),
            "10 A\n20 B\n25 N\n<<<<<<< ours\n30 Z\n=======\n30 Y\n>>>>>>> theirs\n");
  // The backup holds OURS as it was before this run, without markers, and the other two inputs are
  // untouched. No temporary file may remain, even after a merge that ends with status 1.
  EXPECT_EQ(dir.read("ours.orig"), "10 A\n20 B\n30 Z\n");
  EXPECT_EQ(dir.read("base"), "10 A\n20 B\n30 C\n");
  EXPECT_EQ(dir.read("theirs"), "10 A\n20 B\n25 N\n30 Y\n");
  EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);

  // Without -i the output may not be OURS.
  r = testutil::runTesk({"--merge3", "base", "ours", "theirs", "-o", "ours"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(dir.read("ours"),
            "10 A\n20 B\n25 N\n<<<<<<< ours\n30 Z\n=======\n30 Y\n>>>>>>> theirs\n");
}

// Names as given, "-" for standard input and output, and each kind of
// trouble: status 2 with its message, and no output file.
TEST(ThreeWayMerge, NamesStandardStreamsAndTrouble) {
  // In the first two runs "-" stands for OURS and then for THEIRS; without -o the result goes to
  // standard output. The name with a blank in it must pass as one argument.
  TempDir dir;
  dir.write("base.bas", "10 A\n20 B\n");
  dir.write("our version.bas", "10 X\n20 B\n");
  dir.write("theirs.bas", "10 A\n20 Y\n");
  testutil::RunResult r =
      testutil::runTesk({"--merge3", "base.bas", "-", "theirs.bas"}, dir.path, "10 X\n20 B\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "10 X\n20 Y\n");
  r = testutil::runTesk({"--merge3", dir.file("base.bas"), "our version.bas", "-"}, dir.path,
                        "10 A\n20 Y\n");
  EXPECT_EQ(r.out, "10 X\n20 Y\n");

  // Messages are compared whole. Those about a file name it and end with a number in parentheses;
  // those about the command line end with the hint to --help. Naming OURS as the output gets a
  // longer message than naming THEIRS, since -i offers a way to replace OURS.
  struct {
    const char* id;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"a missing input",
       {"--merge3", "base.bas", "gone.bas", "theirs.bas", "-o", "OUT"},
       "tesk: gone.bas: No such file or directory (53)\n"},
      {"the output names OURS",
       {"--merge3", "base.bas", "our version.bas", "theirs.bas", "-o", "our version.bas"},
       "tesk: our version.bas: Is an input of this job (only -i may replace OURS) (55)\n"},
      {"-i with OURS from standard input",
       {"--merge3", "-i", "base.bas", "-", "theirs.bas"},
       "tesk: --in-place needs an OURS file, not standard input\n" + std::string(kTryHelp)},
      {"the output names THEIRS",
       {"--merge3", "base.bas", "our version.bas", "theirs.bas", "-o", "theirs.bas"},
       "tesk: theirs.bas: Is an input of this job (55)\n"},
      {"two inputs from standard input",
       {"--merge3", "-", "-", "theirs.bas"},
       "tesk: standard input ('-') can be named only once\n" + std::string(kTryHelp)},
      {"two operands",
       {"--merge3", "base.bas", "theirs.bas"},
       "tesk: --merge3 needs BASE OURS THEIRS (2 given)\n" + std::string(kTryHelp)},
      {"a fourth -L",
       {"--merge3", "-L", "a", "-L", "b", "-L", "c", "-L", "d", "x", "y", "z"},
       "tesk: -L can be given at most three times (OURS, BASE, THEIRS)\n" + std::string(kTryHelp)},
      {"--diff3 with another job",
       {"--apply", "--diff3", "base.bas", "theirs.bas"},
       "tesk: --diff3 does not go with --apply\n" + std::string(kTryHelp)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    r = testutil::runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(dir.exists("OUT"));
  }
  // One of the cases named this file as its output, so its old content shows that the refused job
  // did not write to it.
  EXPECT_EQ(dir.read("theirs.bas"), "10 A\n20 Y\n");
}

}  // namespace
