// Faults of the machine under a batch run: a full disk, a directory that
// refuses new files, an input that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_util.h"

using testutil::crlf;
using testutil::runTesk;
using testutil::TempDir;

TEST(Faults, OutputOnAFullDiskEndsWithStatusOne) {
  TempDir dir;
  std::string source;
  for (int i = 1; i <= 20000; ++i)
    source += std::to_string(i * 10) + " PRINT " + std::to_string(i) + "\r\n";
  dir.write("SRC.BAS", source);
  dir.write("MRG.MRG", "");
  ASSERT_EQ(symlink("/dev/full", dir.file("NEW.BAS").c_str()), 0);
  auto r = runTesk({"/B/M", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 1);  // never a silent success
  EXPECT_NE(r.out.find("Error 61 writing file NEW.BAS"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Error 61 writing file NEW.BAS"), std::string::npos) << r.err;
}

TEST(Faults, WarningsFileOnAFullDisk) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"20 A", "10 B"}));
  dir.write("MRG.MRG", "");
  ASSERT_EQ(symlink("/dev/full", dir.file("WARN.TXT").c_str()), 0);
  auto r = runTesk({"/B/L", "SRC", "MRG", "NEW", "WARN.TXT"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("writing file WARN.TXT"), std::string::npos) << r.err;
}

TEST(Faults, DirectoryWithoutWritePermissionGivesErrorSeventy) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A"}));
  dir.write("MRG.MRG", "");
  // Root may write anywhere on an ordinary disk; /sys refuses it new files.
  std::string target = "/SYS/NEW.BAS";
  if (geteuid() != 0) {
    mkdir(dir.file("LOCKED").c_str(), 0555);
    target = "LOCKED\\NEW.BAS";
  }
  auto r = runTesk({"/B/L", "SRC", "MRG", target}, dir.path, "OTHER\r\n");
  EXPECT_EQ(r.status, 0);  // the replacement name was taken
  EXPECT_NE(r.err.find("Error 70 opening file"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("OTHER"), crlf({"10 A"}));
  auto lines = testutil::splitLines(dir.read("WARNING"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "--[USING FILES SRC.BAS MRG.MRG OTHER]--");
}

// A read error used to end with status 0, the output silently lacking that
// input and the message overwritten by the counters.
TEST(Faults, ReadErrorEndsTheRunWithStatusOneAndLeavesTheOutput) {
  TempDir dir;
  // Reading this file fails with an I/O error at its first byte.
  ASSERT_EQ(symlink("/proc/self/mem", dir.file("SRC.BAS").c_str()), 0);
  dir.write("MRG.MRG", "");
  dir.write("NEW.BAS", "10 OLD\r\n");
  auto r = runTesk({"/B/M", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error 57 reading file SRC.BAS"), std::string::npos) << r.err;
  // The message is still on the message line at the end: the status row.
  EXPECT_EQ(r.out, "   Error 57 reading file SRC.BAS\n");
  EXPECT_EQ(dir.read("NEW.BAS"), "10 OLD\r\n");
  EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
}
