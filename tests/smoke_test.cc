/*
 * Runs the built program with --version and expects status 0 and its title line.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/title_screen.h"
#include "test_util.h"

TEST(Smoke, BinaryRuns) {
  testutil::TempDir dir;
  auto r = testutil::runTesk({"--version"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(kTitleLine) + "\n");
}
