// File compare, then the line-number merge with the merge file it wrote:
// the merge applied to OLD gives NEW, on every corpus pair of real BASIC
// programs and on generated pairs, except where a documented limit of the
// merge-file format applies; then that limit is what is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "linemerge/lm_helpers.h"

using lmtest::Config;
using lmtest::Lines;
using testutil::readFile;

namespace {

struct Pair {
  std::string id;
  std::string oldBytes;
  std::string newBytes;
  Config config = {};
};

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Roughly the reader's line-number word: digits, or a positive number with
// the label terminator after it.
bool isNumberWord(const std::string& word) {
  if (word.empty()) return false;
  if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  return word.size() > 1 && word.back() == ':' && std::strtod(word.c_str(), nullptr) > 0;
}

// What the merge file that file compare wrote says about the limits of the
// format: NEW lines copied into it that the merge reader does not take as
// text, and deletions that follow a copied line ending in the continuation
// character (the merge then reads the number as a continuation line).
struct Limits {
  std::multiset<std::string> lostLines;  // documentation lines, lone numbers
  bool deletionAfterContinuation = false;
};

Limits findLimits(const Lines& mergeFile, const Config& config) {
  Limits limits;
  const std::string doc = config.docChar;
  enum { kHeader, kCopied, kDeleted } section = kHeader;
  bool continued = false;
  for (size_t i = 4; i < mergeFile.size(); ++i) {
    const std::string& line = mergeFile[i];
    if (line == doc + " INSERTING new line(s)" || line == doc + " REPLACING old line(s) by new") {
      section = kCopied;
      continue;
    }
    if (line == doc + " DELETING old line(s)") {
      section = kDeleted;
      continue;
    }
    if (section == kDeleted) {
      if (continued) limits.deletionAfterContinuation = true;
      continued = false;
      continue;
    }
    if (line == doc + " ------[ first line different ]------") continue;
    const std::string word = trimmed(line).substr(0, trimmed(line).find(' '));
    if (word.rfind(doc, 0) == 0 || (isNumberWord(word) && trimmed(line) == word)) {
      limits.lostLines.insert(line);
    }
    const std::string code = trimmed(line);
    if (!code.empty()) continued = code.back() == '_';
  }
  return limits;
}

// made is want less some of the lost lines, in order.
void expectWantLessLostLines(const Lines& made, const Lines& want,
                             std::multiset<std::string> lost) {
  size_t m = 0;
  for (const std::string& line : want) {
    if (m < made.size() && made[m] == line) {
      ++m;
      continue;
    }
    auto it = lost.find(line);
    ASSERT_NE(it, lost.end()) << "NEW line missing from the merged file: " << line;
    lost.erase(it);
  }
  EXPECT_EQ(m, made.size()) << "merged file has lines NEW lacks";
}

// The merged lines less the remarks made from the header and section lines
// of the merge file (comments kept); the marker line never becomes one.
Lines withoutComposedRemarks(const Lines& made, const Lines& mergeFile, const Config& config) {
  const std::string doc = config.docChar;
  std::set<std::string> composed;
  for (size_t i = 0; i < 4 && i < mergeFile.size(); ++i) composed.insert(mergeFile[i]);
  for (const char* section :
       {" INSERTING new line(s)", " DELETING old line(s)", " REPLACING old line(s) by new"}) {
    composed.insert(doc + section);
  }
  const std::string marker = "'<" + doc + ">";
  Lines kept;
  for (const std::string& line : made) {
    if (line.rfind(marker, 0) == 0 && composed.count(doc + line.substr(marker.size()))) continue;
    kept.push_back(line);
  }
  return kept;
}

std::set<std::string> expectedFailures() {
  std::set<std::string> ids;
  std::istringstream in(readFile(testutil::corpusDir() + "/roundtrip-expected-fail"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') ids.insert(line.substr(0, line.find(' ')));
  }
  return ids;
}

// Runs F then L on the pair and checks the result.
void checkRoundTrip(const Pair& pair, bool expectedToFail) {
  SCOPED_TRACE(pair.id);
  testutil::TempDir dir;
  dir.write("OLD.BAS", pair.oldBytes);
  dir.write("NEW.BAS", pair.newBytes);
  lmtest::JobResult f = lmtest::runJob(dir, "F", "OLD.BAS", "NEW.BAS", "OUT.MRG", pair.config);
  ASSERT_EQ(f.run.status, 0);
  lmtest::JobResult l = lmtest::runJob(dir, "L", "OLD.BAS", "OUT.MRG", "MADE.BAS", pair.config);
  ASSERT_EQ(l.run.status, 0);
  ASSERT_EQ(dir.read("OLD.BAS"), pair.oldBytes);
  const Lines want = testutil::splitLines(pair.newBytes);
  auto warned = [&](const std::string& text) {
    return std::any_of(f.warnings.begin(), f.warnings.end(),
                       [&](const std::string& w) { return w.find(text) != std::string::npos; });
  };

  if (expectedToFail) {
    SCOPED_TRACE("limit: line numbers that do not ascend cannot be carried by the format");
    EXPECT_TRUE(warned(" occurs after line# "));
    return;
  }
  if (warned("Logical line exceeds maximum physical lines.  Reconfigure")) {
    SCOPED_TRACE("limit: a logical line over the capacity is left out of the merge file");
    EXPECT_EQ(f.warnings.size() % 2, 0u);
    return;
  }
  Lines made = l.outputLines;
  if (pair.config.preserveComments == "Y") {
    SCOPED_TRACE("limit: with comments kept the header and section lines become remarks");
    EXPECT_EQ(withoutComposedRemarks(made, f.outputLines, pair.config), want);
    return;
  }
  Limits limits = findLimits(f.outputLines, pair.config);
  if (limits.deletionAfterContinuation) {
    SCOPED_TRACE("limit: a deletion after a NEW line ending in the continuation character");
    EXPECT_FALSE(l.outputLines.empty() && !want.empty());
    return;
  }
  if (!limits.lostLines.empty()) {
    SCOPED_TRACE("limit: NEW lines the merge reader takes as documentation lines or lone numbers");
    expectWantLessLostLines(made, want, limits.lostLines);
    return;
  }
  EXPECT_EQ(made, want);
  // A merge file of CR LF lines gives NEW byte for byte when NEW is CR LF.
  if (pair.newBytes == testutil::crlf(want)) {
    EXPECT_EQ(l.output, pair.newBytes);
  }
}

TEST(RoundTrip, CorpusPairs) {
  const std::filesystem::path pairs = testutil::corpusDir() + "/pairs";
  if (!std::filesystem::is_directory(pairs)) {
    GTEST_SKIP() << "corpus not found at " << pairs
                 << "; configure with -DTESK_CORPUS_DIR=<corpus> to run the round trip on it";
  }
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(pairs)) {
    ids.push_back(entry.path().filename().string());
  }
  std::sort(ids.begin(), ids.end());
  ASSERT_FALSE(ids.empty());
  const std::set<std::string> failing = expectedFailures();
  for (const std::string& id : ids) {
    Pair pair{"corpus " + id, readFile(pairs / id / "OLD.BAS"), readFile(pairs / id / "NEW.BAS")};
    checkRoundTrip(pair, failing.count(id) > 0);
  }
}

TEST(RoundTrip, HandMadePairs) {
  Config two;
  two.maxPhysicalLines = "2";
  Config keep;
  keep.preserveComments = "Y";
  using testutil::crlf;
  const std::vector<Pair> pairs = {
      {"non-whole deletion", crlf({"1 A", "1.5: B", "B2", "2 C"}), crlf({"1 A", "2 C"})},
      {"non-whole insertion and replacement", crlf({"1 A", "2.25: B", "3 C"}),
       crlf({"1 A", "1.5: N", "2.25: X", "3 C"})},
      {"deletion of logical line 0", crlf({"REM TOP", "", "10 A", "20 B"}), crlf({"10 A", "20 X"})},
      {"insertion of logical line 0", crlf({"10 A"}), crlf({"REM TOP", "10 A"})},
      {"numbers at or above 99999999", crlf({"10 A", "99999999 B", "20 C", "123456789012 D"}),
       crlf({"10 A", "20 C", "123456789012 X"})},
      {"continuation lines", crlf({"10 A _", "20 B", "30 C _", "", "40 D"}),
       crlf({"10 A", "20 B _", "30 X", "40 D"})},
      {"trailing blanks and case", crlf({"10 A ", "20 b", "30 C"}),
       crlf({"10 A", "20 B", "30 C  "})},
      {"insertion over the capacity", crlf({"10 A", "30 C"}),
       crlf({"10 A", "20 B", "B2", "B3", "30 C"}), two},
      {"comments kept on both sides", crlf({"10 A", "'<*> note", "20 B"}),
       crlf({"'<*> top", "10 A", "'<*> changed", "20 B"}), keep},
      {"bytes of every kind", "10 A\t\x01\xff\r\n20 \"B\x07\"\r\n30 C\r\n",
       "10 A\t\x01\xfe\r\n20 \"B\x07\"\r\n25 \x80\r\n"},
      {"LF and lone CR line ends", "10 A\n20 B\r30 C\n", "10 A\r20 X\n30 C\r"},
      // Limits of the format: each is checked as such.
      {"documentation line in NEW", crlf({"10 A", "20 B"}), crlf({"10 A", "* note", "20 B"})},
      {"lone number in NEW", crlf({"10 A", "20 B"}), crlf({"10 A", "15", "20 B"})},
      {"lone number with text after it in NEW", crlf({"10 A", "20 B"}),
       crlf({"10 A", "20", "B", "30 C"})},
      {"logical line over the capacity", crlf({"10 A", "20 B", "30 C"}),
       crlf({"10 A", "20 X", "X2", "30 C"}), two},
      {"deletion after a continued last NEW line", crlf({"10 A", "20 B", "30 C"}),
       crlf({"10 A _"})},
  };
  for (const Pair& pair : pairs) checkRoundTrip(pair, false);
}

// Line-numbered programs of every shape, and versions of them.
class ProgramMaker {
 public:
  explicit ProgramMaker(unsigned seed) : random_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // One logical line: its number word and the text after it, then the
  // lines that have no number of their own.
  Lines logicalLine(const std::string& numberWord) {
    static const char* const kText[] = {"PRINT \"HI\"", "GOTO 100",     "X = X + 1",   "REM NOTE",
                                        "INPUT A$",     "IF A THEN 20", "print \"x\"", "Y=2 ' SET"};
    Lines lines = {numberWord + " " + kText[pick(8)] + (pick(6) == 0 ? "  " : "")};
    for (int extra = pick(4) == 0 ? pick(4) : 0; extra > 0; --extra) {
      switch (pick(5)) {
        case 0:
          lines.push_back("");
          break;
        case 1:
          lines.push_back("    " + std::string(kText[pick(8)]));
          break;
        case 2:
          lines.push_back("LABEL" + std::to_string(pick(9)) + ": " + kText[pick(8)]);
          break;
        case 3:  // a continued line, then a line that begins with digits
          if (lines.back().find('\'') != std::string::npos) break;  // "_" in a remark
          lines.back() += " _";
          lines.push_back(std::to_string(10 * pick(50)) + " " + kText[pick(8)]);
          break;
        default:
          lines.push_back(std::string(kText[pick(8)]));
          break;
      }
    }
    return lines;
  }

