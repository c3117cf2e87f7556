#include "world/EntityUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/shell/ShellValues.h"
#include "core/sound/Sound.h"
#include "core/sound/SoundEngine.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/EntityMovement.h"
#include "world/GridNavigation.h"
#include "world/GroundDecal.h"
#include "world/HostServices.h"
#include "world/MapLibraryHost.h"
#include "world/MoveTree.h"
#include "world/ObjectGrid.h"
#include "world/RayPick.h"

int32_t GroupMoving[kSquadCount] = {};
uint32_t UpdateTickCount = 0;

namespace {

bool Finite(const Matrix4& m) {
  return std::all_of(std::begin(m.m), std::end(m.m), [](float v) { return std::isfinite(v); });
}

bool IsWalking(int32_t mode) {
  return mode == MovementMode::Walk || mode == MovementMode::WalkDirect || mode == MovementMode::WalkSloped;
}

bool TerrainChanged() { return TheEarth != nullptr && TheEarth->TerrainChanged != 0; }

// x and y kept inside the map less one cell at the far edges; nothing on a
// map without cells.
void ClampToMap(Entity& e) { SetEntityPosition(e, KeptOnMap(EntityPosition(e))); }

// Stands the entity on whatever is under it: up along the terrain's plane
// on open ground, straight up on a roof; the heading is kept. A heading that
// gives no frame with the up axis leaves the rows and sets the height only.
void AlignToGround(Entity& e) {
  const Vec3 p = EntityPosition(e);
  const float h = TerrainHeight(p.x, p.y);
  const float g = GroundHeightAt(p, -1);
  Vec3 up(0.0f, 0.0f, 1.0f);
  if (std::fabs(g - h) < kGroundAlignTolerance && TheEarth != nullptr) {
    const float half = kGroundPlaneSide / 2.0f;
    TheEarth->PlaneNormalAt(up, p.x - half, p.y - half, kGroundPlaneSide);
  }
  const Vec3 side(e.Transform.m[4], e.Transform.m[5], e.Transform.m[6]);
  Matrix4 m;
  MatrixFromAxes(m, Vec3(p.x, p.y, g), up, side);
  if (Finite(m)) {
    e.Transform = m;
  } else {
    SetEntityPosition(e, Vec3(p.x, p.y, g));
  }
}

// The frames of the tick; false when AnimationOver destroyed the entity. A
// frame time that is not above 0 leaves the frame where it is, and a handler
// that changes the direction or the frame time ends this tick's stepping.
bool Animate(EntityPair& pair, float step) {
  Entity* e = pair.entity;
  const int32_t direction = e->AnimDirection;
  if (direction != AnimDirection::Forward && direction != AnimDirection::Backward) return true;
  const float frameSeconds = e->FrameSeconds;
  if (!(frameSeconds > 0.0f) || !std::isfinite(frameSeconds)) return true;
  e->AnimClock += step;
  const uint32_t delta = direction == AnimDirection::Forward ? 1u : ~0u;
  for (int32_t n = 0; e->AnimClock >= e->FrameSeconds; ++n) {
    if (n == kMaxFrameStepsPerTick) {
      e->AnimClock = std::fmod(e->AnimClock, e->FrameSeconds);
      break;
    }
    e->AnimClock -= e->FrameSeconds;
    e->Frame = static_cast<int32_t>(static_cast<uint32_t>(e->Frame) + delta);
    if (e->EventFrame == kNoEventFrame || e->Frame != e->EventFrame || e->AnimationOver == nullptr) continue;
    e->AnimationOver(e);
    ForgetGridPositions();
    if (pair.entity != e) return false;
    if (e->AnimDirection != direction || e->FrameSeconds != frameSeconds) break;
  }
  return true;
}

// The steps of one entity; returns as soon as a handler destroyed it.
void UpdateEntity(EntityPair& pair, float step) {
  Entity* e = pair.entity;
  const int32_t m = e->MovementMode;
  if (IsWalking(m)) {
    if (e->Kind == EntityKind::Unit && IsSquadNumber(e->Group)) GroupMoving[e->Group] = 1;
    if (!Move(pair)) return;
    ClampToMap(*e);
  }
  if (m == MovementMode::Ballistic || m == MovementMode::BallisticAligned) {
    if (BallisticStep(pair, step * kBallisticTimeScale) == 0) return;
  }
  if (m == MovementMode::OnTerrain && TerrainChanged()) {
    const Vec3 p = EntityPosition(*e);
    SetEntityPosition(*e, Vec3(p.x, p.y, TerrainHeight(p.x, p.y)));
  }
  if (m == MovementMode::WalkDirect || m == MovementMode::Grounded) AlignToGround(*e);
  if (m != MovementMode::Walk && m != MovementMode::WalkSloped && m != MovementMode::SlopeAligned) {
    e->PathState = PathState::New;
  }
  if ((m == MovementMode::WalkSloped || (m == MovementMode::SlopeAligned && TerrainChanged())) &&
      TheEarth != nullptr) {
    Matrix4 t = e->Transform;
    TheEarth->AlignToSlope(t, kSlopeHalfLength);
    e->Transform = t;
  }
  if (e->Attached != 0) {
    if (const Entity* carrier = ObjectById(e->RelatedId)) {
      e->Transform = static_cast<Matrix4>(carrier->Transform);
    } else {
      e->Attached = 0;
    }
  }
  if (!Animate(pair, step)) return;
  if (e->NextThink <= GameTime && e->Think != nullptr) {
    e->Think(e);
    ForgetGridPositions();
  }
}

// UpdateEntity, with the grid told of the host's move of the record.
void UpdateFiledEntity(EntityPair& pair, float step) {
  Entity* e = pair.entity;
  if (TheObjectGrid == nullptr) return UpdateEntity(pair, step);
  TheObjectGrid->BeginMove(e);
  UpdateEntity(pair, step);
  TheObjectGrid->EndMove();
  if (pair.entity != e) ForgetGridPositions();  // destroyed: whatever ran on its way out
}

// The unit normal of the terrain vertex of the cell under the point; up
// without terrain.
Vec3 GroundNormalUnder(const Vec3& p) {
  Vec3 n(0.0f, 0.0f, 1.0f);
  if (TheEarth == nullptr || TheEarth->CellCount() == 0) return n;
  const CellCoord cell = TheEarth->PointCell(p.x, p.y);
  TheEarth->CellNormal(n, cell.x, cell.y);
  return n;
}

// A Touch call; false when the entity is gone afterwards (or said so).
bool Touched(EntityPair& pair, Entity* other) {
  Entity* e = pair.entity;
  const int32_t result = e->Touch(e, other);
  ForgetGridPositions();
  return result != 0 && pair.entity == e;
}

// A copy of a 31-byte name field, terminated.
struct FieldName {
  explicit FieldName(const char (&field)[kEntityNameSize]) { std::memcpy(text, field, kEntityNameSize - 1); }
  char text[kEntityNameSize] = {};
};

void DrawShadow(const Vec3& p, const ShadowShape& shape) {
  const float s = shape.halfSize;
  DrawGroundDecal(Vec3(p.x - s, p.y - s, p.z), Vec3(p.x + s, p.y + s, p.z), shape.textureLow, shape.textureHigh,
                  shape.shade);
}

const ShadowShape* ShadowOf(const Entity& e) {
  if (e.Kind == EntityKind::Tree) return &kTreeShadow;
  if (e.Kind == EntityKind::Unit && e.Dead == 0 && e.Attached == 0) return &kUnitShadow;
  return nullptr;
}

// One entity of a visible cell; the walker counters are the frame's.
void DrawEntity(const Entity& e, int32_t (&walkers)[kWalkingFamilies]) {
  if (!SquadOfEntitySeen(e)) return;
  if (e.Kind == EntityKind::SoundSource) {
    const FieldName sound(e.ModelName);
    if (sound.text[0] != 0) PlaySound(sound.text, kAmbientPool, kLoopSoundPriority, true);
    return;
  }
  if (e.Kind == EntityKind::Unit && IsWalking(e.MovementMode)) {
    const int32_t family = WalkingSoundFamily(e.UnitClass);
    if (family >= 0) {
      const int32_t turn = ++walkers[family] % kWalkingFilesPerFamily;
      PlaySound(kWalkingSounds[family][turn], kWalkingPool, kLoopSoundPriority, true);
    }
  }
  if (e.DrawFlags == kDrawHidden) return;
  const FieldName model(e.ModelName);
  const Matrix4 transform = e.Transform;
  DrawModel(model.text, &transform, e.Frame);
  const ShadowShape* shadow = ShadowOf(e);
  if (ShadowsOn != 0 && shadow != nullptr) DrawShadow(EntityPosition(e), *shadow);
}

}  // namespace

