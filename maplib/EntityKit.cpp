/*
 * Supplies the building blocks that unit programs assemble their handlers from: birth, turning,
 * aiming, animation, hits, death, target search, messages and the saved form. A birth runs
 * ResetEntity first and sets handlers and fields afterwards, with BornOnFoot filling in defaults
 * that the reset had zeroed. Saving turns each handler pointer into its position in the program's
 * HandlerTable and loading turns it back, so the order of a table row has to stay fixed. Other
 * records are reached through the host by id, and the send trace hook is the one variable kept
 * here between calls.
 */
#include "maplib/EntityKit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "maplib/MapLibrary.h"
#include "maplib/Math3D.h"
#include "platform/random.h"

namespace maplib {
namespace {

// Turning: the step per call and the difference within which a unit stands.
constexpr float kTurnStep = 0.07f;
constexpr float kTurnStop = 0.14f;
constexpr float kHalfTurn = 3.1415f;
// The next think of a removed body, never reached.
constexpr float kBodyRemovalThink = 1000.0f;
// The launch of an unreachable shot, about 45 degrees.
constexpr double kFallbackLaunch = 0.785375;
// FindObject's relation for enemies only, and the unit class of a gun.
constexpr int32_t kOtherSide = 8;
constexpr int32_t kGunClass = 30;
// A unit on foot: its side word, engagement mode out of a fight, view ranges.
constexpr int32_t kFootSide = 4;
constexpr int32_t kOutOfFight = 8;
constexpr float kFootViewFront = 120.0f, kFootViewAside = 8.0f;

template <class Function>
AnyHandler AsAny(Function f) {
  // Handlers of different signatures share one pointer type here so that they can be compared and
  // stored; each must be cast back to its own type before a call, as Send does.
  return reinterpret_cast<AnyHandler>(f);
}

template <class Function>
AnyHandler EntryOf(const HandlerRow<Function>& row, int32_t position) {
  return AsAny(row.functions[position]);
}

// A slot number out of range becomes -1, which reaches the default branch of HandlerRowEntry and
// fails the sendable test in Send.
int32_t SlotIndexOf(int32_t slot) { return slot >= 0 && slot < kEntityHandlerCount ? slot : -1; }

void LogPair(const char* headline, const Entity* e, int32_t slot) {
  Host().Log(headline);
  Host().Log(">>>ProgName=[%s],pointer #%d [%s]\n", e->ProgramName, slot, kEventNames[slot]);
}

SendTrace gSendTrace = nullptr;

// Rows 0 and 1 of the transform turned counter-clockwise by s about z.
void RotateFacing(Entity* e, float s) {
  const float c = static_cast<float>(std::cos(static_cast<double>(s)));
  const float sn = static_cast<float>(std::sin(static_cast<double>(s)));
  Matrix4 m = e->Transform;  // the record's floats are not aligned: work on a copy
  for (int row = 0; row < 2; ++row) {
    const float x = m.m[4 * row], y = m.m[4 * row + 1];
    m.m[4 * row] = x * c - y * sn;
    m.m[4 * row + 1] = x * sn + y * c;
  }
  e->Transform = m;
}

}  // namespace

// ---- Handler tables ----

AnyHandler HandlerRowEntry(const HandlerTable& t, int32_t slot, int32_t position) {
  // Null answers both a bad position and the end of a row, so a caller can count positions up
  // until null, even in a row filled to its capacity.
  if (position < 0 || position >= kHandlerRowCapacity) return nullptr;
  switch (SlotIndexOf(slot)) {
    case HandlerSlot::Die: return EntryOf(t.Die, position);
    case HandlerSlot::Hurt: return EntryOf(t.Hurt, position);
    case HandlerSlot::ObjBeside: return EntryOf(t.ObjBeside, position);
    case HandlerSlot::Attack: return EntryOf(t.Attack, position);
    case HandlerSlot::Touch: return EntryOf(t.Touch, position);
    case HandlerSlot::Captured: return EntryOf(t.Captured, position);
    case HandlerSlot::Show: return EntryOf(t.Show, position);
    case HandlerSlot::Think: return EntryOf(t.Think, position);
    case HandlerSlot::Select: return EntryOf(t.Select, position);
    case HandlerSlot::Command: return EntryOf(t.Command, position);
    case HandlerSlot::AnimationOver: return EntryOf(t.AnimationOver, position);
    case HandlerSlot::WalkOver: return EntryOf(t.WalkOver, position);
    case HandlerSlot::Born: return EntryOf(t.Born, position);
    case HandlerSlot::Save: return EntryOf(t.Save, position);
    case HandlerSlot::Load: return EntryOf(t.Load, position);
    default: return nullptr;
  }
}

int32_t HandlerRowSize(const HandlerTable& table, int32_t slot) {
  int32_t size = 0;
  while (size < kHandlerRowCapacity && HandlerRowEntry(table, slot, size) != nullptr) ++size;
  return size;
}

// ---- Random numbers ----

int32_t RandomDraw() { return platform::Rand15(); }

// n is a count, not an upper bound: RandomRange(0, 3) gives 0, 1 or 2, and RandomRange(13, 6)
// gives 13 to 18. A count of 0 returns a itself, which also avoids a remainder by zero.
int32_t RandomRange(int32_t a, int32_t n) {
  if (n == 0) return a;
  return a + RandomDraw() % n;
}

// Both ends are possible: a draw of 32767 gives exactly 1.0, so a result scaled to an index could
// land one past the end.
double Random01() { return RandomDraw() / 32767.0; }

// ---- Motion ----

void TurnTowards(Entity* e, const Vec3& direction) {
  const double a0 = std::atan2(static_cast<double>(e->Transform.m[1]), static_cast<double>(e->Transform.m[0]));
  const double a1 = std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x));
  // Each angle lies within half a turn of zero, so the raw difference can reach almost a full
  // turn. Facing 3.0 with a goal of -3.0 gives d = -6.0; the step starts as -0.07 and is flipped
  // to +0.07, because the real gap across the seam is only about 0.28.
  const float d = static_cast<float>(a1 - a0);
  // The stop band is twice the step, so a turn that is just outside it cannot overshoot the goal
  // and swing back and forth.
  if (std::fabs(d) <= kTurnStop) return;
  float step = d > 0.0f ? kTurnStep : -kTurnStep;
  if (std::fabs(d) > kHalfTurn) step = -step;  // the shorter way round
  RotateFacing(e, step);
}

