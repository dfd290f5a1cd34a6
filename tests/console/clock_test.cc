#include "console/clock.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

TEST(Clock, PinnedClockGivesFixedTexts) {
  testutil::freshState();  // 1990-07-04 12:34:56
  EXPECT_EQ(currentDateText(), "07-04-1990");
  EXPECT_EQ(currentTimeText(), "12:34:56");
  EXPECT_EQ(secondsOfDay(), 12 * 3600 + 34 * 60 + 56);
}

TEST(Clock, SleepAdvancesThePinnedClock) {
  testutil::freshState();
  int64_t before = monotonicMs();
  sleepMs(1500);
  EXPECT_EQ(monotonicMs() - before, 1500);
  EXPECT_EQ(currentTimeText(), "12:34:57");
  sleepMs(500);
  EXPECT_EQ(secondsOfDay(), 12 * 3600 + 34 * 60 + 58);
  sleepMs(-5);  // nothing
  EXPECT_EQ(monotonicMs() - before, 2000);
}

TEST(Clock, UnpinnedClockHasTheRightShape) {
  clockState = ClockState{};
  std::string date = currentDateText();
  std::string time = currentTimeText();
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  EXPECT_GE(secondsOfDay(), 0);
  EXPECT_LE(secondsOfDay(), 86399);
  int64_t a = monotonicMs();
  EXPECT_GE(monotonicMs(), a);
}

}  // namespace
