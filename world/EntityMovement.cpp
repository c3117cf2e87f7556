#include "world/EntityMovement.h"

#include <algorithm>
#include <cmath>

#include "core/services/Random.h"
#include "core/shell/ShellValues.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/GridNavigation.h"
#include "world/MapLibraryHost.h"
#include "world/MoveTree.h"
#include "world/ObjectGrid.h"

namespace {

// What a probe of the way ahead found.
enum class Probe { Free, Blocked, WalkEnded };

// The current walk step of one entity.
struct WalkStep {
  EntityPair* pair;
  Entity* e;
  uint32_t id;
  float stride;    // world units for this tick
  float turnStep;  // radians for this tick
  Vec3 target;
  Vec3 toTarget;   // unit direction to the target in the ground plane
  float distance;  // to the target in the ground plane
  Entity* blocker = nullptr;  // the soldier that blocked the last probe
  bool ended = false;         // the walk ended in this step
  // The grid cells of the position and of the target and the object-grid
  // cell of the position, each worked out when first asked for: a step asks
  // about the same points several times. A move of the position forgets
  // its cells (Moved).
  bool spotKnown = false, targetSpotKnown = false, cellKnown = false;
  GridSpot spot = {}, targetSpot = {};
  int32_t cell = -1;

  bool Alive() const { return pair->entity == e; }
};

const GridSpot& PositionSpot(WalkStep& s) {
  if (!s.spotKnown) s.spot = GridSpotOf(EntityPosition(*s.e));
  s.spotKnown = true;
  return s.spot;
}

const GridSpot& TargetSpot(WalkStep& s) {
  if (!s.targetSpotKnown) s.targetSpot = GridSpotOf(s.target);
  s.targetSpotKnown = true;
  return s.targetSpot;
}

// The object-grid cell of the position; the grid must exist.
int32_t PositionCell(WalkStep& s) {
  if (!s.cellKnown) s.cell = TheObjectGrid->CellIndex(EntityPosition(*s.e));
  s.cellKnown = true;
  return s.cell;
}

void Moved(WalkStep& s) { s.spotKnown = s.cellKnown = false; }

float GroundLength(const Vec3& v) { return static_cast<float>(std::sqrt(double(v.x) * v.x + double(v.y) * v.y)); }
// Whether GroundLength(v) is not above 0, without the root: the squares of
// floats are exact in double and never overflow it, so the length is above
// 0 exactly when a component is not 0 and neither is NaN.
bool GroundZero(const Vec3& v) { return !((v.x != 0.0f || v.y != 0.0f) && !std::isnan(v.x) && !std::isnan(v.y)); }

Vec3 Facing(const Entity& e) { return Vec3(e.Transform.m[0], e.Transform.m[1], e.Transform.m[2]); }

// Row 0 the direction in the ground plane, normalised; row 1 that turned by
// -pi/2. A direction without ground length leaves the rows alone.
void SetFacing(Entity& e, const Vec3& d) {
  const float length = GroundLength(d);
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  const Vec3 f(d.x / length, d.y / length, 0.0f);
  e.Transform.m[0] = f.x;
  e.Transform.m[1] = f.y;
  e.Transform.m[2] = 0.0f;
  e.Transform.m[4] = -f.y;
  e.Transform.m[5] = f.x;
  e.Transform.m[6] = 0.0f;
}

bool IsPlayerSide(uint32_t squad) { return squad < static_cast<uint32_t>(kFirstOpponentSquad); }

float DetourFactor(uint32_t squad) {
  return IsSquadNumber(squad) ? (static_cast<float>(squad) + kDetourFactorOffset) / kDetourFactorScale : 1.0f;
}

// The walk ends: PathState 0, MovementMode 0 first when `stop`, then the
// program's WalkOver, or MovementMode 0 for an entity without one.
void EndWalk(WalkStep& s, bool stop) {
  Entity& e = *s.e;
  s.ended = true;
  Moved(s);  // the program may move it
  e.PathState = PathState::New;
  if (stop) e.MovementMode = MovementMode::Still;
  if (e.WalkOver != nullptr) {
    e.WalkOver(&e);
    ForgetGridPositions();
  } else {
    e.MovementMode = MovementMode::Still;
  }
}

void StartWalk(Entity& e) {
  e.PathState = PathState::Straight;
  e.NextLineCheck = GameTime - 1.0f;
  e.WalkTimes[0] = GameTime - 1.0f;
  e.WalkTimes[1] = GameTime - 1.0f;
  e.WalkCounts[0] = 0;
  e.WalkCounts[1] = 0;
  ForgetPath(e.Id);
}

// The target and the way to it; false when the walk ended here.
bool FindTarget(WalkStep& s) {
  Entity& e = *s.e;
  if (e.TargetKind == TargetKind::ToEntity) {
    const Entity* target = ObjectById(e.TargetId);
    if (target == nullptr) {
      EndWalk(s, false);
      return false;
    }
    s.target = EntityPosition(*target);
  } else {
    s.target = e.Points[0];
  }
  // A target where no walker can stand (in the far edges' last cell, or off
  // the map) is walked to the nearest place he can: the update would put him
  // back from it after every step, and the walk would never end.
  s.target = KeptOnMap(s.target);
  const Vec3 position = EntityPosition(e);
  const Vec3 d(s.target.x - position.x, s.target.y - position.y, 0.0f);
  s.distance = GroundLength(d);
  // A target on the walker's own spot (or one that is no number) is reached.
  const bool arrived = !(s.distance > 0.0f) || s.distance < e.ArrivalDistance;
  if (arrived || GroupRouteOf(e.Group) < 0) {
    EndWalk(s, true);
    return false;
  }
  s.toTarget = Vec3(d.x / s.distance, d.y / s.distance, 0.0f);
  return true;
}

bool LineClear(const WalkStep& s) {
  const Vec3 position = EntityPosition(*s.e);
  const Vec3 d(s.target.x - position.x, s.target.y - position.y, s.target.z - position.z);
  const float length = Vec3Length(d);
  if (!std::isfinite(length)) return false;
  if (length < 1.0f) return true;
  const Vec3 step(d.x / length, d.y / length, d.z / length);
  const int32_t points = static_cast<int32_t>(std::min(length, static_cast<float>(kLineCheckPointCap)));
  Vec3 q = position;
  for (int32_t i = 0; i < points; ++i) {
    if (IsBlockedCell(q)) return false;
    q = Vec3(q.x + step.x, q.y + step.y, q.z + step.z);
  }
  return true;
}

// Whether the entry is a soldier of another squad than e's near the point.
// The distance first: it turns nearly every entity away on the one cache
// line of its position, before the other fields are read.
bool Blocks(const Entity& e, const Entity* o, const Vec3& p) {
  if (o == nullptr) return false;
  const float dx = o->Transform.m[12] - p.x, dy = o->Transform.m[13] - p.y;
  if (!(dx * dx + dy * dy < kBlockingRadius * kBlockingRadius)) return false;
  return BlocksWalkers(*o) && o != &e && o->Group != e.Group;
}

// The first soldier of another squad near the point, in the order of the
// nearby cells and of their entries; null for none. By hand: every record of
// the nine cells; with the grid's position index: only those whose copies lie
// near, the first of them in that order.
Entity* ScanForBlocker(const Entity& e, const Vec3& p, int32_t cell) {
  const ObjectGrid& grid = *TheObjectGrid;
  int32_t nearby[kNearbyCells];
  const int32_t cells = grid.NearbyCells(cell, nearby);
  int32_t scanned = 0;
  for (int32_t n = 0; n < cells; ++n) {
    Entity* const* list = grid.cells[nearby[n]];
    const int32_t count = grid.counts[nearby[n]];
    scanned += count;
    for (int32_t i = 0; i < count; ++i) {
      if (Blocks(e, list[i], p)) {
        TheObjectGrid->NoteScanned(scanned);
        return list[i];
      }
    }
  }
  TheObjectGrid->NoteScanned(scanned);
  return nullptr;
}

// Flattened: the visit of each entry near is the inner loop of every
// probe. The index's copies are the records' positions, so that only the
// records near enough to block are opened; the walker's own copy (where his
// step started) is passed over, as he never blocks himself.
[[gnu::flatten]] Entity* IndexedBlocker(const Entity& e, const Vec3& p, int32_t cell) {
  const ObjectGrid& grid = *TheObjectGrid;
  int32_t bestN = kNearbyCells, bestI = 0;
  Entity* best = nullptr;
  grid.ForEachWithin(p.x, p.y, kBlockingRadius, &e, [&](const NearEntry& near) {
    Entity* o = near.entity;
    if (!BlocksWalkers(*o) || o->Group == e.Group) return;
    const int32_t n = grid.NearbyOrder(cell, near.cell);
    if (n > bestN || (n == bestN && near.index >= bestI)) return;  // not among them, or after the best
    bestN = n;
    bestI = near.index;
    best = o;
  });
  return best;
}

// Whether a soldier of another squad stands near the point ahead; at contact
// with an enemy under MoveFlags bit 3 the walk ends.
Probe ProbeWay(WalkStep& s, const Vec3& direction, float length) {
  Entity& e = *s.e;
  const Vec3 position = EntityPosition(e);
  const Vec3 p(position.x + direction.x * length, position.y + direction.y * length,
               position.z + direction.z * length + kProbeLift);
  s.blocker = nullptr;
  if (IsBlockedCell(p)) return Probe::Blocked;
  if (TheObjectGrid == nullptr) return Probe::Free;
  ObjectGrid& grid = *TheObjectGrid;
  const int32_t cell = PositionCell(s);
  Entity* o = grid.PositionIndexReady() ? IndexedBlocker(e, p, cell) : ScanForBlocker(e, p, cell);
  if (o == nullptr) return Probe::Free;
  s.blocker = o;
  const bool enemies = IsPlayerSide(o->Group) != IsPlayerSide(e.Group);
  if ((e.MoveFlags & kMoveStopAtEnemy) != 0 && o->UnitClass != kGunUnitClass && enemies) {
    EndWalk(s, false);
    return Probe::WalkEnded;
  }
  return Probe::Blocked;
}

// Both probes free; a walk that ended in the first is not probed again.
Probe ProbeBoth(WalkStep& s, const Vec3& first, float firstLength, const Vec3& second, float secondLength) {
  const Probe a = ProbeWay(s, first, firstLength);
  if (a != Probe::Free) return a;
  return ProbeWay(s, second, secondLength);
}

void StepForward(WalkStep& s) {
  Entity& e = *s.e;
  const Vec3 f = Facing(e);
  Vec3 p = EntityPosition(e);
  p = Vec3(p.x + f.x * s.stride, p.y + f.y * s.stride, kStepProbeHeight);
  p.z = GroundHeightAt(p, -1);
  SetEntityPosition(e, p);
  Moved(s);
}

void TurnTowardsHeading(WalkStep& s) {
  Entity& e = *s.e;
  const Vec3 f = Facing(e), h = e.Heading;
  if (GroundZero(f) || GroundZero(h)) return;
  const int32_t side = SideOf(f, h);
  const Vec3 candidate = Vec3RotateZ(f, side < 0 ? s.turnStep : -s.turnStep);
  if (SideOf(candidate, h) == side || Vec3Dot(f, h) <= 0.0f) SetFacing(e, candidate);
}

void SlowForTurn(WalkStep& s) {
  const Entity& e = *s.e;
  s.stride = s.stride * (1.0f + Vec3Dot(Facing(e), e.Heading)) / 2.0f;
  if (s.stride / s.turnStep > s.distance) s.stride = s.distance * s.turnStep * 0.9f;
}

// A walker standing in a blocked cell moved out of it.
void MovePositionOut(WalkStep& s) {
  Vec3 p = EntityPosition(*s.e);
  MoveOutOfBlockedCell(p);
  SetEntityPosition(*s.e, p);
  Moved(s);
}

// The same for one standing still: it stands on the ground where it lands.
void MoveStandingOut(Entity& e) {
  Vec3 p = EntityPosition(e);
  if (!MoveOutOfBlockedCell(p)) return;
  p.z = kStepProbeHeight;
  p.z = GroundHeightAt(p, -1);
  SetEntityPosition(e, p);
}

// The direction of the next grid step; false when there is none (or the
// walk ended).
bool NextPathDirection(WalkStep& s, Vec3& out) {
  Entity& e = *s.e;
  const Vec3 position = EntityPosition(e);
  const GridSpot& here = PositionSpot(s);
  if (SameGridCell(here, TargetSpot(s))) {
    out = s.toTarget;
    return true;
  }
  Vec3 v;
  GridPathDirection(v, position, here, s.target, s.id);
  e.Heading = v;
  if (v.z == kGridStepFollow) {
    out = v;
    return true;
  }
  if (v.z == kGridNoPath) {
    if (IsBlockedSpot(TargetSpot(s))) {
      Vec3 destination = e.Points[0];
      MoveOutOfBlockedCell(destination);
      e.Points[0] = destination;
    } else if (IsBlockedSpot(here)) {
      MovePositionOut(s);
    } else {
      EndWalk(s, true);
      return false;
    }
    out = e.Heading;
    return true;
  }
  if (v.z == kGridNoSearch) {
    const Vec3 f = Facing(e);
    e.Heading = Vec3(f.x, f.y, 0.0f);
    out = e.Heading;
    return true;
  }
  if (IsBlockedSpot(here)) {
    MovePositionOut(s);
    out = e.Heading;
    return true;
  }
  ForgetPath(s.id);
  return false;
}

// Turning one way around the soldier that blocked the step; two soldiers
// that block each other turn apart.
void StartDetour(WalkStep& s) {
  Entity& e = *s.e;
  const Vec3 f = Facing(e), p = EntityPosition(e), b = EntityPosition(*s.blocker);
  const float c = (b.y - p.y) * f.x - (b.x - p.x) * f.y;
  int32_t chosen = c >= 0.0f ? PathState::DetourLeft : PathState::DetourRight;
  if (s.blocker->PathState == chosen) chosen = c >= 0.0f ? PathState::DetourRight : PathState::DetourLeft;
  e.PathState = chosen;
}

void FollowGridPath(WalkStep& s) {
  Entity& e = *s.e;
  if (e.NextLineCheck < GameTime && LineClear(s)) {
    e.NextLineCheck = GameTime + kLineCheckInterval + RandomUnit() * kLineCheckSpread;
    e.PathState = PathState::Straight;
  }
  Vec3 direction;
  if (!NextPathDirection(s, direction)) return;
  e.Heading = direction;
  TurnTowardsHeading(s);
  SlowForTurn(s);
  const Probe way = ProbeWay(s, Facing(e), s.stride);
  if (way == Probe::Free) {
    StepForward(s);
  } else if (way == Probe::Blocked && s.blocker != nullptr) {
    StartDetour(s);
  }
}

// The facing that turns the detour back toward the path direction p; false
// when the way there is not free (or the walk ended).
bool TurnBack(WalkStep& s, float turn, const Vec3& p, Vec3& out) {
  Entity& e = *s.e;
  const Vec3 f = Facing(e);
  const int32_t side = SideOf(f, p);
  const Vec3 candidate = Vec3RotateZ(f, -turn);
  const Vec3 probe = Vec3RotateZ(f, -kDetourProbeAngle);
  if (SideOf(candidate, p) == side || Vec3Dot(candidate, p) > 0.0f) {
    e.PathState = PathState::FollowGrid;
    out = candidate;
    return true;
  }
  if (ProbeBoth(s, candidate, s.stride, probe, 2.0f * s.stride) != Probe::Free) return false;
  out = candidate;
  return true;
}

void Detour(WalkStep& s) {
  Entity& e = *s.e;
  const float factor = DetourFactor(e.Group);
  const float turn = e.PathState == PathState::DetourLeft ? s.turnStep : -s.turnStep;
  s.stride *= factor;
  const Vec3 f = Facing(e);
  const Probe way = ProbeBoth(s, f, s.stride, f, 3.0f * s.stride);
  if (way == Probe::WalkEnded) return;
  if (way == Probe::Free) {
    StepForward(s);
    Vec3 p, facing;
    if (NextPathDirection(s, p)) {
      if (TurnBack(s, turn, p, facing) && !s.ended) SetFacing(e, facing);
    } else if (!s.ended) {
      e.PathState = PathState::FollowGrid;
    }
    return;
  }
  SetFacing(e, Vec3RotateZ(f, factor * turn));
  if (ProbeWay(s, Facing(e), s.stride) == Probe::Free) StepForward(s);
}

void StraightAtTarget(WalkStep& s) {
  Entity& e = *s.e;
  e.Heading = s.toTarget;
  TurnTowardsHeading(s);
  SlowForTurn(s);
  const Probe way = ProbeWay(s, Facing(e), s.stride);
  if (way == Probe::Free) {
    StepForward(s);
  } else if (way == Probe::Blocked) {
    e.PathState = PathState::FollowGrid;
  }
}

}  // namespace

void MoveUnitsOutOfBlockedCells() {
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    Entity* e = EntityTable.pairs[i].entity;
    if (e == nullptr || e->Kind != EntityKind::Unit || e->Dead != 0 || e->Attached != 0) continue;
    if (IsBlockedCell(EntityPosition(*e))) MoveStandingOut(*e);
  }
}

bool Move(EntityPair& pair) {
  Entity* e = pair.entity;
  if (e == nullptr) return false;
  WalkStep s{&pair, e, e->Id, TickStep * e->Speed, kWalkTurnRate * TickStep, {}, {}, 0.0f};
  if (e->PathState == PathState::New) StartWalk(*e);
  if (!FindTarget(s)) {
    ForgetPath(s.id);
    return s.Alive();
  }
  switch (e->PathState) {
    case PathState::FollowGrid: FollowGridPath(s); break;
    case PathState::DetourLeft:
    case PathState::DetourRight: Detour(s); break;
    case PathState::Straight: StraightAtTarget(s); break;
    default: break;
  }
  return s.Alive();
}
