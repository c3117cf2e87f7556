/*
 * Steps a linear congruential generator and returns bits 16 to 30 of its state.
 */
#include "platform/random.h"

namespace platform {
namespace {
Rand15Sequence gShared;
}

int Rand15Sequence::Next() {
  // Unsigned arithmetic wraps at 32 bits; seed 1 gives 2745024, whose upper half is 41.
  state_ = state_ * 214013u + 2531011u;
  return static_cast<int>((state_ >> 16) & 0x7FFF);
}

int Rand15() { return gShared.Next(); }

void Rand15Restart() { gShared.Restart(); }

}  // namespace platform
