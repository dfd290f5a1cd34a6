// The title screen of a run started without command-line text, and the
// pause that a key cuts short.
#include "driver/title_screen.h"

#include <string>

#include "console/clock.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace {

struct NoticeLine {
  int row;
  int column;
  const char* text;
};

constexpr int kTitleRow = 1;
constexpr int kTitleColumn = 12;
constexpr int kUsageRow = 16;
constexpr int kTitlePauseSeconds = 3;
constexpr int kSecondsPerDay = 86400;
// How long the pause sleeps between looks at the keyboard.
constexpr int kPausePollMs = 20;

constexpr NoticeLine kNotice[] = {
    {3, 3, "TESK may be used by anyone without charge, for any purpose, at your own risk."},
    {6, 2, "You may copy this program and pass it on to others, as long as it stays whole."},
    {8, 10, "Pass it on unchanged, together with this notice and its documentation."},
    {10, 10, "Do not sell it, or make it part of a product that is sold."},
    {12, 10, "It comes with no warranty of any kind: keep copies of your sources."},
    {14, 10, "Reports of problems and ideas for improvements are welcome."},
};

const char* const kUsageLines[] = {
    "",
    "Apply a  merge:  TESK[/B/L/M/RC]  {source} {merges} {new file} {warn file}",
    "Create a merge:  TESK[/F/B/RC]  {old version} {new vers} {merges} {warn file}",
    "Options: B=run batch  F=file compare  L=line# merge  M=merge RC=remove comments",
    "",
};

}  // namespace

void showUsage() {
  for (const char* line : kUsageLines) printLine(line);
}

std::string usageText() {
  std::string text;
  for (const char* line : kUsageLines) text += std::string(line) + "\n";
  return text;
}

void showTitleScreen() {
  clearScreen();
  videoWrite(kTitleLine, kTitleRow, kTitleColumn);
  for (const NoticeLine& line : kNotice) videoWrite(line.text, line.row, line.column);
  locate(kUsageRow, 1);
  showUsage();
  pauseSeconds(kTitlePauseSeconds);
}

void pauseSeconds(int seconds) {
  refreshTerminal();
  const int start = secondsOfDay();
  bool inputEnded = false;
  for (;;) {
    // Whole seconds since the start, across midnight as well.
    int elapsed = (secondsOfDay() - start + kSecondsPerDay) % kSecondsPerDay;
    if (elapsed >= seconds) return;
    if (!inputEnded && keyWaiting()) {
      if (readKey() != kKeyEndOfInput) return;  // the key is discarded
      inputEnded = true;                        // no key can come: wait the time out
    }
    sleepMs(kPausePollMs);
    // Sends nothing unless the screen must be drawn again (after a stop
    // and fg, or a resize).
    refreshTerminal();
  }
}
