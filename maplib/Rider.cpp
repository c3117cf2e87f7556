// The one rider machine behind every rider program: the horse's orders
// (fidget, strike with or without a charge, settle, stop, flinch), the blow,
// hits, the death that takes the horse along, and removal. Each function
// works on one record with the numbers and handler addresses of its program
// (RiderCode); see Rider.h.
#include "maplib/Rider.h"

#include <algorithm>
#include <cstring>

#include "maplib/CavalryFields.h"

namespace maplib {
namespace rider {
namespace {

constexpr int32_t kDeadMark = 2;
constexpr int32_t kSideTaking = 4;
// Sound pools; then the two further arguments that every program passes.
constexpr int32_t kChargePool = 1, kStrikePool = 2, kDeathPool = 3;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;
constexpr float kBornThink = 0.01f;
constexpr float kHastenedHorse = 0.01f;  // the horse's next fight step after a blow
constexpr float kFallThinkDelay = 100.0f;
// The unit classes of the horses.
constexpr int32_t kHorseClasses[] = {1, 2, 3, 4, 9};

float Now() { return *Host().GameTime; }

// The index is drawn from count entries starting at first, so the charge range {10, 6} picks
// entries 10 to 15 of the program's sound list.
void PlaySound(const RiderProfile& p, Entity& e, const SoundRange& range, int32_t pool) {
  const int32_t index = RandomRange(range.first, range.count);
  Host().PlaySoundAt(&e, ListEntry(&e, p.sounds, index, "sound"), pool, kSoundPriority, kSoundOnce);
}

void SetModel(const RiderProfile& p, Entity& e, int32_t index) {
  SetModelName(&e, ListEntry(&e, p.models, index, "model"));
}

// An animation from its first frame, forward.
void Play(const RiderProfile& p, Entity& e, int32_t model, int32_t eventFrame, float frameSeconds,
          EntityHandler atEvent) {
  // Play overwrites the AnimationOver slot, so starting any animation cancels the event of the one
  // before it. A flinch or a fidget during a strike replaces strikeOver, and that blow never
  // lands.
  SetModel(p, e, model);
  e.Frame = 0;
  e.EventFrame = eventFrame;
  e.AnimDirection = AnimDirection::Forward;
  e.FrameSeconds = frameSeconds;
  e.AnimationOver = atEvent;
}

// The ride pose, still, with no event.
void Ride(const RiderProfile& p, Entity& e) {
  SetModel(p, e, p.roles.ride);
  e.Frame = 0;
  e.EventFrame = kNoEventFrame;
  e.AnimDirection = AnimDirection::Stopped;
  e.AnimationOver = nullptr;
}

bool IsHorse(const Entity& e) {
  // Copied to a local because std::find takes its value by reference, and no reference may be
  // bound to a field of the packed record.
  const int32_t unitClass = e.UnitClass;
  // Riders are units too and share classes with horses (3 and 9, for example). The Attached test
  // tells them apart, since a rider is attached and its horse is not.
  return e.Kind == EntityKind::Unit && e.Attached == 0 &&
         std::find(std::begin(kHorseClasses), std::end(kHorseClasses), unitClass) != std::end(kHorseClasses);
}

void Fidget(const RiderCode& code, Entity& e) {
  const RiderProfile& p = *code.profile;
  // The event frame comes from this draw even when a second draw picks the model. For sumgusar
  // idleDraw is 2 and idleModelDraw is 1, so the model is that of idle 0 while the event is frame
  // 8 or 9.
  const int32_t i = RandomRange(0, p.idleDraw);
  const int32_t model = p.idles[p.idleModelDraw != 0 ? RandomRange(0, p.idleModelDraw) : i].model;
  Play(p, e, model, p.idles[i].event, kRiderFrameSeconds, code.handlers.idleOver);
  e.MovementMode = MovementMode::Still;
}

// Here a carries the address of the target's record and b the address of a float, the charge
// factor. A b of 0 orders a plain strike, and a program without a charge never reads b.
void Strike(const RiderCode& code, Entity& e, intptr_t a, intptr_t b) {
  const RiderProfile& p = *code.profile;
  if (p.keepsTarget) Target::Set(e, RefTo(reinterpret_cast<const Entity*>(a)));
  if (p.Charges() && b != 0) {
    float factor = 0.0f;
    // The factor is copied into the record because the blow lands later, in StrikeOver, when only
    // the record is at hand.
    std::memcpy(&factor, reinterpret_cast<const void*>(b), sizeof factor);
    ChargeStrike::Set(e, 1);
    ChargeFactor::Set(e, factor);
    PlaySound(p, e, rider_lists::kChargeSounds, kChargePool);
    // A wind-up runs to frame 9, where ChargeOver starts the charge blow; the other kind starts
    // that blow at once. Both end in StrikeOver at frame 11 of the charge animation.
    if (p.charge == RiderCharge::WindUp) {
      Play(p, e, p.roles.windUp, kWindUpEvent, kWindUpFrameSeconds, code.handlers.chargeOver);
    } else {
      Play(p, e, p.roles.charge, kChargeEvent, kRiderFrameSeconds, code.handlers.strikeOver);
    }
    // A charge leaves before the lines below, so unlike a plain strike it does not set
    // MovementMode to Still.
    return;
  }
  PlaySound(p, e, p.strikeSounds, kStrikePool);
  // With strikeDraw 2 the draw is 0 or 1, an even choice between the two strikes. With 1 it can
  // only be 0, so the first strike is played, just as with 0, where nothing is drawn.
  const bool second = p.strikeDraw != 0 && RandomRange(0, p.strikeDraw) != 0;
  Play(p, e, second ? p.roles.strike2 : p.roles.strike, p.strikeEvent, p.strikeFrameSeconds,
       code.handlers.strikeOver);
  e.MovementMode = MovementMode::Still;
  // Clears the mark of an earlier charge, or StrikeOver would deal charge damage for this plain
  // blow. The old factor may stay, since it is read only while the mark is 1.
  if (p.Charges()) ChargeStrike::Set(e, 0);
}

// The lancers' horse turns about and gallops on 128 units along its new heading.
void SendBack(Entity& self, Entity& horse) {
  // The matrix is changed in a copy and written back whole. A heading of (1, 0, 0) becomes (-1, 0,
  // 0), so a horse at (500, 300, 0) gets the destination (372, 300, 0).
  Matrix4 m = horse.Transform;
  m.m[0] = -m.m[0];
  m.m[1] = -m.m[1];
  horse.Transform = m;
  const Vec3 heading(m.m[0], m.m[1], m.m[2]);
  const Vec3 at = EntityPosition(horse);
  horse.Points[maplib::horse::Point::Destination] =
      Vec3(at.x + kSendBackDistance * heading.x, at.y + kSendBackDistance * heading.y,
           at.z + kSendBackDistance * heading.z);
  SendCommand(&self, &horse, HorseOrder::GallopOn);
}

}  // namespace

// Tries the kept reference first and falls back on RelatedId, which is how the horse is found
// again after Born or Load has emptied the reference. The outcome is stored even when it is null,
// so a record that is no longer a horse is not kept. Callers must expect null.
Entity* HorseOf(Entity& e) {
  Entity* horse = Resolve(Horse::Get(e));
  if (horse == nullptr) horse = EntityById(e.RelatedId);
  if (horse != nullptr && !IsHorse(*horse)) horse = nullptr;
  Horse::Set(e, RefTo(horse));
  return horse;
}

void Born(const RiderCode& code, Entity* self) {
  Entity& e = *self;
  const RiderProfile& p = *code.profile;
  SetProgramName(&e, p.name);
  e.Frame = 0;
  ResetEntity(&e);
  e.Save = code.handlers.save;
  Galloping::Set(e, 0);
  e.Kind = EntityKind::Unit;
  SetModel(p, e, p.roles.ride);
  e.Frame = 0;
  e.HitPoints = p.hitPoints;
  e.EventFrame = kNoEventFrame;
  e.Category = kSideTaking;
  e.AnimDirection = AnimDirection::Stopped;
  e.NextThink = Now() + kBornThink;
  e.Dead = 0;
  e.ViewFront = 120.0f;
  e.ViewSide = 8.0f;
  e.ViewRear = 8.0f;
  e.Hurt = code.handlers.hurt;
  e.Die = code.handlers.die;
  e.Command = code.handlers.command;
  if (p.unitClass != kClassKept) e.UnitClass = p.unitClass;
  if (p.Charges()) {
    // Only programs with a charge write or read these two fields, so for the others they are left
    // alone.
    ChargeStrike::Set(e, 0);
    ChargeFactor::Set(e, 0.0f);
  }
  // A record from MemAlloc holds whatever the block held.
  Horse::Set(e, kNoEntity);
  Target::Set(e, kNoEntity);
}

void Load(const RiderCode& code, Entity* self, HostFile* file) {
  Entity& e = *self;
  const RiderProfile& p = *code.profile;
  LoadRecord(&e, *code.table, file);
  // Must follow LoadRecord, which fills the record. A target ordered before the save is forgotten,
  // and StrikeOver then goes by the horse's own target.
  Horse::Set(e, kNoEntity);
  Target::Set(e, kNoEntity);
  if (p.loadResetsPose) {
    SetModel(p, e, p.roles.ride);
    e.Frame = 0;
  }
}

void Save(const RiderCode& code, Entity* self, HostFile* file) { SaveRecord(self, *code.table, file); }

void Command(const RiderCode& code, Entity* self, int32_t order, intptr_t a, intptr_t b) {
  Entity& e = *self;
  const RiderProfile& p = *code.profile;
  switch (order) {
    case RiderOrder::Fidget:
      Fidget(code, e);
      break;
    case RiderOrder::Strike:
      Strike(code, e, a, b);
      break;
    case RiderOrder::Settle:
    case RiderOrder::SettleAfterStride:
      // Ends in PoseOver, which halts the animation on the frame it has reached, whereas a fidget
      // or flinch ends in IdleOver and returns to frame 0 of the ride pose.
      Play(p, e, p.roles.ride, p.settleEvent, kRiderFrameSeconds, code.handlers.poseOver);
      e.MovementMode = MovementMode::Still;
      break;
    case RiderOrder::Stop:
      // The animation stops where it is: an interrupted blow never lands.
      SetModel(p, e, p.roles.ride);
      e.Frame = 0;
      e.MovementMode = MovementMode::Still;
      e.AnimDirection = AnimDirection::Stopped;
      break;
    case RiderOrder::Flinch:
      Play(p, e, p.roles.flinch, p.flinchEvent, kRiderFrameSeconds, code.handlers.idleOver);
      e.MovementMode = MovementMode::Still;
      break;
    default:
      break;
  }
}

// The second half of a wound-up charge. ChargeStrike and ChargeFactor still hold what Strike
// stored, and the sound was already played at the order.
void ChargeOver(const RiderCode& code, Entity* self) {
  const RiderProfile& p = *code.profile;
  Play(p, *self, p.roles.charge, kChargeEvent, kRiderFrameSeconds, code.handlers.strikeOver);
}

void SecondThink(const RiderCode& code, Entity* self) {
  const RiderProfile& p = *code.profile;
  if (p.secondThink != SecondThinkKind::ExtraStrike) return;
  Play(p, *self, p.roles.extraStrike, kExtraStrikeEvent, kRiderFrameSeconds, code.handlers.strikeOver);
}

void IdleOver(const RiderCode& code, Entity* self) { Ride(*code.profile, *self); }

void PoseOver(const RiderCode&, Entity* self) {
  self->AnimDirection = AnimDirection::Stopped;
  self->AnimationOver = nullptr;
}

void StrikeOver(const RiderCode& code, Entity* self) {
  Entity& e = *self;
  const RiderProfile& p = *code.profile;
  const bool sendsBack = p.afterStrike == AfterStrike::SendHorseBack;
  Entity* horse = HorseOf(e);
  // Without a living horse no blow lands and the rider only returns to the ride pose. A lancer's
  // horse must also be able to take the order to gallop on.
  if (horse != nullptr && horse->Dead == 0 && (!sendsBack || horse->Command != nullptr)) {
    // The blow goes to the horse's target of the moment; Target only tells
    // whether a target was ordered.
    const uint32_t t = horse->TargetId;
    Entity* target = Resolve(Target::Get(e));
    if (target == nullptr) target = EntityById(t);
    // Programs without a charge that do not send the horse back hasten it even if no target was
    // found. Programs with a charge hasten it only after a plain blow at a target, never after a
    // charge.
    bool hasten = !p.Charges() && !sendsBack;
    if (target != nullptr) {
      if (p.Charges() && ChargeStrike::Get(e) == 1) {
        // The cast drops the fraction: a factor of 1.33 with chargeDamage 20 gives 26.6, which
        // hurts for 26.
        Host().HurtObject(t, e.Id, static_cast<int32_t>(ChargeFactor::Get(e) * static_cast<float>(p.chargeDamage)));
      } else {
        // The second argument is a count, not an upper bound: for damage 6 to 29 it is 24.
        Host().HurtObject(t, e.Id, RandomRange(p.damageLeast, p.DamageCount()));
        hasten = hasten || p.Charges();
      }
    }
    horse = HorseOf(e);  // the blow may have ended more than its target
    if (horse != nullptr && hasten) horse->NextThink = Now() + kHastenedHorse;
    if (horse != nullptr && sendsBack) SendBack(e, *horse);
  }
  Ride(p, e);
}

void Hurt(const RiderCode& code, Entity* self, uint32_t, int32_t damage) {
  Entity& e = *self;
  LoseHitPoints(e, damage);  // no armour: every hit counts whole
  // Counted before Die is called, because Die may burst the rider and the record is then gone.
  // Nothing may touch e after that call.
  CountHit(*code.hitCountdown, e);
  if (e.HitPoints <= 0 && e.Die != nullptr) e.Die(&e);
}

void Die(const RiderCode& code, Entity* self) {
  Entity& e = *self;
  const RiderProfile& p = *code.profile;
  e.Dead = kDeadMark;
  e.Hurt = nullptr;
  PlaySound(p, e, p.deathSounds, kDeathPool);
  if (Entity* horse = HorseOf(e)) {
    // The horse's link to this rider is cut before the order to die, so its handler finds rider id
    // 0 when it runs.
    maplib::horse::RiderId::Set(*horse, 0);
    SendCommand(&e, horse, HorseOrder::Die);
  }
  // The limit itself counts: with burstAt -20, a rider at -20 bursts and one at -19 falls.
  if (e.HitPoints <= p.burstAt) {
    DeathBurst(&e);  // the record is gone
    return;
  }
  bool first;
  if (p.fall == RiderFall::ByHorse) {
    // Without a horse the rider falls as from a standing one.
    const Entity* horse = HorseOf(e);
    first = horse == nullptr || horse->MovementMode == MovementMode::Still;
  } else {
    first = Galloping::Get(e) != 0;
  }
  Play(p, e, first ? p.roles.fall1 : p.roles.fall2, first ? p.fall1Event : p.fall2Event, p.fallFrameSeconds,
       code.handlers.deathOver);
  // From here the fall is carried by AnimationOver alone: DeathOver runs at the event frame and
  // arranges the removal.
  e.Think = nullptr;
  e.NextThink = Now() + kFallThinkDelay;
  e.WalkOver = nullptr;
}

void DeathOver(const RiderCode& code, Entity* self) {
  // The delay handed over is the profile's, 0.3 to 0.5 in the table, and it counts from the fall's
  // event frame rather than from the death.
  LieDead(self, code.handlers.removeThink, code.profile->removalDelay);
  self->CollisionFlags = 0;
  self->Attached = 0;  // the body stays where it fell
}

void RemoveThink(const RiderCode&, Entity* self) { RemoveBody(self); }

}  // namespace rider

// One line for each value of RiderProgram, in the same order. Naming kDef brings in that program's
// own handlers, table and hit counter, so a new program needs a line here besides its enum value
// and profile row.
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::F7gusar>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Carabiner>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Dorvacyr>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Sumgusar>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ahgusar>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Astracyr>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Royalcyr>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Saxcyr>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Dragun>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Kazak2>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ulanf>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ulanp>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::F6gusar>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Freger>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Gusara>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::GrodGusar>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Auscyr>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Draguna>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Kazak>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ulan2>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ulan3>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ulanr>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ulanaus>::kDef);
MAPLIB_OFFER_PROGRAM(Rider<RiderProgram::Ulanlit>::kDef);

}  // namespace maplib
