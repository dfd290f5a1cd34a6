/*
 * Exercises the numbered-channel file layer against real files in a temporary directory that is
 * also the current directory. Input channels are read line by line to the end of the text. Output
 * on channel 3 collects in a temporary file that closing renames over the target and discarding
 * drops, so tests close the channel before they read the result. Channel 4 behaves differently: it
 * writes its warnings log in place. Opens return 0 or an error number, and the conflict tests
 * depend on which channels are still open from earlier steps.
 */
#include "textio/channels.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "test_util.h"
#include "textio/replacement.h"

using testutil::directoryEntries;
using testutil::TempDir;
using testutil::temporaryFiles;

namespace {

// Leaves channel n open at its end; the caller closes it or opens the channel again. The read
// after the loop checks that a further readLine at end of file reports false.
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

mode_t modeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  // The mask drops the file type bits, so the result compares directly with a chmod value such as
  // 0640.
  return st.st_mode & 07777;
}

}  // namespace

class ChannelsTest : public ::testing::Test {
 protected:
  // The directory is a member, so it exists before this runs, and gtest builds a new fixture for
  // each test. Making it the current directory lets tests pass bare names to the opens and read
  // the same files back through dir.
  void SetUp() override { testutil::freshState(dir.path); }
  TempDir dir;
};

TEST_F(ChannelsTest, LineEnds) {
  using V = std::vector<std::string>;
  // In "cr cr lf" the first CR ends "A" and the CR LF after it ends an empty line. Ctrl-Z after
  // "B" still yields the unfinished line "B", but at a line start it adds none. The literals are
  // split after \x1a because the C or B that follows would be read as another hex digit.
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
  // The 3 MiB line spans many buffers. The line before it has 262,143 bytes, so its CR is the last
  // byte of the first 256 KiB and its LF the first byte of the next.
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
  // The explicit length carries the NUL through. The file is then 5 bytes for "one" and 5 for this
  // line, the 10 that channelLength reports below.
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
  // No file matches this spelling exactly. Capitals sort before small letters, giving A.TXT,
  // a.TXT, a.txt, so A.TXT is taken.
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
  // A plain file used as a directory gives 76, while a directory that does not exist gives 53 like
  // a missing file.
  EXPECT_EQ(openInput(1, "FILE/X.BAS"), 76);
  EXPECT_EQ(openOutput(3, "NODIR/X.BAS"), 53);
  EXPECT_EQ(openInput(1, std::string(5000, 'N')), 64);
  // Root ignores the directory's write permission, so the open would not be refused there.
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
  // Names differ here but the file is one, so the conflict check has to go by the file and not by
  // its spelling.
  EXPECT_EQ(openOutput(3, "LINK.BAS"), 55);  // the same file by another name
  EXPECT_EQ(dir.read("SRC.BAS"), "10 KEEP\r\n");
  ASSERT_EQ(openOutput(4, "WARNING"), 0);
  EXPECT_EQ(openOutput(3, "WARNING"), 55);
}

