// The one horse machine behind every horse program: orders, the gaits of a
// walk, turning, idling, the fight in its long and short forms, hits, death
// with the rider, and removal. Each function works on one record with the
// numbers and handler addresses of its program (HorseCode); see Horse.h.
#include "maplib/Horse.h"

#include <algorithm>
#include <cstring>

#include "maplib/CavalryFields.h"
#include "maplib/Math3D.h"
#include "maplib/squads/GroupSignFields.h"

namespace maplib {
namespace horse {

const char* const kModels[kHorseModelCount + 1] = {
    "Horse\\R1_l1.mdl",   "Horse\\R1_l2.mdl",   "Horse\\R1_l3.mdl",   "Horse\\R1_Db.mdl",
    "Horse\\r1_stor.mdl", "Horse\\R1_r.mdl",    "Horse\\R1_RtoH.mdl", "Horse\\R1_h.mdl",
    "Horse\\R1_s_d.mdl",  "Horse\\R1_r_d.mdl",  "Horse\\R1_h_d.mdl",  //
    "Horse\\H2_l1.mdl",   "Horse\\H2_l2.mdl",   "Horse\\H2_l3.mdl",   "Horse\\H2_Db.mdl",
    "Horse\\H2_stor.mdl", "Horse\\H2_r.mdl",    "Horse\\H2_RtoH.mdl", "Horse\\H2_h.MDL",
    "Horse\\H2_s_d.mdl",  "Horse\\H2_r_d.mdl",  "Horse\\H2_h_d.mdl",  //
    "Horse\\R3_l1.mdl",   "Horse\\R3_l2.mdl",   "Horse\\R3_l3.mdl",   "Horse\\R3_Db.mdl",
    "Horse\\R3_stor.mdl", "Horse\\R3_r.mdl",    "Horse\\R3_RtoH.mdl", "Horse\\R3_h.MDL",
    "Horse\\R3_s_d.mdl",  "Horse\\R3_r_d.mdl",  "Horse\\R3_h_d.mdl",  "",
};

const char* const kSounds[kHorseSoundCount + 1] = {
    "Sound\\hstay01.wav", "Sound\\hstay02.wav", "Sound\\hstay03.wav", "Sound\\hstay04.wav", "Sound\\hstay05.wav",
    "Sound\\hstay06.wav", "Sound\\hstay07.wav", "Sound\\hstay08.wav", "Sound\\hs01.wav",    "Sound\\hs02.wav",
    "Sound\\hs03.wav",    "Sound\\hs04.wav",    "Sound\\hs05.wav",    "Sound\\hs06.wav",    "",
};

namespace {

using horse::Point;

// Engagement mode (byte 82).
constexpr int32_t kFighting = 2;
constexpr int32_t kFree = 8;
constexpr int32_t kDeadMark = 2;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;  // target id -1
constexpr int32_t kGunClass = 30;
constexpr int32_t kSideTaking = 4;
constexpr int32_t kAttackedReport = 10;  // to the squad controller: hit outside a fight
constexpr int32_t kOtherSide = 8;        // FindObject: enemies only
// Sound pools; then the two further arguments that every program passes.
constexpr int32_t kSnortPool = 5, kPainPool = 3;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;

// The gaits: speed in units per game second, seconds per frame, event frame.
constexpr float kFirstStrideSpeed = 475.0f, kWalkSpeed = 800.0f;
constexpr float kTransitionSpeed = 1000.0f, kGallopSpeed = 1300.0f;
constexpr float kFirstStrideFrameTime = 0.0125f, kWalkFrameTime = 0.009f;
constexpr float kTransitionFrameTime = 0.0001f, kGallopFrameTime = 0.01f;
constexpr int32_t kFirstStrideEvent = 6, kWalkEvent = 8, kTransitionEvent = 8;
// Arrival radii: a walk, a gallop ordered, the transition, a chase.
constexpr float kWalkArrival = 7.0f, kGallopArrival = 9.0f, kTransitionArrival = 20.0f, kChaseArrival = 5.0f;

constexpr float kIdleFrameTime = 0.015f;
constexpr int32_t kIdleEvents[] = {8, 8, 9};  // by idle model 1 to 3
constexpr int32_t kRearEvent = 7;
constexpr int32_t kRearDamage = 18;  // a hit of this or more before armour rears the horse
constexpr float kStandingFallFrameTime = 0.01f;
constexpr int32_t kStandingFallEvent = 11, kWalkingFallEvent = 9, kGallopingFallEvent = 12;
constexpr int32_t kBurstHitPoints = -600;  // this or less: blown apart
constexpr float kFallThinkDelay = 100.0f;

// The fight.
constexpr float kStrikeDistance = 45.0f;
constexpr float kFacedCosine = 0.9848f;  // facing within about 10 degrees
constexpr float kRetargetRadius = 80.0f;
constexpr float kGunCoverRadius = 30.0f;
constexpr float kChargePause = 0.6f, kLongStrikePause = 0.25f;

// Delays of the orders.
constexpr float kBornThink = 0.01f, kOrderThink = 0.001f, kTurnOrderThink = 0.01f, kFidgetPause = 0.5f;

float Now() { return *Host().GameTime; }

bool Fighting(const Entity& e) { return e.ControlState == kFighting; }
bool Standing(const Entity& e) { return e.MovementMode == MovementMode::Still; }

void SetModel(Entity& e, int32_t k) {
  SetModelName(&e, ListEntry(&e, kModels, CoatBase::Get(e) + k, "model"));
}

void PlaySound(Entity& e, int32_t index, int32_t pool) {
  Host().PlaySoundAt(&e, kSounds[index], pool, kSoundPriority, kSoundOnce);
}

// An animation from its first frame, forward.
void Play(Entity& e, int32_t model, int32_t eventFrame, float frameSeconds, EntityHandler atEvent) {
  SetModel(e, model);
  e.Frame = 0;
  e.AnimDirection = AnimDirection::Forward;
  e.EventFrame = eventFrame;
  e.FrameSeconds = frameSeconds;
  e.AnimationOver = atEvent;
}

// Stand model, frame 0, no event, animation stopped, AnimationOver empty.
void Stand(Entity& e) {
  SetModel(e, HorseModel::Stand);
  e.Frame = 0;
  e.EventFrame = kNoEventFrame;
  e.AnimDirection = AnimDirection::Stopped;
  e.AnimationOver = nullptr;
}

Vec3 PointOf(const Entity& e, size_t which) { return e.Points[which]; }
void SetPoint(Entity& e, size_t which, const Vec3& v) { e.Points[which] = v; }

// The rider, looked for only while RiderId names one (0: it has died), and
// taken only when it is a group member carried by this horse: a damaged
// file's id of another entity gets no orders from the horse.
Entity* RiderOf(Entity& e) {
  const int32_t id = RiderId::Get(e);
  if (id == 0) return nullptr;
  Entity* rider = Resolve(Rider::Get(e));
  if (rider == nullptr || rider->Id != static_cast<uint32_t>(id)) rider = EntityById(static_cast<uint32_t>(id));
  if (rider != nullptr && (rider->Kind != EntityKind::Unit || rider->RelatedId != e.Id)) rider = nullptr;
  Rider::Set(e, RefTo(rider));
  return rider;
}

void TellRider(Entity& e, int32_t order) { SendCommand(&e, RiderOf(e), order); }

void SetRiderGalloping(Entity& e, int32_t galloping) {
  if (Entity* rider = RiderOf(e)) rider::Galloping::Set(*rider, galloping);
}

// The own squad controller, found again when the reference is empty or gone.
Entity* SquadSignOf(Entity& e) {
  Entity* sign = Resolve(SquadSign::Get(e));
  if (sign == nullptr) {
    sign = EntityById(e.Group);
    SquadSign::Set(e, RefTo(sign));
  }
  return sign;
}

void StartWalk(const HorseCode& code, Entity& e) {
  TurnProgress::Set(e, 0.0f);
  e.WalkOver = code.handlers.walkOver;
  e.MovementMode = MovementMode::Walk;
  Play(e, HorseModel::Walk, kFirstStrideEvent, kFirstStrideFrameTime, code.handlers.stepOver);
  e.Speed = kFirstStrideSpeed;
  if (Fighting(e)) e.Think = code.handlers.combatThink;
}

// A walk to the destination point.
void WalkTo(const HorseCode& code, Entity& e, float arrival, int32_t gallop) {
  e.TargetKind = TargetKind::ToPoint;
  e.ArrivalDistance = arrival;
  GallopFlag::Set(e, gallop);
  StartWalk(code, e);
}

// A chase of the target entity from a standstill.
void Chase(Entity& e) {
  e.TargetKind = TargetKind::ToEntity;
  e.ArrivalDistance = kChaseArrival;
}

// The first living enemy within 80 replaces the target when it is nearer;
// around a gun the next enemy within 30 is weighed instead (the short form
// never takes a second gun for it). The target id and d follow the choice.
Entity* Retarget(const HorseProfile& p, Entity& e, Entity* target, float& d) {
  Entity* near = Host().FindObject(&e, EntityKind::Unit, kOtherSide, kRetargetRadius, 0);
  if (near == nullptr || near->Dead != 0 || near->Id == e.TargetId) return target;
  Entity* candidate = near;
  if (near->UnitClass == kGunClass) {
    candidate = Host().FindObject(&e, EntityKind::Unit, kOtherSide, kGunCoverRadius, near->Id);
    if (candidate == nullptr || candidate->Dead != 0) return target;
    if (!p.Long() && candidate->UnitClass == kGunClass) return target;
  }
  const float dc = GroundDistance(e, *candidate);
  if (!(dc < d)) return target;
  e.TargetId = candidate->Id;
  d = dc;
  return candidate;
}

// Facing the chosen target: the rider strikes (a charge from beyond N in the
// long form). Otherwise one turning step toward it.
void StrikeOrTurn(const HorseCode& code, Entity& e, Entity* ordered, const Vec3& toTarget, float d) {
  const HorseProfile& p = *code.profile;
  if (GroundCosine(GroundFacing(e), toTarget) > kFacedCosine) {
    e.MovementMode = MovementMode::Still;
    e.AnimDirection = AnimDirection::Stopped;
    SetModel(e, HorseModel::Stand);
    e.Frame = 0;
    Entity* rider = RiderOf(e);
    const intptr_t target = reinterpret_cast<intptr_t>(ordered);
    if (p.Long() && d > p.near) {
      float factor = d / p.far;
      ChargeFactor::Set(e, factor);
      if (SendCommand(&e, rider, RiderOrder::Strike, target, reinterpret_cast<intptr_t>(&factor))) {
        e.NextThink = Now() + kChargePause;
      }
    } else if (SendCommand(&e, rider, RiderOrder::Strike, target, 0)) {
      e.NextThink = Now() + (p.Long() ? kLongStrikePause : p.strikePause);
    }
    return;
  }
  SetModel(e, HorseModel::Stand);
  e.MovementMode = MovementMode::Still;
  if (e.AnimDirection == AnimDirection::Stopped) {
    e.AnimDirection = AnimDirection::Forward;
    e.Frame = 0;
    e.AnimationOver = nullptr;
  }
  TurnTowards(&e, toTarget);
  e.NextThink = Now();
}

// No living target: a member of the enemy squad that the controller fights,
// or back to the place held when the fight began.
void SeekTarget(const HorseCode& code, Entity& e) {
  e.NextThink = Now();
  Entity* sign = SquadSignOf(e);
  if (sign == nullptr) return;
  if (Entity* enemy = Resolve(group_sign::TargetSign::Get(*sign))) {
    const int32_t squad = enemy->UnitClass;  // a controller's class is its squad number
    const int32_t index = Host().GroupSize(squad) > 1 ? 1 : 0;
    e.TargetId = static_cast<uint32_t>(Host().GroupMember(squad, index));
    e.TargetKind = TargetKind::ToEntity;
    return;
  }
  if (Standing(e) && e.TargetId != kNoTarget) {
    SetPoint(e, Point::Destination, PointOf(e, Point::SavedDestination));
    e.TargetId = kNoTarget;
    WalkTo(code, e, kWalkArrival, 0);
  }
}

}  // namespace

void Born(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  const HorseProfile& p = *code.profile;
  // The program's own row name, so that the loss is counted and a saved
  // horse loads again.
  SetProgramName(&e, p.name);
  e.Frame = 0;
  ResetEntity(&e);
  e.Hurt = code.handlers.hurt;
  e.Die = code.handlers.die;
  e.Show = code.handlers.show;
  e.Command = code.handlers.command;
  e.Save = code.handlers.save;
  GallopFlag::Set(e, 0);
  RiderId::Set(e, 0);
  ChargeFactor::Set(e, 0.0f);
  TurnProgress::Set(e, 1.0f);
  Armour::Set(e, p.armour);
  Rider::Set(e, kNoEntity);
  SquadSign::Set(e, kNoEntity);
  const float x = EntityPosition(e).x;
  SetPoint(e, Point::DestinationFacing, Vec3(x, x, x));
  CoatBase::Set(e, static_cast<int8_t>(RandomRange(0, kHorseCoats) * kHorseCoatModels));
  e.Kind = EntityKind::Unit;
  SetModel(e, HorseModel::Stand);
  e.Frame = 0;
  e.HitPoints = p.hitPoints;
  e.EventFrame = kNoEventFrame;
  e.Category = kSideTaking;
  e.AnimDirection = AnimDirection::Stopped;
  e.ControlState = kFree;
  e.NextThink = Now() + kBornThink;
  e.Dead = 0;
  e.Morale = 1.0f;
  e.ViewFront = 310.0f;
  e.ViewSide = 50.0f;
  e.ViewRear = 50.0f;
  e.Think = code.handlers.idleThink;
  e.TargetId = kNoTarget;
  e.UnitClass = p.unitClass;

  // A rider record asked of the host. No program table holds the name, so
  // the host refuses it and leaves the block with us: the one block a library
  // gives back, since the host never owned it. The horse then has no rider.
  Entity* record = NewRecord();
  if (record == nullptr) return;
  record->Transform = static_cast<Matrix4>(e.Transform);
  if (CreateRecord(kBornRiderName, record) == nullptr) return;
  record->Attached = 1;
  record->RelatedId = e.Id;
  record->Group = e.Group;
  RiderId::Set(e, static_cast<int32_t>(record->Id));
}

void Load(const HorseCode& code, Entity* self, HostFile* file) {
  Entity& e = *self;
  LoadRecord(&e, *code.table, file);
  SetPoint(e, Point::Destination, EntityPosition(e));
  const int32_t rider = RiderId::Get(e);
  Rider::Set(e, rider != 0 ? RefTo(EntityById(static_cast<uint32_t>(rider))) : kNoEntity);
  SquadSign::Set(e, RefTo(EntityById(e.Group)));
}

void Save(const HorseCode& code, Entity* self, HostFile* file) { SaveRecord(self, *code.table, file); }

void Command(const HorseCode& code, Entity* self, int32_t order, intptr_t, intptr_t b) {
  Entity& e = *self;
  if (e.Dead != 0) return;
  switch (order) {
    case HorseOrder::Walk:
      TakePoint(e, Point::Destination, b);
      e.NextThink = Now() + kOrderThink;
      e.Think = nullptr;
      WalkTo(code, e, kWalkArrival, 0);
      break;
    case HorseOrder::Stop:
      e.AnimDirection = AnimDirection::Stopped;
      e.MovementMode = MovementMode::Still;
      SetModel(e, HorseModel::Stand);
      e.Frame = 0;
      TellRider(e, RiderOrder::Stop);
      e.Think = code.handlers.idleThink;
      e.NextThink = static_cast<float>(Now() + 0.03 + 0.04 * Random01());
      break;
    case HorseOrder::Gallop:
      TakePoint(e, Point::Destination, b);
      e.Think = nullptr;
      e.NextThink = Now() + kOrderThink;
      WalkTo(code, e, kGallopArrival, 1);
      break;
    case HorseOrder::Turn:
      e.NextThink = Now() + kTurnOrderThink;
      SetModel(e, HorseModel::Walk);
      e.Frame = 0;
      e.EventFrame = kNoEventFrame;
      e.AnimDirection = AnimDirection::Forward;
      e.AnimationOver = nullptr;
      e.Think = code.handlers.turnThink;
      break;
    case HorseOrder::Fight:
      e.ControlState = kFighting;
      SetPoint(e, Point::SavedDestination, PointOf(e, Point::Destination));
      e.Think = code.handlers.combatThink;
      e.NextThink = Now();
      break;
    case HorseOrder::GallopOn:
      WalkTo(code, e, kWalkArrival, 1);
      break;
    case HorseOrder::GoBack:
      e.Think = nullptr;
      SetPoint(e, Point::Destination, PointOf(e, Point::SavedDestination));
      e.NextThink = Now() + kOrderThink;
      e.MoveFlags = 0;
      WalkTo(code, e, kWalkArrival, 0);
      break;
    case HorseOrder::Die:
      if (e.Die != nullptr) {
        e.Dead = kDeadMark;
        e.Die(&e);
      }
      break;
    default:
      break;
  }
}

void StepOver(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  const bool gallops = GallopFlag::Get(e) != 0;
  Play(e, HorseModel::Walk, kWalkEvent, kWalkFrameTime, gallops ? code.handlers.strideOver : nullptr);
  e.Speed = kWalkSpeed;
  e.MovementMode = MovementMode::Walk;
  SetRiderGalloping(e, 0);
  TellRider(e, RiderOrder::SettleAfterStride);
}

void StrideOver(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  e.MovementMode = MovementMode::Walk;
  e.ArrivalDistance = kTransitionArrival;
  Play(e, HorseModel::WalkToGallop, kTransitionEvent, kTransitionFrameTime, code.handlers.startGallop);
  e.Speed = kTransitionSpeed;
  if (!Fighting(e)) e.Think = nullptr;
}

void StartGallop(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  e.MovementMode = MovementMode::Walk;
  e.AnimDirection = AnimDirection::Forward;
  SetModel(e, HorseModel::Gallop);  // the frame runs on
  e.Speed = kGallopSpeed;
  e.FrameSeconds = kGallopFrameTime;
  e.EventFrame = kNoEventFrame;
  e.AnimationOver = nullptr;
  SetRiderGalloping(e, 1);
  if (Fighting(e)) e.Think = code.handlers.combatThink;
}

void WalkOver(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  TellRider(e, RiderOrder::Stop);
  if (Fighting(e)) {
    SetModel(e, HorseModel::Stand);
    e.Frame = 0;
    e.MovementMode = MovementMode::Still;
    e.AnimDirection = AnimDirection::Stopped;
    return;
  }
  Play(e, HorseModel::Walk, kNoEventFrame, e.FrameSeconds, nullptr);
  e.Think = code.handlers.turnThink;
  e.NextThink = Now();
  e.WalkOver = nullptr;
}

void TurnThink(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  e.NextThink = Now();
  const Vec3 wanted = PointOf(e, Point::DestinationFacing);
  // The test takes the cosine of the previous step: the horse stands one
  // tick after its heading has come within the limit. A facing without
  // ground length counts as reached.
  if (TurnProgress::Get(e) < kFacedCosine) {
    TurnProgress::Set(e, GroundCosine(GroundFacing(e), wanted));
    if (GroundLength(wanted) > 0.0f) TurnTowards(&e, wanted);
    return;
  }
  Stand(e);
  e.Think = code.handlers.idleThink;
}

void IdleThink(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  const int32_t i = RandomRange(0, 5);
  if (i == 0) {
    e.NextThink = Now() + kFidgetPause;
    TellRider(e, RiderOrder::Fidget);
    return;
  }
  const int32_t k = i % 3;  // idle 2, the snort, two times in five
  if (k == HorseModel::Idle2) PlaySound(e, RandomRange(HorseSound::FirstSnort, HorseSound::Snorts), kSnortPool);
  Play(e, HorseModel::Idle1 + k, kIdleEvents[k], kIdleFrameTime, code.handlers.idleOver);
  e.MovementMode = MovementMode::Still;
  e.Think = nullptr;
}

void IdleOver(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  Stand(e);
  if (Fighting(e)) {
    e.Think = code.handlers.combatThink;
    e.NextThink = Now();
  } else {
    e.Think = code.handlers.idleThink;
    e.NextThink = static_cast<float>(Now() + Random01());
  }
}

void CombatThink(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  const HorseProfile& p = *code.profile;
  GallopFlag::Set(e, 1);
  e.MoveFlags = kMoveStopAtEnemy;

  Entity* ordered = LivingById(e.TargetId);
  if (ordered == nullptr) {
    SeekTarget(code, e);
    return;
  }
  float d = GroundDistance(e, *ordered);
  Entity* target = Retarget(p, e, ordered, d);

  const bool gallopAt = p.Long() ? d > p.far : d > kStrikeDistance;
  const bool closeIn = p.Long() && kStrikeDistance < d && d < p.near;
  if (gallopAt || closeIn) {
    if (Standing(e)) {
      Chase(e);
      if (p.Long() && gallopAt) {
        GallopFlag::Set(e, 1);
        StartGallop(code, &e);
      } else {
        StartWalk(code, e);
      }
    }
    e.NextThink = Now();
    return;
  }
  // The order names the target first found; the blow goes to the target id.
  StrikeOrTurn(code, e, ordered, GroundOffset(e, *target), d);
}

void Hurt(const HorseCode& code, Entity* self, uint32_t attackerId, int32_t damage) {
  Entity& e = *self;
  if (damage == 0) return;
  LoseHitPoints(e, ArmouredLoss(damage, Armour::Get(e)));
  CountHit(*code.hitCountdown, e);
  PlaySound(e, RandomRange(HorseSound::FirstPain, HorseSound::Pains), kPainPool);

  Entity* attacker = EntityById(attackerId);
  if (Fighting(e)) {
    e.NextThink = Now();
    e.TargetId = Assailant(attackerId);  // a shot is not an enemy to turn on: its owner is
  } else if (attacker != nullptr) {
    Entity* sign = EntityById(e.Group);
    if (sign != nullptr && sign->Command != nullptr) {
      e.ControlState = kFighting;
      int32_t squad = static_cast<int32_t>(attacker->Group);
      SendCommand(&e, sign, kAttackedReport, 0, reinterpret_cast<intptr_t>(&squad));
    }
  }
  if (e.HitPoints <= 0) {
    Die(code, &e);
    return;
  }
  if (damage >= kRearDamage) {
    TellRider(e, RiderOrder::Flinch);
    Play(e, HorseModel::Rear, kRearEvent, kIdleFrameTime, code.handlers.idleOver);
    e.MovementMode = MovementMode::Still;
    e.Think = nullptr;
  }
}

void Die(const HorseCode& code, Entity* self) {
  Entity& e = *self;
  e.Dead = kDeadMark;
  e.Hurt = nullptr;
  Entity* rider = RiderOf(e);
  if (rider != nullptr && rider->Dead == 0) Send(&e, rider, Message{HandlerSlot::Die});
  if (e.HitPoints <= kBurstHitPoints) {
    DeathBurst(&e);  // the record is gone
    return;
  }
  e.AnimDirection = AnimDirection::Forward;
  e.Frame = 0;
  if (Standing(e)) {
    SetModel(e, HorseModel::FallStanding);
    e.EventFrame = kStandingFallEvent;
    e.FrameSeconds = kStandingFallFrameTime;
  } else {
    // A moving horse goes on moving while it falls, at its gait's frame time.
    const bool galloping = GallopFlag::Get(e) != 0;
    SetModel(e, galloping ? HorseModel::FallGalloping : HorseModel::FallWalking);
    e.EventFrame = galloping ? kGallopingFallEvent : kWalkingFallEvent;
  }
  e.AnimationOver = code.handlers.deathOver;
  e.Think = nullptr;
  e.NextThink = Now() + kFallThinkDelay;
  e.WalkOver = nullptr;
}

// The body is removed as soon as its fall reaches its event frame.
void DeathOver(const HorseCode& code, Entity* self) { LieDead(self, code.handlers.removeThink, 0.0f); }

void RemoveThink(const HorseCode&, Entity* self) { RemoveBody(self); }

}  // namespace horse

MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Gusar6>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Gusar7>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Carabiner>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Eger>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ahgusar>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Sumgusar>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Grodgusar>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Gusara>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Kazak>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Kazak2>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ulanf>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ulanp>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ulan2>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ulan3>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ulanr>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ulanaus>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Ulanlit>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Dragun>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Draguna>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Dorvacyr>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Astracyr>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Saxcyr>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Royalcyr>::kDef);
MAPLIB_OFFER_PROGRAM(Horse<HorseProgram::Auscyr>::kDef);

}  // namespace maplib
