/*
 * Answers the calls that mission programs make into the running world. FillHostServices puts the
 * functions into the callback table; a call then reads the global game, terrain, grid, console or
 * particle pointer anew, so these may be replaced while the table stays as it is. The two searches
 * share RelationMatches but walk different structures: FindObject the id-sorted entity table,
 * FindTargetInView the grid cells around self. Damage runs the target's own handler and then
 * settles the squad list, while positional sound depends on seenTicks and the grid's cell
 * visibility.
 */
#include "world/HostServices.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/console/Console.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "core/sound/Sound.h"
#include "world/Earth.h"
#include "world/EnemyDetection.h"
#include "world/MapLibraryHost.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"
#include "world/Particles.h"

namespace {

// The comparison is unsigned, so a negative number converted on the way in wraps to a huge one and
// counts as an opponent.
bool PlayerSide(uint32_t squad) { return squad < static_cast<uint32_t>(kFirstOpponentSquad); }

// Leaves height out and spares the root; FindObject compares the result with a squared radius.
float GroundDistanceSquared(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Takes height into account, unlike GroundDistanceSquared. The squares and their sum are in double
// and rounded to float once at the end.
float Distance(const Vec3& a, const Vec3& b) {
  return static_cast<float>(std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                                      double(a.z - b.z) * (a.z - b.z)));
}

// Calls fn(entity) for every entity filed in the point's object-grid cell and
// its existing neighbours 0 to 7.
template <class Fn>
void ForEachNear(const Vec3& point, Fn fn) {
  if (TheObjectGrid == nullptr) return;
  const ObjectGrid& grid = *TheObjectGrid;
  int32_t nearby[kNearbyCells];
  const int32_t cells = grid.NearbyCells(grid.CellIndex(point), nearby);
  for (int32_t n = 0; n < cells; ++n) {
    const int32_t cell = nearby[n];
    for (int32_t i = 0; i < grid.counts[cell]; ++i) {
      if (Entity* e = grid.cells[cell][i]) fn(e);
    }
  }
}

// No grid, or a point outside it (index below 0), counts as hidden; the index test must stay ahead
// of the array access.
bool CellVisible(const Vec3& point) {
  if (TheObjectGrid == nullptr) return false;
  const int32_t cell = TheObjectGrid->CellIndex(point);
  return cell >= 0 && TheObjectGrid->visibility[cell] != CellVisibility::Hidden;
}

}  // namespace

// Self's own Category plays no part, its side comes from Group. With self in squad 3 and o in
// squad 20 the sides differ, so the relation needs bit 8; a relation of 24 accepts both sides but
// still refuses a NoSide candidate.
bool RelationMatches(const EntityState& self, const EntityState& o, int32_t relation) {
  if (o.Category == EntityCategory::NoSide) return (relation & SearchRelation::NoSide) != 0;
  const bool same = PlayerSide(o.Group) == PlayerSide(self.Group);
  return (relation & (same ? SearchRelation::SameSide : SearchRelation::OtherSide)) != 0;
}

// IsSquadNumber stands before the array read because it keeps the index within seenTicks.
bool SquadSeen(uint32_t squad) {
  return CurrentGame != nullptr && IsSquadNumber(squad) && CurrentGame->seenTicks[squad] > 0;
}

bool SquadOfEntitySeen(const EntityState& e) {
  // A sign holds its squad number in UnitClass, where MakeController puts it; a Unit has it in
  // Group.
  if (e.Kind == EntityKind::GroupSign) return SquadSeen(static_cast<uint32_t>(e.UnitClass));
  if (e.Kind == EntityKind::Unit) return SquadSeen(e.Group);
  return true;
}

bool EverDrawn(const EntityState& e) {
  const bool flag = e.Kind == EntityKind::GroupSign;
  if (!flag && e.Kind != EntityKind::Unit) return true;
  // Widened to 64 bits so that an unsigned Group above the int32 range cannot turn into a negative
  // squad.
  const int64_t squad = flag ? static_cast<int64_t>(e.UnitClass) : static_cast<int64_t>(e.Group);
  if (!IsSquadNumber(squad)) return true;
  if (squad >= kFirstMissionSquad) return false;
  // With squad 12 empty, its sign gives false here while a Unit of squad 12 still gives true.
  // Without a game there is no list to ask, and the answer stays true.
  return !flag || CurrentGame == nullptr || CurrentGame->groupLists.Size(squad) > 0;
}

