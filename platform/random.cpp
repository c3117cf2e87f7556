#include "platform/random.h"

namespace platform {
namespace {
uint32_t gState = 1;
}

int Rand15() {
  gState = gState * 214013u + 2531011u;
  return static_cast<int>((gState >> 16) & 0x7FFF);
}

void Rand15Restart() { gState = 1; }

}  // namespace platform