// An output is written to a temporary file and renamed over its target at
// the end: the target, under any name, is taken as well.
TEST_F(ChannelsTest, TheFileAnOutputReplacesIsNeverOpenedForOutputAgain) {
  // Empty on purpose of the check: channel 4 accepts an empty file as a log, so the 55 below can
  // come only from the conflict with channel 3.
  dir.write("NEW.BAS", "");
  symlink("NEW.BAS", dir.file("LINK.BAS").c_str());
  ASSERT_EQ(openOutput(3, "NEW.BAS"), 0);
  for (const char* name : {"NEW.BAS", "new.bas", "LINK.BAS"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(openOutput(4, name), 55);
    EXPECT_EQ(openConflictChannel(), 3);
  }
  writeLine(3, "10 NEW");
  closeChannel(3);
  EXPECT_EQ(dir.read("NEW.BAS"), "10 NEW\r\n");
}

TEST_F(ChannelsTest, FileQueries) {
  dir.write("F.BAS", "x");
  EXPECT_TRUE(fileExists("f.bas"));
  EXPECT_FALSE(fileExists("G.BAS"));
  // Day and year start with recognisable values to show that a missing file sets month to -1 and
  // leaves the other two alone.
  int month = 0, day = 7, year = 8;
  fileDate("G.BAS", month, day, year);
  EXPECT_EQ(month, -1);
  EXPECT_EQ(day, 7);
  EXPECT_EQ(year, 8);
  fileDate("F.BAS", month, day, year);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  // The year is in full and comes from the file itself, not from the program's clock, which is
  // pinned to 1990.
  EXPECT_GE(year, 2000);
}

TEST_F(ChannelsTest, OutputReplacesTheOldFileOnlyWhenComplete) {
  dir.write("NEW.BAS", "old\r\n");
  ASSERT_EQ(openOutput(3, "NEW.BAS"), 0);
  writeLine(3, "new");
  // Flushing sends the line to the temporary file, not to the target, which the next checks rely
  // on.
  flushChannel(3);
  // Written beside the target; the old file is whole until the end.
  EXPECT_EQ(dir.read("NEW.BAS"), "old\r\n");
  EXPECT_EQ(temporaryFiles(dir.path), 1);
  closeChannel(3);
  EXPECT_EQ(dir.read("NEW.BAS"), "new\r\n");
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"NEW.BAS"});
}

TEST_F(ChannelsTest, DiscardedOutputLeavesTheOldFileByteForByte) {
  const std::string old("10 A\r\n\x1a\0tail", 10);
  dir.write("NEW.BAS", old);
  ASSERT_EQ(openOutput(3, "NEW.BAS"), 0);
  // Each line takes 45 bytes with its CR LF, 4,500,000 in all, so much of the output has left the
  // buffer before the discard.
  for (int i = 0; i < 100000; ++i) writeLine(3, "a line that fills the buffer more than once");
  discardChannel(3);
  EXPECT_EQ(dir.read("NEW.BAS"), old);
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"NEW.BAS"});
  // A new file that was never completed is never made.
  ASSERT_EQ(openOutput(3, "OTHER.BAS"), 0);
  writeLine(3, "x");
  discardChannel(3);
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"NEW.BAS"});
  // Likewise every output at once, and the temporary files a signal removes.
  ASSERT_EQ(openOutput(3, "NEW.BAS"), 0);
  ASSERT_EQ(openOutput(1, "TESK.CFG"), 0);
  discardAllChannels();
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"NEW.BAS"});
  ASSERT_EQ(openOutput(3, "NEW.BAS"), 0);
  // Called with channel 3 still open: it deletes the temporary file without completing the output,
  // so the target keeps its old bytes.
  removeTemporaryOutputs();
  EXPECT_EQ(temporaryFiles(dir.path), 0);
  EXPECT_EQ(dir.read("NEW.BAS"), old);
}