void AimBallistic(const Vec3& from, const Vec3& to, float speedA, float speedB, Vec3& out, int flag) {
  Vec3 D(to.x - from.x, to.y - from.y, 0.0f);
  const double h = static_cast<double>(to.z) - from.z;
  const double d = Vec3Length(D);
  // t runs from 0 to 0.999 and mixes the two speeds: with 100 and 50, a t of 0.5 gives 75. speedB
  // can be drawn exactly, speedA only approached.
  const double t = (RandomDraw() % 1000) * 0.001;
  const double v = speedA * t + (1.0 - t) * speedB;
  Vec3 unit;
  if (!UnitVector(unit, D)) {
    // Straight above or below: the formula's angle is 0 (and 0 / 0 at the
    // very point), so the shot goes straight up at the drawn speed.
    out = Vec3(0.0f, 0.0f, static_cast<float>(v));
    return;
  }
  const double g = Host().Gravity->z;
  // With u as the tangent of the launch angle measured from the vertical, meeting the target at
  // distance d and height h means a * u * u + d * u + c = 0. k carries the effect of gravity over
  // that distance at speed v. The two roots are two arcs through the same point, and flag picks
  // one.
  const double k = -g * d * d / 2.0 / (v * v);
  const double a = k - h;
  const double c = k;
  const double disc = d * d - 4.0 * a * c;
  double horizontal, vertical;
  // A negative discriminant means that no angle reaches the target at this speed, so the shot
  // leaves at the fallback angle and is not refused.
  if (disc < 0.0) {
    horizontal = v * std::fabs(std::sin(kFallbackLaunch));
    vertical = v * std::cos(kFallbackLaunch);
  } else {
    const double q = std::sqrt(disc);
    const double u = flag != 0 ? (-d + q) / 2.0 / a : (-d - q) / 2.0 / a;
    const double w = std::atan(u);  // from the vertical
    horizontal = v * std::sin(std::fabs(w));
    // A negative angle stands for a launch below the horizontal: the horizontal part stays
    // positive through fabs, and only the vertical part changes sign.
    vertical = w < 0.0 ? -(v * std::cos(w)) : v * std::cos(w);
  }
  out = Vec3(static_cast<float>(unit.x * horizontal), static_cast<float>(unit.y * horizontal),
             static_cast<float>(vertical));
}

