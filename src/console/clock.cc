// Placeholder until this part of the program is written.
#include "console/clock.h"

ClockState clockState;
std::string currentDateText() { return "01-01-1990"; }
std::string currentTimeText() { return "00:00:00"; }
int secondsOfDay() { return 0; }
int64_t monotonicMs() { return 0; }
void sleepMs(int) {}
