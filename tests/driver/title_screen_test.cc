#include "driver/title_screen.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "console/clock.h"
#include "console/keys.h"
#include "console/screen.h"
#include "test_util.h"

namespace {

std::time_t localTime(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 90;
  t.tm_mon = 6;
  t.tm_mday = 4;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(TitleScreen, TitleNoticeAndUsageInTheirPlaces) {
  testutil::freshState("", "x");
  videoWrite("junk", 22, 1);
  showTitleScreen();
  EXPECT_EQ(screenRowText(22), std::string(80, ' '));
  EXPECT_EQ(screenRowText(1).substr(11, std::string(kTitleLine).size()), kTitleLine);
  EXPECT_EQ(screenRowText(1).substr(0, 11), std::string(11, ' '));
  struct Place {
    int row;
    int column;
  };
  for (Place p :
       {Place{3, 3}, Place{6, 2}, Place{8, 10}, Place{10, 10}, Place{12, 10}, Place{14, 10}}) {
    SCOPED_TRACE(p.row);
    std::string row = screenRowText(p.row);
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<size_t>(p.column - 1));
  }
  for (int row : {2, 4, 5, 7, 9, 11, 13, 15, 16, 20})
    EXPECT_EQ(screenRowText(row), std::string(80, ' '));
  EXPECT_EQ(screenRowText(17).substr(0, 16), "Apply a  merge: ");
  EXPECT_EQ(screenRowText(18).substr(0, 16), "Create a merge: ");
  EXPECT_EQ(screenRowText(19).substr(0, 8), "Options:");
  EXPECT_EQ(screen.cursorRow, 21);
  // The key ended the pause and is gone.
  EXPECT_EQ(clockState.pinnedAdvanceMs, 0);
  EXPECT_EQ(readKey(), kKeyEndOfInput);
}

TEST(PauseSeconds, WholeSecondsByTheClock) {
  struct Case {
    const char* id;
    std::time_t start;
  };
  const Case cases[] = {
      {"midday", localTime(12, 34, 56)},
      {"top of the hour", localTime(10, 59, 59)},
      {"midnight", localTime(23, 59, 59)},
      {"just after midnight", localTime(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testutil::freshState("", "");
    clockState.pinnedTime = c.start;
    // Part of a second has gone when the pause starts.
    clockState.pinnedAdvanceMs = 400;
    pauseSeconds(3);
    // Between n - 1 and n seconds, never longer across an hour or a day.
    int64_t waited = clockState.pinnedAdvanceMs - 400;
    EXPECT_GE(waited, 2000);
    EXPECT_LE(waited, 3000);
  }
}

TEST(PauseSeconds, AKeyEndsItAndIsDiscarded) {
  testutil::freshState("", "c");
  pauseSeconds(3);
  EXPECT_EQ(clockState.pinnedAdvanceMs, 0);
  EXPECT_EQ(readKey(), kKeyEndOfInput);
  EXPECT_EQ(screen.beeps, 0u);
}

TEST(PauseSeconds, ZeroSecondsReturnsAtOnce) {
  testutil::freshState("", "c");
  pauseSeconds(0);
  EXPECT_EQ(readKey(), 'c');
}

}  // namespace

namespace {

// Through a pipe the first key is there at once: it ends the pause and is
// not the main menu's answer (no job header in the warnings file).
TEST(TitleScreenThroughAPipe, TheKeyOfThePauseIsDiscarded) {
  testutil::TempDir dir;
  auto r = testutil::runTesk({}, dir.path, "lq");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");  // the title screen lives in memory only
  EXPECT_TRUE(dir.exists("WARNING"));
  EXPECT_EQ(dir.read("WARNING"), "");
}

}  // namespace
