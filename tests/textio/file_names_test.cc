/*
 * Checks that resolveName turns a DOS-style name into a real path, swapping backslashes for
 * slashes and matching each part against the directory without regard to case.
 */
#include "textio/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test_util.h"

using testutil::TempDir;

class FileNames : public ::testing::Test {
 protected:
  void SetUp() override { testutil::freshState(dir.path); }
  // Keeping is a setting of the whole process, so it is switched off here even when a test stops
  // half way.
  void TearDown() override { keepDirectoryListings(false); }
  TempDir dir;
};

TEST_F(FileNames, PartsFoundWithoutRegardToCase) {
  mkdir(dir.file("Sub").c_str(), 0755);
  dir.write("Sub/Prog.Bas", "");
  EXPECT_EQ(resolveName("SUB\\PROG.BAS"), "Sub/Prog.Bas");
  EXPECT_EQ(resolveName(".\\SUB\\..\\SUB\\PROG.BAS"), "./Sub/../Sub/Prog.Bas");
  EXPECT_EQ(resolveName("SUB\\NEW.BAS"), "Sub/NEW.BAS");  // a new file as it is held
}

TEST_F(FileNames, KeptListingsAreReadOnce) {
  keepDirectoryListings(true);
  EXPECT_EQ(resolveName("LATE.TXT"), "LATE.TXT");
  dir.write("late.txt", "");
  EXPECT_EQ(resolveName("LATE.TXT"), "LATE.TXT") << "the listing read before is kept";
  keepDirectoryListings(true);
  EXPECT_EQ(resolveName("LATE.TXT"), "late.txt") << "forgotten when set again";
  keepDirectoryListings(false);
  dir.write("other.txt", "");
  EXPECT_EQ(resolveName("OTHER.TXT"), "other.txt");
}

// The name has 100000 * 2 + 1 = 200001 characters. An equal size shows that nothing was cut off,
// and only the separators were changed.
TEST_F(FileNames, NameTooLongToOpenIsNotLookedUp) {
  std::string name;
  for (int i = 0; i < 100000; ++i) name += "A\\";
  name += "X";
  std::string path = resolveName(name);
  EXPECT_EQ(path.size(), name.size());
  EXPECT_EQ(path.find('\\'), std::string::npos);
}