TEST_F(ChannelsTest, ReplacedFileKeepsItsPermissionsAndLinks) {
  dir.write("REAL.BAS", "old\r\n");
  chmod(dir.file("REAL.BAS").c_str(), 0640);
  mkdir(dir.file("SUB").c_str(), 0755);
  ASSERT_EQ(symlink("../REAL.BAS", dir.file("SUB/LINK.BAS").c_str()), 0);
  // Backslash, letter case and a symbolic link are resolved together. The rename must land on
  // REAL.BAS, since renaming onto the link would replace it with a plain file.
  ASSERT_EQ(openOutput(3, "sub\\link.bas"), 0);
  writeLine(3, "new");
  closeChannel(3);
  struct stat st {};
  ASSERT_EQ(lstat(dir.file("SUB/LINK.BAS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link still points where it did";
  EXPECT_EQ(dir.read("REAL.BAS"), "new\r\n");
  EXPECT_EQ(modeOf(dir.file("REAL.BAS")), 0640u);
  EXPECT_EQ(directoryEntries(dir.file("SUB")), std::vector<std::string>{"LINK.BAS"});
  // A new file gets what the umask leaves of 0666.
  const mode_t mask = umask(022);
  ASSERT_EQ(openOutput(3, "FRESH.BAS"), 0);
  closeChannel(3);
  // The umask belongs to the whole process, so it is put back before later tests create files.
  umask(mask);
  // 0666 without the bits of 022 is 0644.
  EXPECT_EQ(modeOf(dir.file("FRESH.BAS")), 0644u);
}

TEST_F(ChannelsTest, OutputMayReplaceTheSourceOnlyWhenSwitchedOn) {
  dir.write("SRC.BAS", "10 OLD\r\n");
  ASSERT_EQ(openInput(1, "SRC.BAS"), 0);
  EXPECT_EQ(openOutput(3, "SRC.BAS"), 55);  // the DOS form
  channelSwitches.outputMayReplaceSource = true;
  ASSERT_EQ(openOutput(3, "src.bas"), 0);
  // Even with the switch on, channel 2 may not write over the source.
  EXPECT_EQ(openOutput(2, "SRC.BAS"), 55) << "only the output, only over the source";
  std::string line;
  ASSERT_TRUE(readLine(1, line));
  writeLine(3, line + " EDITED");
  // The edited line is still in the temporary file, so the source being read stays unchanged until
  // channel 3 closes.
  EXPECT_EQ(dir.read("SRC.BAS"), "10 OLD\r\n");
  closeChannel(1);
  closeChannel(3);
  EXPECT_EQ(dir.read("SRC.BAS"), "10 OLD EDITED\r\n");
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"SRC.BAS"});
  // The switch is global state that outlives the channels; resetting puts it back to off.
  resetChannels();
  EXPECT_FALSE(channelSwitches.outputMayReplaceSource);
}

TEST_F(ChannelsTest, AnOutputIsNeverOpenedForInput) {
  dir.write("NEW.BAS", "old\r\n");
  dir.write("WARNING", "");
  mkdir(dir.file("SUB").c_str(), 0755);
  symlink("../NEW.BAS", dir.file("SUB/LINK.BAS").c_str());
  ASSERT_EQ(openOutput(3, "NEW.BAS"), 0);
  ASSERT_EQ(openOutput(4, "WARNING"), 0);
  for (const char* name : {"NEW.BAS", "new.bas", ".\\NEW.BAS", "SUB/../NEW.BAS", "SUB\\LINK.BAS",
                           "warning", "./WARNING"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(openInput(5, name), 55);
  }
  // Nor the temporary file that the output is written to.
  for (const std::string& name : directoryEntries(dir.path)) {
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    if (name.rfind(".tesk-", 0) == 0) {
      EXPECT_EQ(openInput(5, name), 55);
    }
  }
  closeChannel(3);
  EXPECT_EQ(openInput(5, "NEW.BAS"), 0);  // closed, it is an input like any other
}

TEST_F(ChannelsTest, WarningsLogEmptiesOnlyALog) {
  struct Case {
    const char* id;
    std::string before;
    int error;
  } cases[] = {
      {"a log", "--[WARNINGS FOR FUNCTION L]--\r\nold\r\n", 0},
      {"empty", "", 0},
      {"a source", "10 PRINT\r\n", 58},
      {"a short text", "--[WARN", 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    dir.write("W.TXT", c.before);
    EXPECT_EQ(openOutput(4, "W.TXT"), c.error);
    // Read before anything is written: an accepted log is emptied by the open itself, and a
    // refused file keeps its bytes. "--[WARN" is refused because it holds only part of the header.
    EXPECT_EQ(dir.read("W.TXT"), c.error == 0 ? "" : c.before);
    writeLine(4, "x");
    closeChannel(4);
  }
  EXPECT_EQ(openOutput(4, "NEW.LOG"), 0);  // a new file is a new log
  writeLine(4, "--[WARNINGS FOR FUNCTION F]--");
  flushChannel(4);
  EXPECT_EQ(dir.read("NEW.LOG"), "--[WARNINGS FOR FUNCTION F]--\r\n");  // written in place
  // Channel 4 has no temporary file to drop, so discarding keeps what was already written to the
  // log.
  discardChannel(4);
  EXPECT_EQ(dir.read("NEW.LOG"), "--[WARNINGS FOR FUNCTION F]--\r\n");
}
