// The walk of an entity whose program set MovementMode 3, 4 or 10: once a
// tick the entity update calls Move for it. Move finds the target (the first
// of Points, or the entity TargetId), ends the walk on arrival, and otherwise
// steers with the PathState machine: straight at the target while the way is
// free, along the grid path of world/GridNavigation.h when it is not, and in
// a detour around soldiers of other squads that stand in the way. Turning is
// limited to a fixed angular speed and the stride shrinks while turning.
//
// A walk ends (PathState 0, WalkOver called when the program set one) on
// arrival, on a negative squad route state, without a grid path, when the
// target entity is gone and at contact with an enemy soldier under
// MoveFlags bit 3. Nothing of the step runs after its walk ended, and a
// WalkOver that destroyed its own entity ends the host's work on it: the
// record is not touched again. The walk works in x and y; the height follows
// the ground and the roofs. Main thread only, inside the tick.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/Earth.h"
#include "world/Entity.h"

struct EntityPair;

// Turning speed: 25/3 pi radians per unit of game time.
inline constexpr float kWalkTurnRate = 8.333333f * 3.14159265358979f;
// The detour's forward probe is turned this far (about 5 degrees).
inline constexpr float kDetourProbeAngle = 0.08722222f;
// A probe point lies this high above the walker, and a soldier nearer than
// kBlockingRadius to it (in the ground plane) blocks it.
inline constexpr float kProbeLift = 30.0f;
inline constexpr float kBlockingRadius = 20.0f;
// Who stands in the way of other squads' walkers: a soldier (kind exactly
// Unit) on his own feet (not carried) and alive; he blocks only walkers of
// another squad than his.
inline bool BlocksWalkers(const Entity& o) {
  return o.Kind == EntityKind::Unit && o.Attached == 0 && o.Dead == 0;
}
// The straight-line check runs again after this much game time, plus a
// random spread of up to kLineCheckSpread.
inline constexpr float kLineCheckInterval = 1.01f;
inline constexpr float kLineCheckSpread = 0.01f;
// The ground under a step is looked for from this height down.
inline constexpr float kStepProbeHeight = 500.0f;
// Soldiers of guns never end an enemy-contact walk.
inline constexpr int32_t kGunUnitClass = 30;
// The detour factor is (Group + kDetourFactorOffset) / kDetourFactorScale;
// a Group outside the squads takes factor 1.
inline constexpr float kDetourFactorOffset = 50.0f;
inline constexpr float kDetourFactorScale = 60.0f;
// No straight-line check tests more points than this (a target far outside
// the map stops at the first point outside it anyway).
inline constexpr int32_t kLineCheckPointCap = 1 << 20;

// One walk step of the pair's entity, with the host's TickStep. False when
// the entity was destroyed during the step (by its WalkOver): the pair's
// record is then null and must not be used.
bool Move(EntityPair& pair);

// Every squad member (kind exactly Unit, alive and not carried) that stands
// in a blocked cell is moved out of it, as a walk moves a walker: the water
// that flowed onto the ground under it, so nobody is left standing in it.
void MoveUnitsOutOfBlockedCells();

// The sign (-1, 0 or 1) of the side on which direction d lies relative to the
// facing f: f.x * d.y - f.y * d.x.
inline int32_t SideOf(const Vec3& f, const Vec3& d) {
  const float cross = f.x * d.y - f.y * d.x;
  return cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
}

// The point kept where a walker can stand: x and y not below 0 and not above
// the map's extent less one cell at the far edges, where the update puts
// every walker back after its step; the point itself on a map without cells.
inline Vec3 KeptOnMap(const Vec3& p) {
  if (TheEarth == nullptr || TheEarth->CellCount() == 0) return p;
  const float highX = static_cast<float>(TheEarth->WorldWidth) - TheEarth->CellSizeX;
  const float highY = static_cast<float>(TheEarth->WorldHeight) - TheEarth->CellSizeY;
  return Vec3(std::min(std::max(p.x, 0.0f), highX), std::min(std::max(p.y, 0.0f), highY), p.z);
}