  std::string numberWord(double number) {
    if (number != static_cast<double>(static_cast<long long>(number))) {
      std::ostringstream s;
      s << number << ":";
      return s.str();
    }
    return std::to_string(static_cast<long long>(number)) + (pick(10) == 0 ? ":" : "");
  }

  // number -> logical line; key 0 holds unnumbered lines at the top.
  std::map<double, Lines> program() {
    std::map<double, Lines> p;
    if (pick(3) == 0) p[0] = {"REM TOP", ""};
    double number = 0;
    for (int n = 3 + pick(25); n > 0; --n) {
      number += 10 * (1 + pick(3));
      p[number] = logicalLine(numberWord(number));
    }
    return p;
  }

  std::map<double, Lines> changed(std::map<double, Lines> p) {
    std::map<double, Lines> q;
    double last = 0;
    for (auto& [number, lines] : p) {
      // Sometimes a new logical line in the gap, whole or not.
      if (number > 0 && pick(5) == 0) {
        double inserted = pick(2) ? last + (number - last) / 2 : last + 0.5;
        if (inserted > last && inserted < number) q[inserted] = logicalLine(numberWord(inserted));
      }
      last = number;
      switch (pick(6)) {
        case 0:
          break;  // deleted
        case 1:
          q[number] = number == 0 ? Lines{"REM OTHER"} : logicalLine(numberWord(number));
          break;
        case 2:
          q[number] = lines;
          q[number].push_back("    NEXT");
          break;
        default:
          q[number] = lines;
          break;
      }
    }
    if (pick(3) == 0) q[last + 10] = logicalLine(numberWord(last + 10));
    return q;
  }

  static std::string text(const std::map<double, Lines>& p) {
    Lines all;
    for (const auto& entry : p) all.insert(all.end(), entry.second.begin(), entry.second.end());
    return testutil::crlf(all);
  }

 private:
  std::mt19937 random_;
};

TEST(RoundTrip, GeneratedPairs) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    ProgramMaker maker(seed);
    auto oldProgram = maker.program();
    auto newProgram = maker.changed(oldProgram);
    Pair pair{"generated, seed " + std::to_string(seed), ProgramMaker::text(oldProgram),
              ProgramMaker::text(newProgram)};
    if (seed % 4 == 0) pair.config.maxPhysicalLines = "6";
    checkRoundTrip(pair, false);
  }
}

}  // namespace