void DeathBurst(Entity* e) {
  const Vec3 colour(12.0f, 255.0f, 255.0f), change(0.0f, 0.0f, 0.0f);
  const Vec3 jitter(0.001f, 0.001f, 0.001f), velocityJitter(0.9f, 0.9f, 0.9f);
  const Vec3 position = EntityPosition(*e);
  for (int burst = 0; burst < 5; ++burst) {
    // z is drawn from 30 to 110 while x and y stay within 50 of zero, so each burst points upward
    // and the direction never has zero length.
    const double z = Random01() * 80.0 + 30.0;
    const double y = Random01() * 100.0 - 50.0;
    const double x = Random01() * 100.0 - 50.0;
    Vec3 direction;
    UnitVector(direction, Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    Host().EmitParticles(0, 50, 4, 0.1f, 0.0005f, 0.3f, 0.0f, &colour, &change, &position, &jitter, &direction,
                         &velocityJitter, 6, 0.0f, 0, 0);
  }
  Host().DestroyObject(e->Id);
}

// The caller owns the countdown and must start it above zero, since only the step onto exactly 0
// gives a puff and reloads it.
void CountHit(int32_t& countdown, const EntityState& hit) {
  if (--countdown != 0) return;
  countdown = kHitsPerPuff;
  HitPuff(hit);
}

void HitPuff(const EntityState& hit) {
  const Vec3 colour(12.0f, 255.0f, 255.0f), change(0.0f, 0.0f, 0.0f);
  Vec3 at = EntityPosition(hit);
  at.z += 15.0f;
  const Vec3 jitter(0.015f, 0.015f, 0.015f), still(0.0f, 0.0f, 0.0f), spread(0.006f, 0.006f, 0.006f);
  Host().EmitParticles(0, 20, 4, 0.06f, 0.0005f, 0.5f, 0.0f, &colour, &change, &at, &jitter, &still, &spread, 6,
                       0.0f, 0, 0);
}

int64_t ArmouredLoss(int32_t damage, int8_t armour) {
  if (armour < 0) return damage;
  return std::max<int64_t>(int64_t{damage} * (1 - armour / 100), 1);
}

void LoseHitPoints(EntityState& e, int64_t loss) {
  // The subtraction is done in 64 bits and clamped, so a huge loss cannot wrap round to a healthy
  // total. Hit points may go below zero; callers test for less than 1.
  e.HitPoints = static_cast<int32_t>(std::clamp<int64_t>(int64_t{e.HitPoints} - loss, INT32_MIN, INT32_MAX));
}

// A hit by a shot is charged to the record named in the shot's RelatedId. An id that no longer
// resolves comes back unchanged, so the result still has to be looked up before use.
uint32_t Assailant(uint32_t attackerId) {
  const Entity* attacker = EntityById(attackerId);
  return attacker != nullptr && attacker->Kind == EntityKind::Shot ? attacker->RelatedId : attackerId;
}

void LieDead(Entity* e, EntityHandler remove, float delay) {
  e->MovementMode = MovementMode::Still;
  e->AnimDirection = AnimDirection::Stopped;
  e->AnimationOver = nullptr;
  // With Hurt empty, Send no longer delivers hits to the body, so it cannot die a second time.
  e->Hurt = nullptr;
  e->Think = remove;
  e->NextThink = *Host().GameTime + delay;
}

void RemoveBody(Entity* e) {
  // The think time is written before the destroy call, because the record may not exist after it.
  e->NextThink = *Host().GameTime + kBodyRemovalThink;
  Host().DestroyObject(e->Id);
}

void LieDeadStill(Entity* e, EntityHandler remove, float delay) {
  LieDead(e, remove, delay);
  e->CollisionFlags = 0;
}

void PlayAnimation(Entity* e, const char* model, int32_t eventFrame, float frameSeconds, EntityHandler atEvent) {
  SetModelName(e, model);
  e->Frame = 0;
  e->AnimDirection = AnimDirection::Forward;
  e->EventFrame = eventFrame;
  e->FrameSeconds = frameSeconds;
  // atEvent replaces the handler of the animation before, so an interrupted animation does not
  // finish through its old handler.
  e->AnimationOver = atEvent;
}

void ShowPose(Entity* e, const char* model, int32_t direction) {
  SetModelName(e, model);
  e->Frame = 0;
  e->EventFrame = kNoEventFrame;
  e->AnimDirection = direction;
  // Clearing the handler matters as much as the pose: a leftover one would belong to the animation
  // that the pose replaces.
  e->AnimationOver = nullptr;
}

// Must follow ResetEntity, which would zero the view ranges set here. Think is left to the caller,
// although its time is already set from delay.
void BornOnFoot(Entity* e, int32_t unitClass, int32_t hitPoints, float delay) {
  e->Kind = EntityKind::Unit;
  e->UnitClass = unitClass;
  e->HitPoints = hitPoints;
  e->EventFrame = kNoEventFrame;
  e->Category = kFootSide;
  e->AnimDirection = AnimDirection::Stopped;
  e->ControlState = kOutOfFight;
  e->NextThink = *Host().GameTime + delay;
  e->Dead = 0;
  e->ViewFront = kFootViewFront;
  e->ViewSide = kFootViewAside;
  e->ViewRear = kFootViewAside;
}

Vec3 GroundFacing(const EntityState& e) { return Vec3(e.Transform.m[0], e.Transform.m[1], 0.0f); }

Vec3 GroundOffset(const EntityState& from, const EntityState& to) {
  const Vec3 a = EntityPosition(from), b = EntityPosition(to);
  return Vec3(b.x - a.x, b.y - a.y, 0.0f);
}

float GroundDistance(const EntityState& a, const EntityState& b) { return GroundLength(GroundOffset(a, b)); }

void ResetEntity(Entity* e) {
  // This empties Born and Load as well, so handlers the program wants must be installed after the
  // reset. The name fields are not touched.
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) SetHandlerSlot(*e, slot, nullptr);
  e->MovementMode = MovementMode::Still;
  e->AnimDirection = AnimDirection::Stopped;
  e->Frame = 0;
  e->AnimClock = 0.0f;
  e->DrawFlags = 0;
  e->MoveFlags = 0;
  e->CollisionFlags = 0;
  e->Attached = 0;
  e->RelatedId = 0;
  e->ViewFront = e->ViewSide = e->ViewRear = 0.0f;
  e->PathState = PathState::New;
  e->FrameSeconds = 1.0f;
}

