// Job L in batch runs of the built binary.
#include "linemerge/line_number_merge.h"

#include <gtest/gtest.h>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/screen.h"
#include "linemerge/lm_helpers.h"
#include "meta/metacommands.h"
#include "textio/channels.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"

using lmtest::Config;
using lmtest::Lines;

namespace {

const Lines kSource = {"10 A", "20 B", "C", "30 D"};

// One run of the job: source and merge lines in, output lines and warnings out. The configuration
// comes last with a default, so a case names it only when it departs from the usual settings.
struct MergeCase {
  const char* id;
  Lines source;
  Lines merge;
  Lines expected;
  Lines warnings;  // message and line, pair after pair
  Config config = {};
};

// Runs each case in a directory of its own, so no file left by one case can reach the next. Status
// 0 is expected even where warnings are, and an empty warnings list requires that none was given.
// The checks do not stop the loop, so one run shows every failing case under its id.
void checkCases(const std::vector<MergeCase>& cases) {
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::TempDir dir;
    lmtest::JobResult r = lmtest::mergeLines(dir, c.source, c.merge, c.config);
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.output, testutil::crlf(c.expected));
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

// A number alone deletes its logical line; a number with text replaces the line or is inserted in
// order. For a deletion that finds nothing, the warning is paired with the source line reached: 25
// stops at "30 D", 40 runs past the end and still names "30 D", and an empty source gives an empty
// string. A merge number that does not ascend is warned of but kept as text behind the line before
// it: after "30 P", "20 Q" follows it in the output and the source's "20 B" and "C" stay.
TEST(LineNumberMerge, FourLineSource) {
  checkCases({
      {"replace", kSource, {"20 X"}, {"10 A", "20 X", "30 D"}, {}},
      {"delete", kSource, {"20"}, {"10 A", "30 D"}, {}},
      {"delete with blanks around", kSource, {"  20  "}, {"10 A", "30 D"}, {}},
      {"insert", kSource, {"15 Y"}, {"10 A", "15 Y", "20 B", "C", "30 D"}, {}},
      {"missing lone number",
       kSource,
       {"25"},
       kSource,
       {"Line number to be deleted not found.", "30 D"}},
      {"missing lone number past the end",
       kSource,
       {"40"},
       kSource,
       {"Line number to be deleted not found.", "30 D"}},
      {"append", kSource, {"40 Z"}, {"10 A", "20 B", "C", "30 D", "40 Z"}, {}},
      {"descending merge numbers",
       kSource,
       {"30 P", "20 Q"},
       {"10 A", "20 B", "C", "30 P", "20 Q"},
       {"Merge line# 20 occurs after line# 30", "20 Q"}},
      {"duplicate merge numbers",
       kSource,
       {"20 Q", "20 R"},
       {"10 A", "20 Q", "20 R", "30 D"},
       {"Merge line# 20 occurs after line# 20", "20 R"}},
      {"lone number then unnumbered lines",
       kSource,
       {"20", "E", "F"},
       {"10 A", "E", "F", "30 D"},
       {}},
      {"every kind at once",
       kSource,
       {"5 S", "10", "20 X", "X2", "25 Y", "30", "40 Z"},
       {"5 S", "20 X", "X2", "25 Y", "40 Z"},
       {}},
      {"empty merge", kSource, {}, kSource, {}},
      {"documentation lines only, comments not kept", kSource, {"* note", "* more"}, kSource, {}},
      {"empty source",
       {},
       {"10 A", "20", "30 B"},
       {"10 A", "30 B"},
       {"Line number to be deleted not found.", ""}},
      {"both empty", {}, {}, {}, {}},
  });
}

TEST(LineNumberMerge, UnnumberedLinesAtTheTop) {
  const Lines source = {"REM S", "10 A", "20 B"};
  checkCases({
      {"both files: the merge's replace the source's",
       source,
       {"REM M", "REM M2", "20 X"},
       {"REM M", "REM M2", "10 A", "20 X"},
       {}},
      {"merge only: ahead of the first source line",
       kSource,
       {"REM M"},
       {"REM M", "10 A", "20 B", "C", "30 D"},
       {}},
      {"source only: copied", source, {"20 X"}, {"REM S", "10 A", "20 X"}, {}},
      {"blank lines at the top of the merge count", source, {"", "20 X"}, {"", "10 A", "20 X"}, {}},
      // The only way to delete them: a 0 alone at the top. The reader still
      // notes that 0 does not ascend from the starting number 0.
      {"a lone 0 at the top deletes them",
       source,
       {"0", "20 X"},
       {"10 A", "20 X"},
       {"Merge line# 0 occurs after line# 0", "0"}},
      {"a lone 0 when the source has none",
       kSource,
       {"0"},
       kSource,
       {"Merge line# 0 occurs after line# 0", "0", "Line number to be deleted not found.", "10 A"}},
      {"0 with text is text of logical line 0",
       source,
       {"0 X"},
       {"0 X", "10 A", "20 B"},
       {"Merge line# 0 occurs after line# 0", "0 X"}},
      // Only at the top: a 0 alone that descends from an earlier number
      // is a merge line like any other, kept with its warning.
      {"a lone 0 after a number is kept",
       source,
       {"5 X", "0", "15 Y"},
       {"REM S", "5 X", "0", "10 A", "15 Y", "20 B"},
       {"Merge line# 0 occurs after line# 5", "0"}},
  });
}

// Documentation lines become remarks without a number of their own.
TEST(LineNumberMerge, PreservedCommentsAheadOfTheFirstNumberFormLogicalLineZero) {
  Config keep;
  keep.preserveComments = "Y";
  const Lines merge = {"* one", "* two", "20 X", "* three"};
  checkCases({
      {"ahead of a numbered source",
       kSource,
       merge,
       {"'<*> one", "'<*> two", "10 A", "20 X", "'<*> three", "30 D"},
       {},
       keep},
      {"in place of unnumbered source lines",
       {"REM S", "10 A", "20 B"},
       merge,
       {"'<*> one", "'<*> two", "10 A", "20 X", "'<*> three"},
       {},
       keep},
      {"the marker line is dropped",
       kSource,
       {"* ------[ first line different ]------", "20 X"},
       {"10 A", "20 X", "30 D"},
       {},
       keep},
  });
}

// A logical line longer than the configured maximum must still come out complete, in order and
// without a warning. With a maximum of 2, "20 X", "X2", "X3" is one line over, and the case with
// L1 to L7 has 8 lines, so more than one further pass is needed. The old "20 B" and "C" must go
// only once, and "30 D" must still follow.
TEST(LineNumberMerge, LogicalLineOverCapacityMovesInPasses) {
  Config two;
  two.maxPhysicalLines = "2";
  Config below;
  below.maxPhysicalLines = "0";  // raised to 1
  checkCases({
      {"replacement of capacity + 1 lines",
       kSource,
       {"20 X", "X2", "X3"},
       {"10 A", "20 X", "X2", "X3", "30 D"},
       {},
       two},
      {"insertion of capacity + 1 lines",
       kSource,
       {"15 Y", "Y2", "Y3"},
       {"10 A", "15 Y", "Y2", "Y3", "20 B", "C", "30 D"},
       {},
       two},
      {"far over capacity",
       kSource,
       {"20 X", "L1", "L2", "L3", "L4", "L5", "L6", "L7"},
       {"10 A", "20 X", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "30 D"},
       {},
       two},
      {"lone number then capacity + 1 lines",
       kSource,
       {"20", "E", "F", "G"},
       {"10 A", "E", "F", "G", "30 D"},
       {},
       two},
      {"capacity below 1 works as 1",
       kSource,
       {"20 X", "X2", "X3", "40 Z"},
       {"10 A", "20 X", "X2", "X3", "30 D", "40 Z"},
       {},
       below},
  });
}

// A number may have a fraction when a colon follows: "1.5:" alone deletes "1.5: A", and "0.1: Y"
// sorts ahead of 10. A number too large to count joins the logical line before it and shares its
// fate: replacing 10 also removes "123456789012 B", while "99999999 D" stays because it belongs to
// 20.
TEST(LineNumberMerge, NumbersOutsideTheUsualForms) {
  checkCases({
      {"numeric labels", {"1.5: A", "2: B", "3 C"}, {"1.5:", "2: X"}, {"2: X", "3 C"}, {}},
      {"0.1: is a number", kSource, {"0.1: Y"}, {"0.1: Y", "10 A", "20 B", "C", "30 D"}, {}},
      {"1E300 is text", kSource, {"20 X", "1E300"}, {"10 A", "20 X", "1E300", "30 D"}, {}},
      // Numbers at or above 99999999 are text of the logical line before.
      {"1E300: in the merge",
       kSource,
       {"20 X", "1E300: Y"},
       {"10 A", "20 X", "1E300: Y", "30 D"},
       {}},
      {"99999999 alone in the merge is no deletion",
       kSource,
       {"30 P", "99999999"},
       {"10 A", "20 B", "C", "30 P", "99999999"},
       {}},
      {"huge numbers in the source",
       {"10 A", "123456789012 B", "20 C", "99999999 D"},
       {"10 X"},
       {"10 X", "20 C", "99999999 D"},
       {}},
      // Unnumbered, so logical line 0, ahead of every numbered line.
      {"huge number as the first source line",
       {"99999999 A", "10 B"},
       {"5 X"},
       {"99999999 A", "5 X", "10 B"},
       {}},
  });
}

// The names are given without extensions, and the files used are SRC.BAS, MRG.MRG and NEW.BAS. The
// counts are of physical lines: SOURCE 4 includes "C", and CHANGES 4 includes the "* header" line
// that never reaches the output. WARNING holds its two heading lines even when there is nothing to
// warn of.
TEST(LineNumberMerge, ByteForByteOnCrLfFiles) {
  testutil::TempDir dir;
  dir.write("SRC.BAS", "10 A\r\n20 B\r\nC\r\n30 D\r\n");
  dir.write("MRG.MRG", "* header\r\n15 Y\r\n20\r\n30 P\r\n");
  auto r = testutil::runTesk({"/B/L", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("NEW.BAS"), "10 A\r\n15 Y\r\n30 P\r\n");
  EXPECT_EQ(dir.read("WARNING"),
            "--[WARNINGS FOR FUNCTION L]--\r\n--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--\r\n");
  EXPECT_EQ(r.out, "   SOURCE: 4          CHANGES: 4         NEW: 3            WARNINGS:\n");
}

// Comments go from lines copied from the source as well as from merge lines. The blanks ahead of a
// trailing comment go with it, and a line that is only a comment, such as "REM top", leaves no
// empty line behind.
TEST(LineNumberMerge, RemoveCommentsAppliesToEveryLineWritten) {
  testutil::TempDir dir;
  dir.write("SRC.BAS", testutil::crlf({"REM top", "10 A ' note", "20 B"}));
  dir.write("MRG.MRG", testutil::crlf({"20 X ' gone", "' dropped", "30 Y"}));
  auto r = testutil::runTesk({"/B/L/RC", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("NEW.BAS"), testutil::crlf({"10 A", "20 X", "30 Y"}));
}

// The label at row 13 and the column the metacommands are shown from.
TEST(LineNumberMerge, DrawsTheMetacommandLabel) {
  // The job is called in this process, since screen cells, channels and the metacommand column
  // cannot be seen from a run of the binary.
  testutil::TempDir dir;
  dir.write("SRC.BAS", testutil::crlf(kSource));
  dir.write("MRG.MRG", testutil::crlf({"20 X"}));
  testutil::freshState(dir.path);
  run.batchMode = true;
  run.sourceFileName = "SRC.BAS";
  run.changesFileName = "MRG.MRG";
  run.outputFileName = "NEW.BAS";
  // The job is entered directly here, so the test opens the warnings channel itself and stops if
  // that fails.
  ASSERT_EQ(openOutput(kWarningsChannel, "WARNING"), 0);
  // Starts from 0 so that the 23 checked below can only have been set by the job.
  meta.displayColumn = 0;
  runLineNumberMerge();
  // The row text counts from 0 and the cells from 1: offset 4 is column 5, and 18 characters end
  // at column 22. The metacommand itself therefore starts at column 23.
  EXPECT_EQ(screenRowText(13).substr(4, 18), "LAST Metacommand: ");
  EXPECT_EQ(screenCell(13, 5).attr, 7);
  EXPECT_EQ(screenCell(13, 22).attr, 7);
  EXPECT_EQ(meta.displayColumn, 23);
  EXPECT_EQ(printAttribute(), 0x70);
  EXPECT_FALSE(channelOpen(kSourceChannel));
  EXPECT_FALSE(channelOpen(kMergeChannel));
  // Must come before the read below, so that NEW.BAS is compared in its finished state.
  flushOutput();
  closeAllChannels();
  EXPECT_EQ(dir.read("NEW.BAS"), testutil::crlf({"10 A", "20 X", "30 D"}));
}

}  // namespace
