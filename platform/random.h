// The system's 15-bit random generator, in one place for the game and the
// mission libraries alike. It is never seeded, so every run draws the same
// sequence (41, 18467, 6334, 26500, 19169, ...). Nothing calls rand().
//
// The battle's draws come from the one shared sequence (Rand15). What is
// only drawn on the screen keeps a sequence of the same generator with a
// state of its own (Rand15Sequence), so that the frames drawn, which are the
// machine's, never change what happens in the battle.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kRandMax = 32767;

// One sequence of the generator with its own state.
class Rand15Sequence {
 public:
  // The next number, 0 to kRandMax.
  int Next();
  // Starts the sequence again.
  void Restart() { state_ = kSeed; }

 private:
  static constexpr uint32_t kSeed = 1;
  uint32_t state_ = kSeed;
};

// The next number of the shared sequence, 0 to kRandMax.
int Rand15();

// Starts the shared sequence again (tests only; the game never reseeds).
void Rand15Restart();

}  // namespace platform
