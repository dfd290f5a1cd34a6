// The three-way merge on the corpus's real edits: each pair's hunks (the
// line diff of OLD and NEW) are dealt to two sides in turn, OURS getting
// the first, third, ... and THEIRS the others, each applied to OLD. The
// hunks stand apart, so --merge3 OLD OURS THEIRS must give NEW, cleanly,
// wherever the diff of OLD and each side finds the hunks dealt to it; on
// the pairs as they are (numbered programs, merged by number) and with
// their line numbers stripped (merged by text). Where a side's diff aligns
// its lines otherwise (a file with runs of repeated lines), the hunks may
// come to touch: the result is then NEW or a conflict, never anything else
// without one. git merge-file runs on the same files for the figures in
// bench/README.md.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"
#include "textdiff/line_diff.h"
#include "textio/scanners.h"

using testutil::TempDir;

namespace {

using Lines = std::vector<std::string>;

// The line without its line number (the first word, when all digits) and
// the blank after it.
std::string withoutNumber(const std::string& line) {
  std::string word;
  int pos = 0;
  findFirstWord(line, word, pos);
  double value = 0;
  if (pos == 0 || !digitWordValue(word, value)) return line;
  size_t end = static_cast<size_t>(pos - 1) + word.size();
  if (end < line.size() && line[end] == ' ') ++end;
  return line.substr(end);
}

Lines stripped(const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) out.push_back(withoutNumber(line));
  return out;
}

// OLD with the hunks of one parity applied.
Lines applyHunks(const Lines& oldLines, const Lines& newLines, const std::vector<DiffHunk>& hunks,
                 size_t parity) {
  Lines out;
  int64_t at = 0;
  for (size_t i = 0; i < hunks.size(); ++i) {
    if (i % 2 != parity) continue;
    const DiffHunk& h = hunks[i];
    out.insert(out.end(), oldLines.begin() + at, oldLines.begin() + h.oldStart);
    out.insert(out.end(), newLines.begin() + h.newStart,
               newLines.begin() + h.newStart + h.newCount);
    at = h.oldStart + h.oldCount;
  }
  out.insert(out.end(), oldLines.begin() + at, oldLines.end());
  return out;
}

std::vector<DiffHunk> dealt(const std::vector<DiffHunk>& hunks, size_t parity) {
  std::vector<DiffHunk> out;
  for (size_t i = parity; i < hunks.size(); i += 2) out.push_back(hunks[i]);
  return out;
}

// The diff the merge by text takes: of line ids, equal lines equal ids.
std::vector<DiffHunk> idsDiff(const Lines& oldLines, const Lines& newLines) {
  std::map<std::string, int32_t> ids;
  auto idsOf = [&ids](const Lines& lines) {
    std::vector<int32_t> out;
    for (const std::string& line : lines)
      out.push_back(ids.emplace(line, static_cast<int32_t>(ids.size())).first->second);
    return out;
  };
  const std::vector<int32_t> a = idsOf(oldLines), b = idsOf(newLines);
  return diffIds(a, b);
}

// Whether the merge's diff of OLD and a side finds the hunks dealt to it
// (the same lines of OLD, replaced by as many lines).
bool findsDealtHunks(const Lines& oldLines, const Lines& side, const std::vector<DiffHunk>& hunks) {
  const std::vector<DiffHunk> found = idsDiff(oldLines, side);
  return std::equal(found.begin(), found.end(), hunks.begin(), hunks.end(),
                    [](const DiffHunk& a, const DiffHunk& b) {
                      return a.oldStart == b.oldStart && a.oldCount == b.oldCount &&
                             a.newCount == b.newCount;
                    });
}

struct Tally {
  int pairs = 0;      // pairs with two hunks or more
  int realigned = 0;  // of those, a side's diff does not find its hunks
  int clean = 0;      // TESK gave NEW, cleanly
  int gitRan = 0;     // pairs git merge-file took
  int gitClean = 0;   // of those, git gave NEW, cleanly
};

int gitMergeFile(const TempDir& dir) {
  const std::string command =
      "cd '" + dir.path + "' && git merge-file -p OURS OLD THEIRS >GIT 2>/dev/null";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code == 127 || code == 255 ? -1 : code;
}

void mergeSplit(const Lines& oldLines, const Lines& newLines, Tally& tally) {
  std::vector<std::string_view> oldViews(oldLines.begin(), oldLines.end());
  std::vector<std::string_view> newViews(newLines.begin(), newLines.end());
  const std::vector<DiffHunk> hunks = diffLines(oldViews, newViews);
  if (hunks.size() < 2) return;
  ++tally.pairs;
  TempDir dir;
  const Lines ours = applyHunks(oldLines, newLines, hunks, 0);
  const Lines theirs = applyHunks(oldLines, newLines, hunks, 1);
  dir.write("OLD", testutil::lf(oldLines));
  dir.write("OURS", testutil::lf(ours));
  dir.write("THEIRS", testutil::lf(theirs));
  const testutil::RunResult r =
      testutil::runTesk({"--merge3", "OLD", "OURS", "THEIRS", "-o", "OUT"}, dir.path);
  const std::string want = testutil::lf(newLines);
  const bool asDealt = findsDealtHunks(oldLines, ours, dealt(hunks, 0)) &&
                       findsDealtHunks(oldLines, theirs, dealt(hunks, 1));
  if (!asDealt) ++tally.realigned;
  if (asDealt || r.status == 0) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("OUT"), want);
  } else {
    EXPECT_EQ(r.status, 1) << r.err;
  }
  if (r.status == 0 && dir.read("OUT") == want) ++tally.clean;
  const int git = gitMergeFile(dir);
  if (git < 0) return;
  ++tally.gitRan;
  if (git == 0 && dir.read("GIT") == want) ++tally.gitClean;
}

TEST(CorpusSplit, AlternateHunksMergeBackToNew) {
  const std::filesystem::path pairs = testutil::corpusDir() + "/pairs";
  if (!std::filesystem::is_directory(pairs)) {
    GTEST_SKIP() << "corpus not found at " << pairs
                 << "; configure with -DTESK_CORPUS_DIR=<corpus> to merge its pairs";
  }
  Tally numbered, unnumbered;
  for (const std::string& id : testutil::directoryEntries(pairs.string())) {
    SCOPED_TRACE("pair " + id);
    const Lines oldLines = testutil::splitLines(testutil::readFile(pairs / id / "OLD.BAS"));
    const Lines newLines = testutil::splitLines(testutil::readFile(pairs / id / "NEW.BAS"));
    {
      SCOPED_TRACE("as it is");
      mergeSplit(oldLines, newLines, numbered);
    }
    {
      SCOPED_TRACE("line numbers stripped");
      mergeSplit(stripped(oldLines), stripped(newLines), unnumbered);
    }
  }
  EXPECT_GT(numbered.pairs, 0);
  EXPECT_GT(unnumbered.pairs, 0);
  for (const auto& [name, t] : {std::pair{"numbered", numbered}, {"stripped", unnumbered}}) {
    std::cout << name << ": " << t.pairs << " pairs of two hunks or more (" << t.realigned
              << " where a side's diff aligns otherwise), TESK gave NEW cleanly on " << t.clean
              << "; git merge-file ran on " << t.gitRan << " and gave NEW cleanly on " << t.gitClean
              << "\n";
  }
}

}  // namespace
