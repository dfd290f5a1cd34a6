// The read position of each input channel, which the inline common case of
// takeLine (channel_input.h) reads and moves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/channel_numbers.h"

// The read position of an input channel: data[pos, len) is read and not yet
// taken. Public for the inline common case of takeLine only.
struct InputWindow {
  const char* data = nullptr;  // the read buffer, once allocated
  size_t pos = 0;
  size_t len = 0;
  int64_t linesRead = 0;      // physical lines taken so far
  int mark = -1;              // the mark of the last takeLine; -1 none
  bool skipLineFeed = false;  // the last line ended with CR: a LF next belongs to it
};
// Each channel's window, index 0 unused (defined in channel_input.cc).
extern InputWindow* const inputWindows[kChannelCount + 1];