int32_t WalkingSoundFamily(int32_t unitClass) {
  switch (unitClass) {
    case 1: case 2: case 3: case 4: case 9: return 0;
    case 5: case 6: case 7: case 8: case 31: return 1;
    default: return -1;
  }
}

void UpdateEntities(float step) {
  std::fill(std::begin(GroupMoving), std::end(GroupMoving), 0);
  RepayPathSearchDebt();
  TickStep = step;
  ForgetGridPositions();  // whatever ran since the last update
  // Entities created meanwhile wait in the creation list; destroyed ones
  // leave their pair null.
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    EntityPair& pair = EntityTable.pairs[i];
    if (pair.entity != nullptr) UpdateFiledEntity(pair, step);
  }
  CompactObjectTable();
  CommitNewObjects();
  if (++UpdateTickCount % kGridRefileTicks == 0 && TheObjectGrid != nullptr) TheObjectGrid->Rebucket();
  for (int32_t squad = 0; squad < kSquadCount; ++squad) {
    if (GroupMoving[squad] == 0) SetGroupRoute(squad, kGroupRouteReady);
  }
}

int32_t BallisticStep(EntityPair& pair, float h) {
  Entity* e = pair.entity;
  if (e == nullptr) return 0;
  const Vec3 g = Gravity;
  Vec3 v = e->Velocity, p = EntityPosition(*e);
  const Vec3 d(v.x * h - g.x * h * h / 2.0f, v.y * h - g.y * h * h / 2.0f, v.z * h - g.z * h * h / 2.0f);
  v = Vec3(v.x - g.x * h, v.y - g.y * h, v.z - g.z * h);
  p = Vec3(p.x + d.x, p.y + d.y, p.z + d.z);
  e->Velocity = v;
  SetEntityPosition(*e, p);

  const bool contacts = (e->CollisionFlags & kCollisionGroundContact) != 0 && (e->MoveFlags & kMoveGroundContact) != 0;
  if (contacts && p.z <= TerrainHeight(p.x, p.y)) {
    p = ImpactPoint(*e, d);
    const Vec3 n = GroundNormalUnder(p);
    const float along = 2.0f * Vec3Dot(n, v);
    e->Velocity = Vec3(v.x - along * n.x, v.y - along * n.y, v.z - along * n.z);
    p.z = (TheEarth != nullptr ? TheEarth->HeightAtPoint(p) : 0.0f) + kBounceLift;
    SetEntityPosition(*e, p);
    if (e->Touch != nullptr && !Touched(pair, nullptr)) return 0;
  }

  if (e->Kind != EntityKind::SpentShot) {
    const Vec3 at = EntityPosition(*e);
    Entity* o = ObjectAtPoint(at, EntityKind::kImpactMask, kNoExcludedEntity);
    if (o != nullptr && o->Id == e->RelatedId) o = ObjectAtPoint(at, EntityKind::kImpactMask, o->Id);
    if (o != nullptr && e->Touch != nullptr && !Touched(pair, o)) return 0;
  }

  const Vec3 at = EntityPosition(*e);
  if (e->MovementMode == MovementMode::BallisticAligned) {
    Matrix4 m;
    MatrixFromAxes(m, at, e->Velocity, Vec3(0.0f, 0.0f, 1.0f));
    if (Finite(m)) e->Transform = m;
  }
  if (at.z < kShotFloor) {
    DestroyObject(e->Id);
    return 0;
  }
  return 1;
}

