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
  std::vector<std::string> warnings() {
    flushChannel(kWarningsChannel);
    return testutil::splitLines(dir.read("WARNING"));
  }
  TempDir dir;
};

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
    readSourceLine();
    EXPECT_EQ(readers.sourceText, s.text);
    EXPECT_EQ(readers.sourceLineNo, s.number);
  }
  readSourceLine();
  EXPECT_EQ(readers.sourceLineNo, kEndLineNumber);
  readSourceLine();
  EXPECT_EQ(readers.sourceLineNo, kEndLineNumber);
  EXPECT_EQ(readers.sourceText, "'100 remark");  // keeps the last line
  EXPECT_EQ(readers.sourceLinesRead, 10);
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Source line 1.5: occurs after line# 100", "1.5: B",
                                      "Source line 0 occurs after line# 1.5", "0",
                                      "Source line 250 occurs after line# 300", "250 E"}));
  EXPECT_EQ(screenRowText(24).substr(10, 4), " 10 ");
}

TEST_F(ReadersTest, FirstLineZeroAndDuplicates) {
  openSource({"0 ZERO", "100 A", "100 B"});
  readSourceLine();
  readSourceLine();
  readSourceLine();
  EXPECT_EQ(readers.sourceLineNo, 100);
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Source line 0 occurs after line# 0", "0 ZERO",
                                      "Source line 100 occurs after line# 100", "100 B"}));
}

TEST_F(ReadersTest, LoneLineNumbers) {
  openMerge({"100", "  200  ", "300 PRINT", "250", "400:", "", "500"});
  struct Step {
    double number;
    bool lone;
  } steps[] = {{100, true}, {200, true},  {300, false}, {250, false},
               {400, true}, {400, false}, {500, true}};
  for (const auto& s : steps) {
    readMergeLine();
    SCOPED_TRACE(readers.mergeText);
    EXPECT_EQ(readers.mergeLineNo, s.number);
    EXPECT_EQ(readers.loneLineNumber, s.lone);
  }
  readMergeLine();
  EXPECT_EQ(readers.mergeLineNo, kEndLineNumber);
  EXPECT_FALSE(readers.loneLineNumber);
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Merge line# 250 occurs after line# 300", "250"}));
}

TEST_F(ReadersTest, IncludeEndReturnsToTheMergeFile) {
  openMerge({"10 FROM MERGE", "20 AFTER"});
  dir.write("PART.MRG", crlf({"15 FROM INCLUDE"}));
  readMergeLine();
  EXPECT_EQ(readers.mergeText, "10 FROM MERGE");
  ASSERT_EQ(openInput(kIncludeChannel, "PART.MRG"), 0);
  readers.mergeChannel = kIncludeChannel;
  readMergeLine();
  EXPECT_EQ(readers.mergeText, "15 FROM INCLUDE");
  readMergeLine();
  EXPECT_EQ(readers.mergeText, "20 AFTER");
  EXPECT_EQ(readers.mergeChannel, kMergeChannel);
  EXPECT_FALSE(channelOpen(kIncludeChannel));
  EXPECT_EQ(readers.mergeLinesRead, 3);
}

TEST_F(ReadersTest, DocumentationLinesAreDeliveredWhenMetacommandsAreOff) {
  readers.metacommandsOn = false;
  openMerge({"* text", "10 X"});
  readMergeLine();
  EXPECT_EQ(readers.mergeText, "* text");
  EXPECT_EQ(readers.mergeLineNo, 0);
}

TEST_F(ReadersTest, SampleLimitStopsAfterWritingTheBuffer) {
  std::string out;
  terminal.capture = &out;
  run.sampleLimit = 3;
  openSource({"10 A", "20 B", "30 C", "40 D"});
  ASSERT_EQ(openOutput(kOutputChannel, "NEW.BAS"), 0);
  int status = -1;
  try {
    for (;;) {
      readSourceLine();
      std::string line = readers.sourceText;
      writeOutputLine(line, false);
    }
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  terminal.capture = nullptr;
  EXPECT_EQ(status, 0);
  closeChannel(kOutputChannel);
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"10 A", "20 B", "30 C"}));
  EXPECT_EQ(out, "");
  EXPECT_EQ(screenRowText(24).substr(0, 50), "              Sample MERGE created from  3  lines ");
}

TEST(SampleLimit, BatchRunPrintsTheMessageOnceAndEndsNormally) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A", "20 B", "30 C", "40 D"}));
  dir.write("MRG.MRG", crlf({"15 X", "35 Y"}));
  auto r = testutil::runTesk({"/B/L/T=2", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "              Sample MERGE created from  2  lines\n");
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"10 A", "15 X", "20 B"}));
  EXPECT_EQ(testutil::splitLines(dir.read("WARNING")).size(), 2u);
}

// One merge reader serves two inputs in turn: each keeps its own line
// number, continuation, lone-number flag, channel and count.
TEST_F(ReadersTest, MergeSideExchangedForASecondInput) {
  openMerge({"10 A _", "20 B", "30"});
  dir.write("OTHER.BAS", crlf({"5 X", "20 Y _"}));
  ASSERT_EQ(openInput(kTheirsChannel, "OTHER.BAS"), 0);
  MergeSide other;
  other.channel = kTheirsChannel;
  auto readOther = [&] {
    exchangeMergeSide(other);
    readMergeLine();
    exchangeMergeSide(other);
  };
  readMergeLine();
  readOther();
  readMergeLine();  // "20 B" continues "10 A _"
  readOther();
  EXPECT_EQ(readers.mergeText, "20 B");
  EXPECT_EQ(readers.mergeLineNo, 10);
  EXPECT_EQ(readers.mergeLinesRead, 2);
  EXPECT_EQ(readers.mergeChannel, kMergeChannel);
  EXPECT_EQ(other.text, "20 Y _");
  EXPECT_EQ(other.lineNo, 20);
  EXPECT_TRUE(other.continued);
  EXPECT_EQ(other.linesRead, 2);
  readMergeLine();
  EXPECT_EQ(readers.mergeLineNo, 30);
  EXPECT_TRUE(readers.loneLineNumber);
  EXPECT_FALSE(other.loneLineNumber);
  readOther();
  EXPECT_EQ(other.lineNo, kEndLineNumber);
  EXPECT_EQ(readers.mergeLineNo, 30);
  EXPECT_EQ(warnings(), std::vector<std::string>{});
}
