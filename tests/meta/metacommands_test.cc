// Metacommands as the merge reader meets them: SET, INCLUDE, IF ... THEN,
// blocks, the warnings, and what becomes of documentation lines.
#include "meta/metacommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/screen.h"
#include "test_util.h"
#include "textio/channels.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"

namespace {

using testutil::crlf;
using testutil::splitLines;
using testutil::TempDir;
using Lines = std::vector<std::string>;
using Files = std::map<std::string, Lines>;

// Only file contents are collected here. Tests read the metavariables and the open-block flag from
// the global meta after the pass.
struct MergeRead {
  Lines delivered;  // mergeText after every read that delivered a line
  Lines warnings;   // the warnings file
  Lines output;     // what went to channel 3 (remarks written by preserveComment)
};

// Opens the warnings file, an output file and M.MRG, the way a job finds its
// channels, without resetting any state of the run.
void openMergeChannels() {
  // The warnings of an earlier read lack the header a job writes first, so
  // that file is no log and would be refused: start the log anew.
  std::remove("WARNING");
  // A failed ASSERT_EQ leaves only this function, so the calling test still goes on to readToEnd.
  ASSERT_EQ(openOutput(kWarningsChannel, "WARNING"), 0);
  ASSERT_EQ(openOutput(kOutputChannel, "OUT"), 0);
  ASSERT_EQ(openInput(kMergeChannel, "M.MRG"), 0);
  startLineReaders(jobReaderSettings());
  // Zeroed for each read, so that a test can count just the output lines this read causes.
  writer.newLineCount = 0;
}

// Reads M.MRG to its end through the merge reader.
MergeRead readToEnd(const TempDir& dir) {
  MergeRead result;
  // The guard bounds the loop: a reader that never reports the end gives a wrong result instead of
  // a hanging test.
  for (int guard = 0; guard < 10000; ++guard) {
    readMergeLineWithMetacommands(readers.merge);
    // Tested before the push, so whatever text stands in the reader at the end is not taken for a
    // delivered line.
    if (readers.merge.lineNo == kEndLineNumber) break;
    result.delivered.push_back(readers.merge.text);
  }
  // Output is flushed and the channels closed before the files are read back, or lines could still
  // be missing from them.
  flushOutput();
  closeChannel(kOutputChannel);
  closeChannel(kWarningsChannel);
  closeChannel(kMergeChannel);
  result.warnings = splitLines(dir.read("WARNING"));
  result.output = splitLines(dir.read("OUT"));
  return result;
}

// A fresh run that reads the merge file lines (plus other files) once.
MergeRead readMerge(const TempDir& dir, const Lines& merge, bool preserve = false,
                    const Files& others = {}) {
  dir.write("M.MRG", crlf(merge));
  for (const auto& [name, lines] : others) dir.write(name, crlf(lines));
  // freshState also changes into the directory, which lets openMergeChannels use bare file names.
  // preserveComments is set after the resets so that they cannot undo it.
  testutil::freshState(dir.path);
  resetMetaState();
  settings.preserveComments = preserve;
  openMergeChannels();
  return readToEnd(dir);
}

// Gives "<unset>" for a name not in the table, so a test can tell a SET that never ran from one
// that did.
std::string valueOf(const std::string& name) {
  for (const auto& [n, v] : meta.metavariables) {
    if (n == name) return v;
  }
  return "<unset>";
}

// Each warning takes two entries in warnings: the message, then the offending line in upper case.
struct Case {
  const char* id;
  Lines merge;
  Lines delivered;
  Lines warnings;
};

// Every case gets its own directory and fresh state, so order does not matter. The EXPECT checks
// let later cases run after a failure, and the trace names the one that failed.
void runCases(const std::vector<Case>& cases, bool preserve = false, const Files& others = {}) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    MergeRead r = readMerge(dir, c.merge, preserve, others);
    EXPECT_EQ(r.delivered, c.delivered);
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

// In the first case "*$SET" is no command, so X stays undefined. The IF is then warned and opens
// no block, which is why A is delivered and the END has nothing to close. In "X=1" the three parts
// form one word, so no separate = is found.
TEST(Metacommands, SetForms) {
  runCases({
      {"prefix without a blank is a plain documentation line",
       {"*$SET X = 1", "*$ IF X = 1 THEN BLOCK", "A", "*$ END"},
       {"A"},
       {"IF has undefined metavariable <X>", "*$ IF X = 1 THEN BLOCK", "END IF with no IF BLOCK",
        "*$ END"}},
      {"case is folded, also in the value tested",
       {"*$ set debug = yes", "*$ if Debug = yes then block", "ON", "*$ else", "OFF", "*$ end if"},
       {"ON"},
       {}},
      {"no blanks around =",
       {"*$ SET X=1"},
       {},
       {"SET without '=' or missing value", "*$ SET X=1"}},
      {"missing value is warned with the upper-cased line",
       {"*$ set x ="},
       {},
       {"SET without '=' or missing value", "*$ SET X ="}},
      {"second word not =",
       {"*$ SET X TO 1"},
       {},
       {"SET without '=' or missing value", "*$ SET X TO 1"}},
  });
}

// The vectors are compared in order: setting A again must replace its value in place, not append a
// new entry. Words after the value are ignored, so B is just 2.
TEST(Metacommands, SetOverwritesInOrderOfFirstDefinition) {
  TempDir dir;
  MergeRead r = readMerge(dir, {"*$ SET A = 1", "*$ SET B = 2 EXTRA WORDS", "*$ SET A = 3"});
  EXPECT_TRUE(r.warnings.empty());
  using Entry = std::pair<std::string, std::string>;
  EXPECT_EQ(meta.metavariables, (std::vector<Entry>{{"A", "3"}, {"B", "2"}}));
}

// With 99 names in the table the SET of V100 is dropped without a warning of its own; only the IF
// that looks for V100 reports anything. A name already in the table, such as V99, can still be
// given a new value.
TEST(Metacommands, TableHoldsNinetyNineNames) {
  Lines merge;
  for (int i = 1; i <= 100; ++i)
    merge.push_back("*$ SET V" + std::to_string(i) + " = " + std::to_string(i));
  merge.push_back("*$ IF V100 = 100 THEN SET HIT = 1");
  merge.push_back("*$ SET V99 = NINE");
  TempDir dir;
  MergeRead r = readMerge(dir, merge);
  EXPECT_EQ(meta.metavariables.size(), 99u);
  EXPECT_EQ(valueOf("V99"), "NINE");
  EXPECT_EQ(r.warnings,
            (Lines{"IF has undefined metavariable <V100>", "*$ IF V100 = 100 THEN SET HIT = 1"}));
}

TEST(Metacommands, OneLineIf) {
  struct IfCase {
    const char* id;
    Lines merge;
    std::string c;  // value of C afterwards
    Lines warnings;
  };
  // The line holds a single ELSE, which serves both IFs. With A = 1 and B = 5 the outer IF is
  // true, the inner one false, and its ELSE sets C to 4. With A = 0 the outer IF looks for an ELSE
  // itself, finds the same one and also sets 4.
  const std::string nested = "*$ IF A = 1 THEN IF B = 2 THEN SET C = 3 ELSE SET C = 4";
  // In the two word-limit cases the prefix counts as a word: "*$" to "3" makes 10, nine W make 19,
  // and ELSE is the 20th. It is found, but the command after it is cut off, hence the warning. A
  // tenth W pushes ELSE out of sight, and the false IF ends silently.
  std::vector<IfCase> cases = {
      {"then branch", {"*$ SET A = 3", "*$ IF A = 3 THEN SET C = 4 ELSE SET C = 5"}, "4", {}},
      {"else branch", {"*$ SET A = 2", "*$ IF A = 3 THEN SET C = 4 ELSE SET C = 5"}, "5", {}},
      {"false without else", {"*$ SET A = 2", "*$ IF A = 3 THEN SET C = 4"}, "<unset>", {}},
      {"<> tests equality", {"*$ SET A = 3", "*$ IF A <> 3 THEN SET C = 4"}, "4", {}},
      {"<> false when different", {"*$ SET A = 2", "*$ IF A <> 3 THEN SET C = 4"}, "<unset>", {}},
      {"nested, both true", {"*$ SET A = 1", "*$ SET B = 2", nested}, "3", {}},
      {"nested, inner false", {"*$ SET A = 1", "*$ SET B = 5", nested}, "4", {}},
      // The outer ELSE search finds the inner ELSE.
      {"nested, outer false", {"*$ SET A = 0", "*$ SET B = 2", nested}, "4", {}},
      {"true with nothing after THEN",
       {"*$ SET A = 1", "*$ IF A = 1 THEN"},
       "<unset>",
       {"Unknown meta command", "*$ IF A = 1 THEN"}},
      {"false with nothing after THEN", {"*$ SET A = 2", "*$ IF A = 1 THEN"}, "<unset>", {}},
      {"without THEN",
       {"*$ SET A = 1", "*$ IF A = 1 SET C = 2"},
       "<unset>",
       {"IF without THEN", "*$ IF A = 1 SET C = 2"}},
      {"too few words", {"*$ IF A = 1"}, "<unset>", {"IF without THEN", "*$ IF A = 1"}},
      {"undefined name",
       {"*$ if zz = 1 then set c = 1"},
       "<unset>",
       {"IF has undefined metavariable <ZZ>", "*$ IF ZZ = 1 THEN SET C = 1"}},
      {"unknown command after ELSE",
       {"*$ SET A = 2", "*$ IF A = 1 THEN SET C = 1 ELSE FROB"},
       "<unset>",
       {"Unknown meta command", "*$ IF A = 1 THEN SET C = 1 ELSE FROB"}},
      {"unknown command word", {"*$ FROB X"}, "<unset>", {"Unknown meta command", "*$ FROB X"}},
      {"prefix alone", {"*$"}, "<unset>", {"Unknown meta command", "*$"}},
      // Only the first 20 words of a line count.
      {"ELSE as the 20th word has nothing after it",
       {"*$ SET A = 2", "*$ IF A = 1 THEN SET C = 3 W W W W W W W W W ELSE SET C = 4"},
       "<unset>",
       {"Unknown meta command", "*$ IF A = 1 THEN SET C = 3 W W W W W W W W W ELSE SET C = 4"}},
      {"ELSE as the 21st word is not seen",
       {"*$ SET A = 2", "*$ IF A = 1 THEN SET C = 3 W W W W W W W W W W ELSE SET C = 4"},
       "<unset>",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    MergeRead r = readMerge(dir, c.merge);
    EXPECT_EQ(valueOf("C"), c.c);
    EXPECT_EQ(r.warnings, c.warnings);
    // No one-line form may leave a block open, whether it was carried out, false or warned about.
    EXPECT_FALSE(meta.inBlock);
  }
}

// A false IF skips to the next ELSE, END or ENDBLOCK, and commands on the way are not carried out.
// A true one delivers lines up to ELSE and then skips to the end of the block. There is one
// open-block flag and no stack: in the last case the skip passes over the second IF, the first END
// closes the only block, and the second END is warned.
TEST(Metacommands, Blocks) {
  runCases({
      {"true block with ELSE",
       {"*$ SET A = 1", "*$ IF A = 1 THEN BLOCK", "T1", "T2", "*$ ELSE", "F1", "*$ END IF",
        "AFTER"},
       {"T1", "T2", "AFTER"},
       {}},
      {"false block with ELSE",
       {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "*$ SET SKIPPED = 1", "*$ ELSE", "F1",
        "*$ END IF", "AFTER"},
       {"F1", "AFTER"},
       {}},
      {"false block without ELSE",
       {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "*$ END IF", "AFTER"},
       {"AFTER"},
       {}},
      {"true block without ELSE",
       {"*$ SET A = 1", "*$ IF A = 1 THEN BLOCK", "T1", "*$ END IF", "AFTER"},
       {"T1", "AFTER"},
       {}},
      {"ENDBLOCK ends the skip and leaves the block open",
       {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "*$ ENDBLOCK", "MIDDLE", "*$ END", "*$ END",
        "AFTER"},
       {"MIDDLE", "AFTER"},
       {"END IF with no IF BLOCK", "*$ END"}},
      {"a false block as the last line skips nothing",
       {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK"},
       {},
       {}},
      {"a skip that runs off the end of the file",
       {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "last line"},
       {},
       {"BLOCK IF-THEN-ELSE with no END IF", "LAST LINE"}},
      {"undefined name opens no block",
       {"*$ IF Q = 1 THEN BLOCK", "T1", "*$ ELSE", "F1", "*$ END IF"},
       {"T1", "F1"},
       {"IF has undefined metavariable <Q>", "*$ IF Q = 1 THEN BLOCK", "ELSE not within BLOCK",
        "*$ ELSE", "END IF with no IF BLOCK", "*$ END IF"}},
      {"ELSE and END outside a block",
       {"*$ else", "X", "*$ end whatever"},
       {"X"},
       {"ELSE not within BLOCK", "*$ ELSE", "END IF with no IF BLOCK", "*$ END WHATEVER"}},
      {"a true one-line IF inside a block carries out nothing",
       {"*$ SET A = 1", "*$ SET B = 1", "*$ IF A = 1 THEN BLOCK", "IN1",
        "*$ IF B = 1 THEN SET C = 9", "IN2", "*$ ELSE", "ELSEPART", "*$ END", "AFTER"},
       {"IN1", "IN2", "AFTER"},
       {}},
      {"a false one-line IF inside a block skips to the next ELSE",
       {"*$ SET A = 1", "*$ SET B = 2", "*$ IF A = 1 THEN BLOCK", "IN1",
        "*$ IF B = 1 THEN SET C = 9", "IN2", "*$ ELSE", "ELSEPART", "*$ END", "AFTER"},
       {"IN1", "ELSEPART", "AFTER"},
       {}},
      {"blocks do not nest",
       {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "*$ IF A = 2 THEN BLOCK", "T1", "*$ END", "AFTER",
        "*$ END"},
       {"AFTER"},
       {"END IF with no IF BLOCK", "*$ END"}},
  });
}

// Each readMerge resets the state, so an open block seen here comes from that read alone. Only the
// last read has an END IF, and only there is the flag cleared.
TEST(Metacommands, BlockStateAfterSkips) {
  TempDir dir;
  readMerge(dir, {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "*$ ENDBLOCK"});
  EXPECT_TRUE(meta.inBlock) << "ENDBLOCK leaves the block open";
  readMerge(dir, {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK"});
  EXPECT_TRUE(meta.inBlock) << "a false block on the last line stays open";
  // "9 END" lacks the documentation prefix, so the word END in it does not stop the skip.
  readMerge(dir, {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "9 END"});
  EXPECT_TRUE(meta.inBlock) << "a skip that runs off the end leaves the block open";
  readMerge(dir, {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "*$ END IF"});
  EXPECT_FALSE(meta.inBlock);
}

// The second pass reopens the channels but resets nothing, so A = 1 and the open block carry over.
// Inside that block the true one-line IF does not run its SET. The END IF of the second file
// closes the block opened by the first, which is why it draws no warning.
TEST(Metacommands, StateLivesForTheWholeRun) {
  TempDir dir;
  readMerge(dir, {"*$ SET A = 1", "*$ IF A = 1 THEN BLOCK"});
  // A second merge of the same run: no fresh state.
  dir.write("M.MRG", crlf({"*$ IF A = 1 THEN SET SEEN = YES", "X", "*$ END IF"}));
  openMergeChannels();
  MergeRead r = readToEnd(dir);
  EXPECT_EQ(valueOf("SEEN"), "<unset>") << "the open block makes the true IF do nothing";
  EXPECT_EQ(r.delivered, Lines{"X"});
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_FALSE(meta.inBlock);
}

// The command line is upper-cased while the file on disk is parts.mrg, so the name must be matched
// without regard to case. In the INNER.MRG case the false IF skips I1 and I2, and the end of the
// include file stops the skip with a warning. M1 is therefore delivered, and the later END IF
// still finds the block open.
TEST(Metacommands, Include) {
  runCases(
      {
          {"present: read in place of the line, found whatever its case",
           {"M1", "*$ include parts.mrg", "M2"},
           {"M1", "P1", "P2", "M2"},
           {}},
          {"missing",
           {"M1", "*$ INCLUDE NOPE.MRG", "M2"},
           {"M1", "M2"},
           {"Include file <NOPE.MRG> missing", "*$ INCLUDE NOPE.MRG"}},
          {"no file",
           {"*$ INCLUDE", "M1"},
           {"M1"},
           {"INCLUDE with no file specified", "*$ INCLUDE"}},
          {"after THEN",
           {"*$ SET A = 1", "*$ IF A = 1 THEN INCLUDE PARTS.MRG", "M1"},
           {"P1", "P2", "M1"},
           {}},
          {"as the last line", {"M1", "*$ INCLUDE PARTS.MRG"}, {"M1", "P1", "P2"}, {}},
          {"a skip inside the include file ends there; the block stays open",
           {"*$ SET A = 2", "*$ INCLUDE INNER.MRG", "M1", "*$ END IF", "M2"},
           {"M1", "M2"},
           {"BLOCK IF-THEN-ELSE with no END IF", "I2"}},
      },
      false, {{"parts.mrg", {"P1", "P2"}}, {"INNER.MRG", {"*$ IF A = 1 THEN BLOCK", "I1", "I2"}}});
}

TEST(Metacommands, IncludeOfADirectoryIsMissing) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("PARTS")));
  MergeRead r = readMerge(dir, {"*$ INCLUDE PARTS", "M1"});
  EXPECT_EQ(r.delivered, Lines{"M1"});
  EXPECT_EQ(r.warnings, (Lines{"Include file <PARTS> missing", "*$ INCLUDE PARTS"}));
  // After a refused include the reader must still be on the merge file's own channel, or M1 would
  // not be read.
  EXPECT_EQ(readers.merge.channel, kMergeChannel);
}

TEST(Metacommands, MergeCountCoversBothFiles) {
  TempDir dir;
  MergeRead r =
      readMerge(dir, {"M1", "*$ INCLUDE PARTS.MRG", "M2"}, false, {{"PARTS.MRG", {"P1", "P2"}}});
  EXPECT_EQ(r.delivered, (Lines{"M1", "P1", "P2", "M2"}));
  // Three lines of M.MRG and two of PARTS.MRG make 5. The INCLUDE line counts although it is not
  // delivered.
  EXPECT_EQ(readers.merge.linesRead, 5);
  EXPECT_EQ(screenRowText(24).substr(30, 3), " 5 ");
}

// Include files do not nest: an INCLUDE read from an include file is warned
// and passed over, and the include file goes on.
TEST(Metacommands, IncludeWithinIncludeIsIgnored) {
  // O1 must never appear, since OTHER.MRG is named only inside an include file. When M.MRG
  // includes itself, the included copy gives M1 and M2 between the outer M1 and M2, and its own
  // INCLUDE is passed over; following it would never end.
  runCases(
      {
          {"another file",
           {"M1", "*$ INCLUDE PARTS.MRG", "M2"},
           {"M1", "P1", "P2", "M2"},
           {"INCLUDE within include file ignored", "*$ INCLUDE OTHER.MRG"}},
          {"an include file that names itself",
           {"M1", "*$ INCLUDE SELF.MRG", "M2"},
           {"M1", "S1", "S2", "M2"},
           {"INCLUDE within include file ignored", "*$ INCLUDE SELF.MRG"}},
          {"a merge file that includes itself",
           {"M1", "*$ INCLUDE M.MRG", "M2"},
           {"M1", "M1", "M2", "M2"},
           {"INCLUDE within include file ignored", "*$ INCLUDE M.MRG"}},
      },
      false,
      {{"PARTS.MRG", {"P1", "*$ INCLUDE OTHER.MRG", "P2"}},
       {"OTHER.MRG", {"O1"}},
       {"SELF.MRG", {"S1", "*$ INCLUDE SELF.MRG", "S2"}}});
}

TEST(Metacommands, PreserveComments) {
  runCases(
      {
          {"off: documentation lines are dropped",
           {"* New routine", "*$ SET A = 1", "X"},
           {"X"},
           {}},
      },
      false);
  // The documentation character becomes '<*> and the blanks before it stay. Lines taken as
  // metacommands come out in upper case, while "*$SET raw" is a plain documentation line and keeps
  // its case. In the skip case the false IF and T1 leave nothing, and the next line handed on is
  // the ELSE that ended the skip.
  runCases(
      {
          {"on: documentation lines become marked remarks",
           {"* New routine", "   *note", "*$ set a = 1", "*$SET raw", "X"},
           {"'<*> New routine", "   '<*>note", "'<*>$ SET A = 1", "'<*>$SET raw", "X"},
           {}},
          {"the compare marker line is dropped",
           {"* ------[ first line different ]------", "*-[ first", "X"},
           {"X"},
           {}},
          {"a present include leaves no remark, a missing one does",
           {"*$ INCLUDE PARTS.MRG", "*$ INCLUDE NOPE.MRG"},
           {"P1", "'<*>$ INCLUDE NOPE.MRG"},
           {"Include file <NOPE.MRG> missing", "*$ INCLUDE NOPE.MRG"}},
          {"a skip hands on the line that ended it",
           {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "*$ else", "F1", "*$ END"},
           {"'<*>$ SET A = 2", "'<*>$ ELSE", "F1", "'<*>$ END"},
           {}},
          {"the last line of a skip that runs off the end is dropped",
           {"*$ SET A = 2", "*$ IF A = 1 THEN BLOCK", "T1", "* last"},
           {"'<*>$ SET A = 2"},
           {"BLOCK IF-THEN-ELSE with no END IF", "* LAST"}},
      },
      true, {{"PARTS.MRG", {"P1"}}});
}

// The first line ends in a continuation mark, so a remark delivered next would come between it and
// B. The remark goes to the output file at once instead, and it alone accounts for the count of 1.
TEST(Metacommands, RemarkAfterContinuedLineGoesStraightToOutput) {
  TempDir dir;
  MergeRead r = readMerge(dir, {"10 PRINT A; _", "* note", "B"}, true);
  EXPECT_EQ(r.delivered, (Lines{"10 PRINT A; _", "B"}));
  EXPECT_EQ(r.output, Lines{"'<*> note"});
  EXPECT_EQ(writer.newLineCount, 1);
}

// With # as the documentation character, "*$ SET B = 1" is ordinary text: it is delivered
// unchanged and B stays unset. The setting has to go between the reset and the opening of the
// channels, so readMerge cannot be used here.
TEST(Metacommands, OtherDocumentationCharacter) {
  TempDir dir;
  dir.write("M.MRG", crlf({"#$ SET A = 1", "#$ IF A = 1 THEN BLOCK", "T", "#$ END", "*$ SET B = 1",
                           "# doc"}));
  testutil::freshState(dir.path);
  resetMetaState();
  settings.docChar = "#";
  settings.preserveComments = true;
  refreshDerivedStrings();
  openMergeChannels();
  MergeRead r = readToEnd(dir);
  EXPECT_EQ(r.delivered, (Lines{"'<#>$ SET A = 1", "'<#>$ IF A = 1 THEN BLOCK", "T", "'<#>$ END",
                                "*$ SET B = 1", "'<#> doc"}));
  EXPECT_EQ(valueOf("B"), "<unset>");
}

// Skipped lines are upper-cased before they are tested, so a letter as the
// documentation character or an end-block phrase typed in lower case must
// still end a skip.
TEST(Metacommands, SkipEndsWithLowerCaseSettings) {
  // The first false IF skips T1 and stops at "endblk", which leaves the block open, so MIDDLE is
  // delivered. The second skips T2 and stops at "end if", which closes the block. If either ending
  // were missed, MIDDLE or AFTER would be lost.
  TempDir dir;
  dir.write("M.MRG", crlf({"d$ set a = 2", "d$ if a = 1 then block", "T1", "d$ endblk", "MIDDLE",
                           "d$ if a = 1 then block", "T2", "d$ end if", "AFTER"}));
  testutil::freshState(dir.path);
  resetMetaState();
  settings.docChar = "d";
  settings.endBlockPhrase = "EndBlk";
  refreshDerivedStrings();
  openMergeChannels();
  MergeRead r = readToEnd(dir);
  EXPECT_EQ(r.delivered, (Lines{"MIDDLE", "AFTER"}));
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_FALSE(meta.inBlock);
}

TEST(Metacommands, ShownOnRowThirteen) {
  TempDir dir;
  testutil::freshState(dir.path);
  resetMetaState();
  videoWrite(std::string(80, 'x'), 13, 1);
  meta.displayColumn = 23;
  showMetacommand("SET A = 1");
  // Columns count from 1. The text starts at column 23 and is padded with blanks through column
  // 78: 22 + 9 + 47 + 2 = 80. The last two columns keep their x.
  EXPECT_EQ(screenRowText(13),
            std::string(22, 'x') + "SET A = 1" + std::string(79 - 23 - 9, ' ') + "xx");
  EXPECT_EQ(screenCell(13, 23).attr, 7) << "videoWrite keeps the colours";

  // The IF is shown from its "IF", at most 50 characters.
  dir.write("M.MRG",
            crlf({"*$ SET LONGNAME = 1",
                  "*$   if longname = 2 then set another_long_name = a_rather_long_value"}));
  // No reset comes before this read, so the display column and the x in row 13 are still those set
  // above.
  openMergeChannels();
  readToEnd(dir);
  std::string shown = "IF LONGNAME = 2 THEN SET ANOTHER_LONG_NAME = A_RAT";
  ASSERT_EQ(shown.size(), 50u);
  EXPECT_EQ(screenRowText(13).substr(22), shown + std::string(79 - 23 - 50, ' ') + "xx");
  resetMetaState();
  meta.displayColumn = 23;
  // From column 23 the row has 58 cells left: 8 for "INCLUDE " and 50 for N. The text is cut
  // there, so a long one does overwrite the last two columns but does not wrap.
  showMetacommand("INCLUDE " + std::string(100, 'N'));
  EXPECT_EQ(screenRowText(13).substr(22), "INCLUDE " + std::string(50, 'N'));
  EXPECT_EQ(screenRowText(14).find('N'), std::string::npos) << "kept to row 13";
}

// The ELSE of a block follows the last condition tested, here the one-line
// IF inside the block: the IF is false, so the lines after ELSE are merged.
TEST(MetacommandsBinary, ElseFollowsTheLastConditionTested) {
  // A = 1 opens the block and 15 X is merged. The inner IF is false and skips to ENDBLOCK, which
  // leaves the block open. ELSE then goes by that false condition, not by the true one that opened
  // the block, so 25 Y is merged as well.
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A", "20 B", "30 C"}));
  dir.write("MRG.MRG",
            crlf({"*$ SET A = 1", "*$ IF A = 1 THEN BLOCK", "15 X", "*$ IF A = 2 THEN SET B = 1",
                  "*$ ENDBLOCK", "*$ ELSE", "25 Y", "*$ END IF"}));
  auto r = testutil::runTesk({"/B/L", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(splitLines(dir.read("NEW.BAS")), (Lines{"10 A", "15 X", "20 B", "25 Y", "30 C"}));
}

}  // namespace

namespace {

// A batch line-number merge on the fixtures of tests/fixtures/meta: a block,
// an include whose file names itself, a missing include; without and with
// preserveComments (PRESERVE.CFG differs from the defaults in its last line).
TEST(MetacommandsBinary, LineNumberMergeCarriesThemOut) {
  // Hides the Case of the tests above within this test; here a case is a command line and the
  // fixture its output must equal.
  struct Case {
    const char* id;
    std::vector<std::string> args;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"comments dropped", {"/B/L", "SRC", "MRG", "NEW"}, "expected-plain.bas"},
      {"comments preserved",
       {"/B/L", "SRC", "MRG", "NEW", "WARNING", "PRESERVE.CFG"},
       "expected-preserved.bas"},
  };
  const std::string fixtures = testutil::testDir() + "/fixtures/meta/";
  auto fixture = [&](const std::string& name) { return testutil::readFile(fixtures + name); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    for (const char* name : {"SRC.BAS", "MRG.MRG", "parts.mrg", "PRESERVE.CFG"}) {
      dir.write(name, fixture(name));
    }
    auto r = testutil::runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, 0);
    // Files are compared byte for byte, line ends included. Both cases share one expected warnings
    // file, because preserving comments must not change the warnings, and the source file must
    // come through unaltered.
    EXPECT_EQ(dir.read("NEW.BAS"), fixture(c.expected));
    EXPECT_EQ(dir.read("WARNING"), fixture("expected-warning"));
    EXPECT_EQ(dir.read("SRC.BAS"), fixture("SRC.BAS"));
  }
}

}  // namespace
