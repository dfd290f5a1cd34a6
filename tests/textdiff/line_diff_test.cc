#include "textdiff/line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> splitChars(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < text.size(); ++i) lines.push_back(text.substr(i, 1));
  return lines;
}

// Hunks as text: "old+count>new+count" per hunk, space-separated.
std::string show(const std::vector<DiffHunk>& hunks) {
  std::string out;
  for (const DiffHunk& h : hunks) {
    if (!out.empty()) out += ' ';
    out += std::to_string(h.oldStart) + '+' + std::to_string(h.oldCount) + '>' +
           std::to_string(h.newStart) + '+' + std::to_string(h.newCount);
  }
  return out;
}

// The new sequence rebuilt from the old one and the hunks; also checks the hunks
// are in order, none empty and none adjacent.
std::vector<std::string_view> applyHunks(const std::vector<std::string_view>& oldLines,
                                         const std::vector<std::string_view>& newLines,
                                         const std::vector<DiffHunk>& hunks) {
  std::vector<std::string_view> out;
  std::int64_t oldPos = 0, newPos = 0;
  for (const DiffHunk& h : hunks) {
    EXPECT_TRUE(h.oldCount > 0 || h.newCount > 0);
    EXPECT_GE(h.oldStart, oldPos);
    EXPECT_EQ(h.oldStart - oldPos, h.newStart - newPos);
    if (oldPos > 0 || newPos > 0) {
      EXPECT_GT(h.oldStart, oldPos) << "adjacent hunks";
    }
    for (std::int64_t i = oldPos; i < h.oldStart; ++i)
      out.push_back(oldLines[static_cast<std::size_t>(i)]);
    for (std::int64_t j = 0; j < h.newCount; ++j)
      out.push_back(newLines[static_cast<std::size_t>(h.newStart + j)]);
    oldPos = h.oldStart + h.oldCount;
    newPos = h.newStart + h.newCount;
  }
  for (std::size_t i = static_cast<std::size_t>(oldPos); i < oldLines.size(); ++i)
    out.push_back(oldLines[i]);
  return out;
}

std::int64_t keptLines(const std::vector<DiffHunk>& hunks, std::int64_t oldSize) {
  std::int64_t kept = oldSize;
  for (const DiffHunk& h : hunks) kept -= h.oldCount;
  return kept;
}

std::int64_t lcsLength(const std::vector<std::string_view>& a,
                       const std::vector<std::string_view>& b) {
  std::vector<std::vector<std::int64_t>> t(a.size() + 1, std::vector<std::int64_t>(b.size() + 1));
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
  return t[a.size()][b.size()];
}

struct DiffCase {
  const char* name;
  const char* oldText;  // one character per line
  const char* newText;
  const char* hunks;
};

// Each character stands for a line; '_' is a blank line.
const DiffCase kCases[] = {
    {"both empty", "", "", ""},
    {"equal", "abc", "abc", ""},
    {"all inserted", "", "abc", "0+0>0+3"},
    {"all deleted", "abc", "", "0+3>0+0"},
    {"one changed in the middle", "abcde", "abXde", "2+1>2+1"},
    {"insert at start", "bcd", "abcd", "0+0>0+1"},
    {"delete at end", "abcd", "abc", "3+1>3+0"},
    {"two separate changes", "abcdefg", "aXcdeYg", "1+1>1+1 5+1>5+1"},
    {"completely different", "abc", "xyz", "0+3>0+3"},
    // An inserted repeat of a line goes as far down as it can.
    {"repeated line inserted", "aab", "aaab", "2+0>2+1"},
    // Inserting a block between two blocks that end alike: the block ends with
    // its blank separator.
    {"block ends on the blank", "x_e_", "x_e_y_e_", "4+0>4+4"},
    // Slides down to join the next change rather than making two hunks.
    {"insertion joins next change", "aabc", "aaaXc", "2+1>2+2"},
    {"swap", "ab", "ba", "0+1>0+0 2+0>1+1"},
};

TEST(LineDiffTest, TableOfCases) {
  for (const DiffCase& c : kCases) {
    auto oldLines = splitChars(c.oldText);
    auto newLines = splitChars(c.newText);
    for (auto& line : oldLines)
      if (line == "_") line = "";
    for (auto& line : newLines)
      if (line == "_") line = "";
    auto hunks = diffLines(oldLines, newLines);
    EXPECT_EQ(show(hunks), c.hunks) << c.name;
    EXPECT_EQ(applyHunks(oldLines, newLines, hunks), newLines) << c.name;
  }
}

TEST(LineDiffTest, LinesCompareByteForByte) {
  std::vector<std::string_view> oldLines{"PRINT", "print", "PRINT "};
  std::vector<std::string_view> newLines{"PRINT", "PRINT", "PRINT"};
  EXPECT_EQ(show(diffLines(oldLines, newLines)), "1+2>1+2");
}

// On small random inputs over a small alphabet (many repeats), the hunks rebuild the
// new sequence and keep as many lines as a longest common subsequence has.
TEST(LineDiffTest, ShortestOnRandomInputs) {
  std::mt19937 random(19);
  const std::string alphabet = "ab_c";
  for (int round = 0; round < 3000; ++round) {
    std::string oldText, newText;
    std::size_t oldSize = random() % 14, newSize = random() % 14;
    for (std::size_t i = 0; i < oldSize; ++i) oldText += alphabet[random() % alphabet.size()];
    newText = oldText.substr(0, std::min(oldText.size(), newSize));
    for (std::size_t i = 0; i < newText.size(); ++i)
      if (random() % 3 == 0) newText[i] = alphabet[random() % alphabet.size()];
    while (newText.size() < newSize) newText += alphabet[random() % alphabet.size()];
    auto oldLines = splitChars(oldText), newLines = splitChars(newText);
    auto hunks = diffLines(oldLines, newLines);
    ASSERT_EQ(applyHunks(oldLines, newLines, hunks), newLines) << oldText << " -> " << newText;
    ASSERT_EQ(keptLines(hunks, static_cast<std::int64_t>(oldLines.size())),
              lcsLength(oldLines, newLines))
        << oldText << " -> " << newText;
  }
}

// Long runs of one line on both sides, and sequences with nothing in common, end
// with a correct result (the search is bounded; this is not a timing test).
TEST(LineDiffTest, LargeRepetitiveInputsStayCorrect) {
  std::vector<std::string> store;
  std::mt19937 random(7);
  std::vector<std::string_view> oldLines, newLines;
  const char* pool[] = {"", "END IF", "NEXT I", "RETURN"};
  std::vector<std::string> oldStore, newStore;
  for (int i = 0; i < 30000; ++i) oldStore.push_back(pool[random() % 4]);
  for (int i = 0; i < 30000; ++i) newStore.push_back(pool[random() % 4]);
  for (auto& s : oldStore) oldLines.push_back(s);
  for (auto& s : newStore) newLines.push_back(s);
  auto hunks = diffLines(oldLines, newLines);
  EXPECT_EQ(applyHunks(oldLines, newLines, hunks), newLines);
}

}  // namespace
