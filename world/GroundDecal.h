// Ground decals: a rectangle of effects.tga laid flat on the terrain,
// following the ground cell by cell, for the shadows of trees and units.
// Each terrain cell the decal touches is one pre-lit triangle fan (4 or 6
// vertices, 0.5 above the ground) queued in the render component's deferred
// lists with the drawing mode kDeferredDecal. DecalMaterial is one global
// record refilled by every decal. Needs TheEarth; without a terrain, or for
// corners that are not finite, nothing is drawn. Main thread only, inside
// the frame's drawing.
#pragma once

#include "core/components/CoreLinkTable.h"
#include "world/VecMath.h"

inline constexpr const char* kDecalTexture = "effects.tga";
inline constexpr float kDecalLift = 0.5f;  // world units above the ground

extern MaterialRecord DecalMaterial;

// The corners are world points (x and y used), low below high on both axes;
// the texture corners give u and v (x and y) for the low and the high
// corner; the shade is 0 to 255, the grey of the vertex colours.
void DrawGroundDecal(const Vec3& low, const Vec3& high, const Vec3& textureLow, const Vec3& textureHigh,
                     float shade);
// One patch lying inside one terrain cell: its world rectangle, its texture
// origin and extent. The vertex colour is that of the last DrawGroundDecal.
void DrawDecalCell(float xa, float ya, float xb, float yb, float ua, float va, float du, float dv);
