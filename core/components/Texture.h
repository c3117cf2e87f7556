// The game's texture loader: makes sure the render component holds a named
// texture, looking in the virtual drives for the mission's own mip set and
// texture before the common ones. The sections searched, in order, are
// "<MissionName>\textures" with its "128" and "64" sub-folders (a mip set),
// "<MissionName>\textures" (one image), then the same two with "common". The
// drive space's current section is left at the last one tried. Buffers come
// from the drive space and are freed here after the render call in every
// case. Nothing is logged here: the render component logs what it refuses.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const char* kCommonTextureOwner = "common";
inline constexpr size_t kTextureSectionSize = 96;

// -1 for a null or empty name, 1 when the render component has the texture
// (already or now), 0 when it was found nowhere or refused.
int32_t LoadTexture(const char* name);
