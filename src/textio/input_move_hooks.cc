/*
 * Holds one fixed table of hooks per channel, filled from slot 0 without gaps, so a run walks just
 * the first count entries.
 */
#include "textio/input_move_hooks.h"

namespace {

InputMoveHooks inputMoveHooks;

}  // namespace

void addInputMoveHook(int channel, InputMoveHook hook) {
  if (channel < 1 || channel > kChannelCount) return;
  const size_t n = static_cast<size_t>(channel);
  InputMoveHook* hooks = inputMoveHooks.hook[n];
  int& count = inputMoveHooks.count[n];
  for (int i = 0; i < count; ++i) {
    if (hooks[i] == hook) return;
  }
  if (count < kInputMoveHookSlots) hooks[count++] = hook;
}

void runInputMoveHooks(int channel) {
  // The index is not checked here: callers must pass a channel within the table.
  const size_t n = static_cast<size_t>(channel);
  const InputMoveHook* hooks = inputMoveHooks.hook[n];
  // Read once before the loop, so a hook added during the run waits for the next one.
  const int count = inputMoveHooks.count[n];
  for (int i = 0; i < count; ++i) hooks[i](channel);
}

void clearInputMoveHooks() {
  inputMoveHooks = InputMoveHooks{};
}
