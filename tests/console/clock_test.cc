/*
 * Checks the date and time texts, the seconds of the day, the millisecond counter and the stamp
 * that can come from SOURCE_DATE_EPOCH. The clock state is global: freshState pins it to a fixed
 * moment, and assigning an empty ClockState lets it run from the real time. A pinned clock comes
 * before the environment variable, so tests of the variable must unpin first.
 */
#include "console/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
  // One and a half seconds after 12:34:56 the text shows 57, as the fraction is cut off; the next
  // half second completes 58.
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
  // The last second of a day is 24 * 3600 - 1 = 86399.
  EXPECT_LE(secondsOfDay(), 86399);
  int64_t a = monotonicMs();
  // Two calls may fall within the same millisecond, so equal values are allowed.
  EXPECT_GE(monotonicMs(), a);
}

}  // namespace

namespace {

// SOURCE_DATE_EPOCH set for the life of the record, put back after it.
struct EpochVariable {
  explicit EpochVariable(const char* value) {
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) {
      // Copied before setenv, which may overwrite the string that getenv returned.
      saved = old;
      hadOne = true;
    }
    setenv("SOURCE_DATE_EPOCH", value, 1);
  }
  ~EpochVariable() {
    if (hadOne) {
      setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1);
    } else {
      unsetenv("SOURCE_DATE_EPOCH");
    }
  }
  std::string saved;
  // Tells a variable that was unset from one set to an empty string, so that each is restored as
  // it was.
  bool hadOne = false;
};

}  // namespace

TEST(Clock, SourceDateEpochStampsInUtc) {
  struct Case {
    const char* epoch;
    const char* date;
    const char* time;
  } cases[] = {
      {"0", "01-01-1970", "00:00:00"},
      {"1234567890", "02-13-2009", "23:31:30"},
      {"0000000086399", "01-01-1970", "23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch);
    clockState = ClockState{};
    EpochVariable epoch(c.epoch);
    std::string date, time;
    stampDateTime(date, time);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(time, c.time);
  }
}

TEST(Clock, InvalidSourceDateEpochIsIgnored) {
  // Rejected are an empty text, letters, a sign, trailing characters, an exponent, a leading blank
  // and a number too large to hold.
  for (const char* value : {"", "abc", "-5", "12a", "1e9", " 5", "99999999999999999999999"}) {
    SCOPED_TRACE(value);
    clockState = ClockState{};
    EpochVariable epoch(value);
    std::string date, time;
    stampDateTime(date, time);
    // The clock's own date and time, never the epoch's.
    EXPECT_EQ(date.size(), 10u);
    EXPECT_EQ(time.size(), 8u);
    EXPECT_NE(date, "01-01-1970");
  }
  // A pinned clock (the tests' own) wins over the variable.
  testutil::freshState();
  EpochVariable epoch("0");
  std::string date, time;
  stampDateTime(date, time);
  EXPECT_EQ(date + " " + time, "07-04-1990 12:34:56");
}
