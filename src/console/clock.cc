// The system clock: date and time texts, the time of day, a monotonic
// millisecond count and sleeping. While clockState.pinned is set, every
// reading comes from pinnedTime plus pinnedAdvanceMs, and sleeping advances
// pinnedAdvanceMs instead of waiting, so tests see the same times every run.
#include "console/clock.h"

#include <cerrno>
#include <ctime>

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

}  // namespace

std::string currentDateText() {
  return formatNow("%m-%d-%Y");
}

std::string currentTimeText() {
  return formatNow("%H:%M:%S");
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
