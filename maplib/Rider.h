// The cavalry riders: one state machine (Rider.cpp) that every rider program
// of every mission runs over its constant profile (RiderProfile.h). A rider
// is attached to its horse (Horse.h), which the host carries it on: it never
// moves itself, takes every order from its horse, plays the rider's
// animations, lands the blows and dies, killing its horse as it goes.
// Rider<P> gives program P its own handler addresses, its own HandlerTable
// (the saved form: the order of a row is part of the mission-file format)
// and its own HitCountdown. Every library offers all of them; a mission's
// table lists its own. The machine keeps no pointer to another record across
// calls (horse and target are ids).
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/RiderProfile.h"
#include "world/Entity.h"

namespace maplib {

// One program's own handlers, as the machine stores them in slots.
struct RiderHandlers {
  EntityHandler die;
  HurtHandler hurt;
  EntityHandler removeThink;
  CommandHandler command;
  EntityHandler idleOver;
  EntityHandler strikeOver;
  EntityHandler poseOver;
  EntityHandler deathOver;
  EntityHandler chargeOver;
  FileHandler save;
};

// Everything the machine needs of one program.
struct RiderCode {
  const RiderProfile* profile;
  RiderHandlers handlers;
  const HandlerTable* table;
  int32_t* hitCountdown;  // one per program, shared by all its riders
};

namespace rider {

void Born(const RiderCode& code, Entity* self);
void Load(const RiderCode& code, Entity* self, HostFile* file);
void Save(const RiderCode& code, Entity* self, HostFile* file);
void Command(const RiderCode& code, Entity* self, int32_t order, intptr_t a, intptr_t b);
void Hurt(const RiderCode& code, Entity* self, uint32_t attackerId, int32_t damage);
void Die(const RiderCode& code, Entity* self);
void IdleOver(const RiderCode& code, Entity* self);
void StrikeOver(const RiderCode& code, Entity* self);
void PoseOver(const RiderCode& code, Entity* self);
void ChargeOver(const RiderCode& code, Entity* self);
void DeathOver(const RiderCode& code, Entity* self);
void RemoveThink(const RiderCode& code, Entity* self);
// The second Think of some programs, which nothing installs: a further
// strike, or nothing.
void SecondThink(const RiderCode& code, Entity* self);

// The record of the rider's horse: the carrier when it is an unattached
// group member of a horse's unit class, else null. Kept as a reference.
Entity* HorseOf(Entity& rider);

}  // namespace rider

template <RiderProgram P>
struct Rider {
  static constexpr const RiderProfile& kProfile = ProfileOf(P);

  // Not saved: one counter per program for the whole mission.
  inline static int32_t hitCountdown = kHitsPerPuff;

  static void Die(Entity* e) { rider::Die(kCode, e); }
  static void Hurt(Entity* e, uint32_t attacker, int32_t damage) { rider::Hurt(kCode, e, attacker, damage); }
  static void RemoveThink(Entity* e) { rider::RemoveThink(kCode, e); }
  static void SecondThink(Entity* e) { rider::SecondThink(kCode, e); }
  static void Command(Entity* e, int32_t order, intptr_t a, intptr_t b) { rider::Command(kCode, e, order, a, b); }
  static void IdleOver(Entity* e) { rider::IdleOver(kCode, e); }
  static void StrikeOver(Entity* e) { rider::StrikeOver(kCode, e); }
  static void PoseOver(Entity* e) { rider::PoseOver(kCode, e); }
  static void DeathOver(Entity* e) { rider::DeathOver(kCode, e); }
  static void ChargeOver(Entity* e) { rider::ChargeOver(kCode, e); }
  static void Born(Entity* e) { rider::Born(kCode, e); }
  static void Save(Entity* e, HostFile* f) { rider::Save(kCode, e, f); }
  static void Load(Entity* e, HostFile* f) { rider::Load(kCode, e, f); }

  // The init of the program's row: Born or Load does the rest.
  static void Init(Entity* e) {
    e->Born = Born;
    e->Load = Load;
  }

  static constexpr bool kHasSecondThink = kProfile.secondThink != SecondThinkKind::NoSecond;

  static constexpr HandlerTable kTable = {
      .Die = {{Die}},
      .Hurt = {{Hurt}},
      .Think = {{RemoveThink, kHasSecondThink ? SecondThink : nullptr}},
      .Command = {{Command}},
      .AnimationOver = {{IdleOver, StrikeOver, PoseOver, DeathOver, kProfile.Charges() ? ChargeOver : nullptr}},
      .Born = {{Born}},
      .Save = {{Save}},
      .Load = {{Load}},
  };

  static constexpr RiderCode kCode{
      &kProfile,
      {Die, Hurt, RemoveThink, Command, IdleOver, StrikeOver, PoseOver, DeathOver, ChargeOver, Save},
      &kTable,
      &hitCountdown,
  };

  static constexpr ProgramDef kDef{kProfile.name, Init, kProfile.models, kProfile.sounds, &kTable};
};

}  // namespace maplib
