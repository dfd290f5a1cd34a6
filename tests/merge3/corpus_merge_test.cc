// The three-way merge on the corpus of real BASIC programs. For each pair
// whose changes touch two line numbers or more, the merge file of file
// compare is cut by line number into two parts, each applied to OLD with
// the line-number merge: OURS holds one part of the changes, THEIRS the
// other. --merge3 OLD OURS THEIRS must give NEW byte for byte, exit 0,
// where the merge file carries NEW (the line-number merge of OLD with it
// gives NEW); where both parts touch one logical line it must report the
// conflict and hold both versions. git merge-file runs on the same three
// files, for the figure in bench/README.md.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "test_util.h"
#include "textio/scanners.h"

using testutil::TempDir;

namespace {

using Lines = std::vector<std::string>;

// The changes of a merge file for one line number: its lines as file
// compare wrote them, section and marker lines left out.
struct Change {
  double number = 0;
  Lines lines;
};

bool isDocumentationLine(const std::string& line) {
  std::string word;
  int pos = 0;
  findFirstWord(line, word, pos);
  return !word.empty() && word[0] == '*';
}

// A line that takes a number as the readers read it, with the default
// settings; continued tells whether the line before it was continued.
bool takesNumber(const std::string& line, bool& continued, double& number) {
  std::string word;
  int pos = 0;
  findFirstWord(line, word, pos);
  if (word.empty()) {
    continued = false;
    return false;
  }
  const bool was = continued;
  continued = endsWithContinuation(line, "_", "'");
  return !was && isLineNumberWord(word, ":", number) && number < 99999999;
}

// The changes of the merge file after its four header lines, by number.
std::vector<Change> changesOf(const Lines& mergeFile) {
  std::vector<Change> changes;
  bool continued = false;
  for (size_t i = 4; i < mergeFile.size(); ++i) {
    const std::string& line = mergeFile[i];
    if (isDocumentationLine(line)) continue;
    double number = 0;
    if (takesNumber(line, continued, number) || changes.empty()) changes.push_back({number, {}});
    changes.back().lines.push_back(line);
  }
  return changes;
}

// A version's logical lines by number, when its numbers never descend (a
// number taken again goes on with its logical line, as the readers have it).
std::optional<std::map<double, Lines>> logicalLines(const Lines& lines) {
  std::map<double, Lines> logical;
  bool continued = false;
  double current = 0;
  bool numbered = false;
  for (const std::string& line : lines) {
    double number = 0;
    if (takesNumber(line, continued, number)) {
      if (numbered && number < current) return std::nullopt;
      if (!numbered && number == 0) return std::nullopt;
      numbered = true;
      current = number;
    }
    logical[current].push_back(line);
  }
  return logical;
}

const Lines* find(const std::map<double, Lines>& logical, double number) {
  auto it = logical.find(number);
  return it == logical.end() ? nullptr : &it->second;
}

bool same(const Lines* a, const Lines* b) {
  return a == b || (a && b && *a == *b);
}

// The logical lines that both OURS and THEIRS changed, each its own way.
std::vector<double> touchedByBoth(const std::map<double, Lines>& base,
                                  const std::map<double, Lines>& ours,
                                  const std::map<double, Lines>& theirs) {
  std::map<double, bool> numbers;
  for (const auto* version : {&base, &ours, &theirs})
    for (const auto& entry : *version) numbers[entry.first] = true;
  std::vector<double> both;
  for (const auto& [number, unused] : numbers) {
    const Lines *b = find(base, number), *o = find(ours, number), *t = find(theirs, number);
    if (!same(o, b) && !same(t, b) && !same(o, t)) both.push_back(number);
  }
  return both;
}

bool holds(const Lines& output, const Lines* lines) {
  return !lines ||
         std::search(output.begin(), output.end(), lines->begin(), lines->end()) != output.end();
}

// Two ways to cut the changes by line number: the lower numbers and the
// upper ones, or every other number.
struct Cut {
  const char* name;
  bool (*inFirst)(size_t index, size_t count);
};

const Cut kCuts[] = {
    {"halves", [](size_t index, size_t count) { return index < (count + 1) / 2; }},
    {"alternate", [](size_t index, size_t) { return index % 2 == 0; }},
};

// The merge file of one part of the changes.
Lines mergeFileOf(const std::vector<Change>& changes, const Cut& cut, bool first) {
  Lines lines = {"* one part of the changes"};
  for (size_t i = 0; i < changes.size(); ++i) {
    if (cut.inFirst(i, changes.size()) != first) continue;
    lines.insert(lines.end(), changes[i].lines.begin(), changes[i].lines.end());
  }
  return lines;
}

// What one way of cutting gave over the corpus.
struct Tally {
  int clean = 0;      // pairs that TESK merged without a conflict
  int conflicts = 0;  // pairs whose parts touch one logical line
  int gitRan = 0;     // pairs that git merge-file took
  int gitOnly = 0;    // of those, git conflicts where TESK merged cleanly
};

// git merge-file -p OURS BASE THEIRS: the number of conflicts, or -1 when
// git is not there.
int gitMergeFile(const TempDir& dir) {
  const std::string command = "cd '" + dir.path +
                              "' && git merge-file -p OURS.BAS OLD.BAS THEIRS.BAS >GIT.BAS "
                              "2>/dev/null";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code == 127 || code == 255 ? -1 : code;
}

testutil::RunResult apply(const TempDir& dir, const std::string& merge, const std::string& out) {
  return testutil::runTesk({"--apply", "OLD.BAS", merge, "-o", out}, dir.path);
}

void mergeCut(const TempDir& dir, const std::vector<Change>& changes, const Cut& cut,
              const std::map<double, Lines>& base, const std::string& newBytes, Tally& tally) {
  SCOPED_TRACE(cut.name);
  dir.write("FIRST.MRG", testutil::lf(mergeFileOf(changes, cut, true)));
  dir.write("SECOND.MRG", testutil::lf(mergeFileOf(changes, cut, false)));
  ASSERT_LE(apply(dir, "FIRST.MRG", "OURS.BAS").status, 1);
  ASSERT_LE(apply(dir, "SECOND.MRG", "THEIRS.BAS").status, 1);
  const auto ours = logicalLines(testutil::splitLines(dir.read("OURS.BAS")));
  const auto theirs = logicalLines(testutil::splitLines(dir.read("THEIRS.BAS")));
  ASSERT_TRUE(ours && theirs);
  const std::vector<double> both = touchedByBoth(base, *ours, *theirs);

  testutil::RunResult r = testutil::runTesk(
      {"--merge3", "OLD.BAS", "OURS.BAS", "THEIRS.BAS", "-o", "OUT.BAS"}, dir.path);
  const std::string out = dir.read("OUT.BAS");
  if (both.empty()) {
    ++tally.clean;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(out, newBytes);
  } else {
    ++tally.conflicts;
    EXPECT_EQ(r.status, 1);
    const Lines output = testutil::splitLines(out);
    for (double number : both) {
      SCOPED_TRACE("logical line " + std::to_string(number));
      EXPECT_TRUE(holds(output, find(*ours, number)));
      EXPECT_TRUE(holds(output, find(*theirs, number)));
    }
  }
  const int git = gitMergeFile(dir);
  if (git < 0) return;
  ++tally.gitRan;
  if (git > 0 && both.empty()) ++tally.gitOnly;
}

// One pair; false when it does not take part.
bool mergePair(const std::string& oldBytes, const std::string& newBytes, Tally (&tallies)[2]) {
  TempDir dir;
  dir.write("OLD.BAS", oldBytes);
  dir.write("NEW.BAS", newBytes);
  const auto base = logicalLines(testutil::splitLines(oldBytes));
  if (!base || !logicalLines(testutil::splitLines(newBytes))) return false;
  testutil::runTesk({"--compare", "--format=numbered", "OLD.BAS", "NEW.BAS", "-o", "ALL.MRG"},
                    dir.path);
  // Only where the merge file carries NEW exactly (a warning aside).
  if (apply(dir, "ALL.MRG", "MADE.BAS").status > 1 || dir.read("MADE.BAS") != newBytes)
    return false;
  const std::vector<Change> changes = changesOf(testutil::splitLines(dir.read("ALL.MRG")));
  if (changes.size() < 2) return false;
  for (size_t i = 0; i < 2; ++i) mergeCut(dir, changes, kCuts[i], *base, newBytes, tallies[i]);
  return true;
}

TEST(CorpusMerge, HalvesOfEachPairsChanges) {
  const std::filesystem::path pairs = testutil::corpusDir() + "/pairs";
  if (!std::filesystem::is_directory(pairs)) {
    GTEST_SKIP() << "corpus not found at " << pairs
                 << "; configure with -DTESK_CORPUS_DIR=<corpus> to merge its pairs";
  }
  Tally tallies[2];
  int taking = 0;
  for (const std::string& id : testutil::directoryEntries(pairs.string())) {
    SCOPED_TRACE("pair " + id);
    if (mergePair(testutil::readFile(pairs / id / "OLD.BAS"),
                  testutil::readFile(pairs / id / "NEW.BAS"), tallies))
      ++taking;
  }
  EXPECT_GT(taking, 0);
  for (size_t i = 0; i < 2; ++i) {
    const Tally& t = tallies[i];
    std::cout << kCuts[i].name << ": " << taking << " pairs, " << t.clean << " merged cleanly, "
              << t.conflicts << " with a conflict; git merge-file ran on " << t.gitRan
              << " and conflicts on " << t.gitOnly << " that TESK merged cleanly\n";
  }
}

// Pairs made here for what the corpus lacks: changes whose parts touch one
// logical line, a continuation, insertions between the same two lines.
TEST(CorpusMerge, HandMadePairs) {
  using testutil::crlf;
  struct {
    const char* id;
    std::string oldBytes, newBytes;
    int conflicts;  // of the two cuts
  } pairs[] = {
      {"a number taken twice: both parts touch logical line 20", crlf({"10 A", "20 B", "30 C"}),
       crlf({"10 A", "20 X", "20 Y", "30 C"}), 2},
      {"insertions between the same two lines", crlf({"100 A", "110 B"}),
       crlf({"100 A", "103 X", "105 Y", "107 Z", "110 B"}), 0},
      {"a new line continued into an old one", crlf({"10 A", "20 B", "30 C"}),
       crlf({"10 A", "15 X _", "20 B", "30 C"}), 0},
      {"a line continued into the next, deleted", crlf({"10 A", "20 B", "30 C"}),
       crlf({"10 A _", "20 X", "30 C"}), 0},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.id);
    Tally tallies[2];
    ASSERT_TRUE(mergePair(pair.oldBytes, pair.newBytes, tallies));
    EXPECT_EQ(tallies[0].conflicts + tallies[1].conflicts, pair.conflicts);
  }
}

}  // namespace
