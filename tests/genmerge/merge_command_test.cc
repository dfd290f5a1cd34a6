// The command reader on its own: parsing one line into a MergeCommand, the
// end-phrase test, and the order in which queued lines come back.
#include "genmerge/merge_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/settings.h"
#include "genmerge/genmerge_util.h"
#include "genmerge/source_cursor.h"
#include "test_util.h"
#include "textio/channels.h"
#include "textio/line_readers.h"

using genmerge_test::kMissing;
using genmerge_test::kNonNumeric;

namespace {

// A fresh program state in dir with the warnings file open on channel 4.
struct CommandFixture {
  // Declared as a member, so it is destroyed after the destructor body has run: the channels are
  // closed while the directory still exists.
  testutil::TempDir dir;
  CommandFixture() {
    testutil::freshState(dir.path);
    // The command reader is a global whose queue outlives a test. Lines left waiting by one case
    // would otherwise come back as the first commands of the next.
    resetCommandReader();
    openOutput(kWarningsChannel, "WARNING");
  }
  ~CommandFixture() { closeAllChannels(); }
  // The warnings written so far, as lines.
  std::vector<std::string> warnings() {
    // Text still in the channel's buffer is not yet in the file, so without the flush the read
    // below could miss the latest warnings.
    flushChannel(kWarningsChannel);
    return testutil::splitLines(dir.read("WARNING"));
  }
};

struct ParseCase {
  const char* line;
  int64_t currentLine;
  const char* expected;
  std::vector<std::string> warnings;
};

TEST(ParseMergeCommand, OneLineIntoACommand) {
  // A stop word of TO, U or UNTIL gives TO; T, THRU, THROUGH and even TOWARDS give THRU. With no
  // stop word, a following address gives TO ("10 20") and a line that ends there gives THRU. A
  // number that cannot be read becomes 0 with a warning, while one too large stays at
  // 9223372036854775807, also when an offset is added to the current line. In "STRING TO 20" the
  // word TO is the text searched for, and 20 is then the stop. The action is KEEP throughout,
  // because it comes from a later line that is not parsed here.
  const std::vector<ParseCase> cases = {
      {"I", 1, "INSERT BLOCK", {}},
      {"INSERT", 1, "INSERT BLOCK", {}},
      {"INSERT BLOCK", 1, "INSERT BLOCK", {}},
      {"INSERT BEFORE LINE 7", 1, "INSERT BLOCK", {}},
      {"INS 12", 1, "INSERT 12", {}},
      {"INSERT 3 MORE WORDS", 1, "INSERT 3", {}},
      {"INSERT 0", 1, "INSERT 0", {}},
      {"INSERT X",
       1,
       "INSERT 0",
       {"INSERT X", "INSERT command should specify # of lines to include"}},
      {"INSERT -1",
       1,
       "INSERT 0",
       {"INSERT -1", "INSERT command should specify # of lines to include"}},
      {"INSERT 99999999999999999999", 1, "INSERT 9223372036854775807", {}},
      {"BLOCK FROM LINE 10 TO 20", 1, "BLOCK LINE 10 TO LINE 20 KEEP", {}},
      {"   BLOCK 10 TO 20", 1, "BLOCK LINE 10 TO LINE 20 KEEP", {}},
      {"B F L 10 U 20", 1, "BLOCK LINE 10 TO LINE 20 KEEP", {}},
      {"BLOCK FROM LINE 10 UNTIL 20", 1, "BLOCK LINE 10 TO LINE 20 KEEP", {}},
      {"BLOCK FROM LINE 10 THRU 20", 1, "BLOCK LINE 10 THRU LINE 20 KEEP", {}},
      {"BLOCK FROM LINE 10 THROUGH 20", 1, "BLOCK LINE 10 THRU LINE 20 KEEP", {}},
      {"BLOCK FROM LINE 10 T 20", 1, "BLOCK LINE 10 THRU LINE 20 KEEP", {}},
      {"BLOCK FROM LINE 10 TOWARDS 20", 1, "BLOCK LINE 10 THRU LINE 20 KEEP", {}},
      {"BLOCK FROM LINE 10 20", 1, "BLOCK LINE 10 TO LINE 20 KEEP", {}},
      {"BLOCK FROM LINE 10", 1, "BLOCK LINE 10 THRU LINE 0 KEEP", {"", kNonNumeric}},
      {"BLOCK * THRU *", 7, "BLOCK LINE 7 THRU LINE 7 KEEP", {}},
      {"BLOCK FROM LINE * TO *+3", 7, "BLOCK LINE 7 TO LINE 10 KEEP", {}},
      {"BLOCK FROM LINE 50 TO *+5", 1, "BLOCK LINE 50 TO LINE 6 KEEP", {}},
      {"BLOCK FROM LINE 40000 TO *+40000", 40000, "BLOCK LINE 40000 TO LINE 80000 KEEP", {}},
      {"BLOCK 3 TO END", 1, "BLOCK LINE 3 TO LINE END KEEP", {}},
      {"BLOCK FROM END", 1, "BLOCK LINE END THRU LINE 0 KEEP", {"", kNonNumeric}},
      {"BLOCK 007 TO 1.5", 1, "BLOCK LINE 7 TO LINE 0 KEEP", {"1.5", kNonNumeric}},
      {"BLOCK 3 TO *+", 1, "BLOCK LINE 3 TO LINE 0 KEEP", {"*+", kNonNumeric}},
      {"BLOCK 3 TO *+-2", 1, "BLOCK LINE 3 TO LINE 0 KEEP", {"*+-2", kNonNumeric}},
      {"BLOCK 3 TO **", 1, "BLOCK LINE 3 TO LINE 0 KEEP", {"**", kNonNumeric}},
      {"BLOCK 3 TO *+99999999999999999999", 5, "BLOCK LINE 3 TO LINE 9223372036854775807 KEEP", {}},
      {"BLOCK 99999999999999999999 TO 3", 1, "BLOCK LINE 9223372036854775807 TO LINE 3 KEEP", {}},
      {"BLOCK *+9223372036854775807 TO 1", 9, "BLOCK LINE 9223372036854775807 TO LINE 1 KEEP", {}},
      {"BLOCK FROM STRING", 1, "BLOCK STRING [] THRU LINE 0 KEEP", {"", kMissing, "", kNonNumeric}},
      {"BLOCK FROM STRING TO 20", 1, "BLOCK STRING [TO] TO LINE 20 KEEP", {}},
      {"BLOCK FROM SEEK ABC T END", 1, "BLOCK STRING [ABC] THRU LINE END KEEP", {}},
      {"BLOCK FROM LABEL GETOUT UNTIL LABEL# 100",
       1,
       "BLOCK LABEL [GETOUT] TO LABEL# [100] KEEP",
       {}},
      {"BLOCK LABEL: X TO 3", 1, "BLOCK LINE 0 TO LINE 3 KEEP", {"X", kNonNumeric}},
      {"BLOCK FROM LABEL", 1, "BLOCK LABEL [] THRU LINE 0 KEEP", {"", kMissing, "", kNonNumeric}},
      {"BLOCK 2 TO STRING", 1, "BLOCK LINE 2 TO STRING [] KEEP", {"", kMissing}},
      {"BLOCK", 1, "BLOCK LINE 0 THRU LINE 0 KEEP", {"", kNonNumeric, "", kNonNumeric}},
      {"block 1 to 2",
       1,
       "REJECTED b",
       {"block 1 to 2", "TESK COMMAND MUST BEGIN WITH 'I' OR 'B'"}},
      {"  KEEP", 1, "REJECTED K", {"  KEEP", "TESK COMMAND MUST BEGIN WITH 'I' OR 'B'"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    // A new fixture for each case starts WARNING empty, so the comparison below sees the warnings
    // of this line alone.
    CommandFixture f;
    // Set after the fixture, whose constructor renews the program state, and before the parse,
    // which reads it for "*".
    sourceCursor.generalSourceLineNo = c.currentLine;
    EXPECT_EQ(describeCommand(parseMergeCommand(c.line)), c.expected);
    EXPECT_EQ(f.warnings(), c.warnings);
  }
}

TEST(ParseMergeCommand, WordsAfterTheStopAreIgnored) {
  CommandFixture f;
  std::string line = "BLOCK 1 TO 2";
  // Each round adds two characters, so the 12 characters of the command grow to 20012.
  for (int i = 0; i < 10000; ++i) line += " X";
  EXPECT_EQ(describeCommand(parseMergeCommand(line)), "BLOCK LINE 1 TO LINE 2 KEEP");
  EXPECT_TRUE(f.warnings().empty());
}

struct PhraseCase {
  std::string phrase;
  std::string line;
  bool ends;
};

// Leading blanks of the line are skipped, but not a tab, and the rest is cut or padded with blanks
// to the phrase's length before the comparison. With "ENDBLOCK" the first 8 characters count, so
// ENDBLOCKER ends a block. With "END " the line "END" is padded to four characters and matches,
// while "ENDS" does not.
TEST(EndPhraseLine, ComparedAtThePhrasesCurrentLength) {
  // 8 letters and 192 dashes make a phrase of 200 characters.
  const std::string longPhrase = "ENDBLOCK" + std::string(192, '-');
  const std::vector<PhraseCase> cases = {
      {"ENDBLOCK", "ENDBLOCK", true},
      {"ENDBLOCK", "   ENDBLOCK and more", true},
      {"ENDBLOCK", "ENDBLOCKS", true},
      {"ENDBLOCK", "ENDBLOCKER", true},
      {"ENDBLOCK", "endblock", false},
      {"ENDBLOCK", "END BLOCK", false},
      {"ENDBLOCK", "ENDBLOC", false},
      {"ENDBLOCK", "", false},
      {"ENDBLOCK", "        ", false},
      {"ENDBLOCK", "\tENDBLOCK", false},
      {"END ", "END", true},  // padded with blanks to the phrase's length
      {"END ", "  END", true},
      {"END ", "ENDS", false},
      {"   ", "", true},
      {"   ", "     ", true},
      {"", "", true},  // an empty phrase ends a block at every line
      {"", "anything", true},
      {longPhrase, "ENDBLOCK", false},
      {longPhrase, longPhrase + "TAIL", true},
      {longPhrase, "  " + longPhrase, true},
  };
  for (const PhraseCase& c : cases) {
    SCOPED_TRACE("phrase [" + c.phrase + "] line [" + c.line + "]");
    testutil::freshState();
    // Assigned after freshState, so that the phrase of this case is the one in force when the line
    // is tested.
    settings.endBlockPhrase = c.phrase;
    EXPECT_EQ(endPhraseLine(c.line), c.ends);
  }
}

// The reader on a real merge file, without the engine: the source never
// moves, so the end of the merge supplies the copy-the-rest pair again and
// again; the test stops after a fixed number of commands.
std::vector<std::string> commandsOf(CommandFixture& f, const std::vector<std::string>& merge,
                                    int count, size_t& deepest) {
  f.dir.write("SRC.BAS", testutil::crlf({"S1", "S2"}));
  f.dir.write("MRG.MRG", testutil::crlf(merge));
  openInput(kSourceChannel, "SRC.BAS");
  openInput(kMergeChannel, "MRG.MRG");
  sourceCursor.generalSourceLineNo = 1;
  std::vector<std::string> out;
  deepest = 0;
  for (int i = 0; i < count; ++i) {
    out.push_back(describeCommand(readMergeCommand()));
    // Sampled between calls, so this is the largest number of lines left waiting after a command,
    // not a peak inside one call.
    deepest = std::max(deepest, commandReader.pendingLines.size());
  }
  return out;
}

// A THRU block is followed by a second block with the same action, from the current line to the
// next one. As TO leaves out its stop, that covers the single line at which THRU ended. A and
// ENDBLOCK come back rejected because no engine takes them as the text of the INSERT BLOCK before
// them.
TEST(ReadMergeCommand, QueuedLinesComeBackInOrder) {
  struct Case {
    const char* id;
    std::vector<std::string> merge;
    std::vector<std::string> commands;
    // The follow-up block and its action line make 2. An INSERT found where an action was expected
    // is put back behind them, giving 3, and a BLOCK at the end of the merge has the copy-the-rest
    // pair there instead, giving 4.
    size_t deepest;
  };
  const std::string endPair = "BLOCK LINE 1 THRU LINE END KEEP";
  const std::string followKeep = "BLOCK LINE 1 TO LINE 2 KEEP";
  const std::vector<Case> cases = {
      {"THRU with REPLACE BLOCK",
       {"BLOCK 2 THRU 3", "REPLACE BLOCK", "A", "ENDBLOCK"},
       {"BLOCK LINE 2 THRU LINE 3 DELETE", "BLOCK LINE 1 TO LINE 2 DELETE", "INSERT BLOCK",
        "REJECTED A", "REJECTED E"},
       3},
      {"a BLOCK followed by an INSERT",
       {"BLOCK 2 THRU 3", "INSERT 1"},
       {"BLOCK LINE 2 THRU LINE 3 KEEP", followKeep, "INSERT 1", endPair, followKeep},
       3},
      {"a BLOCK as the last line",
       {"* note", "BLOCK 2 THRU 3", "", "* more"},
       {"BLOCK LINE 2 THRU LINE 3 KEEP", followKeep, endPair, followKeep, endPair},
       4},
      {"an empty merge file", {}, {endPair, followKeep, endPair}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CommandFixture f;
    size_t deepest = 0;
    // The expected list sets how many commands are read, since the reader would go on supplying
    // more. This call also fills deepest, so it has to come before the check of the depth.
    EXPECT_EQ(commandsOf(f, c.merge, static_cast<int>(c.commands.size()), deepest), c.commands);
    EXPECT_EQ(deepest, c.deepest);
  }
}

TEST(ReadMergeCommand, EndsOnceTheSourceIsExhausted) {
  CommandFixture f;
  // With no source lines there is nothing left to copy, so the reader gives END where the empty
  // merge file above gave the copy-the-rest pair.
  f.dir.write("SRC.BAS", "");
  f.dir.write("MRG.MRG", testutil::crlf({"", "* only notes"}));
  openInput(kSourceChannel, "SRC.BAS");
  openInput(kMergeChannel, "MRG.MRG");
  sourceCursor.generalSourceLineNo = 1;
  EXPECT_EQ(describeCommand(readMergeCommand()), "END");
  // A second call must give END again and queue nothing, so reading past the end does no harm.
  EXPECT_EQ(describeCommand(readMergeCommand()), "END");
  EXPECT_TRUE(commandReader.pendingLines.empty());
}

}  // namespace
