// The system clock: date and time texts, the time of day, a monotonic
// millisecond count and sleeping. While clockState.pinned is set, every
// reading comes from pinnedTime plus pinnedAdvanceMs, and sleeping advances
// pinnedAdvanceMs instead of waiting, so tests see the same times every run.
#include "console/clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>

ClockState clockState;

namespace {

// The local time now (or the pinned time), broken down.
std::tm localNow() {
  std::time_t now = clockState.pinned ? clockState.pinnedTime + clockState.pinnedAdvanceMs / 1000
                                      : std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

std::string formatNow(const char* format) {
  std::tm parts = localNow();
  char text[32];
  size_t n = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, n);
}

// SOURCE_DATE_EPOCH as seconds; false when it is unset or not a whole
// number of seconds that the calendar can show (such a value is ignored).
bool sourceDateEpoch(std::tm& parts) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == '\0') return false;
  constexpr std::time_t kMax = std::numeric_limits<std::time_t>::max();
  std::time_t seconds = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    const int digit = *p - '0';
    if (seconds > (kMax - digit) / 10) return false;
    seconds = seconds * 10 + digit;
  }
  // A year past 9999 would not fit the MM-DD-YYYY text.
  return gmtime_r(&seconds, &parts) != nullptr && parts.tm_year + 1900 <= 9999;
}

}  // namespace

std::string currentDateText() {
  return formatNow("%m-%d-%Y");
}

std::string currentTimeText() {
  return formatNow("%H:%M:%S");
}

void stampDateTime(std::string& date, std::string& time) {
  std::tm parts{};
  if (clockState.pinned || !sourceDateEpoch(parts)) {
    date = currentDateText();
    time = currentTimeText();
    return;
  }
  char text[32];
  date.assign(text, std::strftime(text, sizeof text, "%m-%d-%Y", &parts));
  time.assign(text, std::strftime(text, sizeof text, "%H:%M:%S", &parts));
}

int secondsOfDay() {
  std::tm parts = localNow();
  int seconds = parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
  // A leap second (tm_sec 60) at the end of the day stays within the day.
  return seconds > 86399 ? 86399 : seconds;
}

int64_t monotonicMs() {
  if (clockState.pinned)
    return static_cast<int64_t>(clockState.pinnedTime) * 1000 + clockState.pinnedAdvanceMs;
  return realMonotonicMs();
}

int64_t realMonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void sleepMs(int ms) {
  if (ms <= 0) return;
  if (clockState.pinned) {
    clockState.pinnedAdvanceMs += ms;
    return;
  }
  timespec wait{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  timespec left{};
  // A signal (a window resize) cuts the sleep short; sleep out the rest.
  while (nanosleep(&wait, &left) != 0 && errno == EINTR) wait = left;
}
