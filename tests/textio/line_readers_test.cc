/*
 * Drives the line readers over small files and checks what they leave in their fields after each
 * call: text, line number, continuation, lone-number flag, channel and count. A test writes a file
 * into a temporary directory, opens it on a channel and then calls a read function step by step.
 * Lines out of order are still delivered, but leave a pair of lines in the WARNING file, which the
 * fixture opens first and the tests compare at the end. The sample limit is tested both through
 * the readers and writer directly and through a whole batch run.
 */
#include "textio/line_readers.h"

#include <gtest/gtest.h>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "test_util.h"
#include "textio/channels.h"
#include "textio/output_writer.h"

using testutil::crlf;
using testutil::TempDir;

class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::freshState(dir.path);
    ASSERT_EQ(openOutput(kWarningsChannel, "WARNING"), 0);
  }
  void openSource(const std::vector<std::string>& lines) {
    dir.write("SRC.BAS", crlf(lines));
    ASSERT_EQ(openInput(kSourceChannel, "SRC.BAS"), 0);
  }
  void openMerge(const std::vector<std::string>& lines) {
    dir.write("MRG.MRG", crlf(lines));
    ASSERT_EQ(openInput(kMergeChannel, "MRG.MRG"), 0);
  }
  // Warnings may still sit in the channel's buffer while it is open, so they are flushed before
  // the file is read back.
  std::vector<std::string> warnings() {
    flushChannel(kWarningsChannel);
    return testutil::splitLines(dir.read("WARNING"));
  }
  TempDir dir;
};

// A line takes its own number unless it continues the one before: "300 continued" follows "200 C
// _" and stays at 200, so the later "300 D" is in order. Lines without a number, such as the empty
// one, keep the last number. "250 E" gets its warning but still sets the number to 250, which the
// remark after it inherits.
TEST_F(ReadersTest, SourceNumbersContinuationAndOrder) {
  openSource({"START: X", "100: A", "1.5: B", "0", "  200 C _", "300 continued", "", "300 D",
              "250 E", "'100 remark"});
  struct Step {
    const char* text;
    double number;
  } steps[] = {
      {"START: X", 0},    {"100: A", 100},        {"1.5: B", 1.5}, {"0", 0},
      {"  200 C _", 200}, {"300 continued", 200}, {"", 200},       {"300 D", 300},
      {"250 E", 250},     {"'100 remark", 250},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    readSourceLine(readers.source);
    EXPECT_EQ(readers.source.text, s.text);
    EXPECT_EQ(readers.source.lineNo, s.number);
  }
  readSourceLine(readers.source);
  EXPECT_EQ(readers.source.lineNo, kEndLineNumber);
  // Reading again at the end is allowed and changes nothing: the count stays at the 10 lines of
  // the file.
  readSourceLine(readers.source);
  EXPECT_EQ(readers.source.lineNo, kEndLineNumber);
  EXPECT_EQ(readers.source.text, "'100 remark");  // keeps the last line
  EXPECT_EQ(readers.source.linesRead, 10);
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Source line 1.5: occurs after line# 100", "1.5: B",
                                      "Source line 0 occurs after line# 1.5", "0",
                                      "Source line 250 occurs after line# 300", "250 E"}));
  EXPECT_EQ(screenRowText(24).substr(10, 4), " 10 ");
}

// The number before the first line is 0 and an equal number counts as out of order. So a first
// line "0 ZERO" is reported as 0 after 0, just as the second 100 is reported after the first.
TEST_F(ReadersTest, FirstLineZeroAndDuplicates) {
  openSource({"0 ZERO", "100 A", "100 B"});
  readSourceLine(readers.source);
  readSourceLine(readers.source);
  readSourceLine(readers.source);
  EXPECT_EQ(readers.source.lineNo, 100);
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Source line 0 occurs after line# 0", "0 ZERO",
                                      "Source line 100 occurs after line# 100", "100 B"}));
}

