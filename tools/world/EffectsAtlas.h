// The pictures of effects.tga and water.tga, for the demo and the tests.
// effects.tga has 4 x 4 cells of 64 pixels, each a soft sprite on the key
// colour (black), white or tinted at its heart. The particles use the cells
// of rows 1 to 3 (texture cell n is column n mod 4 of row n div 4 + 1); the
// ground decals use cell 0 (the round shadow of units) and cell 1 (the
// ragged shadow of trees). Both are deterministic.
#pragma once

#include "tools/texture/TextureWriter.h"

namespace tools {

inline constexpr int32_t kEffectsCellPixels = 64;

// Particle texture cells of the picture. The unit programs ask for cell 0
// (the puffs of hits and of figures blown apart), 5 (the smoke of a burst)
// and 6 (its flash); the figures' muzzles for 5 and 7.
struct EffectsCell {
  enum : int32_t {
    Blob = 0, Leafy, Flame, Spark,      // row 1: shadows and puffs, fire
    Dust, Smoke, Flash, MuzzleFlash,    // row 2
    Debris, Ember, Steam, Star,         // row 3
  };
};

Picture EffectsAtlas();

// The picture of water.tga (256 x 256, written as palette indices, which the
// effects engine animates): rippled water in blues.
Picture WaterPicture();

}  // namespace tools
