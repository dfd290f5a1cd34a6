// Lines as views into the read buffer, at the edges of a refill: the reader
// takes 256 KiB at a time, so these files put a line end, a CR LF or a
// Ctrl-Z just before, on or just after that edge.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"
#include "textio/channels.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"

using testutil::TempDir;

namespace {

constexpr size_t kEdge = kReadBufferBytes;

struct Case {
  const char* id;
  std::string bytes;
  std::vector<std::string> lines;  // as read, without line ends
};

std::string text(size_t n, char c) {
  return std::string(n, c);
}

std::vector<Case> edgeCases() {
  const std::string a = text(kEdge - 5, 'A');
  const std::string longLine = text(2 * kEdge + 7, 'X');
  const std::string cr = text(kEdge - 1, 'C');    // its CR is the last byte of the first read
  const std::string full = text(kEdge - 2, 'F');  // with CR LF, exactly the first read
  const std::string z = text(kEdge - 1, 'Z');     // its Ctrl-Z is the last byte of the first read
  return {
      {"a line split by a refill", a + "\r\n0123456789\r\nEND\r\n", {a, "0123456789", "END"}},
      {"a line longer than the read buffer",
       "FIRST\r\n" + longLine + "\r\nNEXT\r\n",
       {"FIRST", longLine, "NEXT"}},
      {"a long last line without a line end", "FIRST\r\n" + longLine, {"FIRST", longLine}},
      {"CR LF split by a refill", cr + "\r\nAFTER\r\n", {cr, "AFTER"}},
      {"CR alone at the end of a read", cr + "\rAFTER\r\n", {cr, "AFTER"}},
      {"Ctrl-Z first in the second read", full + "\r\n\x1a" + "JUNK\r\n", {full}},
      {"Ctrl-Z last in the first read", z + "\x1a" + "JUNK\r\n", {z}},
      {"LF lines across the edge",
       text(kEdge - 3, 'L') + "\nxy\nzz\n",
       {text(kEdge - 3, 'L'), "xy", "zz"}},
  };
}

class LineViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { testutil::freshState(dir.path); }
  TempDir dir;
};

}  // namespace

TEST_F(LineViewsTest, ReadLineAtRefillEdges) {
  for (const Case& c : edgeCases()) {
    SCOPED_TRACE(c.id);
    dir.write("IN.BAS", c.bytes);
    ASSERT_EQ(openInput(kSourceChannel, "IN.BAS"), 0);
    std::vector<std::string> lines;
    std::string line;
    while (!atEndOfFile(kSourceChannel)) {
      ASSERT_TRUE(readLine(kSourceChannel, line));
      lines.push_back(line);
    }
    EXPECT_FALSE(readLine(kSourceChannel, line));
    EXPECT_EQ(lines.size(), c.lines.size());
    EXPECT_TRUE(lines == c.lines);
    closeChannel(kSourceChannel);
  }
}

// Every line is handed on as a view and written only at the end: the views
// taken before a refill must still say what they said.
TEST_F(LineViewsTest, ViewsInTheOutputBufferSurviveRefills) {
  for (const Case& c : edgeCases()) {
    SCOPED_TRACE(c.id);
    dir.write("IN.BAS", c.bytes);
    ASSERT_EQ(openInput(kSourceChannel, "IN.BAS"), 0);
    ASSERT_EQ(openOutput(kOutputChannel, "OUT.BAS"), 0);
    readers.source.linesRead = 0;
    while (!atEndOfFile(kSourceChannel)) {
      takeSourcePhysicalLine(readers.source);
      writeSourceLine(readers.source, false);
    }
    flushOutput();
    closeChannel(kSourceChannel);
    closeChannel(kOutputChannel);
    EXPECT_EQ(readers.source.linesRead, static_cast<int64_t>(c.lines.size()));
    EXPECT_TRUE(dir.read("OUT.BAS") == testutil::crlf(c.lines));
  }
}

// The reader's own view outlasts a refill of its channel made by a look
// ahead (atEndOfFile), and the channel's close: the reader's input move
// hook copies it into the input's text first.
TEST_F(LineViewsTest, TheReadersViewSurvivesARefillAndTheClose) {
  InputReader& source = readers.source;
  for (const Case& c : edgeCases()) {
    SCOPED_TRACE(c.id);
    dir.write("IN.BAS", c.bytes);
    ASSERT_EQ(openInput(kSourceChannel, "IN.BAS"), 0);
    for (const std::string& expected : c.lines) {
      ASSERT_FALSE(atEndOfFile(kSourceChannel));
      takeSourcePhysicalLine(source);
      atEndOfFile(kSourceChannel);  // may refill the buffer the view points into
      EXPECT_TRUE(source.line == expected);
    }
    closeChannel(kSourceChannel);  // frees the buffer
    EXPECT_TRUE(source.line == c.lines.back());
  }
}

// takeLine reports the continuation character wherever the line holds it,
// also in a part read after a refill.
TEST_F(LineViewsTest, MarkAcrossARefill) {
  const std::string head = text(kEdge - 3, 'M');
  dir.write("IN.BAS",
            head + "_AB\r\nNONE\r\n_\r\n" + text(100, 'q') + "_" + text(40, 'r') + "\r\n");
  ASSERT_EQ(openInput(kSourceChannel, "IN.BAS"), 0);
  const bool want[] = {true, false, true, true};
  for (bool marked : want) {
    std::string_view line;
    bool got = !marked;
    ASSERT_TRUE(takeLine(kSourceChannel, line, '_', got));
    EXPECT_EQ(got, marked) << line.substr(0, 8);
  }
  std::string_view line;
  bool got = false;
  EXPECT_FALSE(takeLine(kSourceChannel, line, '_', got));
}

// The jobs over inputs of several read buffers, with logical lines of three
// physical lines, some changed, so that held lines and lines in the output
// buffer meet many refills: F's merge file turns OLD into NEW under L, and M
// copies the source whole.
TEST_F(LineViewsTest, JobsAcrossManyRefills) {
  std::string oldText, newText;
  for (int i = 1; oldText.size() < 3 * kEdge; ++i) {
    const std::string n = std::to_string(i * 10);
    const std::string body =
        n + " PRINT \"LINE " + n + "\" _\r\n    ; \"MORE\" _\r\n    ; \"END\"\r\n";
    oldText += body;
    newText += i % 97 == 0 ? n + " PRINT \"CHANGED\"\r\n" : body;
  }
  dir.write("OLD.BAS", oldText);
  dir.write("NEW.BAS", newText);
  testutil::JobRun f = testutil::runJob(dir, {"/B/F", "OLD.BAS", "NEW.BAS", "F.MRG"}, "F.MRG");
  ASSERT_EQ(f.run.status, 0);
  testutil::JobRun l = testutil::runJob(dir, {"/B/L", "OLD.BAS", "F.MRG", "OUT.BAS"}, "OUT.BAS");
  ASSERT_EQ(l.run.status, 0);
  EXPECT_TRUE(l.output == newText);
  dir.write("KEEP.MRG", "");
  testutil::JobRun m = testutil::runJob(dir, {"/B/M", "OLD.BAS", "KEEP.MRG", "OUT.BAS"}, "OUT.BAS");
  ASSERT_EQ(m.run.status, 0);
  EXPECT_TRUE(m.output == oldText);
}
