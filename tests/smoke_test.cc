#include <gtest/gtest.h>

#include "test_util.h"

TEST(Smoke, BinaryRuns) {
  testutil::TempDir dir;
  auto r = testutil::runTesk({"--version"}, dir.path);
  EXPECT_GE(r.status, 0);
}