void ShowMessage(const char* format, ...) {
  if (format == nullptr) return;
  char text[kShowMessageBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes in as an argument of "%s", so a percent sign in it is not read as a
  // format again.
  if (CurrentGame != nullptr) CurrentGame->AddMessage("%s", text);
}

int32_t GroupSize(int32_t squad) { return CurrentGame != nullptr ? CurrentGame->groupLists.Size(squad) : 0; }

int32_t GroupMember(int32_t squad, int32_t index) {
  return CurrentGame != nullptr ? CurrentGame->groupLists.Member(squad, index) : -1;
}

void DrawModel(const char* modelFile, const Matrix4* transform, int32_t frame) {
  Model* model = FindModel(modelFile);
  if (model == nullptr || transform == nullptr) return;
  // The frame is set on the model from the store, so it has to precede Draw and is not relied on
  // from an earlier call.
  model->SetFrame(frame);
  model->Draw(*transform, TickStep);
}

float TerrainHeight(float x, float y) { return TheEarth != nullptr ? TheEarth->HeightAt(x, y) : 0.0f; }

void SetCameraShake(float amount) {
  if (CurrentGame == nullptr) return;
  CurrentGame->CameraShake = amount;
  CurrentGame->CameraChanged = 1;
}

float WaterDepth(float x, float y) { return TheEarth != nullptr ? TheEarth->DepthAt(x, y) : 0.0f; }

int32_t ChangeTerrainAt(float x, float y, int32_t type) {
  return TheEarth != nullptr ? TheEarth->ChangeTerrain(TheEarth->PointCell(x, y), type) : -1;
}

int32_t TerrainTypeAt(float x, float y) {
  return TheEarth != nullptr ? TheEarth->TypeAt(TheEarth->PointCell(x, y)) : -1;
}

// A caller finds further matches by passing the found entity's Id back as afterId. With ids 3, 7
// and 9 and an afterId of 7 the walk starts at 9; an afterId of 0 already skips the entity with id
// 0.
Entity* FindObject(const Entity* self, uint32_t kindMask, int32_t relation, float radius, uint32_t afterId) {
  if (self == nullptr) return nullptr;
  const Vec3 here = EntityPosition(*self);
  const float reach = radius * radius;
  // The table is sorted by id: the walk starts past the after id.
  const EntityPair* end = EntityTable.pairs + EntityTable.count;
  const EntityPair* first = std::upper_bound(static_cast<const EntityPair*>(EntityTable.pairs), end, afterId,
                                             [](uint32_t id, const EntityPair& pair) { return id < pair.id; });
  // The distance is tested first: it turns most records away on the one
  // cache line of their position, before their other fields are read.
  for (const EntityPair* pair = first; pair != end; ++pair) {
    Entity* o = pair->entity;
    // A destroyed entity leaves a null pair until the table is compacted. The negated comparison
    // also turns away a distance that is not a number.
    if (o == nullptr || !(GroundDistanceSquared(EntityPosition(*o), here) <= reach)) continue;
    // Id is tested again because a record's own id can differ from the one its pair was sorted by.
    if (o->Id <= afterId || (static_cast<uint32_t>(o->Kind) & kindMask) == 0 || o == self || o->Dead != 0) continue;
    if (RelationMatches(*self, *o, relation)) return o;
  }
  return nullptr;
}

Entity* FindTargetInView(const Entity* self, uint32_t kindMask, int32_t relation, float minDistance) {
  if (self == nullptr) return nullptr;
  const Vec3 here = EntityPosition(*self);
  Entity* best = nullptr;
  float bestDistance = kFarthestTarget;
  ForEachNear(here, [&](Entity* o) {
    if ((static_cast<uint32_t>(o->Kind) & kindMask) == 0 || o == self || !RelationMatches(*self, *o, relation)) return;
    const Vec3 there = EntityPosition(*o);
    const float d = Distance(here, there);
    if (!(d >= minDistance) || !(d < bestDistance)) return;
    // Height counts double: with a ViewFront of 100, a self standing 10 higher sees up to 120, and
    // one standing 60 lower gets -20, which becomes 5. A result between 0 and 5 is kept as it is.
    float range = self->ViewFront + 2.0f * (here.z - there.z);
    if (range < 0.0f) range = kShortestViewRange;
    // A candidate becomes the best only within its own range, so a nearer one out of range does
    // not displace a farther one that is seen.
    if (d < range) {
      best = o;
      bestDistance = d;
    }
  });
  return best;
}

void HurtObject(uint32_t targetId, uint32_t attackerId, int32_t damage) {
  Entity* target = ObjectById(targetId);
  if (target == nullptr || target->Hurt == nullptr) return;
  target->Hurt(target, attackerId, damage);
  // Hurt may destroy the target, whose id then gives null, so it is looked up again instead of
  // going on with the old pointer. DestroyObject has in that case already taken a Unit out of its
  // squad.
  target = ObjectById(targetId);
  if (target == nullptr || target->Dead == 0 || (target->Kind & EntityKind::Unit) == 0) return;
  if (CurrentGame != nullptr) CurrentGame->RemoveFromGroup(*target);
}

void EmitParticles(int32_t textureCell, int32_t count, int32_t emitter, float fall, float fallSpread, float size,
                   float growth, const Vec3* colour, const Vec3* colourChange, const Vec3* position,
                   const Vec3* positionSpread, const Vec3* velocity, const Vec3* velocitySpread, int32_t endMode,
                   float limit, int32_t spare1, int32_t spare2) {
  if (TheParticles == nullptr) return;
  TheParticles->Emit(textureCell, count, emitter, fall, fallSpread, size, growth, colour, colourChange, position,
                     positionSpread, velocity, velocitySpread, endMode, limit, spare1, spare2);
}

void EmitParticlePreset(const ParticlePreset* preset, const Matrix4* transform) {
  if (TheParticles == nullptr || transform == nullptr) return;
  TheParticles->EmitPreset(preset, *transform, 1.0f);
}

int32_t SetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value) {
  return CurrentGame != nullptr ? CurrentGame->SetOrderSlot(code, slot, value) : -1;
}

