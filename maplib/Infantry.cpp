// The one foot-soldier machine behind every infantry program: orders, walking,
// loading, turning, the fight in the line and light forms, hits, death and
// removal. Each function works on one record with the numbers and handler
// addresses of its program (InfantryCode); see Infantry.h.
#include "maplib/Infantry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "maplib/FootGait.h"
#include "maplib/Math3D.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/GroupSignFields.h"

namespace maplib {
namespace infantry {

const char* const kSounds[kInfantrySoundCount + 1] = {
    "sound\\am01.wav",   "sound\\am02.wav",   "sound\\am03.wav",   "sound\\am04.wav",
    "sound\\am05.wav",   "sound\\am06.wav",   "sound\\am07.wav",   "sound\\am08.wav",
    "sound\\am09.wav",   "sound\\sm01.wav",   "sound\\sm02.wav",   "sound\\sm03.wav",
    "sound\\sm04.wav",   "sound\\sm05.wav",   "sound\\sm06.wav",   "sound\\sm07.wav",
    "sound\\scrd01.wav", "sound\\scrd02.wav", "sound\\scrd03.wav", "sound\\scrd04.wav",
    "sound\\scrd05.wav", "sound\\scrd06.wav", "sound\\sh01.wav",   "sound\\sh02.wav",
    "sound\\sh03.wav",   "sound\\sh04.wav",   "sound\\sh05.wav",   "sound\\sh06.wav",
    "sound\\sh07.wav",   "sound\\rh01.wav",   "sound\\rh02.wav",   "sound\\rh03.wav",
    "sound\\rh04.wav",   "sound\\rh05.wav",   "sound\\rh06.wav",   "",
};

namespace {

using namespace trooper;
using trooper::Point;

// Engagement mode (byte 82).
constexpr int32_t kEngaged = 2;
constexpr int32_t kDeadMark = 2;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;  // target id -1
constexpr int32_t kAttackedReport = 10;  // to the squad controller: hit outside a fight
// Sound pools: loading, volley, bayonet hit, death cry; then the two
// further arguments that every program passes.
constexpr int32_t kLoadingPool = 5, kVolleyPool = 1, kBayonetPool = 2, kCryPool = 3;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;


// Seconds per animation frame.
constexpr float kLoadingFrameTime = 0.015f;
constexpr float kDyingFrameTime = 0.011f;
constexpr float kBayonetFrameTime = 0.004f;
constexpr float kVolleyFrameTime = 0.005f;

// Event frames.
constexpr int32_t kStepEvent = 7;
constexpr int32_t kWalkToStrideEvent = 9;
constexpr int32_t kStrideEvent = 6;
constexpr int32_t kLineLoading1Event = 12;
constexpr int32_t kLightLoading1Event = 11;
constexpr int32_t kLoadingEvent = 10;
constexpr int32_t kDyingEvent = 10;
constexpr int32_t kBayonetEvent = 18;
constexpr int32_t kVolleyEvent = 11;

constexpr int32_t kBurstHitPoints = -600;
constexpr float kBornThinkDelay = 0.01f;  // this or less: blown apart, no death animation

float Now() { return *Host().GameTime; }

bool Engaged(const Entity& e) { return e.ControlState == kEngaged; }
bool Standing(const Entity& e) { return e.MovementMode == MovementMode::Still; }

void SetModel(const InfantryCode& code, Entity& e, int32_t index) {
  SetModelName(&e, code.models[index]);
}

void PlaySound(Entity& e, int32_t index, int32_t pool) {
  Host().PlaySoundAt(&e, kSounds[index], pool, kSoundPriority, kSoundOnce);
}

// An animation from its first frame, forward, with its event and the
// handler called at the event (null: none).
void Play(const InfantryCode& code, Entity& e, int32_t model, int32_t eventFrame, float frameSeconds,
          EntityHandler atEvent) {
  PlayAnimation(&e, code.models[model], eventFrame, frameSeconds, atEvent);
}

// Standing model, frame 0, no event, animation stopped, AnimationOver empty.
void Stand(const InfantryCode& code, Entity& e) {
  ShowPose(&e, code.models[InfantryModel::Standing], AnimDirection::Stopped);
}

Vec3 PointOf(const Entity& e, size_t which) { return e.Points[which]; }
void SetPoint(Entity& e, size_t which, const Vec3& v) { e.Points[which] = v; }

// The own squad controller as a reference, or none when it does not exist.
EntityRef SquadSignFor(const Entity& e) { return RefTo(EntityById(e.Group)); }

// Turning toward the wanted facing, in the walking model (its seconds per
// frame stay).
void StartTurn(const InfantryCode& code, Entity& e) {
  ShowPose(&e, code.models[InfantryModel::Walking], AnimDirection::Forward);
  e.Think = code.handlers.turnThink;
}

void StartWalk(const InfantryCode& code, Entity& e) {
  gait::FirstStep(&e, code.models[InfantryModel::Step], kStepEvent, code.handlers.stepOver);
  if (Engaged(e)) e.Think = code.handlers.combatThink;
  e.WalkOver = code.handlers.walkOver;
}

// The attack animations: the volley and the bayonet thrust.
void StartAttack(const InfantryCode& code, Entity& e, int32_t model, int32_t event,
                 float frameTime) {
  e.MovementMode = MovementMode::Still;
  e.Think = nullptr;
  Play(code, e, model, event, frameTime, code.handlers.attackOver);
}

// Aims at the target d away along v and attacks when facing it; otherwise
// turns one step toward it.
void AimAndAttack(const InfantryCode& code, Entity& e, const Vec3& v, float d) {
  const InfantryProfile& p = *code.profile;
  bool light = FightsLight(p.form);
  float c = GroundCosine(GroundFacing(e), v);
  if (c > kFacedCosine) {
    if (d <= kBayonetDistance) {
      StartAttack(code, e, RandomRange(InfantryModel::FirstAttack, 3), kBayonetEvent,
                  kBayonetFrameTime);
      AimDistance::Set(e, d);
    } else if (Now() - p.volleyPause >= LastVolleyTime::Get(e)) {
      // The light form keeps the seconds per frame it had.
      const float kept = e.FrameSeconds;
      StartAttack(code, e, InfantryModel::Volley, kVolleyEvent, light ? kept : kVolleyFrameTime);
      AimDistance::Set(e, d);
    } else {
      if (Standing(e)) {
        SetModel(code, e, InfantryModel::Standing);
        e.Frame = 0;
      }
      if (!light) AimDistance::Set(e, d);
    }
    return;
  }
  e.MovementMode = MovementMode::Still;
  SetModel(code, e, kFacedCosine - c > 0.02f ? InfantryModel::Step : InfantryModel::Standing);
  if (e.AnimDirection == AnimDirection::Stopped) {
    e.AnimDirection = AnimDirection::Forward;
    e.Frame = 0;
    e.AnimationOver = nullptr;
  }
  TurnTowards(&e, v);
}

// No living target: a new one from the engaged enemy squad, or back to the
// stand point once.
void SeekTarget(const InfantryCode& code, Entity& e) {
  e.NextThink = Now();
  Entity* sign = Resolve(SquadSign::Get(e));
  if (sign == nullptr) {
    SquadSign::Set(e, SquadSignFor(e));
    return;
  }
  if (Entity* enemy = Resolve(group_sign::TargetSign::Get(*sign))) {
    int32_t squad = enemy->UnitClass;  // a controller's class is its squad number
    int32_t index = Host().GroupSize(squad) > 1 ? 1 : 0;
    e.TargetId = static_cast<uint32_t>(Host().GroupMember(squad, index));
    e.TargetKind = TargetKind::ToEntity;
    return;
  }
  if (Standing(e) && e.TargetId != kNoTarget) {
    SetPoint(e, Point::Destination, PointOf(e, Point::StandPoint));
    e.TargetId = kNoTarget;
    e.TargetKind = TargetKind::ToPoint;
    RunFlag::Set(e, 0);
    StartWalk(code, e);
  }
}

}  // namespace

void Born(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  const InfantryProfile& p = *code.profile;
  ResetEntity(&e);
  // The program's own row name, so that the loss is counted and a saved
  // soldier loads again.
  SetProgramName(&e, p.name);
  e.Frame = 0;
  e.Hurt = code.handlers.hurt;
  e.Die = code.handlers.die;
  e.Show = code.handlers.show;
  e.Command = code.handlers.command;
  e.Save = code.handlers.save;
  RunFlag::Set(e, 0);
  ChargeFlag::Set(e, 0);
  AimDistance::Set(e, 0.0f);
  LastVolleyTime::Set(e, 0.0f);
  TurnProgress::Set(e, 1.0f);
  Armour::Set(e, p.armour);
  HoldPlace::Set(e, 0);
  SquadSign::Set(e, kNoEntity);
  // No target yet: a fresh record's target id is 0 (squad controller 0) or
  // whatever the block held.
  e.TargetId = kNoTarget;
  SetModel(code, e, InfantryModel::Standing);
  BornOnFoot(&e, p.unitClass, p.hitPoints, kBornThinkDelay);
  e.Think = code.handlers.idleThink;
}

void Load(const InfantryCode& code, Entity* self, HostFile* file) {
  Entity& e = *self;
  LoadRecord(&e, *code.table, file);
  e.UnitClass = code.profile->unitClass;
  SetPoint(e, Point::Destination, EntityPosition(e));
  SquadSign::Set(e, SquadSignFor(e));
}

void Save(const InfantryCode& code, Entity* self, HostFile* file) { SaveRecord(self, *code.table, file); }

void Command(const InfantryCode& code, Entity* self, int32_t order, intptr_t, intptr_t b) {
  Entity& e = *self;
  if (e.Dead != 0) return;
  switch (order) {
    case 0:  // walk to
      TakePoint(e, Point::Destination, b);
      e.TargetKind = TargetKind::ToPoint;
      e.NextThink = Now() + 0.001f;
      e.Think = nullptr;
      RunFlag::Set(e, 0);
      StartWalk(code, e);
      break;
    case 1:  // stop
      e.AnimDirection = AnimDirection::Stopped;
      e.MovementMode = MovementMode::Still;
      SetModel(code, e, InfantryModel::Standing);
      e.Frame = 0;
      e.Think = code.handlers.idleThink;
      e.NextThink = static_cast<float>(Now() + 0.03 + 0.04 * Random01());
      break;
    case 2:  // run to
      TakePoint(e, Point::Destination, b);
      e.TargetKind = TargetKind::ToPoint;
      e.ArrivalDistance = gait::kRunArrival;
      e.Think = nullptr;
      RunFlag::Set(e, 1);
      e.WalkOver = code.handlers.walkOver;
      StartRun(code, self);
      break;
    case 3:  // turn to the wanted facing
      e.NextThink = Now() + 0.01f;
      StartTurn(code, e);
      break;
    case 6: {  // engage
      e.ControlState = kEngaged;
      bool holdHere = !FightsLight(code.profile->form) && HoldPlace::Get(e) == 1;
      SetPoint(e, Point::StandPoint,
               holdHere ? EntityPosition(e) : PointOf(e, Point::Destination));
      RunFlag::Set(e, 1);
      e.Think = code.handlers.combatThink;
      e.NextThink = Now();
      break;
    }
    case 9:  // back to the stand point
      e.Think = nullptr;
      SetPoint(e, Point::Destination, PointOf(e, Point::StandPoint));
      e.TargetKind = TargetKind::ToPoint;
      e.MoveFlags = 0;
      RunFlag::Set(e, 0);
      StartWalk(code, e);
      break;
    default:
      break;
  }
}

void StepOver(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  // Only a walk that is to become a run has an event: the stride.
  const bool runs = RunFlag::Get(e) != 0;
  gait::Begin(&e, code.models[InfantryModel::Walking], gait::kWalk, runs ? kWalkToStrideEvent : kNoEventFrame,
              runs ? code.handlers.strideOver : nullptr);
}

void StrideOver(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  gait::Begin(&e, code.models[InfantryModel::Stride], gait::kStride, kStrideEvent, code.handlers.startRun);
  if (!Engaged(e)) e.Think = nullptr;
}

void StartRun(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  gait::Run(&e, code.models[InfantryModel::Running]);
  if (Engaged(e)) e.Think = code.handlers.combatThink;
}

void WalkOver(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  e.MovementMode = MovementMode::Still;
  if (Engaged(e)) {
    Stand(code, e);
    return;
  }
  StartTurn(code, e);
  e.NextThink = Now();
  e.WalkOver = nullptr;
}

void IdleThink(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  int32_t sound = 0, model = 0, event = kLoadingEvent;
  switch (RandomRange(0, 3)) {
    case 0:
      sound = RandomRange(InfantrySound::FirstLoading, 9);
      model = InfantryModel::Loading1;
      event = LoadsLight(code.profile->form) ? kLightLoading1Event : kLineLoading1Event;
      break;
    case 1:
      sound = RandomRange(InfantrySound::FirstLoading, 9);
      model = InfantryModel::Loading2;
      break;
    default:
      sound = RandomRange(InfantrySound::FirstLoading3, 7);
      model = InfantryModel::Loading3;
      break;
  }
  PlaySound(e, sound, kLoadingPool);
  Play(code, e, model, event, kLoadingFrameTime, code.handlers.idleOver);
  e.MovementMode = MovementMode::Still;
  e.Think = nullptr;
}

void IdleOver(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  Stand(code, e);
  if (Engaged(e)) {
    e.Think = code.handlers.combatThink;
    e.NextThink = Now();
  } else {
    e.Think = code.handlers.idleThink;
    e.NextThink = static_cast<float>(Now() + Random01());
  }
}

void TurnThink(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  e.NextThink = Now() + 0.001f;
  Vec3 wanted = PointOf(e, Point::WantedFacing);
  // A wanted facing without ground length has no way to turn: the turn ends.
  if (TurnProgress::Get(e) < kFacedCosine && GroundLength(wanted) > 0.0f) {
    TurnProgress::Set(e, GroundCosine(GroundFacing(e), wanted));
    TurnTowards(&e, wanted);
    return;
  }
  Stand(code, e);
  e.Think = code.handlers.idleThink;
}

void CombatThink(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  const InfantryProfile& p = *code.profile;
  bool light = FightsLight(p.form);
  float range = p.volleyRange;
  if (!light && ChargeFlag::Get(e) != 0) {
    range = kChargeRange;
    RunFlag::Set(e, 1);
  }
  e.MoveFlags = kMoveStopAtEnemy;

  Entity* target = LivingById(e.TargetId);
  if (target == nullptr) {
    SeekTarget(code, e);
    return;
  }
  float d = GroundDistance(e, *target);
  float nearer = 0.0f;
  if (Entity* candidate = NearerEnemy(&e, d, kSearchRadius, kGunCoverRadius, nearer)) {
    target = candidate;
    e.TargetId = candidate->Id;
    d = nearer;
  }

  bool holds = !light && HoldPlace::Get(e) != 0;
  bool advance = d > range || (kBayonetDistance < d && d < p.nearBound);
  if (!holds && advance) {
    if (Standing(e)) {
      e.TargetKind = TargetKind::ToEntity;
      StartWalk(code, e);
    }
    e.NextThink = Now();
    return;
  }
  AimAndAttack(code, e, GroundOffset(e, *target), d);
}

void AttackOver(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  const InfantryProfile& p = *code.profile;
  if (e.EventFrame == kVolleyEvent) {
    float aim = AimDistance::Get(e);
    int32_t damage = 0;
    // The line form cuts the damage off at its range; the light form fires
    // only within it.
    if (FightsLight(p.form) || aim < p.volleyRange) {
      damage = static_cast<int32_t>(p.volleyDamage * (1.0f - aim / p.volleyRange));
    }
    Host().HurtObject(e.TargetId, e.Id, damage);
    PlaySound(e, RandomRange(InfantrySound::FirstVolley, 7), kVolleyPool);
    SetModel(code, e, InfantryModel::Standing);
    e.Frame = 0;
    e.AnimDirection = AnimDirection::Stopped;
    LastVolleyTime::Set(e, Now());
    e.NextThink = Now() + p.volleyPause;
  } else {
    Host().HurtObject(e.TargetId, e.Id, RandomRange(p.bayonetLeast, p.BayonetCount()));
    PlaySound(e, RandomRange(InfantrySound::FirstBayonetHit, 6), kBayonetPool);
    SetModel(code, e, InfantryModel::Standing);
    e.Frame = 0;
    e.AnimDirection = AnimDirection::Stopped;
    e.NextThink = Now();
  }
  e.AnimationOver = nullptr;
  e.Think = code.handlers.combatThink;
}

void Hurt(const InfantryCode& code, Entity* self, uint32_t attackerId, int32_t damage) {
  Entity& e = *self;
  if (damage == 0) return;
  LoseHitPoints(e, ArmouredLoss(damage, Armour::Get(e)));
  CountHit(*code.hitCountdown, e);

  Entity* attacker = EntityById(attackerId);
  if (Engaged(e)) {
    e.NextThink = Now();
    e.TargetId = Assailant(attackerId);  // a shot is not an enemy to chase: its owner is
  } else if (attacker != nullptr) {
    int32_t squad = static_cast<int32_t>(attacker->Group);
    SendCommand(&e, EntityById(e.Group), kAttackedReport, 0, reinterpret_cast<intptr_t>(&squad));
  }
  if (e.HitPoints <= 0 && e.Die != nullptr) e.Die(&e);
}

void Die(const InfantryCode& code, Entity* self) {
  Entity& e = *self;
  e.Dead = kDeadMark;
  PlaySound(e, RandomRange(InfantrySound::FirstDeathCry, 6), kCryPool);
  if (e.HitPoints <= kBurstHitPoints) {
    DeathBurst(&e);  // the record is gone
    return;
  }
  Play(code, e, RandomRange(InfantryModel::FirstDying, 3), kDyingEvent, kDyingFrameTime,
       code.handlers.deathOver);
  e.Think = nullptr;
  e.WalkOver = nullptr;
}

void DeathOver(const InfantryCode& code, Entity* self) { LieDead(self, code.handlers.removeThink, 0.0f); }

void RemoveThink(const InfantryCode&, Entity* self) { RemoveBody(self); }

}  // namespace infantry

MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Trooperf>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Trooperus>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Troopervur>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Grenader>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Troopera>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Trooperaus>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Landwer>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Trooperizm>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Trooperlit>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Trooperp>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Trooperi>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::CharDragun>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Egerus>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Eger>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Egerpr>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::Jagger>::kDef);
MAPLIB_OFFER_PROGRAM(Infantry<InfantryProgram::StpeterMob>::kDef);

}  // namespace maplib
