// The keys whose press a modal screen saw begin. A key held down repeats as
// further key-down messages, marked as already down; when its press began
// before the screen opened (the Escape that skipped a film, or that left the
// menu before this one), those repeats are not a menu's to act on: one
// press acts once. A menu's loop asks of each message whether it is such a
// repeat and drops it; once the key is let go and pressed anew, it is the
// menu's own. One instance for each run of a screen's loop.
#pragma once

#include <bitset>

#include "platform/messages.h"

class HeldKeys {
 public:
  // False for a repeat of a key whose press this screen did not see;
  // every other message is let through.
  bool Admit(const platform::Message& message);

 private:
  static constexpr size_t kKeyCount = 256;  // virtual keys are one byte
  std::bitset<kKeyCount> pressedHere_;
};