int32_t SetVar(const char* name, const char* text) {
  if (TheConsole == nullptr || name == nullptr) return 0;
  // The console answers 0 for success, which becomes 1 for the caller.
  return TheConsole->SetVariable(name, text) == 0 ? 1 : 0;
}

const char* GetVar(const char* name) {
  if (TheConsole == nullptr) return "";
  return name != nullptr ? TheConsole->GetVariableText(name) : nullptr;
}

int32_t PlaySoundAt(Entity* entity, const char* soundFile, int32_t pool, int32_t priority, uint8_t loop) {
  if (entity == nullptr || soundFile == nullptr) return -1;
  const Vec3 at = EntityPosition(*entity);
  const bool visible = CellVisible(at);
  if (pool == kEverywherePool) {
    const int32_t slot = PlaySound(soundFile, pool, priority, loop != 0);
    // The sound is started first because its volume is set by slot; a negative slot means nothing
    // started and there is nothing to quieten.
    if (!visible && slot >= 0) {
      // A pool volume of 0 gives -1500, one of -1000 gives -850 - 1500 = -2350.
      const float volume = static_cast<float>(GetPoolVolume(pool)) * kHiddenSoundScale - kHiddenSoundDrop;
      SetSoundVolume(slot, pool, static_cast<int32_t>(volume));
    }
    return slot;
  }
  // The squad is read from Group whatever the entity's kind, so an entity whose Group is no squad
  // number is silent in these pools.
  if (!SquadSeen(entity->Group) || !visible) return -1;
  return PlaySound(soundFile, pool, priority, loop != 0);
}

// Expects a table that is already cleared: FillHostCallbacks zeroes it first, and clearing it
// after this call would wipe these slots.
void FillHostServices(HostCallbacks& table) {
  table.ShowMessage = ShowMessage;
  table.GroupSize = GroupSize;
  table.GroupMember = GroupMember;
  table.DrawModel = DrawModel;
  table.TerrainHeight = TerrainHeight;
  table.SetCameraShake = SetCameraShake;
  table.WaterDepth = WaterDepth;
  table.ChangeTerrainAt = ChangeTerrainAt;
  table.TerrainTypeAt = TerrainTypeAt;
  table.FindObject = FindObject;
  table.FindTargetInView = FindTargetInView;
  table.HurtObject = HurtObject;
  table.EmitParticles = EmitParticles;
  table.EmitParticlePreset = EmitParticlePreset;
  table.SetOrderSlot = SetOrderSlot;
  table.SetVar = SetVar;
  table.GetVar = GetVar;
  table.PlaySoundAt = PlaySoundAt;
}