// Blanks around the number and a colon after it do not matter. The empty line keeps 400 but is not
// a lone number itself. 250 also stands alone, yet it comes after 300, so it draws the warning and
// leaves the flag false.
TEST_F(ReadersTest, LoneLineNumbers) {
  openMerge({"100", "  200  ", "300 PRINT", "250", "400:", "", "500"});
  struct Step {
    double number;
    bool lone;
  } steps[] = {{100, true}, {200, true},  {300, false}, {250, false},
               {400, true}, {400, false}, {500, true}};
  for (const auto& s : steps) {
    readMergeLine(readers.merge);
    SCOPED_TRACE(readers.merge.text);
    EXPECT_EQ(readers.merge.lineNo, s.number);
    EXPECT_EQ(readers.merge.loneLineNumber, s.lone);
  }
  readMergeLine(readers.merge);
  EXPECT_EQ(readers.merge.lineNo, kEndLineNumber);
  EXPECT_FALSE(readers.merge.loneLineNumber);
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Merge line# 250 occurs after line# 300", "250"}));
}

TEST_F(ReadersTest, IncludeEndReturnsToTheMergeFile) {
  openMerge({"10 FROM MERGE", "20 AFTER"});
  dir.write("PART.MRG", crlf({"15 FROM INCLUDE"}));
  readMergeLine(readers.merge);
  EXPECT_EQ(readers.merge.text, "10 FROM MERGE");
  ASSERT_EQ(openInput(kIncludeChannel, "PART.MRG"), 0);
  // The caller opens the include file and points the reader at it; the reader finds the way back
  // by itself. At the end of the include file one call closes that channel, returns to the merge
  // channel and delivers "20 AFTER", so the caller sees no gap. The count runs on over both files:
  // 2 merge lines + 1 included = 3.
  readers.merge.channel = kIncludeChannel;
  readMergeLine(readers.merge);
  EXPECT_EQ(readers.merge.text, "15 FROM INCLUDE");
  readMergeLine(readers.merge);
  EXPECT_EQ(readers.merge.text, "20 AFTER");
  EXPECT_EQ(readers.merge.channel, kMergeChannel);
  EXPECT_FALSE(channelOpen(kIncludeChannel));
  EXPECT_EQ(readers.merge.linesRead, 3);
}

// The merge reader carries out no metacommand: a documentation line is a
// line like any other (meta/ reads with metacommands carried out).
TEST_F(ReadersTest, DocumentationLinesAreDeliveredByTheMergeReader) {
  openMerge({"* text", "*$ SET A = 1", "10 X"});
  readMergeLine(readers.merge);
  EXPECT_EQ(readers.merge.text, "* text");
  EXPECT_EQ(readers.merge.lineNo, 0);
  readMergeLine(readers.merge);
  EXPECT_EQ(readers.merge.text, "*$ SET A = 1");
  readMergeLine(readers.merge);
  EXPECT_EQ(readers.merge.lineNo, 10);
}

// readMergeLineOrDocumentation hands documentation lines back untouched:
// no number, no continuation taken from them.
TEST_F(ReadersTest, DocumentationLinesComeBackToTheCaller) {
  openMerge({"10 A _", "* note _", "more", "20 B"});
  InputReader& merge = readers.merge;
  EXPECT_EQ(readMergeLineOrDocumentation(merge), MergeRead::Line);
  EXPECT_EQ(readMergeLineOrDocumentation(merge), MergeRead::Documentation);
  EXPECT_EQ(merge.text, "* note _");
  EXPECT_EQ(merge.firstWord, "*");
  EXPECT_TRUE(merge.continued) << "still the continuation of 10 A _";
  EXPECT_EQ(readMergeLineOrDocumentation(merge), MergeRead::Line);
  EXPECT_EQ(merge.text, "more");
  EXPECT_EQ(merge.lineNo, 10);
  EXPECT_EQ(readMergeLineOrDocumentation(merge), MergeRead::Line);
  EXPECT_EQ(merge.lineNo, 20);
  EXPECT_EQ(readMergeLineOrDocumentation(merge), MergeRead::AtEnd);
  // The documentation line is counted too: three program lines and one note make 4.
  EXPECT_EQ(merge.linesRead, 4);
}

