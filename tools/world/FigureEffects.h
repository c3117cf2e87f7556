// The smoke and the flash of the demo's firing figures: particle emitter
// parts (as the model reader takes them) added to the frames of a model in
// which the figure shows its muzzle flash, so that every drawing of such a
// frame puffs smoke and fire at the muzzle as the particle system draws it.
// A frame shows the flash when its finest level paints vertices with the
// flash swatch; the muzzle is the middle of those vertices, and the frames
// of every level get the emitters there, so that a far figure smokes as a
// near one does. Deterministic.
#pragma once

#include <cstdint>

#include "tools/world/ModelWriter.h"

namespace tools {

// The particle emitters of the figures (the particle system's emitter
// numbers, apart from those the unit programs fill: 0 their flashes, 2 their
// smoke, 4 the hit puffs, 1 the chimneys).
inline constexpr int32_t kMusketSmokeEmitter = 3;
inline constexpr int32_t kMuzzleFlashEmitter = 5;
inline constexpr int32_t kGunSmokeEmitter = 6;

// What fires: a musket's volley or a field gun's shot.
enum class Firearm { Musket, Gun };

// The descriptors at a muzzle (the model's space: x forward, z up), the
// smoke and the flame drifting away from the figure along (mx, my).
ParticlePreset MuzzleSmoke(Firearm arm, const Vec3& muzzle);
ParticlePreset MuzzleFlash(Firearm arm, const Vec3& muzzle);

// The middle of the vertices painted with the flash swatch in a frame
// record; false when it has none.
bool FlashAt(const FrameSpec& record, Vec3& muzzle);

// Gives every level's frames that show the flash in the finest level records
// of their own: the frame's parts (borrowed, not copied), its boxes, and the
// smoke and the flash at the muzzle. The number of frames so given.
int32_t AddMuzzleEffects(ModelSpec& model, Firearm arm);

}  // namespace tools
