// The one civilian machine behind the three peasant programs: orders,
// walking, idling, turning, the fight with a blow or a shot, hits, death and
// removal. Each function works on one record with the numbers and handler
// addresses of its program (CivilianCode); see Civilian.h.
#include "maplib/Civilian.h"

#include <cmath>

#include "maplib/FootGait.h"
#include "maplib/Math3D.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/GroupSignFields.h"

namespace maplib {
namespace civilian {

const char* const kSounds[kCivilianSoundCount + 1] = {
    "sound\\sm01.wav",   "sound\\sm02.wav",   "sound\\sm03.wav",   "sound\\sm04.wav",   "sound\\sm05.wav",
    "sound\\sm06.wav",   "sound\\sm07.wav",   "sound\\scrd01.wav", "sound\\scrd02.wav", "sound\\scrd03.wav",
    "sound\\scrd04.wav", "sound\\scrd05.wav", "sound\\scrd06.wav", "sound\\rh01.wav",   "sound\\rh02.wav",
    "sound\\rh03.wav",   "sound\\rh04.wav",   "sound\\rh05.wav",   "sound\\rh06.wav",   "sound\\sh07.wav",
    "",
};

namespace {

// A peasant's program fields are a foot soldier's, by the same names.
using trooper::AimDistance;
using trooper::RunFlag;
using trooper::SquadSign;
using trooper::TurnProgress;
using Point = trooper::Point;

constexpr int32_t kEngaged = 2;
constexpr int32_t kDeadMark = 2;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
constexpr int32_t kUnitClass = 5;
constexpr int32_t kHitPointsLeft = 0;   // this or less: dead
constexpr int32_t kBurstHitPoints = -600;  // this or less: blown apart, no death animation
constexpr int32_t kAttackedReport = 10;    // to the squad controller: hit outside a fight

// Sound pools: idle, a hit or a shot, a death cry; then the two further
// arguments that every program passes.
constexpr int32_t kIdlePool = 5, kHitPool = 2, kCryPool = 3;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;
constexpr int32_t kIdleSoundCount = 7;
constexpr int32_t kCryCount = 6;
constexpr int32_t kBlowHitCount = 6;

// Seconds per frame and event frames of the animations (the gaits' paces: FootGait.h).
constexpr float kIdleFrameTime = 0.015f, kDyingFrameTime = 0.011f;
constexpr int32_t kStepEvent = 6, kWalkEvent = 9, kStrideEvent = 7;
constexpr int32_t kIdle1Event = 12, kIdle2Event = 9;

// Delays in game seconds.
constexpr float kOrderDelay = 0.001f;
constexpr float kTurnOrderDelay = 0.01f;
constexpr float kTurnStepDelay = 0.001f;
constexpr double kStopIdleBase = 0.03, kStopIdleSpread = 0.04;
constexpr float kBornThinkDelay = 0.01f;
constexpr float kDyingThinkDelay = 100.0f;
constexpr float kRemovalDelay = 0.5f;

constexpr float kFacedCosine = 0.9848f;

float Now() { return *Host().GameTime; }
bool Engaged(const Entity& e) { return e.ControlState == kEngaged; }
bool Standing(const Entity& e) { return e.MovementMode == MovementMode::Still; }

void SetModel(const CivilianCode& code, Entity& e, int32_t index) { SetModelName(&e, code.models[index]); }

void PlaySound(Entity& e, int32_t index, int32_t pool) {
  Host().PlaySoundAt(&e, kSounds[index], pool, kSoundPriority, kSoundOnce);
}

// An animation from its first frame, forward, with its event and the handler
// called there.
void Play(const CivilianCode& code, Entity& e, int32_t model, int32_t eventFrame, float frameSeconds,
          EntityHandler atEvent) {
  PlayAnimation(&e, code.models[model], eventFrame, frameSeconds, atEvent);
}

// Standing model, frame 0, no event, animation stopped, AnimationOver empty.
void Stand(const CivilianCode& code, Entity& e) {
  ShowPose(&e, code.models[CivilianModel::Standing], AnimDirection::Stopped);
}

// The walking model from frame 0 without an event, as a turn plays it.
void WalkInPlace(const CivilianCode& code, Entity& e) {
  ShowPose(&e, code.models[CivilianModel::Walking], AnimDirection::Forward);
}

void ThinkIn(Entity& e, EntityHandler think, float delay) {
  e.Think = think;
  e.NextThink = Now() + delay;
}

void StartWalk(const CivilianCode& code, Entity& e) {
  gait::FirstStep(&e, code.models[CivilianModel::Standing], kStepEvent, code.handlers.stepOver);
  if (Engaged(e)) e.Think = code.handlers.combatThink;
  e.WalkOver = code.handlers.walkOver;
}

// The own squad controller as a reference, or none when it does not exist.
EntityRef SquadSignFor(const Entity& e) { return RefTo(EntityById(e.Group)); }

// Faces the target along v and attacks, or turns one step toward it. The
// next-think time stays, so a turn goes on at every tick.
void AimAndAttack(const CivilianCode& code, Entity& e, const Vec3& v, float d) {
  e.MovementMode = MovementMode::Still;
  if (GroundCosine(GroundFacing(e), v) > kFacedCosine) {
    e.AnimDirection = AnimDirection::Forward;
    e.Think = nullptr;
    SetModel(code, e, CivilianModel::Attack);
    e.EventFrame = code.profile->attackEvent;
    e.Frame = 0;
    e.AnimationOver = code.handlers.attackOver;
    if (code.profile->Shoots()) AimDistance::Set(e, d);
    return;
  }
  SetModel(code, e, CivilianModel::Standing);
  if (e.AnimDirection == AnimDirection::Stopped) {
    e.AnimDirection = AnimDirection::Forward;
    e.Frame = 0;
    e.AnimationOver = nullptr;
  }
  TurnTowards(&e, v);
}

// No living target: the squad controller first, then a target from the
// enemy squad it is engaged with, or back to the stand point once.
void SeekTarget(const CivilianCode& code, Entity& e) {
  const Entity* sign = Resolve(SquadSign::Get(e));
  if (sign == nullptr) {
    SquadSign::Set(e, SquadSignFor(e));
    return;
  }
  if (const Entity* enemy = Resolve(group_sign::TargetSign::Get(*sign))) {
    const int32_t squad = enemy->UnitClass;  // a controller's class is its squad number
    const int32_t index = Host().GroupSize(squad) > 1 ? 1 : 0;
    e.TargetId = static_cast<uint32_t>(Host().GroupMember(squad, index));
    e.TargetKind = TargetKind::ToEntity;
  } else if (Standing(e) && e.TargetId != kNoTarget) {
    e.Points[Point::Destination] = e.Points[Point::StandPoint];
    e.TargetId = kNoTarget;
    e.TargetKind = TargetKind::ToPoint;
    RunFlag::Set(e, 0);
    StartWalk(code, e);
  }
  e.NextThink = Now() + code.profile->withoutTarget;
}

// The whole part of distance / reach x 22. A shot is decided within reach,
// so 22 is the most; a distance from a damaged file that is more, or no
// number, is held to 22 or 0.
int32_t ShotSpread(const CivilianProfile& p, float distance) {
  const float spread = distance / p.reach * kShotSpreadScale;
  if (!(spread >= 0.0f)) return 0;
  return static_cast<int32_t>(spread < kShotSpreadScale ? spread : kShotSpreadScale);
}

}  // namespace

void Born(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  const CivilianProfile& p = *code.profile;
  ResetEntity(&e);
  SetProgramName(&e, p.name);
  e.Frame = 0;
  e.Hurt = code.handlers.hurt;
  e.Die = code.handlers.die;
  e.Show = code.handlers.show;
  e.Command = code.handlers.command;
  e.Save = code.handlers.save;
  RunFlag::Set(e, 0);
  if (p.Shoots()) AimDistance::Set(e, 0.0f);
  TurnProgress::Set(e, 1.0f);
  // No reference is left to chance: a record made at run time holds whatever
  // its creator left in these fields.
  SquadSign::Set(e, kNoEntity);
  e.TargetId = kNoTarget;
  SetModel(code, e, CivilianModel::Standing);
  BornOnFoot(&e, kUnitClass, p.hitPoints, kBornThinkDelay);
  e.Think = code.handlers.idleThink;
}

void Load(const CivilianCode& code, Entity* self, HostFile* file) {
  Entity& e = *self;
  LoadRecord(&e, *code.table, file);
  e.Points[Point::Destination] = EntityPosition(e);
  SquadSign::Set(e, SquadSignFor(e));
}

void Save(const CivilianCode& code, Entity* self, HostFile* file) { SaveRecord(self, *code.table, file); }

void Command(const CivilianCode& code, Entity* self, int32_t order, intptr_t, intptr_t b) {
  Entity& e = *self;
  if (e.Dead != 0) return;
  switch (order) {
    case 0:  // walk to
      TakePoint(e, Point::Destination, b);
      e.TargetKind = TargetKind::ToPoint;
      e.ArrivalDistance = gait::kWalkArrival;
      e.NextThink = Now() + kOrderDelay;
      e.Think = nullptr;
      RunFlag::Set(e, 0);
      StartWalk(code, e);
      break;
    case 1:  // stop
      e.AnimDirection = AnimDirection::Stopped;
      e.MovementMode = MovementMode::Still;
      SetModel(code, e, CivilianModel::Standing);
      e.Frame = 0;
      e.Think = code.handlers.idleThink;
      e.NextThink = static_cast<float>(Now() + kStopIdleBase + kStopIdleSpread * Random01());
      break;
    case 2:  // run to
      TakePoint(e, Point::Destination, b);
      e.TargetKind = TargetKind::ToPoint;
      e.ArrivalDistance = gait::kRunArrival;
      e.Think = nullptr;
      e.NextThink = Now() + kOrderDelay;
      RunFlag::Set(e, 1);
      e.WalkOver = code.handlers.walkOver;
      StartRun(code, self);
      break;
    case 3:  // turn to the wanted facing
      e.NextThink = Now() + kTurnOrderDelay;
      WalkInPlace(code, e);
      e.Think = code.handlers.turnThink;
      break;
    case 6:  // engage
      e.ControlState = kEngaged;
      e.Points[Point::StandPoint] = e.Points[Point::Destination];
      RunFlag::Set(e, 1);
      ThinkIn(e, code.handlers.combatThink, kOrderDelay);
      break;
    case 9:  // back to the stand point
      e.Think = nullptr;
      e.Points[Point::Destination] = e.Points[Point::StandPoint];
      e.TargetKind = TargetKind::ToPoint;
      e.NextThink = Now() + kOrderDelay;
      e.MoveFlags = 0;
      RunFlag::Set(e, 0);
      StartWalk(code, e);
      break;
    default:
      break;
  }
}

void StepOver(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  // Without RunFlag the step handler stays, so the walk starts again from
  // frame 0 whenever it reaches its event.
  const bool runs = RunFlag::Get(e) != 0;
  gait::Begin(&e, code.models[CivilianModel::Walking], gait::kWalk, kWalkEvent,
              runs ? code.handlers.strideOver : code.handlers.stepOver);
}

void StrideOver(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  gait::Begin(&e, code.models[CivilianModel::Stride], gait::kStride, kStrideEvent, code.handlers.startRun);
  if (!Engaged(e)) e.Think = nullptr;
}

// The Think is not touched: an engaged peasant's CombatThink runs on.
void StartRun(const CivilianCode& code, Entity* self) { gait::Run(self, code.models[CivilianModel::Running]); }

void WalkOver(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  if (Engaged(e)) {
    SetModel(code, e, CivilianModel::Standing);
    e.Frame = 0;
    e.MovementMode = MovementMode::Still;
    e.AnimDirection = AnimDirection::Stopped;
    return;
  }
  WalkInPlace(code, e);
  ThinkIn(e, code.handlers.turnThink, code.profile->turnAfterWalk);
  e.WalkOver = nullptr;
}

void IdleThink(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  const int32_t k = RandomRange(0, kIdleSoundCount);
  PlaySound(e, CivilianSound::FirstIdle + k, kIdlePool);
  const bool second = code.profile->secondIdle && k == 0;
  Play(code, e, second ? CivilianModel::Idle2 : CivilianModel::Idle1, second ? kIdle2Event : kIdle1Event,
       kIdleFrameTime, code.handlers.idleOver);
  e.MovementMode = MovementMode::Still;
  e.Think = nullptr;
}

void IdleOver(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  Stand(code, e);
  if (Engaged(e)) {
    ThinkIn(e, code.handlers.combatThink, code.profile->afterIdle);
  } else {
    e.Think = code.handlers.idleThink;
    e.NextThink = static_cast<float>(Now() + code.profile->idleBase + Random01());
  }
}

void TurnThink(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  e.NextThink = Now() + kTurnStepDelay;
  const Vec3 wanted = e.Points[Point::WantedFacing];
  // A wanted facing without ground length has no way to turn: the turn ends.
  if (TurnProgress::Get(e) < kFacedCosine && GroundLength(wanted) > 0.0f) {
    TurnProgress::Set(e, GroundCosine(GroundFacing(e), wanted));
    TurnTowards(&e, wanted);
    return;
  }
  Stand(code, e);
  e.Think = code.handlers.idleThink;
}

void CombatThink(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  const CivilianProfile& p = *code.profile;
  e.MoveFlags = kMoveStopAtEnemy;
  const Entity* target = LivingById(e.TargetId);
  if (target == nullptr) {
    SeekTarget(code, e);
    return;
  }
  float d = GroundDistance(e, *target);
  float nearer = 0.0f;
  if (const Entity* candidate = NearerEnemy(&e, d, kCivilianSearchRadius, kCivilianGunCoverRadius, nearer)) {
    target = candidate;
    e.TargetId = candidate->Id;
    d = nearer;
  }
  if (d > p.reach) {
    if (Standing(e)) {
      e.TargetKind = TargetKind::ToEntity;
      StartWalk(code, e);
    }
    e.NextThink = Now() + p.beyondReach;
    return;
  }
  AimAndAttack(code, e, GroundOffset(e, *target), d);
}

void AttackOver(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  const CivilianProfile& p = *code.profile;
  if (p.Shoots()) {
    Host().HurtObject(e.TargetId, e.Id, RandomRange(kShotLeastDamage, ShotSpread(p, AimDistance::Get(e))));
    PlaySound(e, CivilianSound::Shot, kHitPool);
  } else if (RandomRange(0, p.blowOdds) == 0) {
    Host().HurtObject(e.TargetId, e.Id, RandomRange(kBlowLeastDamage, kBlowDamageCount));
    PlaySound(e, RandomRange(CivilianSound::FirstBlowHit, kBlowHitCount), kHitPool);
  }
  Stand(code, e);
  ThinkIn(e, code.handlers.combatThink, p.afterAttack);
}

void Hurt(const CivilianCode&, Entity* self, uint32_t attackerId, int32_t damage) {
  Entity& e = *self;
  LoseHitPoints(e, damage);
  HitPuff(e);
  const Entity* attacker = EntityById(attackerId);
  Entity* sign = EntityById(e.Group);
  if (!Engaged(e) && attacker != nullptr && sign != nullptr && sign->Command != nullptr) {
    e.ControlState = kEngaged;
    int32_t squad = static_cast<int32_t>(attacker->Group);
    SendCommand(&e, sign, kAttackedReport, 0, reinterpret_cast<intptr_t>(&squad));
  }
  if (e.HitPoints <= kHitPointsLeft && e.Die != nullptr) e.Die(&e);
}

void Die(const CivilianCode& code, Entity* self) {
  Entity& e = *self;
  e.Dead = kDeadMark;
  if (code.profile->cries) PlaySound(e, RandomRange(CivilianSound::FirstDeathCry, kCryCount), kCryPool);
  if (e.HitPoints <= kBurstHitPoints) {
    DeathBurst(&e);  // the record is gone
    return;
  }
  Play(code, e, CivilianModel::Dying, code.profile->dyingEvent, kDyingFrameTime, code.handlers.deathOver);
  ThinkIn(e, nullptr, kDyingThinkDelay);
  e.WalkOver = nullptr;
}

void DeathOver(const CivilianCode& code, Entity* self) { LieDeadStill(self, code.handlers.removeThink, kRemovalDelay); }

void RemoveThink(const CivilianCode&, Entity* self) { RemoveBody(self); }

}  // namespace civilian

MAPLIB_OFFER_PROGRAM(Civilian<CivilianProgram::Peasant>::kDef);
MAPLIB_OFFER_PROGRAM(Civilian<CivilianProgram::Peasant2>::kDef);
MAPLIB_OFFER_PROGRAM(Civilian<CivilianProgram::Peasant3>::kDef);

}  // namespace maplib