// ---- Names and lists ----

void SetNameField(char (&field)[kEntityNameSize], const char* text) {
  // The whole field is cleared first, so no old text is left behind the new and a long name is cut
  // with its end mark intact. text must not point into the field itself, or it would be erased
  // before the copy.
  std::memset(field, 0, sizeof field);
  if (text != nullptr) std::strncpy(field, text, sizeof field - 1);
}

void SetProgramName(Entity* e, const char* name) { SetNameField(e->ProgramName, name); }

void SetModelName(Entity* e, const char* file) { SetNameField(e->ModelName, file); }

const char* ListEntry(const Entity* e, const char* const* list, int32_t index, const char* what) {
  const int32_t count = NameCount(list);
  if (index >= 0 && index < count) return list[index];
  Host().Log(">>>Significant Error! %s index %d outside its list of %d.\n", what, index, count);
  Host().Log(">>>ProgName=[%s]\n", e->ProgramName);
  return count > 0 ? list[0] : "";
}

// ---- Saved form ----

void SaveEntityData(Entity* e, HostFile* file) {
  // Written from a copy, so the record's own next-think time keeps every bit.
  EntityState state = *e;
  // The think time is saved as a delay: at game time 100, a think due at 100.5 is stored as 0.5,
  // and a load at time 20 makes it 20.5.
  state.NextThink -= *Host().GameTime;
  Host().WriteData(&state, 1, kEntityStateBytes, file);
}

