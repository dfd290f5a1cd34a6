// The system clock, with a pin for tests.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct ClockState {
  bool pinned = false;
  std::time_t pinnedTime = 0;   // local time used while pinned
  int64_t pinnedAdvanceMs = 0;  // added on every sleep while pinned
};

extern ClockState clockState;

std::string currentDateText();  // MM-DD-YYYY
std::string currentTimeText();  // HH:MM:SS, 24-hour
// The date and time a file is made, for a stamp written into it: from
// SOURCE_DATE_EPOCH in UTC when that holds a whole number of seconds (so two
// runs give the same bytes), else the clock's date and time as above.
// While pinned, the pinned clock.
void stampDateTime(std::string& date, std::string& time);
int secondsOfDay();  // whole seconds since midnight, 0..86399
// Milliseconds of a clock that only goes forward; while pinned, the pinned
// time and its advance.
int64_t monotonicMs();
// The same clock never pinned: for pacing the terminal in real time.
int64_t realMonotonicMs();
void sleepMs(int ms);  // while pinned, advances the pinned clock instead