TEST_F(ReadersTest, SampleLimitStopsAfterWritingTheBuffer) {
  std::string out;
  terminal.capture = &out;
  run.sampleLimit = 3;
  // The limit must be in run before jobReaderSettings is called, since the readers are started
  // with the settings it returns.
  startLineReaders(jobReaderSettings());  // as the job's opening gives it
  openSource({"10 A", "20 B", "30 C", "40 D"});
  ASSERT_EQ(openOutput(kOutputChannel, "NEW.BAS"), 0);
  // The loop has no exit of its own and ends only by the ProgramEnd exception; -1 cannot be
  // mistaken for the normal status 0.
  int status = -1;
  try {
    for (;;) {
      readSourceLine(readers.source);
      std::string line = readers.source.text;
      writeOutputLine(line, false);
    }
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  // The capture points to a local string, so it is cleared before the test returns.
  terminal.capture = nullptr;
  EXPECT_EQ(status, 0);
  closeChannel(kOutputChannel);
  // The three lines are fewer than a full batch of the writer, so they are in the file only
  // because the buffer was written before the run ended.
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"10 A", "20 B", "30 C"}));
  EXPECT_EQ(out, "");
  EXPECT_EQ(screenRowText(24).substr(0, 50), "              Sample MERGE created from  3  lines ");
}

TEST(SampleLimit, BatchRunPrintsTheMessageOnceAndEndsNormally) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A", "20 B", "30 C", "40 D"}));
  dir.write("MRG.MRG", crlf({"15 X", "35 Y"}));
  // Three lines reach NEW.BAS under a limit of 2, so the limit is not a count of lines written:
  // two of them come from the source, and 15 X from the merge file.
  auto r = testutil::runTesk({"/B/L/T=2", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "              Sample MERGE created from  2  lines\n");
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"10 A", "15 X", "20 B"}));
  EXPECT_EQ(testutil::splitLines(dir.read("WARNING")).size(), 2u);
}

// Two inputs read by the merge rules in turn: each keeps its own line
// number, continuation, lone-number flag, channel and count.
TEST_F(ReadersTest, TwoInputsKeepTheirOwnFields) {
  openMerge({"10 A _", "20 B", "30"});
  dir.write("OTHER.BAS", crlf({"5 X", "20 Y _"}));
  ASSERT_EQ(openInput(kTheirsChannel, "OTHER.BAS"), 0);
  InputReader& merge = readers.merge;
  InputReader& other = readers.theirs;
  readMergeLine(merge);
  readMergeLine(other);
  readMergeLine(merge);  // "20 B" continues "10 A _"
  readMergeLine(other);
  EXPECT_EQ(merge.text, "20 B");
  EXPECT_EQ(merge.lineNo, 10);
  EXPECT_EQ(merge.linesRead, 2);
  EXPECT_EQ(merge.channel, kMergeChannel);
  EXPECT_EQ(other.text, "20 Y _");
  EXPECT_EQ(other.lineNo, 20);
  EXPECT_TRUE(other.continued);
  EXPECT_EQ(other.linesRead, 2);
  readMergeLine(merge);
  EXPECT_EQ(merge.lineNo, 30);
  EXPECT_TRUE(merge.loneLineNumber);
  EXPECT_FALSE(other.loneLineNumber);
  readMergeLine(other);
  EXPECT_EQ(other.lineNo, kEndLineNumber);
  EXPECT_EQ(merge.lineNo, 30);
  // The numbers arrive as 10, 5, 10, 20, 30. The 5 after the 10 draws no warning because order is
  // judged within each input.
  EXPECT_EQ(warnings(), std::vector<std::string>{});
}
