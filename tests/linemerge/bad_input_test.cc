// Hostile source and merge files: every job run completes with its own
// warnings and keeps every source line that the rules say to copy.
#include <gtest/gtest.h>

#include <random>

#include "linemerge/lm_helpers.h"

using lmtest::Config;
using lmtest::Lines;

namespace {

// A literal with its NUL bytes.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// Every byte value, line ends of every kind, Ctrl-Z only at the end.
std::string anyBytes(unsigned seed, size_t size) {
  std::mt19937 random(seed);
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(random() % 256);
    if (c == 26) c = 'Z';
    bytes += c;
    if (random() % 9 == 0) bytes += std::to_string(random() % 500) + " ";
  }
  return bytes;
}

TEST(BadInput, AnyBytesInEitherFile) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    testutil::TempDir dir;
    dir.write("SRC.BAS", anyBytes(seed, 3000));
    dir.write("MRG.MRG", anyBytes(seed + 100, 3000));
    auto l = lmtest::runJob(dir, "L", "SRC.BAS", "MRG.MRG", "NEW.BAS");
    EXPECT_EQ(l.run.status, 0);
    EXPECT_EQ(l.warnings.size() % 2, 0u);
    auto f = lmtest::runJob(dir, "F", "SRC.BAS", "MRG.MRG", "OUT.MRG");
    EXPECT_EQ(f.run.status, 0);
    EXPECT_GE(f.outputLines.size(), 4u);
    // An empty merge file copies the source whatever it holds.
    dir.write("EMPTY.MRG", "");
    auto copy = lmtest::runJob(dir, "L", "SRC.BAS", "EMPTY.MRG", "COPY.BAS");
    EXPECT_EQ(copy.outputLines, testutil::splitLines(dir.read("SRC.BAS").substr(
                                    0, dir.read("SRC.BAS").find('\x1a'))));
  }
}

TEST(BadInput, ControlBytesPassThrough) {
  testutil::TempDir dir;
  const std::string source = bytes("10 A\0B\r\n20 \x07\xff\t\r\n30 C");
  dir.write("SRC.BAS", source);
  dir.write("MRG.MRG", bytes("15 \x01\x80\r\n30\r\n\x1a"
                             "40 GONE\r\n"));
  auto r = lmtest::runJob(dir, "L", "SRC.BAS", "MRG.MRG", "NEW.BAS");
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.output, bytes("10 A\0B\r\n15 \x01\x80\r\n20 \x07\xff\t\r\n"));
}

// Numbers that do not ascend are taken with a warning; no source line that
// the walk has not replaced is lost.
TEST(BadInput, DescendingAndDuplicateNumbers) {
  testutil::TempDir dir;
  auto r = lmtest::mergeLines(dir, {"10 A", "30 B", "20 C", "20 D", "40 E"}, {"20 X", "5 Y", "40"});
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.outputLines, (Lines{"10 A", "20 X", "5 Y", "30 B", "20 C", "20 D"}));
  EXPECT_EQ(r.warnings, (Lines{"Merge line# 5 occurs after line# 20", "5 Y",
                               "Source line 20 occurs after line# 30", "20 C",
                               "Source line 20 occurs after line# 20", "20 D"}));
}

TEST(BadInput, NumberForms) {
  testutil::TempDir dir;
  auto r = lmtest::mergeLines(dir, {"10 A", "1E300 B", "1E300: C", "0.1: D", "-5: E", "20 F"},
                              {"0.1:", "1E300:", "10 X"});
  EXPECT_EQ(r.run.status, 0);
  // 1E300 is no number, 1E300: is past the supported range: both are text
  // of the line before. The late 0.1: of the source is copied where it
  // stands; the merge's lone 0.1: finds no source line to delete.
  EXPECT_EQ(r.outputLines, (Lines{"1E300:", "10 X", "0.1: D", "-5: E", "20 F"}));
  EXPECT_EQ(r.warnings, (Lines{"Line number to be deleted not found.", "10 A",
                               "Source line 0.1: occurs after line# 10", "0.1: D"}));
}

// A large file without a single number is one logical line 0: copied whole,
// or replaced whole, without holding it in memory.
TEST(BadInput, ManyLinesWithoutANumber) {
  testutil::TempDir dir;
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "NO NUMBER " + std::to_string(i) + "\r\n";
  dir.write("SRC.BAS", text);
  dir.write("MRG.MRG", "");
  auto copy = lmtest::runJob(dir, "L", "SRC.BAS", "MRG.MRG", "NEW.BAS");
  EXPECT_EQ(copy.output, text);
  dir.write("MRG.MRG", "REPLACED\r\n");
  auto replaced = lmtest::runJob(dir, "L", "SRC.BAS", "MRG.MRG", "NEW.BAS");
  EXPECT_EQ(replaced.output, "REPLACED\r\n");
  // The merge side: inserted in passes ahead of the first source number.
  dir.write("ONE.BAS", "10 A\r\n");
  auto inserted = lmtest::runJob(dir, "L", "ONE.BAS", "SRC.BAS", "NEW.BAS");
  EXPECT_EQ(inserted.output, text + "10 A\r\n");
  // File compare finds the one logical line too long (its warning once:
  // the rest of it is passed over) and writes no change.
  auto f = lmtest::runJob(dir, "F", "SRC.BAS", "SRC.BAS", "OUT.MRG");
  EXPECT_EQ(f.outputLines.size(), 4u);
  EXPECT_EQ(f.warnings, (std::vector<std::string>{
                            "Logical line exceeds maximum physical lines.  Reconfigure",
                            "[File SRC.BAS]"}));
}

TEST(BadInput, LogicalLinesFarOverTheCapacity) {
  Config one;
  one.maxPhysicalLines = "1";
  testutil::TempDir dir;
  Lines source = {"10 A"}, merge = {"10 X"}, want = {"10 X"};
  for (int i = 0; i < 50; ++i) {
    source.push_back("S" + std::to_string(i));
    merge.push_back("M" + std::to_string(i));
    want.push_back("M" + std::to_string(i));
  }
  source.push_back("20 B");
  want.push_back("20 B");
  auto r = lmtest::mergeLines(dir, source, merge, one);
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.outputLines, want);
  EXPECT_TRUE(r.warnings.empty());
}

}  // namespace