Vec3 ImpactPoint(const EntityState& entity, const Vec3& d) {
  const Vec3 p = EntityPosition(entity);
  const float length = Vec3Length(d);
  if (!(length > 0.0f) || !std::isfinite(length)) return p;
  const float scale = kImpactStepLength / length;
  const Vec3 s(d.x * scale, d.y * scale, d.z * scale);
  const int32_t steps = static_cast<int32_t>(std::min(2.0f * length + 5.0f, static_cast<float>(kImpactStepCap)));
  Vec3 q(p.x - d.x, p.y - d.y, p.z - d.z);
  for (int32_t i = 0; i < steps; ++i) {
    if (TerrainHeight(q.x, q.y) - q.z > kImpactDepth) break;
    q = Vec3(q.x + s.x, q.y + s.y, q.z + s.z);
  }
  return q;
}

void DrawEntities() {
  if (TheObjectGrid == nullptr) return;
  const ObjectGrid& grid = *TheObjectGrid;
  int32_t walkers[kWalkingFamilies] = {};
  for (int32_t cell = 0; cell < grid.CellCount(); ++cell) {
    const int32_t mark = grid.visibility[cell];
    if (mark == CellVisibility::Hidden) continue;
    for (int32_t i = 0; i < grid.counts[cell]; ++i) {
      const Entity* e = grid.cells[cell][i];
      if (e == nullptr || (mark == CellVisibility::NextToSeen && e->Kind != EntityKind::Building)) continue;
      DrawEntity(*e, walkers);
    }
  }
}
