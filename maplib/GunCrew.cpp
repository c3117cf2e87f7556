// The gun crew's handlers: walks, the gun's tasks at their work places with
// the reports back, the trail, rest turns and idling, close combat, hits,
// death and removal. See GunCrew.h.
#include "maplib/GunCrew.h"

#include "maplib/Artillery.h"
#include "maplib/FieldGun.h"
#include "maplib/GunFields.h"
#include "maplib/Math3D.h"

namespace maplib::gun_crew {

const char* const kModels[] = {MAPLIB_CREW_MODEL_SET("ra"), MAPLIB_CREW_MODEL_SET("far"), MAPLIB_CREW_MODEL_SET("ar"),
                               ""};

// Die and StrokeOver pick from this list by index, 9 to 15 and 14 to 15, so a sound put in before
// those entries shifts what is heard.
const char* const kSounds[] = {
    "sound\\am01.wav",   "sound\\am02.wav",   "sound\\am03.wav",   "sound\\am04.wav", "sound\\am05.wav",
    "sound\\am06.wav",   "sound\\am07.wav",   "sound\\am08.wav",   "sound\\am09.wav", "sound\\scrd01.wav",
    "sound\\scrd02.wav", "sound\\scrd03.wav", "sound\\scrd04.wav", "sound\\sh04.wav", "sound\\rh01.wav",
    "sound\\rh02.wav",   ""};

namespace {

using namespace crew;

constexpr int32_t kSide = EntityCategory::UnitOrBuilding;
constexpr int32_t kDeadMark = 2;
// The ControlState of close combat. It makes Hurt turn on the assailant and keeps WalkOver and
// IdleOver from replacing the fight's think with resting.
constexpr int32_t kFighting = 2;
constexpr int32_t kFree = 8;
constexpr int32_t kHitPoints = 10;
constexpr int8_t kArmour = 15;
constexpr float kViewFront = 120.0f, kViewSide = 8.0f, kViewRear = 8.0f;
constexpr uint32_t kEnemies = 8;
constexpr uint32_t kUnits = EntityKind::Unit;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
// The cosine of about 10 degrees. A facing within that angle counts as reached, for a turn as well
// as for a stroke.
constexpr float kFacedCosine = 0.9848f;
// Where the second and third model sets begin in the list. A role is added to them, so they must
// change together with the length of a set.
constexpr int32_t kSecondSet = 17, kThirdSet = 34;
constexpr int32_t kThirdSetSquad = 29;

// Walking: the first stride, then the walking cycle.
constexpr float kArrival = 5.0f;
constexpr float kFirstStrideSpeed = 40.0f, kWalkSpeed = 550.0f;
constexpr int32_t kFirstStrideEvent = 4, kWalkEvent = 5;
constexpr float kFirstStrideFrameTime = 0.012f, kWalkFrameTime = 0.01f;
// The tasks' animations, the idles, the strokes, the death.
constexpr float kTaskFrameTime = 0.00395f;
constexpr int32_t kTrailEvent = 6, kHoldEvent = 5;
constexpr float kIdleFrameTime = 0.015f;
constexpr int32_t kIdleAEvent = 13, kIdleBEvent = 12;
constexpr int32_t kStrokeEvent = 18;
constexpr float kStrokeFrameTime = 0.005f;
constexpr int32_t kStrokeDamage = 8;  // 0 to 7
constexpr int32_t kDeathEvent = 10;
constexpr float kDeathFrameTime = 0.011f;
// The trail's end, along the gun's facing.
constexpr float kTrailLength = 50.0f;
// Where a member goes after a task, from its work place.
constexpr float kLoaderBack = 105.0f;
constexpr float kRammerBack = 30.0f, kRammerAside = 55.0f;
constexpr float kGunnerBack = -40.0f, kGunnerAside = 60.0f;
constexpr float kTrailBack = 70.0f;

// Sounds: death cries 9 to 15, stroke hits 14 and 15.
constexpr int32_t kFirstCry = 9, kCryCount = 7;
constexpr int32_t kFirstStrokeSound = 14, kStrokeSoundCount = 2;
constexpr int32_t kCryPool = 3, kStrokePool = 2, kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;

// Think delays.
constexpr float kSoon = 0.001f, kShortly = 0.005f, kLater = 0.01f, kFightStart = 0.015f;
constexpr float kBornThink = 0.01f, kIdleGap = 0.03f, kIdleGapSpread = 0.04f, kIdleRest = 0.4f;
constexpr float kIdleStep = 0.1f, kFightStep = 0.1f, kAfterDeath = 100.0f, kBodyLies = 0.5f;

// Points of the record (Points[i]).
struct Point {
  // Destination is where the present walk ends, Stand where the member goes back to after a task
  // or a fight. The two facings are directions, not places.
  enum : size_t { Destination = 0, Stand = 1, RestFacing = 2, WorkFacing = 3 };
};

void Die(Entity* e);
void Hurt(Entity* e, uint32_t attacker, int32_t damage);
void Show(Entity*) {}
void EmptyThink(Entity*) {}
void Command(Entity* e, int32_t code, intptr_t a, intptr_t b);
void Born(Entity* e);
void Save(Entity* e, HostFile* file);
void Load(Entity* e, HostFile* file);
void RemoveThink(Entity* e);
void IdleThink(Entity* e);
void FightThink(Entity* e);
void RestTurnThink(Entity* e);
void WorkTurnThink(Entity* e);
void HoldTrailThink(Entity* e);
void IdleOver(Entity* e);
void DeathOver(Entity* e);
void StrokeOver(Entity* e);
void Step2Over(Entity* e);
void FireStepOver(Entity* e);
void Step1Over(Entity* e);
void TakeTrailOver(Entity* e);
void ReleaseTrailOver(Entity* e);
void StrideOver(Entity* e);
void WalkOver(Entity* e);
void Step1WalkOver(Entity* e);
void FireStepWalkOver(Entity* e);
void Step2WalkOver(Entity* e);
void TrailWalkOver(Entity* e);
void ReleaseWalkOver(Entity* e);

float Now() { return *Host().GameTime; }
void ThinkIn(Entity* e, float delay) { e->NextThink = Now() + delay; }
void Install(Entity* e, EntityHandler think, float delay) {
  e->Think = think;
  ThinkIn(e, delay);
}

bool Alive(const Entity* e) { return e != nullptr && e->Dead == 0; }

Vec3 Plus(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
// Gives the direction of v the length k, whatever length v had: (0, 2, 0) with 105 becomes (0,
// 105, 0).
Vec3 Scaled(const Vec3& v, float k) {
  Vec3 u;
  UnitVector(u, v);
  return Vec3Scale(u, k);
}
Vec3 Facing(const Entity* e) { return Vec3(e->Transform.m[0], e->Transform.m[1], e->Transform.m[2]); }

const char* const* ModelList() {
  const ProgInfo* row = ProgramRow(kName);
  return row != nullptr ? row->models : kModels;
}
// The list index is the member's base plus the role, so role 3 in the second set is entry 20. The
// frame goes back to 0 with each call.
void ShowModel(Entity* e, int32_t role) {
  SetModelName(e, ListEntry(e, ModelList(), ModelBase::Get(*e) + role, "model"));
  e->Frame = 0;
}
void StandStill(Entity* e) {
  ShowModel(e, CrewModel::Standing);
  e->MovementMode = MovementMode::Still;
}
void Animate(Entity* e, int32_t role, int32_t eventFrame, float frameSeconds, EntityHandler over) {
  ShowModel(e, role);
  e->EventFrame = eventFrame;
  e->FrameSeconds = frameSeconds;
  e->AnimDirection = AnimDirection::Forward;
  e->AnimationOver = over;
}

// The gun this member reports to: squad member 0 while it is a gun, else
// the gun that last ordered the member while it exists; null otherwise.
Entity* ServedGunOf(const Entity* e) {
  const int32_t id = Host().GroupMember(static_cast<int32_t>(e->Group), 0);
  Entity* leader = id < 0 ? nullptr : EntityById(static_cast<uint32_t>(id));
  if (leader != nullptr && leader->UnitClass == kGunClass) return leader;
  Entity* served = Resolve(ServedGun::Get(*e));
  return served != nullptr && served->UnitClass == kGunClass ? served : nullptr;
}
void Report(Entity* e, int32_t code) { SendCommand(e, ServedGunOf(e), code); }

// ---- Walking ----

void StartWalk(Entity* e) {
  // TurnStep takes a stored cosine of 0.9848 or more as already faced, so without this reset the
  // turn after the walk would be skipped.
  TurnProgress::Set(*e, 0.0f);
  e->MovementMode = MovementMode::Walk;
  ShowModel(e, CrewModel::Standing);
  e->ArrivalDistance = kArrival;
  e->Speed = kFirstStrideSpeed;
  e->AnimDirection = AnimDirection::Forward;
  e->EventFrame = kFirstStrideEvent;
  e->FrameSeconds = kFirstStrideFrameTime;
  // The walk starts at speed 40 on the standing model; at event frame 4 StrideOver changes to the
  // walking model and speed 550.
  e->AnimationOver = StrideOver;
}

void WalkTo(Entity* e, intptr_t b) {
  TakePoint(*e, Point::Destination, b);
  e->TargetKind = TargetKind::ToPoint;
  // An idle or turning think left in place would go on during the walk and change the model or the
  // movement mode.
  e->Think = nullptr;
  ThinkIn(e, kSoon);
  e->WalkOver = WalkOver;
  StartWalk(e);
}

void WalkToSelf(Entity* e, const Vec3& to) { SendCommand(e, e, CrewCode::Walk, 0, reinterpret_cast<intptr_t>(&to)); }

// ---- The gun's tasks ----

EntityHandler TaskWalkOver(int32_t task) {
  switch (task) {
    case CrewCode::LoadStep1: return Step1WalkOver;
    case CrewCode::LoadStep2: return Step2WalkOver;
    case CrewCode::FireStep: return FireStepWalkOver;
    default: return TrailWalkOver;
  }
}

// Where the member goes once the task is done, from its work place.
Vec3 ReturnPoint(int32_t task, const Vec3& place, const Vec3& a) {
  // With place (0, 0, 0) and a (0, 1, 0), right is (1, 0, 0). Loading step 1 then returns to (0,
  // 105, 0), step 2 to (55, 30, 0), the firing step to (60, -40, 0) and the trail to (0, 70, 0).
  const Vec3 right(a.y, -a.x, a.z);  // a turned a right angle clockwise
  switch (task) {
    case CrewCode::LoadStep1: return Plus(place, Scaled(a, kLoaderBack));
    case CrewCode::LoadStep2: return Plus(Plus(place, Scaled(a, kRammerBack)), Scaled(right, kRammerAside));
    case CrewCode::FireStep: return Plus(Plus(place, Scaled(a, kGunnerBack)), Scaled(right, kGunnerAside));
    default: return Plus(place, Scaled(a, kTrailBack));
  }
}

// Stores the task and both points, then starts the walk. On arrival the task's own walk handler
// takes over, WorkTurnThink turns the member and starts the animation, and the animation's handler
// reports to the gun.
void TakeTask(Entity* e, int32_t task, intptr_t a, intptr_t b) {
  CrewTask::Set(*e, task);
  TakePoint(*e, Point::WorkFacing, a);
  TakePoint(*e, Point::Destination, b);
  // Must follow both TakePoint calls, since the return point is worked out from the new work place
  // and facing, not from where the member stands now.
  e->Points[Point::Stand] = ReturnPoint(task, e->Points[Point::Destination], e->Points[Point::WorkFacing]);
  e->TargetKind = TargetKind::ToPoint;
  e->ArrivalDistance = kArrival;
  ThinkIn(e, kSoon);
  e->Think = nullptr;
  e->WalkOver = TaskWalkOver(task);
  StartWalk(e);
}

// At a work place: stand exactly there and turn to the work facing.
void ArriveAtWork(Entity* e, int32_t task) {
  ShowModel(e, CrewModel::Standing);
  e->EventFrame = kNoEventFrame;
  e->ControlState = kFree;
  e->MovementMode = MovementMode::Still;
  e->AnimDirection = AnimDirection::Forward;
  // The walk ends within an arrival distance of 5, so he is moved onto the exact point before he
  // turns to his work.
  SetEntityPosition(*e, e->Points[Point::Destination]);
  const Vec3 a = e->Points[Point::WorkFacing];
  // The rest facing is chosen for the return point. For a (0, 1, 0), step 1 rests facing (0, -1,
  // 0), step 2 and the firing step (-1, 0, 0), both back towards the work place, while the trail
  // keeps (0, 1, 0).
  switch (task) {
    case CrewCode::LoadStep1: e->Points[Point::RestFacing] = Vec3(-a.x, -a.y, a.z); break;
    case CrewCode::LoadStep2:
    case CrewCode::FireStep: e->Points[Point::RestFacing] = Vec3(-a.y, a.x, a.z); break;
    default: e->Points[Point::RestFacing] = a; break;
  }
  Install(e, WorkTurnThink, kSoon);
  e->WalkOver = nullptr;
}

// A task's animation over: stand, report, walk back to the return point.
void TaskDone(Entity* e, int32_t report) {
  ShowModel(e, CrewModel::Standing);
  e->ControlState = kFree;
  e->MovementMode = MovementMode::Still;
  e->AnimDirection = AnimDirection::Stopped;
  Report(e, report);
  if (report == GunCode::LoadedFull) e->Hurt = Hurt;
  const Vec3 back = e->Points[Point::Stand];
  WalkToSelf(e, back);
}

// Ends the hold: the animation runs where he stands, then ReleaseTrailOver walks him to the place
// in b. Stand gets the same place, so a later Return brings him back there.
void SetTrailDown(Entity* e, intptr_t a, intptr_t b) {
  TakePoint(*e, Point::WorkFacing, a);
  TakePoint(*e, Point::Destination, b);
  e->Points[Point::Stand] = static_cast<Vec3>(e->Points[Point::Destination]);
  e->Think = nullptr;
  Animate(e, CrewModel::SetTrailDown, kTrailEvent, e->FrameSeconds, ReleaseTrailOver);
}

void StopAndIdle(Entity* e) {
  e->AnimDirection = AnimDirection::Stopped;
  StandStill(e);
  // The first idle comes after 0.03 to 0.07, drawn for each member, so that a crew stopped
  // together does not move in step.
  Install(e, IdleThink, kIdleGap + kIdleGapSpread * static_cast<float>(Random01()));
}

// ---- Close combat ----

float DistanceTo(const Entity* e, const Entity* other) { return GroundDistance(*e, *other); }

// The nearest enemy worth fighting within the radius: an enemy gun is never
// one; the next enemy after it is weighed in its place.
const Entity* FightCandidate(const Entity* e, float pastGunRadius) {
  const Entity* near = Host().FindObject(e, kUnits, kEnemies, kFightRadius, 0);
  if (!Alive(near)) return nullptr;
  if (near->UnitClass != kGunClass) return near;
  const Entity* next = Host().FindObject(e, kUnits, kEnemies, pastGunRadius, near->Id);
  return Alive(next) ? next : nullptr;
}

void FaceOrStrike(Entity* e, const Entity* target) {
  const Vec3 to = GroundOffset(*e, *target);
  if (GroundCosine(Facing(e), to) <= kFacedCosine) {
    StandStill(e);
    if (e->AnimDirection == AnimDirection::Stopped) {
      e->AnimDirection = AnimDirection::Forward;
      e->Frame = 0;
      e->AnimationOver = nullptr;
    }
    TurnTowards(e, to);  // and again next tick
    return;
  }
  e->MovementMode = MovementMode::Still;
  // No fight think may run during the stroke, or it would start another over it; StrokeOver
  // installs it again.
  e->Think = nullptr;
  Animate(e, CrewModel::FirstStroke + RandomRange(0, 2), kStrokeEvent, kStrokeFrameTime, StrokeOver);
}

// Changes to a nearer enemy first, then strikes or closes in. With the target at 200 and another
// enemy at 120, TargetId becomes the other's; at equal distances the target is kept.
void FightTarget(Entity* e, const Entity* target) {
  float d = DistanceTo(e, target);
  const Entity* near = Host().FindObject(e, kUnits, kEnemies, kFightRadius, 0);
  if (Alive(near) && near != target) {
    const Entity* other = near;
    if (near->UnitClass == kGunClass) other = Host().FindObject(e, kUnits, kEnemies, kPastGunRadius, near->Id);
    if (Alive(other) && other != target && DistanceTo(e, other) < d) {
      target = other;
      e->TargetId = other->Id;
      d = DistanceTo(e, other);
    }
  }
  if (d <= kStrikeReach) {
    FaceOrStrike(e, target);
    return;
  }
  // A member already walking is left alone here, because StartWalk would put him back to the slow
  // first stride at each think, 0.1 apart.
  if (e->MovementMode == MovementMode::Still) {
    e->TargetKind = TargetKind::ToEntity;
    e->ArrivalDistance = kArrival;
    StartWalk(e);
  }
  ThinkIn(e, kFightStep);
}

void LookForFight(Entity* e) {
  const Entity* enemy = FightCandidate(e, kFightRadius);
  if (enemy != nullptr) {
    e->TargetId = enemy->Id;
    e->TargetKind = TargetKind::ToEntity;
  } else if (e->MovementMode == MovementMode::Still && e->TargetId != kNoTarget) {
    // Clearing the target makes the walk back to Stand start once: at the next think this
    // condition fails.
    e->TargetId = kNoTarget;
    e->Points[Point::Destination] = static_cast<Vec3>(e->Points[Point::Stand]);
    e->TargetKind = TargetKind::ToPoint;
    StartWalk(e);
  }
  ThinkIn(e, kShortly);
}

// ---- Handlers ----

void Command(Entity* e, int32_t code, intptr_t a, intptr_t b) {
  if (e->Dead != 0) return;
  switch (code) {
    // A crew member has no running pace, so Run is handled as Walk.
    case CrewCode::Walk:
    case CrewCode::Run: WalkTo(e, b); break;
    case CrewCode::Stop: StopAndIdle(e); break;
    case CrewCode::RestFacing:
      ThinkIn(e, kLater);
      ShowModel(e, CrewModel::Standing);
      e->EventFrame = kNoEventFrame;
      e->AnimDirection = AnimDirection::Forward;
      e->AnimationOver = nullptr;
      e->Think = RestTurnThink;
      break;
    case CrewCode::CloseCombat:
      e->Hurt = Hurt;
      e->ControlState = kFighting;
      // A task's walk handler left from before would put him to work on arrival instead of letting
      // him fight.
      e->WalkOver = WalkOver;
      // LookForFight brings him back to this spot once it finds no enemy.
      e->Points[Point::Stand] = EntityPosition(*e);
      Install(e, FightThink, kFightStart);
      break;
    case CrewCode::Return:
      e->Hurt = Hurt;
      e->Think = nullptr;
      e->Points[Point::Destination] = static_cast<Vec3>(e->Points[Point::Stand]);
      e->TargetKind = TargetKind::ToPoint;
      ThinkIn(e, kLater);
      // FightThink has set the flag that stops him at enemies; the way back must not be held up by
      // it.
      e->MoveFlags = 0;
      e->WalkOver = WalkOver;
      StartWalk(e);
      break;
    case CrewCode::LoadStep1:
    case CrewCode::LoadStep2:
    case CrewCode::FireStep:
    case CrewCode::TakeTrail: TakeTask(e, code, a, b); break;
    case CrewCode::FightHere:
      e->ControlState = kFighting;
      e->Points[Point::Stand] = EntityPosition(*e);
      Install(e, FightThink, kSoon);
      break;
    case CrewCode::SetTrailDown: SetTrailDown(e, a, b); break;
    case CrewCode::DieWithGun:
      if (e->Die != nullptr) e->Die(e);
      break;
    default: break;
  }
}

void Hurt(Entity* e, uint32_t attacker, int32_t damage) {
  // A man already falling takes no more hits: one more in close combat
  // would set him fighting again over his death, so that he walks on, is
  // never removed and his gun never learns it has lost him.
  if (damage == 0 || e->Dead != 0) return;
  LoseHitPoints(*e, ArmouredLoss(damage, Armour::Get(*e)));
  HitPuff(*e);
  // A member busy with a task works on under fire; a fighting one turns on whoever hit him, even
  // in place of a target he already had.
  if (e->ControlState == kFighting) {
    Install(e, FightThink, kLater);
    e->TargetId = Assailant(attacker);  // a shot's gun, not the shot
  }
  if (e->HitPoints < 1 && e->Dead == 0) {
    e->Dead = kDeadMark;
    if (e->Die != nullptr) e->Die(e);
  }
}

// Draws one of seven cries and one of three dying models. The gun is told in DeathOver, at event
// frame 10 of the fall, not here.
void Die(Entity* e) {
  e->Dead = kDeadMark;
  Host().PlaySoundAt(e, ListEntry(e, kSounds, RandomRange(kFirstCry, kCryCount), "sound"), kCryPool,
                     kSoundPriority, kSoundOnce);
  e->Frame = 0;
  Animate(e, CrewModel::FirstDying + RandomRange(0, 3), kDeathEvent, kDeathFrameTime, DeathOver);
  // No think may run until DeathOver arranges the removal, and with WalkOver cleared an arrival
  // cannot stand him up again.
  Install(e, nullptr, kAfterDeath);
  e->WalkOver = nullptr;
}

void Born(Entity* e) {
  SetProgramName(e, kName);
  ResetEntity(e);
  e->Hurt = Hurt;
  e->Die = Die;
  e->Show = Show;
  e->Command = Command;
  e->Save = Save;
  e->Think = nullptr;
  // A 1 counts as faced, so a new member does not turn until a walk has set the progress back to
  // 0.
  TurnProgress::Set(*e, 1.0f);
  Armour::Set(*e, kArmour);
  // Must come before ShowModel below, which adds this base to the role.
  ModelBase::Set(*e, ModelBaseFor(static_cast<int32_t>(e->Group)));
  e->Kind = EntityKind::Unit;
  e->UnitClass = kCrewClass;
  ShowModel(e, CrewModel::Standing);
  e->HitPoints = kHitPoints;
  e->EventFrame = kNoEventFrame;
  e->Category = kSide;
  e->AnimDirection = AnimDirection::Stopped;
  e->ControlState = kFree;
  ThinkIn(e, kBornThink);
  e->Dead = 0;
  e->ViewFront = kViewFront;
  e->ViewSide = kViewSide;
  e->ViewRear = kViewRear;
  ServedGun::Set(*e, kNoEntity);
  // No target yet: a zeroed record's 0 would name squad controller 0.
  e->TargetId = kNoTarget;
}

void Save(Entity* e, HostFile* file) { SaveRecord(e, kHandlers, file); }

void Load(Entity* e, HostFile* file) {
  LoadRecord(e, kHandlers, file);
  // Comes after LoadRecord, so that in missions with this rule the set worked out from the squad
  // replaces the saved one.
  if (field_gun::Rules().crewLoadSetsBase) ModelBase::Set(*e, ModelBaseFor(static_cast<int32_t>(e->Group)));
}

// The two ways a record comes to life: Born installs the other handlers for a new member, Load
// brings back a saved one.
void Init(Entity* e) {
  e->Born = Born;
  e->Load = Load;
}

// ---- Thinks ----

void RemoveThink(Entity* e) { RemoveBody(e); }

void IdleThink(Entity* e) {
  ThinkIn(e, kIdleStep);
  e->ControlState = kFree;
  const bool first = RandomRange(0, 2) == 0;
  e->Frame = 0;
  Animate(e, first ? CrewModel::IdleA : CrewModel::IdleB, first ? kIdleAEvent : kIdleBEvent, kIdleFrameTime,
          IdleOver);
  e->MovementMode = MovementMode::Still;
  e->Think = nullptr;
}

// One turning step toward a facing; true once faced.
bool TurnStep(Entity* e, const Vec3& facing) {
  // The cosine is stored before the turning step and tested at the next call. Measured at 0.5 he
  // turns; measured at 0.99 he turns once more, and the call after that returns true.
  if (TurnProgress::Get(*e) >= kFacedCosine) return true;
  TurnProgress::Set(*e, GroundCosine(Facing(e), facing));
  TurnTowards(e, facing);
  return false;
}

void RestTurnThink(Entity* e) {
  ThinkIn(e, kSoon);
  e->ControlState = kFree;
  if (!TurnStep(e, e->Points[Point::RestFacing])) return;
  ShowModel(e, CrewModel::Standing);
  e->EventFrame = kNoEventFrame;
  e->AnimDirection = AnimDirection::Stopped;
  e->AnimationOver = nullptr;
  e->Think = IdleThink;
}

void WorkTurnThink(Entity* e) {
  ThinkIn(e, kSoon);
  e->ControlState = kFree;
  if (!TurnStep(e, e->Points[Point::WorkFacing])) return;
  e->Think = nullptr;
  e->Frame = 0;
  // The task was stored by TakeTask before the walk. Event frame 30 of step 2 comes after about
  // 0.12 (30 times 0.00395), frame 9 of step 1 after about 0.04, so step 2 holds up the loading
  // longest.
  switch (CrewTask::Get(*e)) {
    case CrewCode::LoadStep1: Animate(e, CrewModel::LoadStep1, 9, kTaskFrameTime, Step1Over); break;
    case CrewCode::LoadStep2: Animate(e, CrewModel::LoadStep2, 30, kTaskFrameTime, Step2Over); break;
    case CrewCode::FireStep: Animate(e, CrewModel::FireStep, 11, kTaskFrameTime, FireStepOver); break;
    default: Animate(e, CrewModel::TakeTrail, kTrailEvent, kTaskFrameTime, TakeTrailOver); break;
  }
}

// At the trail's end, following the gun as it turns; a holder whose gun is
// gone stands and idles.
void HoldTrailThink(Entity* e) {
  ThinkIn(e, kSoon);
  const Entity* g = ServedGunOf(e);
  if (g == nullptr) {
    StopAndIdle(e);
    return;
  }
  const Vec3 f = Facing(g);
  const Vec3 d(-f.x, -f.y, 0.0f);
  TurnTowards(e, d);
  // For a gun at (0, 0, 0) facing (1, 0, 0), d is (-1, 0, 0) and he is put at (50, 0, 0), looking
  // back at the gun. The height is the gun's.
  SetEntityPosition(*e, Minus(EntityPosition(*g), Scaled(d, kTrailLength)));
}

// One think serves the whole fight: it goes for the living target and looks for another once the
// id no longer names one. The flag is set again each time, since Return clears it.
void FightThink(Entity* e) {
  e->MoveFlags = kMoveStopAtEnemy;
  const Entity* target = LivingById(e->TargetId);
  if (target != nullptr) {
    FightTarget(e, target);
  } else {
    LookForFight(e);
  }
}

// ---- Animation ends ----

void StrideOver(Entity* e) {
  // AnimationOver stays StrideOver, so each time event frame 5 is reached ShowModel starts the
  // walking model at frame 0 again.
  ShowModel(e, CrewModel::Walking);
  e->FrameSeconds = kWalkFrameTime;
  e->Speed = kWalkSpeed;
  e->EventFrame = kWalkEvent;
  e->AnimDirection = AnimDirection::Forward;
  e->MovementMode = MovementMode::Walk;
}

void IdleOver(Entity* e) {
  ShowModel(e, CrewModel::Standing);
  e->EventFrame = kNoEventFrame;
  e->AnimDirection = AnimDirection::Stopped;
  e->AnimationOver = nullptr;
  // Close combat may begin during an idle. FightThink is then installed already and must not be
  // replaced by IdleThink.
  if (e->ControlState == kFighting) {
    ThinkIn(e, kLater);
  } else {
    Install(e, IdleThink, kIdleRest + static_cast<float>(Random01()));
  }
}

void DeathOver(Entity* e) {
  Report(e, GunCode::CrewLost);
  LieDead(e, RemoveThink, kBodyLies);
  e->CollisionFlags = 0;
}

void StrokeOver(Entity* e) {
  Host().HurtObject(e->TargetId, e->Id, RandomRange(0, kStrokeDamage));
  Host().PlaySoundAt(e, ListEntry(e, kSounds, RandomRange(kFirstStrokeSound, kStrokeSoundCount), "sound"),
                     kStrokePool, kSoundPriority, kSoundOnce);
  ShowModel(e, CrewModel::Standing);
  e->AnimDirection = AnimDirection::Stopped;
  e->AnimationOver = nullptr;
  Install(e, FightThink, kLater);
}

void Step1Over(Entity* e) { TaskDone(e, GunCode::LoadedHalf); }
void Step2Over(Entity* e) { TaskDone(e, GunCode::LoadedFull); }
void FireStepOver(Entity* e) { TaskDone(e, GunCode::Fire); }

void TakeTrailOver(Entity* e) {
  e->Frame = 0;
  Animate(e, CrewModel::HoldTrail, kHoldEvent, e->FrameSeconds, nullptr);
  Install(e, HoldTrailThink, kSoon);
  // Reported last, when he already holds the trail, because the gun takes this code as its leave
  // to aim.
  Report(e, GunCode::TrailHeld);
}

void ReleaseTrailOver(Entity* e) {
  StandStill(e);
  e->ControlState = kFree;
  e->AnimDirection = AnimDirection::Stopped;
  e->TargetKind = TargetKind::ToPoint;
  e->ArrivalDistance = kArrival;
  Install(e, nullptr, kSoon);
  e->Hurt = Hurt;
  e->WalkOver = ReleaseWalkOver;
  StartWalk(e);
}

// ---- Walk ends ----

void WalkOver(Entity* e) {
  StandStill(e);
  // A fighting member keeps his FightThink; the turn to rest below would end the fight.
  if (e->ControlState == kFighting) {
    e->AnimDirection = AnimDirection::Stopped;
    return;
  }
  e->EventFrame = kNoEventFrame;
  e->AnimDirection = AnimDirection::Forward;
  e->AnimationOver = nullptr;
  Install(e, RestTurnThink, kSoon);
  e->WalkOver = nullptr;
}

void Step1WalkOver(Entity* e) { ArriveAtWork(e, CrewCode::LoadStep1); }
void Step2WalkOver(Entity* e) { ArriveAtWork(e, CrewCode::LoadStep2); }
void FireStepWalkOver(Entity* e) { ArriveAtWork(e, CrewCode::FireStep); }
void TrailWalkOver(Entity* e) { ArriveAtWork(e, CrewCode::TakeTrail); }

void ReleaseWalkOver(Entity* e) {
  StandStill(e);
  e->ControlState = kFree;
  e->AnimDirection = AnimDirection::Stopped;
  SetEntityPosition(*e, e->Points[Point::Destination]);
  Install(e, RestTurnThink, kSoon);
  e->WalkOver = nullptr;
}

}  // namespace

// With three sets, squad 29 gets 34 and the other opponent squads 17; without the third set, squad
// 29 gets 17 as well. Squads below kFirstOpponentSquad get 0 in each case.
int8_t ModelBaseFor(int32_t squad) {
  const CrewSets sets = field_gun::Rules().crewSets;
  if (sets == CrewSets::One || squad < kFirstOpponentSquad) return 0;
  if (sets == CrewSets::Three && squad == kThirdSetSquad) return kThirdSet;
  return kSecondSet;
}

// Save and Load work with this table, so a handler that is put into a record has to be listed here
// under its field.
const HandlerTable kHandlers = {
    .Die = {{Die}},
    .Hurt = {{Hurt}},
    .Show = {{Show}},
    .Think = {{EmptyThink, RemoveThink, IdleThink, FightThink, RestTurnThink, WorkTurnThink, HoldTrailThink}},
    .Command = {{Command}},
    .AnimationOver = {{IdleOver, DeathOver, StrokeOver, Step2Over, FireStepOver, Step1Over, TakeTrailOver,
                       ReleaseTrailOver, StrideOver}},
    .WalkOver = {{WalkOver, Step1WalkOver, FireStepWalkOver, Step2WalkOver, TrailWalkOver, ReleaseWalkOver}},
    .Born = {{Born}},
    .Save = {{Save}},
    .Load = {{Load}},
};

const ProgramDef kProgram{kName, Init, kModels, kSounds, &kHandlers};
MAPLIB_OFFER_PROGRAM(kProgram);

}  // namespace maplib::gun_crew
