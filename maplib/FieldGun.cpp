// The field gun's handlers: Born with its horse, the orders of the squad
// controller and of the horse, deployment and the fire order, the crew cycle
// (trail, aim, fire, load, ram) with its resumption after a crew loss, the
// shot, the computer's targeting, the close guard, the crash and the
// abandonment. See FieldGun.h.
#include "maplib/FieldGun.h"

#include <cstring>

#include "maplib/Artillery.h"
#include "maplib/GunFields.h"
#include "maplib/GunTeam.h"
#include "maplib/Math3D.h"
#include "maplib/squads/GroupSignFields.h"

namespace maplib::field_gun {

// ModelOf indexes this list with ColourBase plus a GunModel role, and ColourBase is 0 for the
// player and 4 for the opponent. The order of the two sets and of the entries inside them is
// therefore fixed.
const char* const kModels[] = {MAPLIB_GUN_MODEL_SET("canongreen"), MAPLIB_GUN_MODEL_SET("canonblue"), ""};

// LaunchShot draws its index with RandomRange(0, 4), so it plays one of the first four entries.
const char* const kSounds[] = {
    "sound\\c01.wav", "sound\\c02.wav", "sound\\c03.wav", "sound\\c04.wav", "sound\\c05.wav",
    "sound\\c06.wav", "sound\\c07.wav", "sound\\c08.wav", "sound\\c09.wav", "sound\\c10.wav",
    "sound\\c11.wav", "sound\\c12.wav", "sound\\c13.wav", "sound\\c14.wav", "sound\\c15.wav", ""};

namespace {

using namespace gun;

constexpr int32_t kSide = EntityCategory::UnitOrBuilding;
constexpr int32_t kDeadMark = 2;
constexpr int32_t kEngaged = 2;  // selected and deployed
constexpr int32_t kFree = 8;
constexpr int32_t kOpponentColour = 4;
constexpr float kFullCrew = 4.0f;
constexpr uint32_t kEnemies = 8;  // FindObject: the other side
constexpr uint32_t kUnits = EntityKind::Unit;
// The cosine of 10 degrees. TurnTowards stops turning within 0.14 rad, about 8 degrees with a
// cosine of 0.990, so this threshold must stay below that value; a stricter one could leave
// AimThink waiting for an angle that the turning does not reach.
constexpr float kFacedCosine = 0.9848f;
constexpr float kCloseGuardRadius = 120.0f;
// The squad controller's code: the gun has no target any more.
constexpr int32_t kNoTargetReport = 5;
// Messages go to the player's squads 0 to 12 only.
constexpr int32_t kLastReportedSquad = 12;

// Distances of the gun's places.
constexpr float kTowDistance = 50.0f;      // behind the horse
constexpr float kHitchAhead = 40.0f;       // where the horse comes to hitch
constexpr float kSendAway = 180.0f;        // where the horse waits
constexpr float kHorseBorn = 50.0f;        // along x from the gun
constexpr float kTrailPlace = 50.0f;
constexpr float kTrailSetDown = 80.0f;
constexpr float kLoaderPlace = 35.0f;
constexpr float kRammerPlace = 30.0f, kRammerSide = 8.0f;
constexpr float kGunnerSide = 20.0f;
constexpr float kLineOfFire = 50.0f, kLineStep = 10.0f;
// Where the crew spreads on deployment: x 40 to 99 beyond the gun, y 1 to 40 below.
constexpr int32_t kSpreadX = 40, kSpreadXCount = 60, kSpreadY = -40, kSpreadYCount = 40;

// The shot: launch and muzzle.
constexpr float kLaunchHeight = 40.0f;
constexpr float kFastShot = 120.0f, kSlowShot = 90.0f;
constexpr float kMuzzleHeight = 10.0f, kMuzzleAhead = 10.0f, kMuzzleBack = 15.0f;
constexpr double kScatter = 3.0, kHalfScatter = 1.5;
constexpr int32_t kShotClass = 50;
constexpr int32_t kShotSounds = 4;
constexpr int32_t kShotSoundPool = 1, kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;

// Animations: event frame and seconds per frame.
constexpr int32_t kCrashEvent = 10;
constexpr float kCrashFrameTime = 0.007f;
constexpr int32_t kTowEvent = 11;
constexpr float kTowFrameTime = 0.01f;
constexpr int32_t kFireEvent = 9;
constexpr float kFireFrameTime = 0.01f;

// Think delays.
constexpr float kSoon = 0.001f, kShortly = 0.005f, kLater = 0.01f, kReloadDelay = 0.05f;
// AimThink turns 0.07 rad per step, so a half turn down to 10 degrees takes about 43 steps of
// 0.009 s, or roughly 0.4 s of game time.
constexpr float kAimStep = 0.009f, kGuardPause = 1.0f, kWreckLasts = 1000.0f;

// ChooseShot returns one index for both this list and kShotWords, so the two must keep the same
// length and order.
const char* const kShotPrograms[] = {"ball", "BuckShot", "Grenade"};
// The word of the fire message, by shot kind: solid shot, shell, canister.
const char* const kShotWords[] = {"Ядром", "Гранатой", "Шрапнелью"};
const char* const kOutOfReach = "Противник вне досягаемости.\n";
const char* const kOutOfShellReach = "Противник вне досягаемости гранаты.\n";
const char* const kOutOfCanisterReach = "Противник вне досягаемости шрапнели.\n";
const char* const kCannotReach = "Пушка не может стрелять на такие растояния.\n";
const char* const kFireText = "%s огонь!..\n";

void Die(Entity* e);
void Hurt(Entity* e, uint32_t attacker, int32_t damage);
void Command(Entity* e, int32_t code, intptr_t a, intptr_t b);
void Born(Entity* e);
void Save(Entity* e, HostFile* file);
void Load(Entity* e, HostFile* file);
void SendLoaderThink(Entity* e);
void TowThink(Entity* e);
void AimThink(Entity* e);
void RefireThink(Entity* e);
void AutoTargetThink(Entity* e);
void SendRammerThink(Entity* e);
void SendGunnerThink(Entity* e);
void CloseGuardThink(Entity* e);
void FireOver(Entity* e);

const ArtilleryMission kCommonForm{};

float Now() { return *Host().GameTime; }
void ThinkIn(Entity* e, float delay) { e->NextThink = Now() + delay; }
void Install(Entity* e, EntityHandler think, float delay) {
  e->Think = think;
  ThinkIn(e, delay);
}

// The group number serves as the squad's index for the host's group calls and also as the record
// id of the squad's controller, see TellController.
int32_t SquadOf(const Entity* e) { return static_cast<int32_t>(e->Group); }
bool PlayersGun(const Entity* e) { return SquadOf(e) < kFirstOpponentSquad; }

// The models of the program's row, when there is one, take precedence over the built-in list. A
// replacement list must keep the layout that ModelOf indexes.
const char* const* ModelList() {
  const ProgInfo* row = ProgramRow(kName);
  return row != nullptr ? row->models : kModels;
}
const char* ModelOf(const Entity* e, int32_t role) {
  return ListEntry(e, ModelList(), ColourBase::Get(*e) + role, "model");
}
void ShowModel(Entity* e, int32_t role) {
  SetModelName(e, ModelOf(e, role));
  e->Frame = 0;
}
void Stand(Entity* e) {
  ShowModel(e, GunModel::Standing);
  e->AnimDirection = AnimDirection::Stopped;
}

Vec3 Unit(const Vec3& v) {
  Vec3 u;
  UnitVector(u, v);
  return u;
}
// The facing row points from the gun toward its trail and the horse. The muzzle is on the opposite
// side: AimThink turns this row away from the target, and places at the muzzle use a negative
// distance along it.
Vec3 Facing(const Entity* e) { return Vec3(e->Transform.m[0], e->Transform.m[1], e->Transform.m[2]); }
Vec3 Side(const Entity* e) { return Vec3(e->Transform.m[4], e->Transform.m[5], e->Transform.m[6]); }
Vec3 Plus(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
// from + k n(v)
Vec3 Along(const Vec3& from, float k, const Vec3& v) { return Plus(from, Vec3Scale(Unit(v), k)); }

// The message carries the address of the caller's variable. Send runs the handler before it
// returns, so a local will do, but a receiver must copy the value during the call and not keep the
// pointer.
intptr_t AsArg(const Vec3& v) { return reinterpret_cast<intptr_t>(&v); }
intptr_t AsArg(const int32_t& v) { return reinterpret_cast<intptr_t>(&v); }

bool Alive(const Entity* e) { return e != nullptr && e->Dead == 0; }

// ---- The horse ----

Entity* Team(Entity* e) {
  const int32_t id = TeamId::Get(*e);
  return id == -1 ? nullptr : EntityById(static_cast<uint32_t>(id));
}
// The horse for a move order: the cached one while it exists, else looked
// up by TeamId and cached.
Entity* CachedTeam(Entity* e) {
  // A horse that is not found caches as kNoEntity, so the next move order looks it up again
  // through TeamId.
  if (Entity* cached = Resolve(TeamCache::Get(*e))) return cached;
  Entity* horse = Team(e);
  TeamCache::Set(*e, RefTo(horse));
  return horse;
}
// False when the horse is missing or dead or has no Command handler; the callers here go on
// without it.
bool TellTeam(Entity* e, Entity* horse, int32_t code, intptr_t b = 0) {
  return Alive(horse) && SendCommand(e, horse, code, 0, b);
}

// ---- The crew ----

Entity* MemberAt(const Entity* e, int32_t index) {
  const int32_t id = Host().GroupMember(SquadOf(e), index);
  return id < 0 ? nullptr : EntityById(static_cast<uint32_t>(id));
}
int32_t SquadSize(const Entity* e) { return Host().GroupSize(SquadOf(e)); }

// Every order to a crew member goes through here, so that the member knows
// the gun it serves.
void OrderCrew(const Entity* e, Entity* m, int32_t code, const Vec3* a = nullptr, const Vec3* b = nullptr) {
  if (m == nullptr) return;
  // Set before the order is sent, because the member's handler runs inside SendCommand and may
  // already need its gun.
  crew::ServedGun::Set(*m, RefTo(e));
  SendCommand(e, m, code, a != nullptr ? AsArg(*a) : 0, b != nullptr ? AsArg(*b) : 0);
}

// Each living crew member with a Command handler, squad indexes 1 and up.
template <class F>
void ForEachCrew(const Entity* e, F f) {
  const int32_t size = SquadSize(e);
  for (int32_t i = 1; i < size; ++i) {
    Entity* m = MemberAt(e, i);
    if (Alive(m) && m->Command != nullptr) f(m, i);
  }
}

void CrewToCloseCombat(Entity* e) {
  // Step 0 together with cursor 0 is the mark CloseGuardThink looks for: once no enemy is near, it
  // restarts the loading with the crew from the front of the squad. Changing one of the two alone
  // would break that restart.
  CrewStep::Set(*e, 0);
  CrewCursor::Set(*e, 0);
  ForEachCrew(e, [e](Entity* m, int32_t) { OrderCrew(e, m, CrewCode::CloseCombat); });
}

void TellController(Entity* e, int32_t code) { SendCommand(e, EntityById(e->Group), code); }

// The end of a fire task (without a shot, or stood down): the player's gun
// waits for the controller, the computer's looks for a target.
void DropTask(Entity* e) {
  // The controller's handler runs inside TellController, and the think is cleared after it. A
  // think installed on the gun during that report therefore does not last.
  ThinkIn(e, kLater);
  if (PlayersGun(e)) {
    TellController(e, kNoTargetReport);
    e->Think = nullptr;
  } else {
    e->Think = AutoTargetThink;
  }
}

// The one animation the gun plays at a time, with its end.
void Play(Entity* e, int32_t role, int32_t eventFrame, float frameSeconds, EntityHandler over) {
  e->AnimDirection = AnimDirection::Forward;
  ShowModel(e, role);
  e->EventFrame = eventFrame;
  e->FrameSeconds = frameSeconds;
  e->AnimationOver = over;
}

void OrderFire(Entity* e) {
  // The gun sends itself the same message a controller would, a pointer to a nonzero int32, so the
  // checks in DeployOrFire apply: a free or unloaded gun does not get as far as FireOrder. For the
  // computer's gun DeployOrFire also installs AutoTargetThink, which is why the callers clear
  // Think afterwards.
  const int32_t fire = 1;
  SendCommand(e, e, GunCode::DeployOrFire, 0, AsArg(fire));
}

// The next crew member after CrewCursor in squad order (the last one when
// none is above it) gets the order; then the gun guards between steps.
void SendNextCrew(Entity* e, int32_t code, const Vec3& a, const Vec3& b) {
  // With a crew of ids 11, 12, 13 and 14, FireOrder gives 11 the trail and sets the cursor to 11;
  // the gunner's step then goes to 12, the loader's to 13 and the rammer's to 14. A further step
  // would go to 14 again, as the last index passes the cursor test. The cursor moves even past a
  // dead member or one of another class, and the search goes on; if the last one is unfit, no
  // order is sent and the gun still goes on guard.
  const int32_t size = SquadSize(e);
  for (int32_t i = 1; i < size; ++i) {
    const int32_t id = Host().GroupMember(SquadOf(e), i);
    if (i != size - 1 && static_cast<uint32_t>(id) <= CrewCursor::Get(*e)) continue;
    CrewCursor::Set(*e, static_cast<uint32_t>(id));
    Entity* m = EntityById(static_cast<uint32_t>(id));
    if (Alive(m) && m->UnitClass == kCrewClass) {
      OrderCrew(e, m, code, &a, &b);
      break;
    }
  }
  e->Think = CloseGuardThink;
}

// ---- Orders ----

void TowOrder(Entity* e, int32_t code, intptr_t b) {
  Entity* horse = CachedTeam(e);
  // An unhitched gun cannot be towed yet, so the horse is called to the hitching point in front of
  // the facing row and the ordered destination is not stored. Clearing the think halts the crew
  // cycle meanwhile.
  if (Limbered::Get(*e) == 0) {
    e->Think = nullptr;
    const Vec3 hitch = Along(EntityPosition(*e), kHitchAhead, Facing(e));
    TellTeam(e, horse, code + 100, AsArg(hitch));
    return;
  }
  // With b equal to 0 the point already held stays, and the horse is sent to that one again.
  TakePoint(*e, 0, b);
  if (!Alive(horse)) return;
  const Vec3 destination = e->Points[0];
  TellTeam(e, horse, e->ControlState == kEngaged ? code + 100 : code, AsArg(destination));
}

void Stop(Entity* e) {
  if (e->ControlState == kEngaged) {
    DropTask(e);
    return;
  }
  Stand(e);
  TellTeam(e, Team(e), GunCode::Stop);
  e->Think = nullptr;
}

void SpreadCrew(Entity* e) {
  const Vec3 at = EntityPosition(*e);
  ForEachCrew(e, [e, at](Entity* m, int32_t) {
    // The member in CrewCursor got the latest step of the cycle and must not be walked away from
    // it. After Born the cursor is 0xFFFFFFFF and normally matches nobody.
    if (m->Id == CrewCursor::Get(*e)) return;
    const float x = at.x + static_cast<float>(RandomRange(kSpreadX, kSpreadXCount));
    const float y = at.y + static_cast<float>(RandomRange(kSpreadY, kSpreadYCount));
    const Vec3 place(x, y, at.z);
    OrderCrew(e, m, CrewCode::Walk, nullptr, &place);
  });
}

// Members standing within about 10 degrees of the line of fire step aside.
void ClearLineOfFire(Entity* e) {
  const Vec3 at = EntityPosition(*e);
  const Vec3 line = Vec3Scale(Unit(Minus(e->Points[1], at)), kLineOfFire);
  ForEachCrew(e, [e, at, line](Entity* m, int32_t j) {
    if (m->Id == CrewCursor::Get(*e)) return;
    const Vec3 offset = Minus(EntityPosition(*m), at);
    // The negated comparison also lets a member stay when the cosine is not a number.
    if (!(GroundCosine(line, offset) > kFacedCosine)) return;
    // The new place is 50 behind the gun, seen from the target, and 10 to one side in x by odd or
    // even squad index. For a gun at (0, 0) with its target along +y, member 1 goes to (10, -50)
    // and member 2 to (-10, -50).
    Vec3 aside = Minus(at, line);
    aside.x += (j % 2 != 0) ? kLineStep : -kLineStep;
    OrderCrew(e, m, CrewCode::Walk, nullptr, &aside);
  });
}

void FireOrder(Entity* e) {
  const Entity* target = EntityById(e->TargetId);
  // The range is checked against a living target only; without one the order goes on with the aim
  // point already in Points[1].
  if (Alive(target)) {
    const float d = GroundDistance(*e, *target);
    if (d > kGreatestRange || d < kLeastRange) {
      Host().ShowMessage(kCannotReach);
      TellController(e, kNoTargetReport);
      return;
    }
  }
  Entity* first = MemberAt(e, 1);
  if (!Alive(first)) return;
  // AimThink tests the cosine stored by its previous step. A value left from the last aim would
  // end the new one before the gun has turned.
  AimCosine::Set(*e, 0.0f);
  CrewStep::Set(*e, 0);
  // Naming the trail man here makes SendNextCrew give the gunner's step to the member after him,
  // and keeps ClearLineOfFire from moving him. It must come before both.
  CrewCursor::Set(*e, first->Id);
  const Vec3 f = Facing(e);
  const Vec3 a(-f.x, -f.y, 0.0f);
  const Vec3 trail = Along(EntityPosition(*e), kTrailPlace, f);
  OrderCrew(e, first, CrewCode::TakeTrail, &a, &trail);
  ClearLineOfFire(e);
}

void DeployOrFire(Entity* e, intptr_t b) {
  // A free gun takes this order as being put back on tow: if unhitched, it counts as hitched from
  // now on and follows the horse. The argument b is not read in this case.
  if (e->ControlState == kFree) {
    if (Limbered::Get(*e) == 1) {
      Stand(e);
    } else {
      Limbered::Set(*e, 1);
      e->MovementMode = MovementMode::Grounded;
      Install(e, TowThink, kSoon);
    }
    return;
  }
  Stand(e);
  // An unloaded gun keeps its think, so the loading steps go on; LoadedFull decides what follows
  // once they are done.
  if (Loaded::Get(*e) == 0) return;
  Entity* horse = Team(e);
  // Limbered is cleared only when the horse can take the order. The waiting point is measured from
  // the horse against the gun's facing: with the gun at x 0 facing +x and the horse at 50, it is
  // at -130.
  if (Limbered::Get(*e) == 1 && Alive(horse) && horse->Command != nullptr) {
    Limbered::Set(*e, 0);
    const Vec3 away = Along(EntityPosition(*horse), -kSendAway, Facing(e));
    SendCommand(e, horse, GunCode::DeployOrFire, 0, AsArg(away));
  }
  e->Think = PlayersGun(e) ? nullptr : AutoTargetThink;
  // A zero b only deploys. Otherwise it points to an int32: 0 spreads the crew, anything else
  // starts a fire task.
  if (b == 0) return;
  int32_t what = 0;
  std::memcpy(&what, reinterpret_cast<const void*>(b), sizeof what);
  if (what == 0) {
    SpreadCrew(e);
  } else {
    FireOrder(e);
  }
}

// ---- The shot ----

// The shot kind for the distance, or -1 for none; the range messages.
int32_t ChooseShot(const Entity* e, float d) {
  const bool told = SquadOf(e) <= kLastReportedSquad;
  auto say = [told](const char* text) {
    if (told) Host().ShowMessage(text);
  };
  // ShotKind is the wish of the controller or of AutoTargetThink, and the distance may lower it.
  // Kind 4 beyond canister range reports that and becomes 1 within shell range or 0 up to the
  // greatest range; farther still, the general message follows and the result is -1. A value other
  // than 2, 3 or 4 gives solid shot without a range check.
  switch (ShotKind::Get(*e)) {
    case 2:
      if (d > kGreatestRange) break;
      return 0;
    case 3:
      if (d <= kShellRange) return 1;
      if (d > kGreatestRange) break;
      say(kOutOfShellReach);
      return 0;
    case 4:
      if (d <= kCanisterRange) return 2;
      say(kOutOfCanisterReach);
      if (d <= kShellRange) return 1;
      if (d > kGreatestRange) break;
      return 0;
    default: return 0;
  }
  say(kOutOfReach);
  return -1;
}

float Scatter() { return static_cast<float>(Random01() * kScatter - kHalfScatter); }

void LaunchShot(Entity* e, int32_t kind) {
  Entity* p = NewRecord();
  if (p == nullptr) return;
  const Vec3 at = EntityPosition(*e);
  Vec3 from = at, to = e->Points[1];
  // Both ends are raised by the same 40, so the launch is solved for the true difference in height
  // between gun and aim point.
  from.z += kLaunchHeight;
  to.z += kLaunchHeight;
  Vec3 v;
  AimBallistic(from, to, kFastShot, kSlowShot, v, 0);
  Vec3 muzzle = Along(at, kMuzzleAhead, v);
  muzzle.z += kMuzzleHeight;
  // The muzzle lies against the facing row, so a negative distance along it moves the shot forward
  // out of the gun.
  muzzle = Along(muzzle, -kMuzzleBack, Facing(e));
  // Separate declarations fix the order of the three draws as z, y, x. Calls written as arguments
  // of one constructor call with parentheses would be evaluated in an unspecified order and change
  // which axis gets which number.
  const float dz = Scatter(), dy = Scatter(), dx = Scatter();
  v = Vec3(v.x + dx, v.y + dy, v.z + dz);
  Matrix4 m;
  MatrixFromAxes(m, muzzle, Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f));
  p->Transform = m;
  p->Velocity = v;
  p->Frame = 0;
  p->UnitClass = kShotClass;
  if (SquadOf(e) <= kLastReportedSquad) Host().ShowMessage(kFireText, kShotWords[kind]);
  // On failure the block goes back to the library to be freed, so p may be written afterwards only
  // when a record is returned.
  if (CreateRecord(kShotPrograms[kind], p) != nullptr) {
    p->Group = e->Group;
    p->RelatedId = e->Id;
  }
  Host().PlaySoundAt(e, ListEntry(e, kSounds, RandomRange(0, kShotSounds), "sound"), kShotSoundPool,
                     kSoundPriority, kSoundOnce);
}

void Fire(Entity* e) {
  ThinkIn(e, kSoon);
  CrewStep::Set(*e, CrewStep::Get(*e) + 1);
  const Entity* target = EntityById(e->TargetId);
  if (!Alive(target)) {
    DropTask(e);
    return;
  }
  // The distance to the target as it stands now selects the shot, while LaunchShot aims at
  // Points[1], stored when the fire task was given.
  const int32_t kind = ChooseShot(e, GroundDistance(*e, *target));
  if (kind < 0) {
    DropTask(e);
    return;
  }
  LaunchShot(e, kind);
  Loaded::Set(*e, 0);
  Play(e, GunModel::Firing, kFireEvent, kFireFrameTime, FireOver);
  // No think runs during the recoil animation; FireOver picks the cycle up again with the loader.
  // Loaded is already 0, so a fire order arriving meanwhile is turned down by DeployOrFire.
  e->Think = nullptr;
}

// ---- Losses ----

// The wreck left in the gun's place: the crash animation, then removal.
void LeaveWreck(Entity* e) {
  Entity* w = NewRecord();
  if (w == nullptr) return;
  w->Transform = e->Transform;
  if (CreateRecord("Stuff", w) == nullptr) return;
  w->AnimDirection = AnimDirection::Forward;
  SetModelName(w, ModelOf(e, GunModel::Destroyed));
  w->Frame = 0;
  w->EventFrame = kCrashEvent;
  w->FrameSeconds = kCrashFrameTime;
  w->AnimationOver = WreckOver;
}

// The crew gone: the wreck is made whole and the horse told before the gun
// asks for its own removal (after which its record is not touched).
void Abandon(Entity* e) {
  e->Think = nullptr;
  Stand(e);
  LeaveWreck(e);
  TellTeam(e, Team(e), team::HorseOrder::Die);
  e->Dead = kDeadMark;
  Host().DestroyObject(e->Id);
}

void CrewLost(Entity* e) {
  // A full crew of 4.0 goes to 3, 2 and 1 with the first three losses, and the fourth takes it
  // below 1 and abandons the gun. The record may be gone after Abandon, hence the return.
  CrewLeft::Set(*e, CrewLeft::Get(*e) - 1.0f);
  if (CrewLeft::Get(*e) < 1.0f) {
    Abandon(e);
    return;
  }
  // A crashed gun only counts its crew down.
  if (e->Dead != 0 || e->ControlState != kEngaged) return;
  // CrewStep tells which job is open. FireOrder sets 0 for trail and aim, AimThink raises it to 1
  // for the gunner, Fire to 2 for the loader and LoadedHalf to 3 for the rammer. Reinstalling the
  // job's think gives it to the member after the cursor; at step 0 the whole fire order starts
  // over with the new first member.
  switch (CrewStep::Get(*e)) {
    case 0:
      if (SquadSize(e) > 1) OrderFire(e);
      break;
    case 1: Install(e, SendGunnerThink, kShortly); break;
    case 2: Install(e, SendLoaderThink, kShortly); break;
    case 3: Install(e, SendRammerThink, kShortly); break;
    default: break;
  }
}

void TowStart(Entity* e) {
  Play(e, GunModel::Towed, kTowEvent, kTowFrameTime, nullptr);
  e->MovementMode = MovementMode::Grounded;
  Install(e, TowThink, kSoon);
}

void LoadedFull(Entity* e) {
  ThinkIn(e, kSoon);
  CrewStep::Set(*e, CrewStep::Get(*e) + 1);
  Loaded::Set(*e, 1);
  // A deselection that came during loading waits here until the gun is ready, and is then handed
  // to the controller instead of a new fire task.
  if (LimberPending::Get(*e) != 0) {
    TellController(e, GunCode::Stop);  // the deselection is carried out now
  } else {
    e->Think = PlayersGun(e) ? RefireThink : AutoTargetThink;
  }
}

// ---- Handlers ----

void Command(Entity* e, int32_t code, intptr_t, intptr_t b) {
  // A crashed gun still counts its crew and hears of its horse; nothing else
  // may take its removal away.
  if (e->Dead != 0 && code != GunCode::CrewLost && code != GunCode::TeamLost) return;
  switch (code) {
    case GunCode::Walk:
    case GunCode::Run: TowOrder(e, code, b); break;
    case GunCode::Stop: Stop(e); break;
    case GunCode::StandBy: DropTask(e); break;
    case GunCode::Reload:
      if (Loaded::Get(*e) == 0) {
        // Cursor 0 lets the search start at the front of the squad. RestartCycle leaves the cursor
        // alone and goes on with the next member.
        CrewCursor::Set(*e, 0);
        Install(e, SendLoaderThink, kLater);
      }
      break;
    case GunCode::RestartCycle: Install(e, SendLoaderThink, kShortly); break;
    case GunCode::LoadedHalf:
      CrewStep::Set(*e, CrewStep::Get(*e) + 1);
      Install(e, SendRammerThink, kSoon);
      break;
    case GunCode::LoadedFull: LoadedFull(e); break;
    case GunCode::Fire: Fire(e); break;
    case GunCode::CountStep: CrewStep::Set(*e, CrewStep::Get(*e) + 1); break;
    case GunCode::CrewLost: CrewLost(e); break;
    case GunCode::TowStart: TowStart(e); break;
    case GunCode::TeamLost:
      Stand(e);
      // Both links must go: CachedTeam prefers the cache, so a move order would still reach the
      // old horse while its record exists.
      TeamId::Set(*e, -1);
      TeamCache::Set(*e, kNoEntity);
      break;
    case GunCode::DeployOrFire: DeployOrFire(e, b); break;
    case GunCode::TrailHeld:
      e->MovementMode = MovementMode::Grounded;
      Install(e, AimThink, kSoon);
      break;
    default: break;
  }
}

void Hurt(Entity* e, uint32_t attacker, int32_t damage) {
  if (e->Dead != 0) return;  // the crash has begun
  // Only shots harm the gun. Damage from any other kind of record, or from an attacker whose
  // record is no longer found, is ignored.
  const Entity* shot = EntityById(attacker);
  if (shot == nullptr || shot->Kind != EntityKind::Shot) return;
  LoseHitPoints(*e, damage);
  if (e->HitPoints < 1) {
    // Set before Die gives the crew its orders, so that a CrewLost coming back during them does
    // not start a new crew step.
    e->Dead = kDeadMark;
    Die(e);
  }
}

void Die(Entity* e) {
  e->HitPoints = 0;
  ForEachCrew(e, [e](Entity* m, int32_t) { OrderCrew(e, m, CrewCode::DieWithGun); });
  e->Dead = kDeadMark;
  Play(e, GunModel::Destroyed, kCrashEvent, kCrashFrameTime, WreckOver);
  e->Think = nullptr;
}

void Born(Entity* e) {
  e->Kind = EntityKind::Unit;
  e->Category = kSide;
  e->MovementMode = MovementMode::Grounded;
  e->Dead = 0;
  SetProgramName(e, kName);
  // Group must already be filled in, since it decides the side. The colour must be set before
  // Stand, which takes the model name from it.
  if (PlayersGun(e)) {
    ColourBase::Set(*e, 0);
  } else {
    ColourBase::Set(*e, kOpponentColour);
    Install(e, AutoTargetThink, kSoon);
  }
  Stand(e);
  e->Die = Die;
  e->Hurt = Hurt;
  e->Command = Command;
  CrewCursor::Set(*e, 0xFFFFFFFFu);
  Limbered::Set(*e, 1);
  CrewStep::Set(*e, 0);
  LimberPending::Set(*e, 0);
  Loaded::Set(*e, 1);
  ShotKind::Set(*e, 2);
  TeamCache::Set(*e, kNoEntity);
  // A gun made at run time has its full crew (only Load set it before).
  CrewLeft::Set(*e, kFullCrew);
  e->ControlState = kFree;
  e->Save = Save;
  e->Load = Load;
  e->UnitClass = kGunClass;
  TeamId::Set(*e, team::SpawnTeamHorse(*e, kHorseBorn));
}

void Save(Entity* e, HostFile* file) { SaveRecord(e, kHandlers, file); }

void Load(Entity* e, HostFile* file) {
  LoadRecord(e, kHandlers, file);
  // The horse is found again through TeamId, which comes back with the record, at the next move
  // order.
  TeamCache::Set(*e, kNoEntity);
  const ArtilleryMission& rules = Rules();
  // The crew count is taken from the mission's rules, not from the file, so a loaded gun starts
  // its count afresh.
  CrewLeft::Set(*e, SquadOf(e) == rules.smallCrewSquad ? rules.smallCrew : kFullCrew);
  if (rules.gunLoadSetsColour) {
    ColourBase::Set(*e, PlayersGun(e) ? 0 : kOpponentColour);
    ShowModel(e, GunModel::Standing);
  }
}

void Init(Entity* e) {
  // The reset clears the handler slots and must therefore come before the two assignments.
  ResetEntity(e);
  e->Born = Born;
  e->Load = Load;
}

// ---- Thinks and animation ends ----

void SendLoaderThink(Entity* e) {
  ThinkIn(e, kLater);
  const Vec3 f = Facing(e);
  const Vec3 a(f.x, f.y, 0.0f);
  const Vec3 muzzle = Along(EntityPosition(*e), -kLoaderPlace, f);
  SendNextCrew(e, CrewCode::LoadStep1, a, muzzle);
}

void SendRammerThink(Entity* e) {
  ThinkIn(e, kShortly);
  const Vec3 f = Facing(e);
  // The facing turned a quarter to the left: (1, 0) becomes (0, 1). AimThink uses the opposite
  // turn for the member setting down the trail.
  const Vec3 a(-f.y, f.x, 0.0f);
  const Vec3 place = Along(Along(EntityPosition(*e), -kRammerPlace, f), -kRammerSide, Side(e));
  SendNextCrew(e, CrewCode::LoadStep2, a, place);
}

void SendGunnerThink(Entity* e) {
  ThinkIn(e, kShortly);
  const Vec3 side = Side(e);
  const Vec3 place = Along(EntityPosition(*e), -kGunnerSide, side);
  SendNextCrew(e, CrewCode::FireStep, side, place);
}

void AimThink(Entity* e) {
  ThinkIn(e, kAimStep);
  const Vec3 f = Facing(e);
  // This tests the cosine measured in the previous step, before that step's turn. The first call
  // after FireOrder thus always measures and turns, even if the gun already points at its target.
  if (AimCosine::Get(*e) >= kFacedCosine) {
    CrewStep::Set(*e, CrewStep::Get(*e) + 1);
    Entity* first = MemberAt(e, 1);
    if (Alive(first)) {
      const Vec3 a(f.y, -f.x, 0.0f);
      const Vec3 place = Along(EntityPosition(*e), kTrailSetDown, f);
      OrderCrew(e, first, CrewCode::SetTrailDown, &a, &place);
    }
    e->Think = SendGunnerThink;
    return;
  }
  const Vec3 at = EntityPosition(*e);
  const Vec3 away = Minus(at, e->Points[1]);
  AimCosine::Set(*e, GroundCosine(f, away));
  TurnTowards(e, away);
}

void TowThink(Entity* e) {
  ThinkIn(e, kSoon);
  Entity* horse = Team(e);
  if (!Alive(horse)) {
    e->Think = nullptr;
    ThinkIn(e, kLater);
    return;
  }
  const Vec3 to = GroundOffset(*e, *horse);
  TurnTowards(e, to);
  const float d = GroundLength(to);
  Vec3 unit;
  // At 80 from the horse the gun moves 30 toward it, at 45 it moves 5 back. The offset has z 0, so
  // the height is unchanged here. UnitVector fails when both stand on the same spot, and the gun
  // then stays put.
  if (d == kTowDistance || !UnitVector(unit, to)) return;
  SetEntityPosition(*e, Along(EntityPosition(*e), d - kTowDistance, unit));
}

void RefireThink(Entity* e) {
  ThinkIn(e, kLater);
  const Entity* target = EntityById(e->TargetId);
  if (Alive(target)) {
    if (GroundDistance(*e, *target) > kLeastRange) {
      e->Points[1] = EntityPosition(*target);
      OrderFire(e);
      // Must follow OrderFire, since the think would otherwise run again and restart the task
      // while the trail man is still on his way.
      e->Think = nullptr;
    } else {
      CrewToCloseCombat(e);
      Install(e, CloseGuardThink, kGuardPause);
    }
    return;
  }
  // The next member of the squad that the controller attacks.
  const Entity* controller = EntityById(e->Group);
  const Entity* enemy = controller != nullptr ? Resolve(group_sign::TargetSign::Get(*controller)) : nullptr;
  if (enemy == nullptr) return;
  // A squad controller's id is its squad number, so the enemy sign's id can be used to list its
  // members. The think stays installed and weighs the new target on its next run.
  const int32_t squad = static_cast<int32_t>(enemy->Id);
  e->TargetId = static_cast<uint32_t>(Host().GroupMember(squad, Host().GroupSize(squad) > 1 ? 1 : 0));
}

void AutoTargetThink(Entity* e) {
  ThinkIn(e, kLater);
  const Entity* first = Host().FindObject(e, kUnits, kEnemies, kGreatestRange, 0);
  if (!Alive(first)) return;
  const Entity* best = first;
  float bestDistance = GroundDistance(*e, *first);
  uint32_t lastSquad = first->Group;
  // Only the first member of each run of one squad is weighed.
  for (const Entity* c = Host().FindObject(e, kUnits, kEnemies, kGreatestRange, 0); c != nullptr;
       c = Host().FindObject(e, kUnits, kEnemies, kGreatestRange, c->Id)) {
    if (c->Group != lastSquad) {
      const float d = GroundDistance(*e, *c);
      // A replacement must be nearer than the best so far and still beyond kLeastRange. If the
      // first enemy found is already inside that range, nothing can replace it, and the crew turns
      // to close combat below.
      if (d < bestDistance && d > kLeastRange) {
        best = c;
        bestDistance = d;
      }
    }
    lastSquad = c->Group;
  }
  if (bestDistance <= kLeastRange) {
    CrewToCloseCombat(e);
    Install(e, CloseGuardThink, kGuardPause);
    return;
  }
  // The same kinds and range limits as in ChooseShot, which checks the distance again at the
  // moment of firing.
  ShotKind::Set(*e, bestDistance > kShellRange ? 2 : bestDistance > kCanisterRange ? 3 : 4);
  e->TargetId = best->Id;
  e->Points[1] = EntityPosition(*best);
  OrderFire(e);
  // Clears the AutoTargetThink that DeployOrFire has just installed; left in place it would choose
  // a target and start the fire order over while the crew is at work.
  e->Think = nullptr;
}

void CloseGuardThink(Entity* e) {
  const Entity* near = Host().FindObject(e, kUnits, kEnemies, kCloseGuardRadius, 0);
  if (near == nullptr) {
    ThinkIn(e, kLater);
    // Only the state left by CrewToCloseCombat, or an equal one, restarts the loading. In the
    // middle of a cycle the gun keeps watching until a crew message moves it on.
    if (CrewStep::Get(*e) == 0 && CrewCursor::Get(*e) == 0) e->Think = SendLoaderThink;
    return;
  }
  const Entity* target = EntityById(e->TargetId);
  // The crew is called to fight only when the near enemy belongs to the target's own squad;
  // another squad merely slows the watch to once a second.
  if (target != nullptr && target->Group == near->Group) CrewToCloseCombat(e);
  ThinkIn(e, kGuardPause);
}

void FireOver(Entity* e) {
  e->AnimDirection = AnimDirection::Stopped;
  ShowModel(e, GunModel::Standing);
  Install(e, SendLoaderThink, kReloadDelay);
}

}  // namespace

const ArtilleryMission& Rules() { return kMission.artillery != nullptr ? *kMission.artillery : kCommonForm; }

// Serves both the crashed gun itself and the separate record made by LeaveWreck. The wreck can no
// longer be hit or collided with and lies for 1000 seconds before its removal.
void WreckOver(Entity* e) {
  e->MovementMode = MovementMode::Grounded;
  e->AnimDirection = AnimDirection::Stopped;
  e->AnimationOver = nullptr;
  e->Hurt = nullptr;
  e->CollisionFlags = 0;
  Install(e, GunRemoveThink, kWreckLasts);
}

void GunRemoveThink(Entity* e) { Host().DestroyObject(e->Id); }

// The Think row lists each think installed above. A new one has to be appended here, or a gun
// saved while it is active loses its think slot.
const HandlerTable kHandlers = {
    .Die = {{Die}},
    .Hurt = {{Hurt}},
    .Think = {{SendLoaderThink, TowThink, AimThink, RefireThink, AutoTargetThink, GunRemoveThink, SendRammerThink,
               SendGunnerThink, CloseGuardThink}},
    .Command = {{Command}},
    .AnimationOver = {{WreckOver, FireOver}},
    .Born = {{Born}},
    .Save = {{Save}},
    .Load = {{Load}},
};

const ProgramDef kProgram{kName, Init, kModels, kSounds, &kHandlers};
MAPLIB_OFFER_PROGRAM(kProgram);

}  // namespace maplib::field_gun
