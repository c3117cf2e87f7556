// The system's 15-bit random generator, in one place for the game and the
// mission libraries alike. It is never seeded, so every run draws the same
// sequence (41, 18467, 6334, 26500, 19169, ...). Nothing calls rand().
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kRandMax = 32767;

// The next number, 0 to kRandMax.
int Rand15();

// Starts the sequence again (tests only; the game never reseeds).
void Rand15Restart();

}  // namespace platform
