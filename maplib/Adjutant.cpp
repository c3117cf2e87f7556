// The adjutant: walks where its squad controller sends it, idles, turns to
// its rest facing on arrival, never fights. The first hit after an arrival
// tells the controller which squad attacked (code 10); the next report waits
// for the next arrival. Half of all hits do it no harm.
#include "maplib/OfficerFigures.h"

#include "maplib/FootGait.h"
#include "maplib/Math3D.h"

namespace maplib::adjutant {
namespace {

constexpr int32_t kEngaged = 2;
constexpr int32_t kFree = 8;  // out of a fight: the next hit reports
constexpr int32_t kDeadMark = 2;
constexpr int32_t kUnitClass = 5;
constexpr int8_t kArmour = 10;
constexpr int32_t kAttackedReport = 10;

// The record's points as the adjutant uses them.
constexpr size_t kDestination = 0;
constexpr size_t kRestFacing = 2;

constexpr float kIdleFrameTime = 0.015f, kDyingFrameTime = 0.011f;
constexpr int32_t kStepEvent = 7, kWalkEvent = 9, kIdleAEvent = 11, kIdleBEvent = 10, kDyingEvent = 10;

constexpr float kBornThinkDelay = 0.01f;
constexpr float kOrderDelay = 0.001f;
constexpr float kTurnOrderDelay = 0.01f;
constexpr float kTurnStepDelay = 0.001f;
constexpr float kIdleAgainDelay = 0.1f;
constexpr double kStopIdleBase = 0.03, kStopIdleSpread = 0.04;
constexpr float kDyingThinkDelay = 100.0f;
constexpr float kRemovalDelay = 0.5f;
constexpr float kFacedCosine = 0.9848f;

// An idle animation starts when RandomRange(0, 20) gives 8; its sound plays
// when RandomRange(0, 5) gives 0.
constexpr int32_t kIdleOdds = 20, kIdleDraw = 8, kIdleSoundOdds = 5;
constexpr double kHarmlessBelow = 0.5;  // Random01 at or below: the hit does nothing

constexpr int32_t kIdlePool = 5, kCryPool = 3;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;

float Now() { return *Host().GameTime; }

void SetModel(Entity& e, int32_t entry) { SetModelName(&e, kModels[entry]); }

void PlaySound(Entity& e, int32_t entry, int32_t pool) {
  Host().PlaySoundAt(&e, kOfficerSounds[entry], pool, kSoundPriority, kSoundOnce);
}

// A model from frame 0 without an event, forward or stopped.
void Pose(Entity& e, int32_t model, int32_t direction) { ShowPose(&e, kModels[model], direction); }

void ThinkIn(Entity& e, EntityHandler think, float delay) {
  e.Think = think;
  e.NextThink = Now() + delay;
}

void StartWalk(Entity& e) {
  gait::FirstStep(&e, kModels[Model::Standing], kStepEvent, StrideOver);
  e.WalkOver = Arrive;
}

// What a hit costs through the armour, in whole numbers: the factor is 1 for
// an armour of 0 to 99 and 0 from 100; a negative armour takes it all.
int64_t Loss(int32_t damage, int8_t armour) {
  return armour < 0 ? int64_t{damage} : int64_t{damage} * (1 - armour / 100);
}

}  // namespace

const char* const kModels[] = {"oficer\\of_l1.mdl", "oficer\\of_l2.mdl", "oficer\\of_stow.mdl",
                               "oficer\\of_w.mdl",  "oficer\\of_D1.mdl", ""};

void Born(Entity* self) {
  Entity& e = *self;
  SetProgramName(&e, "adjutant");
  ResetEntity(&e);
  e.Hurt = Hurt;
  e.Die = Die;
  e.Show = Show;
  e.Command = Command;
  e.Save = Save;
  TurnProgress::Set(e, 1.0f);
  Armour::Set(e, kArmour);
  SetModel(e, Model::Standing);
  e.Frame = 0;
  BornOnFoot(&e, kUnitClass, kOfficerHitPoints, kBornThinkDelay);
  e.Think = IdleThink;
}

void Load(Entity* self, HostFile* file) {
  LoadRecord(self, kHandlers, file);
  self->UnitClass = kUnitClass;
}

void Save(Entity* self, HostFile* file) { SaveRecord(self, kHandlers, file); }

void Command(Entity* self, int32_t code, intptr_t, intptr_t b) {
  Entity& e = *self;
  if (e.Dead != 0) return;
  switch (code) {
    case 0:
    case 2:  // walk (a run is a walk too)
      TakePoint(e, kDestination, b);
      e.TargetKind = TargetKind::ToPoint;
      e.ArrivalDistance = gait::kWalkArrival;
      ThinkIn(e, nullptr, kOrderDelay);
      e.WalkOver = Arrive;
      StartWalk(e);
      break;
    case 1:  // stop and idle
      e.AnimDirection = AnimDirection::Stopped;
      e.MovementMode = MovementMode::Still;
      SetModel(e, Model::Standing);
      e.Frame = 0;
      e.Think = IdleThink;
      e.NextThink = static_cast<float>(Now() + kStopIdleBase + kStopIdleSpread * Random01());
      break;
    case 3:  // turn to the rest facing
      e.NextThink = Now() + kTurnOrderDelay;
      Pose(e, Model::Walking, AnimDirection::Forward);
      e.Think = TurnThink;
      break;
    default:
      break;
  }
}

void StrideOver(Entity* self) {
  Entity& e = *self;
  // The walk's event frame calls nothing: the walk plays on to its end.
  gait::Begin(&e, kModels[Model::Walking], gait::kWalk, kWalkEvent, nullptr);
}

void Arrive(Entity* self) {
  Entity& e = *self;
  e.ControlState = kFree;  // the next hit reports again
  e.MovementMode = MovementMode::Still;
  Pose(e, Model::Walking, AnimDirection::Forward);
  ThinkIn(e, TurnThink, kTurnStepDelay);
  e.WalkOver = nullptr;
}

void TurnThink(Entity* self) {
  Entity& e = *self;
  e.NextThink = Now() + kTurnStepDelay;
  const Vec3 rest = e.Points[kRestFacing];
  // A rest facing without ground length has no way to turn: the turn ends.
  if (TurnProgress::Get(e) >= kFacedCosine || !(GroundLength(rest) > 0.0f)) {
    Pose(e, Model::Standing, AnimDirection::Stopped);
    e.Think = IdleThink;
    return;
  }
  TurnProgress::Set(e, GroundCosine(GroundFacing(e), rest));
  TurnTowards(&e, rest);
}

void IdleThink(Entity* self) {
  Entity& e = *self;
  // Polled at every tick: the next-think time stays where it is.
  if (RandomRange(0, kIdleOdds) != kIdleDraw) return;
  const int32_t model = RandomRange(Model::IdleA, 2);
  if (RandomRange(0, kIdleSoundOdds) == 0) PlaySound(e, 0, kIdlePool);
  PlayAnimation(&e, kModels[model], model == Model::IdleA ? kIdleAEvent : kIdleBEvent, kIdleFrameTime, IdleOver);
  e.MovementMode = MovementMode::Still;
  e.Think = nullptr;
}

void IdleOver(Entity* self) {
  Pose(*self, Model::Standing, AnimDirection::Stopped);
  ThinkIn(*self, IdleThink, kIdleAgainDelay);
}

void Hurt(Entity* self, uint32_t attackerId, int32_t damage) {
  Entity& e = *self;
  if (Random01() > kHarmlessBelow) LoseHitPoints(e, Loss(damage, Armour::Get(e)));
  HitPuff(e);
  const Entity* attacker = EntityById(attackerId);
  Entity* sign = EntityById(e.Group);
  if (e.ControlState != kEngaged && attacker != nullptr && sign != nullptr && sign->Command != nullptr) {
    e.ControlState = kEngaged;
    int32_t squad = static_cast<int32_t>(attacker->Group);
    SendCommand(&e, sign, kAttackedReport, 0, reinterpret_cast<intptr_t>(&squad));
  }
  if (e.HitPoints < 1) {
    e.Dead = kDeadMark;
    Die(self);
  }
}

void Die(Entity* self) {
  Entity& e = *self;
  e.Dead = kDeadMark;
  PlaySound(e, kOfficerFirstDeathSound + RandomRange(0, kOfficerDeathSoundCount), kCryPool);
  if (e.HitPoints < kBurstBelow) {
    DeathBurst(&e);  // the record is gone
    return;
  }
  PlayAnimation(&e, kModels[Model::Dying], kDyingEvent, kDyingFrameTime, DeathOver);
  ThinkIn(e, nullptr, kDyingThinkDelay);
  e.WalkOver = nullptr;
}

void DeathOver(Entity* self) { LieDeadStill(self, RemoveThink, kRemovalDelay); }

void RemoveThink(Entity* self) { RemoveBody(self); }

void Show(Entity*) {}
void EmptyThink(Entity*) {}

namespace {
void Init(Entity* e) {
  e->Born = Born;
  e->Load = Load;
}
}  // namespace

const HandlerTable kHandlers = {
    .Die = {{Die}},
    .Hurt = {{Hurt}},
    .Show = {{Show}},
    .Think = {{EmptyThink, RemoveThink, IdleThink, TurnThink}},
    .Command = {{Command}},
    .AnimationOver = {{IdleOver, DeathOver, StrideOver}},
    .WalkOver = {{Arrive}},
    .Born = {{Born}},
    .Save = {{Save}},
    .Load = {{Load}},
};

const ProgramDef kProgram{"adjutant", Init, kModels, kOfficerSounds, &kHandlers};
MAPLIB_OFFER_PROGRAM(kProgram);

}  // namespace maplib::adjutant
