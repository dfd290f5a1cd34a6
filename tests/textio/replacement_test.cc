/*
 * Checks how an output file is replaced: links are followed to the real target, the new text goes
 * into a temporary file, and that file then takes the target's place or is removed. Each temporary
 * belongs to a numbered slot, which lets removeTemporaryOutputs clear all of them without being
 * given names.
 */
#include "textio/replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_util.h"
#include "textio/channels.h"

using testutil::TempDir;

class Replacement : public ::testing::Test {
 protected:
  void SetUp() override { testutil::freshState(dir.path); }
  TempDir dir;
};

// A relative link target is joined to the directory of the link: A/LINK gives A/../B/MIDDLE, then
// A/../B/REAL. The ".." is kept, and REAL need not exist.
TEST_F(Replacement, FollowsLinksOfTheLastPart) {
  mkdir(dir.file("A").c_str(), 0755);
  mkdir(dir.file("B").c_str(), 0755);
  ASSERT_EQ(symlink("../B/MIDDLE", dir.file("A/LINK").c_str()), 0);
  ASSERT_EQ(symlink("REAL", dir.file("B/MIDDLE").c_str()), 0);
  EXPECT_EQ(followLinks("A/LINK"), "A/../B/REAL");
  ASSERT_EQ(symlink(dir.file("B/REAL").c_str(), dir.file("ABSOLUTE").c_str()), 0);
  EXPECT_EQ(followLinks("ABSOLUTE"), dir.file("B/REAL"));
  EXPECT_EQ(followLinks("PLAIN"), "PLAIN");
  ASSERT_EQ(symlink("LOOP", dir.file("LOOP").c_str()), 0);
  EXPECT_EQ(followLinks("LOOP"), "LOOP");  // the opening says what is wrong
}

TEST_F(Replacement, TemporaryReplacesOrGoes) {
  dir.write("T.TXT", "old");
  std::string temp;
  int fd = openTemporary(3, "T.TXT", nullptr, temp);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "new", 3), 3);
  close(fd);
  // With a start of 0, rfind matches only at the front of the name.
  EXPECT_EQ(temp.rfind(".tesk-", 0), 0u);
  EXPECT_EQ(replaceByTemporary(3, temp, "T.TXT"), 0);
  EXPECT_EQ(dir.read("T.TXT"), "new");
  fd = openTemporary(3, "T.TXT", nullptr, temp);
  close(fd);
  removeTemporary(3, temp);
  EXPECT_EQ(testutil::directoryEntries(dir.path), std::vector<std::string>{"T.TXT"});
  // The signal handlers' way: every slot at once, nothing else touched.
  fd = openTemporary(1, "T.TXT", nullptr, temp);
  close(fd);
  fd = openTemporary(5, "T.TXT", nullptr, temp);
  close(fd);
  removeTemporaryOutputs();
  EXPECT_EQ(testutil::directoryEntries(dir.path), std::vector<std::string>{"T.TXT"});
  EXPECT_EQ(dir.read("T.TXT"), "new");
}
