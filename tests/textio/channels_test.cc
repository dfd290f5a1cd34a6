#include "textio/channels.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "test_util.h"

using testutil::TempDir;

namespace {

std::vector<std::string> readAll(int n) {
  std::vector<std::string> lines;
  std::string line;
  while (!atEndOfFile(n)) {
    EXPECT_TRUE(readLine(n, line));
    lines.push_back(line);
  }
  EXPECT_FALSE(readLine(n, line));
  return lines;
}

}  // namespace

class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override { testutil::freshState(dir.path); }
  TempDir dir;
};

TEST_F(ChannelsTest, LineEnds) {
  using V = std::vector<std::string>;
  struct Case {
    const char* id;
    std::string bytes;
    V lines;
  } cases[] = {
      {"crlf", "A\r\nB\r\n", V{"A", "B"}},
      {"lf", "A\nB\n", V{"A", "B"}},
      {"cr", "A\rB\r", V{"A", "B"}},
      {"mixed", "A\r\nB\nC\rD", V{"A", "B", "C", "D"}},
      {"no final line end", "A\r\nB", V{"A", "B"}},
      {"empty file", "", V{}},
      {"blank lines", "\r\n\r\n", V{"", ""}},
      {"cr cr lf", "A\r\r\n", V{"A", ""}},
      {"ctrl-z ends the text",
       "A\r\nB\x1a"
       "C\r\n",
       V{"A", "B"}},
      {"ctrl-z at a line start",
       "A\r\n\x1a"
       "B\r\n",
       V{"A"}},
      {"nul and high bytes", std::string("A\0B\xff\r\n", 6), V{std::string("A\0B\xff", 4)}},
      {"tab kept", "\tX \r\n", V{"\tX "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    dir.write("IN.TXT", c.bytes);
    ASSERT_EQ(openInput(1, "IN.TXT"), 0);
    EXPECT_EQ(readAll(1), c.lines);
    closeChannel(1);
  }
}

TEST_F(ChannelsTest, LongLinesAndBufferBoundaries) {
  std::string big(3 * 1024 * 1024, 'x');
  // A CR LF split across the read buffer's edge is still one line end.
  std::string text = std::string(256 * 1024 - 1, 'a') + "\r\n" + big + "\r\nEND";
  dir.write("BIG.TXT", text);
  ASSERT_EQ(openInput(1, "BIG.TXT"), 0);
  auto lines = readAll(1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 256u * 1024 - 1);
  EXPECT_EQ(lines[1], big);
  EXPECT_EQ(lines[2], "END");
}

TEST_F(ChannelsTest, WritesCrLfAndReportsLength) {
  ASSERT_EQ(openOutput(3, "OUT.TXT"), 0);
  writeLine(3, "one");
  writeLine(3, std::string("t\0o", 3));
  closeChannel(3);
  EXPECT_EQ(dir.read("OUT.TXT"), std::string("one\r\nt\0o\r\n", 10));
  // Lines longer than the write buffer keep their place among the others.
  const std::string big(600 * 1024, 'b');
  ASSERT_EQ(openOutput(3, "BIG.TXT"), 0);
  writeLine(3, "before");
  writeLine(3, big);
  writeLine(3, "after");
  closeChannel(3);
  EXPECT_EQ(dir.read("BIG.TXT"), "before\r\n" + big + "\r\nafter\r\n");
  ASSERT_EQ(openInput(1, "OUT.TXT"), 0);
  EXPECT_EQ(channelLength(1), 10);
}

TEST_F(ChannelsTest, NamesFoundWithoutRegardToCase) {
  mkdir(dir.file("sub").c_str(), 0755);
  dir.write("sub/prog.bas", "10 X\r\n");
  EXPECT_EQ(openInput(1, "SUB\\PROG.BAS"), 0);
  EXPECT_EQ(readAll(1), std::vector<std::string>{"10 X"});
  // An exact match wins over others that differ only in case.
  dir.write("A.TXT", "upper\n");
  dir.write("a.txt", "lower\n");
  dir.write("a.TXT", "mixed\n");
  ASSERT_EQ(openInput(1, "a.txt"), 0);
  EXPECT_EQ(readAll(1), std::vector<std::string>{"lower"});
  ASSERT_EQ(openInput(1, "A.Txt"), 0);
  EXPECT_EQ(readAll(1), std::vector<std::string>{"upper"});  // first in sorted order
  // An output found without regard to case replaces that file.
  ASSERT_EQ(openOutput(3, "SUB/PROG.BAS"), 0);
  closeChannel(3);
  EXPECT_EQ(dir.read("sub/prog.bas"), "");
  EXPECT_FALSE(dir.exists("SUB"));
}

TEST_F(ChannelsTest, OpenErrors) {
  mkdir(dir.file("DIR").c_str(), 0755);
  dir.write("FILE", "x");
  EXPECT_EQ(openInput(1, "MISSING.BAS"), 53);
  EXPECT_EQ(openInput(1, ""), 64);
  EXPECT_EQ(openInput(1, "DIR"), 75);
  EXPECT_EQ(openOutput(3, "DIR"), 75);
  EXPECT_EQ(openInput(1, "NODIR/X.BAS"), 53);
  EXPECT_EQ(openInput(1, "FILE/X.BAS"), 76);
  EXPECT_EQ(openOutput(3, "NODIR/X.BAS"), 53);
  EXPECT_EQ(openInput(1, std::string(5000, 'N')), 64);
  if (geteuid() != 0) {
    chmod(dir.file("DIR").c_str(), 0555);
    EXPECT_EQ(openOutput(3, "DIR/NEW.BAS"), 70);
  }
  EXPECT_EQ(dosErrorFromErrno(EMFILE), 67);
  EXPECT_EQ(dosErrorFromErrno(ENOSPC), 61);
  EXPECT_EQ(dosErrorFromErrno(EIO), 57);
  EXPECT_EQ(dosErrorFromErrno(EEXIST), 58);
  EXPECT_EQ(dosErrorFromErrno(EBADF), 75);
}

TEST_F(ChannelsTest, AnOpenFileIsNeverOpenedForOutput) {
  dir.write("SRC.BAS", "10 KEEP\r\n");
  ASSERT_EQ(openInput(1, "SRC.BAS"), 0);
  ASSERT_EQ(openInput(2, "src.bas"), 0);  // twice for input is allowed
  EXPECT_EQ(openOutput(3, "SRC.BAS"), 55);
  symlink("SRC.BAS", dir.file("LINK.BAS").c_str());
  EXPECT_EQ(openOutput(3, "LINK.BAS"), 55);  // the same file by another name
  EXPECT_EQ(dir.read("SRC.BAS"), "10 KEEP\r\n");
  ASSERT_EQ(openOutput(4, "WARNING"), 0);
  EXPECT_EQ(openOutput(3, "WARNING"), 55);
}

TEST_F(ChannelsTest, FileQueries) {
  dir.write("F.BAS", "x");
  EXPECT_TRUE(fileExists("f.bas"));
  EXPECT_FALSE(fileExists("G.BAS"));
  int month = 0, day = 7, year = 8;
  fileDate("G.BAS", month, day, year);
  EXPECT_EQ(month, -1);
  EXPECT_EQ(day, 7);
  EXPECT_EQ(year, 8);
  fileDate("F.BAS", month, day, year);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(year, 2000);
}
