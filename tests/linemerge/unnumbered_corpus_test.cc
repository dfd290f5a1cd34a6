// The corpus pairs with their line numbers stripped: real edits of programs
// that are not numbered. Each pair must go through --compare (which writes
// the general form) and --apply back to NEW byte for byte; and so must each
// pair as it stands, in whichever form compare picks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_util.h"

using testutil::TempDir;

namespace {

// Every line without the line number at its start (and the blank after it);
// line ends and everything else as they stand.
std::string stripLineNumbers(const std::string& bytes) {
  std::string out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    end = end == std::string::npos ? bytes.size() : end + 1;
    size_t p = pos;
    while (p < end && bytes[p] == ' ') ++p;
    size_t digits = p;
    while (digits < end && bytes[digits] >= '0' && bytes[digits] <= '9') ++digits;
    if (digits > p) {
      if (digits < end && bytes[digits] == ' ') ++digits;
      pos = digits;
    }
    out.append(bytes, pos, end - pos);
    pos = end;
  }
  return out;
}

TEST(UnnumberedCorpus, EveryPairRoundTripsThroughCompareAndApply) {
  const std::filesystem::path pairs = testutil::corpusDir() + "/pairs";
  if (!std::filesystem::is_directory(pairs)) {
    GTEST_SKIP() << "corpus not found at " << pairs
                 << "; configure with -DTESK_CORPUS_DIR=<corpus> to round-trip its pairs";
  }
  int pairsSeen = 0;
  for (const std::string& id : testutil::directoryEntries(pairs.string())) {
    SCOPED_TRACE("pair " + id);
    TempDir dir;
    const std::string oldBytes = stripLineNumbers(testutil::readFile(pairs / id / "OLD.BAS"));
    const std::string newBytes = stripLineNumbers(testutil::readFile(pairs / id / "NEW.BAS"));
    dir.write("OLD.BAS", oldBytes);
    dir.write("NEW.BAS", newBytes);
    auto compared = testutil::runTesk({"--compare", "OLD.BAS", "NEW.BAS", "-o", "X.MRG"}, dir.path);
    EXPECT_EQ(compared.status, oldBytes == newBytes ? 0 : 1) << compared.err;
    EXPECT_EQ(compared.err, "");
    const std::string mergeFile = dir.read("X.MRG");
    EXPECT_EQ(mergeFile.rfind("* ------------[ TESK general merge ]", 0), 0u) << mergeFile;
    auto applied = testutil::runTesk({"--apply", "OLD.BAS", "X.MRG", "-o", "OUT.BAS"}, dir.path);
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(dir.read("OUT.BAS") == newBytes) << "apply did not give NEW back";
    ++pairsSeen;
  }
  EXPECT_GT(pairsSeen, 0);
}

TEST(UnnumberedCorpus, EveryPairAsItStandsRoundTripsToo) {
  const std::filesystem::path pairs = testutil::corpusDir() + "/pairs";
  if (!std::filesystem::is_directory(pairs)) {
    GTEST_SKIP() << "corpus not found at " << pairs
                 << "; configure with -DTESK_CORPUS_DIR=<corpus> to round-trip its pairs";
  }
  for (const std::string& id : testutil::directoryEntries(pairs.string())) {
    SCOPED_TRACE("pair " + id);
    TempDir dir;
    const std::string newBytes = testutil::readFile(pairs / id / "NEW.BAS");
    dir.write("OLD.BAS", testutil::readFile(pairs / id / "OLD.BAS"));
    dir.write("NEW.BAS", newBytes);
    auto compared = testutil::runTesk({"--compare", "OLD.BAS", "NEW.BAS", "-o", "X.MRG"}, dir.path);
    EXPECT_LE(compared.status, 1) << compared.err;
    auto applied = testutil::runTesk({"--apply", "OLD.BAS", "X.MRG", "-o", "OUT.BAS"}, dir.path);
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(dir.read("OUT.BAS") == newBytes) << "apply did not give NEW back";
  }
}

}  // namespace