void LoadEntityData(Entity* e, HostFile* file) {
  EntityState& state = *e;
  const size_t got = Host().ReadData(&state, 1, kEntityStateBytes, file);
  // The end marks are forced before the names are used, as the log line below prints ProgramName
  // even after a short read.
  state.ProgramName[kEntityNameSize - 1] = '\0';
  state.ModelName[kEntityNameSize - 1] = '\0';
  state.NextThink += *Host().GameTime;
  if (got < kEntityStateBytes) {
    Host().Log(">>>Significant Error! Entity data cut short during load.\n");
    Host().Log(">>>ProgName=[%s], %d of %d bytes\n", state.ProgramName, static_cast<int>(got),
               static_cast<int>(kEntityStateBytes));
  }
}

void SaveHandlers(Entity* e, const HandlerTable& table, HostFile* file) {
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    const AnyHandler current = GetHandlerSlot(*e, slot);
    int32_t position = 0;
    while (HandlerRowEntry(table, slot, position) != nullptr && HandlerRowEntry(table, slot, position) != current) {
      ++position;
    }
    const bool listed = HandlerRowEntry(table, slot, position) != nullptr;
    if (current != nullptr && !listed) LogPair(">>>Significant Error! Invalid pointer during save.\n", e, slot);
    // A number is written for each slot, with -1 for an empty or unlisted handler, so the count
    // always matches what LoadHandlers reads. In the civilian table CombatThink is stored as 3,
    // its place in the Think row.
    const int32_t saved = listed ? position : -1;
    Host().WriteData(&saved, 1, sizeof saved, file);
  }
}

void LoadHandlers(Entity* e, const HandlerTable& table, HostFile* file) {
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    int32_t position = -1;
    if (Host().ReadData(&position, 1, sizeof position, file) != sizeof position) {
      LogPair(">>>Significant Error! Handlers cut short during load.\n", e, slot);
      // From the first missing number on, the slots are emptied, so none keeps a handler that the
      // file did not confirm.
      for (int32_t rest = slot; rest < kEntityHandlerCount; ++rest) SetHandlerSlot(*e, rest, nullptr);
      return;
    }
    const AnyHandler function = position == -1 ? nullptr : HandlerRowEntry(table, slot, position);
    if (position != -1 && function == nullptr) {
      LogPair(">>>Significant Error! Invalid pointer index during load.\n", e, slot);
    }
    SetHandlerSlot(*e, slot, function);
  }
}

void SaveRecord(Entity* e, const HandlerTable& table, HostFile* file) {
  SaveEntityData(e, file);
  SaveHandlers(e, table, file);
}

void LoadRecord(Entity* e, const HandlerTable& table, HostFile* file) {
  // The file carries no tags, so the order must mirror SaveRecord. Reading the data first also
  // gives the handler errors the right program name to log.
  LoadEntityData(e, file);
  LoadHandlers(e, table, file);
}

void TakePoint(EntityState& e, size_t which, intptr_t point) {
  // point is the address of a vector passed as an integer. Zero or an index out of range leaves
  // the stored point as it was; otherwise the vector is copied, so the sender's need not outlive
  // the call.
  if (point == 0 || which >= kEntityPointCount) return;
  Vec3 v;
  std::memcpy(&v, reinterpret_cast<const void*>(point), sizeof v);
  e.Points[which] = v;
}

void SaveTableIndex(int32_t value, const int32_t* table, HostFile* file) {
  // The table ends with 0. In {5, 9, 0} the value 9 is saved as 1, while an unlisted 7 is saved as
  // 2, the place of the end mark, and loads as 0.
  int32_t index = 0;
  while (table[index] != 0 && table[index] != value) ++index;
  Host().WriteData(&index, 1, sizeof index, file);
}

