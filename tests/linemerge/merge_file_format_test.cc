// The worked example of the merge-file section of the README, from the fixture files.
#include <gtest/gtest.h>

#include "linemerge/lm_helpers.h"

namespace {

std::string fixture(const std::string& name) {
  return testutil::readFile(testutil::testDir() + "/fixtures/linemerge/" + name);
}

TEST(MergeFileFormat, WorkedExample) {
  testutil::TempDir dir;
  for (const char* name : {"OLD.BAS", "NEW.BAS", "HAND.MRG"}) dir.write(name, fixture(name));
  ASSERT_FALSE(fixture("CHANGES.BODY").empty());

  auto f = testutil::runTesk({"/B/F", "OLD", "NEW", "CHANGES"}, dir.path);
  EXPECT_EQ(f.status, 0);
  auto lines = testutil::splitLines(dir.read("CHANGES.MRG"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1], "* Merge this against OLD.BAS to produce NEW.BAS");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 15), "  Size 50 bytes");
  std::string body;
  for (size_t i = 4; i < lines.size(); ++i) body += lines[i] + "\r\n";
  EXPECT_EQ(body, fixture("CHANGES.BODY"));

  // The written file, and the three lines written by hand, both give NEW.
  for (const char* merge : {"CHANGES.MRG", "HAND.MRG"}) {
    SCOPED_TRACE(merge);
    auto l = testutil::runTesk({"/B/L", "OLD", merge, "RESULT"}, dir.path);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(dir.read("RESULT.BAS"), fixture("NEW.BAS"));
  }
}

}  // namespace
