// The runner of the binary: a run that hangs is killed at the deadline, and
// the test that made it fails saying so instead of waiting for ctest.
#include "test_util.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

namespace {

// The deadline shortened for the life of the record.
struct ShortDeadline {
  std::chrono::milliseconds saved = testutil::runDeadline;
  ShortDeadline() { testutil::runDeadline = std::chrono::milliseconds(300); }
  ~ShortDeadline() { testutil::runDeadline = saved; }
  ShortDeadline(const ShortDeadline&) = delete;
  ShortDeadline& operator=(const ShortDeadline&) = delete;
};

// EXPECT_NONFATAL_FAILURE's statement sees no local variable.
testutil::RunResult result;
std::string runDir;

// A compare of a file with a FIFO that no one opens for writing: the
// program waits in its open of the FIFO and never ends by itself.
void prepareHang(const testutil::TempDir& dir) {
  dir.write("A.BAS", "10 A\r\n");
  ASSERT_EQ(mkfifo(dir.file("P").c_str(), 0600), 0);
  runDir = dir.path;
}

TEST(RunDeadline, AHungBatchRunIsKilledAndTheTestFails) {
  testutil::TempDir dir;
  prepareHang(dir);
  ShortDeadline shortDeadline;
  EXPECT_NONFATAL_FAILURE(result = testutil::runTesk({"--compare", "A.BAS", "P"}, runDir),
                          "tesk --compare A.BAS P: did not end within 300 ms and was killed");
  EXPECT_EQ(result.status, 128 + SIGKILL);
}

TEST(RunDeadline, AHungSteeredRunIsKilledAndTheTestFails) {
  testutil::TempDir dir;
  prepareHang(dir);
  ShortDeadline shortDeadline;
  testutil::Launch launch;
  launch.args = {"--compare", "A.BAS", "P"};
  launch.dir = runDir;
  static testutil::Running running;
  running = testutil::startTesk(launch);
  EXPECT_NONFATAL_FAILURE(result = testutil::finishTesk(running),
                          "did not end within 300 ms and was killed");
  EXPECT_EQ(result.status, 128 + SIGKILL);
}

TEST(RunDeadline, ARunThatEndsIsNotTouched) {
  testutil::TempDir dir;
  dir.write("A.BAS", "10 A\r\n");
  ShortDeadline shortDeadline;
  const testutil::RunResult r = testutil::runTesk({"--compare", "A.BAS", "A.BAS"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
