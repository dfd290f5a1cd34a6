// The input move hooks of the view rule (stated in channels.h), by
// channel, and the give-back size of the strings that hold lines.
#pragma once

#include <cstddef>

#include "textio/channel_numbers.h"

// A string that held more than this gives its memory back before it is
// reused, so memory follows the line in hand, not the longest line read.
inline constexpr size_t kKeptStringBytes = 64 * 1024;

// Copies or writes out the views its holder keeps into the given channel.
using InputMoveHook = void (*)(int channel);
inline constexpr int kInputMoveHookSlots = 4;
struct InputMoveHooks {
  InputMoveHook hook[kChannelCount + 1][kInputMoveHookSlots] = {};  // by channel; 0 unused
  int count[kChannelCount + 1] = {};
};
// Registers hook for channel (adding one twice keeps one).
void addInputMoveHook(int channel, InputMoveHook hook);
// Runs the hooks of channel, in the order they were added: its read buffer
// is about to be refilled or its line store reused, or it is being closed.
void runInputMoveHooks(int channel);
// No hook on any channel: a job's start, before its holders register, and
// a fresh channel table.
void clearInputMoveHooks();
