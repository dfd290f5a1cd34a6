/*
 * Checks the way a line takes from the caller to the output file: remark removal, then a buffer
 * written in batches, then the channel. The line count belongs to the caller and goes up for
 * dropped lines as well, while the writer holds the number of buffered lines and warnings. Lines
 * left in the buffer need flushOutput before the channel is closed. Row 24 of the screen shows the
 * running counts.
 */
#include "textio/output_writer.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "test_util.h"
#include "textio/channels.h"

using testutil::TempDir;

// A line is dropped only when the remark is all it holds; after a line number, REM stays. The word
// is matched in capitals only, and a '$INCLUDE line is kept whole.
TEST(RemarkRemoval, Table) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: dropped
  } cases[] = {
      {"REM note", nullptr},
      {"   ' note", nullptr},
      {"100 REM note", "100 REM note"},
      {"X = 1   ' note", "X = 1"},
      {"100 ' note", "100 '"},
      {"END ' done", "END '"},
      {"10 PRINT \"IT'S\" ' remark", "10 PRINT \"IT'S\" ' remark"},
      {"rem note", "rem note"},
      {"10 '$INCLUDE: 'X'", "10 '$INCLUDE: 'X'"},
      {"", ""},
      {"10 PRINT \"A", "10 PRINT \"A"},
      {"10 PRINT \"A ' B", "10 PRINT \"A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text = c.in;
    bool drop = false;
    removeRemark(text, drop);
    EXPECT_EQ(drop, c.out == nullptr);
    if (c.out) {
      EXPECT_EQ(text, c.out);
    }
  }
}

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::freshState(dir.path);
    ASSERT_EQ(openOutput(kOutputChannel, "OUT.BAS"), 0);
    ASSERT_EQ(openOutput(kWarningsChannel, "WARNING"), 0);
  }
  TempDir dir;
};

// The hundredth line stays in the buffer; the next one writes out the batch and is then held
// alone. After 250 lines two batches are written and 250 - 200 = 50 wait for the flush.
TEST_F(WriterTest, WritesInBatchesOfAHundred) {
  int64_t count = 0;
  for (int i = 1; i <= 250; ++i) {
    std::string line = "L" + std::to_string(i);
    writeOutputLine(line, count, false);
    if (i == 100) {
      EXPECT_EQ(writer.bufferedCount, 100);
    }
    if (i == 101) {
      EXPECT_EQ(writer.bufferedCount, 1);
    }
  }
  EXPECT_EQ(count, 250);
  EXPECT_EQ(writer.bufferedCount, 50);
  flushOutput();
  EXPECT_EQ(writer.bufferedCount, 0);
  closeChannel(kOutputChannel);
  auto lines = testutil::splitLines(dir.read("OUT.BAS"));
  ASSERT_EQ(lines.size(), 250u);
  EXPECT_EQ(lines.front(), "L1");
  EXPECT_EQ(lines.back(), "L250");
  EXPECT_EQ(dir.read("OUT.BAS").substr(0, 4), "L1\r\n");
  EXPECT_EQ(screenRowText(24).substr(45, 5), " 250 ");
}

TEST_F(WriterTest, DroppedLinesCountAndEmptyFlushWritesNothing) {
  int64_t count = 0;
  std::string remark = "REM gone", kept = "10 X = 1 ' cut", plain = "REM stays";
  writeOutputLine(remark, count, true);
  writeOutputLine(kept, count, true);
  writeOutputLine(plain, count, false);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(kept, "10 X = 1");  // the caller's copy is cut too
  flushOutput();
  // The buffer is already empty here, so a second flush must leave even the screen row as it was.
  const std::string before = screenRowText(24);
  flushOutput();
  EXPECT_EQ(screenRowText(24), before);
  closeChannel(kOutputChannel);
  EXPECT_EQ(dir.read("OUT.BAS"), testutil::crlf({"10 X = 1", "REM stays"}));
}

// The count goes on from its present value, 4 + 3 = 7. The call takes the line first, but the file
// gets the message first.
TEST_F(WriterTest, WarningsArePairsAndCounted) {
  writer.warningCount = 4;
  for (int i = 0; i < 3; ++i) writeWarning("line " + std::to_string(i), "message");
  EXPECT_EQ(writer.warningCount, 7);
  EXPECT_EQ(screenRowText(24).substr(68, 3), " 7 ");
  closeChannel(kWarningsChannel);
  EXPECT_EQ(dir.read("WARNING"),
            testutil::crlf({"message", "line 0", "message", "line 1", "message", "line 2"}));
}

TEST_F(WriterTest, CountsPastSixteenBits) {
  int64_t count = 40000;
  std::string line = "x";
  writeOutputLine(line, count, false);
  EXPECT_EQ(count, 40001);  // never mistaken for the flush request
  EXPECT_EQ(screenRowText(24).substr(45, 7), " 40001 ");
}