void LoadTableIndex(int32_t& destination, const int32_t* table, HostFile* file) {
  int32_t index = -1;
  if (Host().ReadData(&index, 1, sizeof index, file) != sizeof index) {
    Host().Log(">>>Significant Error! Table index cut short during load.\n");
    return;
  }
  int32_t size = 0;
  while (table[size] != 0) ++size;
  // index may equal size, since that is how a zero or unlisted value was saved. On failure the
  // destination keeps its value.
  if (index < 0 || index > size) {
    Host().Log(">>>Significant Error! Table index %d outside its table of %d.\n", index, size);
    return;
  }
  destination = table[index];
}

// ---- Other records ----

Entity* EntityById(uint32_t id) { return Host().ObjectById(id); }

Entity* LivingById(uint32_t id) {
  Entity* e = EntityById(id);
  return e != nullptr && e->Dead == 0 ? e : nullptr;
}

Entity* NewRecord() {
  auto* record = static_cast<Entity*>(Host().MemAlloc(kEntityRecordBytes));
  if (record == nullptr) {
    Host().Log("out of memory for a new record\n");
    return nullptr;
  }
  std::memset(static_cast<void*>(record), 0, kEntityRecordBytes);
  return record;
}

Entity* CreateRecord(const char* program, Entity* record) {
  // Passing null through lets the result of NewRecord be handed over unchecked. If the host
  // refuses the object, the record is freed here, so the caller must not use its pointer after a
  // null result.
  if (record == nullptr) return nullptr;
  if (Host().CreateObject(program, record) != nullptr) return record;
  Host().MemFree(record);
  return nullptr;
}

Entity* NearerEnemy(Entity* e, float distance, float radius, float coverRadius, float& nearer) {
  Entity* found = Host().FindObject(e, EntityKind::Unit, kOtherSide, radius, 0);
  // Only the one record found is weighed: if it is dead or already the target, the search ends
  // without trying another.
  if (found == nullptr || found->Dead != 0 || found->Id == e->TargetId) return nullptr;
  if (found->UnitClass == kGunClass) {
    // Around a gun its crew is weighed instead.
    found = Host().FindObject(e, EntityKind::Unit, kOtherSide, coverRadius, found->Id);
    if (found == nullptr || found->Dead != 0) return nullptr;
  }
  // nearer is written even when the enemy turns out no closer and null is returned; the earlier
  // exits leave it untouched.
  nearer = GroundDistance(*e, *found);
  return nearer < distance ? found : nullptr;
}

Entity* Resolve(EntityRef ref) { return EntityRefIsSet(ref) ? EntityById(EntityRefId(ref)) : nullptr; }

void SetSendTrace(SendTrace trace) { gSendTrace = trace; }

bool Send(const Entity* from, Entity* to, const Message& m) {
  const int32_t slot = SlotIndexOf(m.slot);
  // Touch, Save and Load are refused, as the default branch below calls a handler with the
  // receiver alone.
  const bool sendable = slot >= 0 && slot != HandlerSlot::Touch && slot != HandlerSlot::Save &&
                        slot != HandlerSlot::Load;
  const bool delivered = to != nullptr && sendable && GetHandlerSlot(*to, slot) != nullptr;
  // The trace runs before the handler and also sees messages that are not delivered, including
  // those with a null receiver.
  if (gSendTrace != nullptr) gSendTrace(from, to, m, delivered);
  if (!delivered) return false;
  switch (slot) {
    case HandlerSlot::Command: to->Command(to, m.code, m.a, m.b); break;
    case HandlerSlot::Hurt: to->Hurt(to, static_cast<uint32_t>(m.a), static_cast<int32_t>(m.b)); break;
    default: reinterpret_cast<EntityHandler>(GetHandlerSlot(*to, slot))(to); break;
  }
  // True means that a handler was called, not that it acted. The receiver is not read again, since
  // its handler may have destroyed it.
  return true;
}

}  // namespace maplib
