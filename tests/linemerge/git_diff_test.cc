// --git-diff as git runs an external diff: batch runs of the built binary
// with the seven (nine, one) arguments git gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

using testutil::TempDir;

namespace {

const char kHeader[] = "* ------------[ TESK merge ]-------------\n";
const char kCrLfHeader[] = "* ------------[ TESK merge ]-------------\r\n";

testutil::RunResult gitDiff(const TempDir& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"--git-diff"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return testutil::runTesk(args, dir.path);
}

TEST(GitDiff, HeaderThenTheChangesOfFileCompare) {
  TempDir dir;
  dir.write("old", "10 A\n20 B\n30 C\n");
  dir.write("new", "10 A\n15 N\n20 X\n");
  const std::string want = std::string(kHeader) +
                           "* Merge this against a/src/prog.bas to produce b/src/prog.bas\n"
                           "* INSERTING new line(s)\n15 N\n"
                           "* REPLACING old line(s) by new\n*- 20 B\n20 X\n"
                           "* DELETING old line(s)\n*- 30 C\n30\n";
  testutil::RunResult r =
      gitDiff(dir, {"src/prog.bas", "old", "1111111", "100644", "new", "2222222", "100644"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(r.err, "");
  // No date anywhere: the same versions give the same text later.
  EXPECT_EQ(gitDiff(dir, {"src/prog.bas", "old", "1", "100644", "new", "2", "100644"}).out, want);
}

// What a change removes is in the body: each old logical line deleted or
// replaced, every physical line of it, as a documentation line "*- TEXT"
// just before the change. The body still applies to OLD and gives NEW, as
// documentation lines are skipped (with comments preserved they become
// remarks instead).
TEST(GitDiff, RemovedAndReplacedLinesAreShownAndTheBodyStillApplies) {
  TempDir dir;
  const std::string oldText = "10 REM TOP\n20 PRINT \"A\" _\n  ; \"B\"\n\n30 PRINT \"C\"\n40 END\n";
  const std::string newText = "10 REM TOP\n20 PRINT \"A\" _\n  ; \"X\"\n40 END\n";
  dir.write("old.bas", oldText);
  dir.write("new.bas", newText);
  testutil::RunResult r =
      gitDiff(dir, {"prog.bas", "old.bas", "1111111", "100644", "new.bas", "2222222", "100644"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "* Merge this against a/prog.bas to produce b/prog.bas\n"
                       "* REPLACING old line(s) by new\n"
                       "*- 20 PRINT \"A\" _\n"
                       "*-   ; \"B\"\n"
                       "*-\n"
                       "20 PRINT \"A\" _\n"
                       "* ------[ first line different ]------\n"
                       "  ; \"X\"\n"
                       "* DELETING old line(s)\n"
                       "*- 30 PRINT \"C\"\n"
                       "30\n");
  dir.write("body.mrg", r.out);
  testutil::RunResult applied = testutil::runTesk({"--apply", "old.bas", "body.mrg"}, dir.path);
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(applied.out, newText);
  // The plain compare writes no such lines.
  testutil::RunResult compared = testutil::runTesk({"--compare", "old.bas", "new.bas"}, dir.path);
  EXPECT_EQ(compared.out.find("*-"), std::string::npos) << compared.out;
}

TEST(GitDiff, AddedRenamedUnmergedAndUnchanged) {
  TempDir dir;
  dir.write("old", "10 A\r\n");
  dir.write("new", "10 A\r\n20 B\r\n");
  struct {
    const char* id;
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {"a new file",
       {"p.bas", "/dev/null", ".", ".", "new", "2222222", "100644"},
       std::string(kCrLfHeader) + "* Merge this against a/p.bas to produce b/p.bas\r\n" +
           "* INSERTING new line(s)\r\n10 A\r\n20 B\r\n"},
      {"a rename",
       {"p.bas", "old", "1", "100644", "new", "2", "100644", "q.bas", "similarity index 90%\n"},
       std::string(kCrLfHeader) + "* Merge this against a/p.bas to produce b/q.bas\r\n" +
           "* INSERTING new line(s)\r\n20 B\r\n"},
      {"no change",
       {"p.bas", "old", "1", "100644", "old", "1", "100755"},
       std::string(kCrLfHeader) + "* Merge this against a/p.bas to produce b/p.bas\r\n"},
      // Nothing to take line ends from: CR LF, as for any NEW without one.
      {"an unmerged path", {"p.bas"}, "* Unmerged path p.bas\r\n"},
  };
  // The line ends are those of NEW.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::RunResult r = gitDiff(dir, c.arguments);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(GitDiff, ArgumentsGitNeverGives) {
  TempDir dir;
  testutil::RunResult r = gitDiff(dir, {"p.bas", "old"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tesk: --git-diff takes PATH OLD-FILE ... NEW-MODE (2 given)\n"
            "Try 'tesk --help' for more information.\n");
  r = gitDiff(dir, {"p.bas", "gone", "1", "100644", "gone", "2", "100644"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tesk: gone: No such file or directory (53)\n");
}

}  // namespace
