/*
 * Divides a draw by kRandMax, so both 0 and 1 can come out; RandomUnit advances the shared
 * sequence, EffectsRandomUnit only gEffects.
 */
#include "core/services/Random.h"

#include "platform/random.h"

namespace {
platform::Rand15Sequence gEffects;

float Unit(int draw) { return static_cast<float>(draw / static_cast<double>(platform::kRandMax)); }
}  // namespace

float RandomUnit() { return Unit(platform::Rand15()); }

int EffectsRand15() { return gEffects.Next(); }
float EffectsRandomUnit() { return Unit(EffectsRand15()); }
void EffectsRandomRestart() { gEffects.Restart(); }
