// Ray picking: the entity a ray hits before the ground (RayPickObject),
// whether a line of sight is clear (SegmentPickObject), where a ray first
// meets an entity or the ground (RayHitPoint), and the entity occupying a
// point (ObjectAtPoint). The mouse picking, the camera's ground point, the
// enemy sight test, projectile impacts and the mission libraries' host
// services use them.
//
// A ray marches in steps of one world unit over the map, collecting the
// object-grid cells it passes (each with its eight neighbours); the entities
// of those cells are tested against the collision boxes of their models.
// An entity matches when its Kind shares a bit with the kind mask and its id
// is not the excluded one; one without a loaded model cannot be hit. A zero
// or non-finite direction hits nothing, and every march ends after the map's
// diagonal plus the start's height above -100 steps. Reads TheEarth,
// TheObjectGrid and the model store; changes nothing. Main thread only.
#pragma once

#include <cstdint>

#include "world/Entity.h"
#include "world/VecMath.h"

inline constexpr int32_t kRayCandidateCells = 5000;  // more than the object grid has cells
inline constexpr float kSightReachMargin = 10.0f;    // the last units of a sight line are not tested
inline constexpr float kSoldierPickRadius = 5.0f;    // a soldier occupies a cylinder this wide
inline constexpr float kSoldierPickHeight = 20.0f;   // reaching this high above its origin
inline constexpr int32_t kRayStepCap = 1 << 20;      // no march is longer, whatever its start

// The nearest matching entity whose model the ray hits strictly before the
// ground; null when none, or when the ray does not reach the map within its
// diagonal. What the frame never draws again is not picked: the flags and
// members of the mission squads (a trigger's marker, often standing under
// the opponent's squads, would take a click meant for them) and the flag of
// a squad without members. A flag hidden for a while (a fleeing squad's)
// and a squad out of the player's sight are picked, as the ray meets them.
Entity* RayPickObject(const Vec3& origin, const Vec3& direction, uint32_t kindMask, uint32_t excludedId);
// 1 when the segment from origin to origin + vector is clear of the ground
// and of matching entities (its last 10 units excepted), else 0.
int32_t SegmentPickObject(const Vec3& origin, const Vec3& vector, uint32_t kindMask, uint32_t excludedId);
// The point on the nearest matching entity's box that the ray hits, or else
// the ray's last point above the ground (over the map less one cell at the
// far edges); the origin for a zero or non-finite direction.
Vec3 RayHitPoint(const Vec3& origin, const Vec3& direction, uint32_t kindMask, uint32_t excludedId);
// The first matching entity that occupies the point: a living soldier
// (Kind exactly Unit) within 5 units beside it and less than 20 units below
// it, any other entity by its model's boxes. Null when none.
Entity* ObjectAtPoint(const Vec3& point, uint32_t kindMask, uint32_t excludedId);
