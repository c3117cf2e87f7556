// The cavalry horses: one state machine (Horse.cpp) that every horse program
// of every mission runs over its constant profile (HorseProfile.h). The horse
// is the squad member of a mounted soldier: it takes the squad controller's
// orders, walks, gallops, turns, fights, is hurt and dies, and drives its
// rider (Rider.h) through the rider's Command handler. Horse<P> gives program
// P its own handler addresses, its own HandlerTable (the saved form: the
// order of a row is part of the mission-file format) and its own
// HitCountdown. Every library offers all of them; a mission's table lists
// its own. The host owns the records; the machine keeps no pointer to
// another record across calls (rider and squad controller are ids).
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/HorseProfile.h"
#include "maplib/MapLibrary.h"
#include "world/Entity.h"

namespace maplib {

// One program's own handlers, as the machine stores them in slots.
struct HorseHandlers {
  EntityHandler die;
  HurtHandler hurt;
  EntityHandler show;
  EntityHandler removeThink;
  EntityHandler idleThink;
  EntityHandler combatThink;
  EntityHandler turnThink;
  CommandHandler command;
  EntityHandler idleOver;
  EntityHandler deathOver;
  EntityHandler stepOver;
  EntityHandler strideOver;
  EntityHandler startGallop;
  EntityHandler walkOver;
  FileHandler save;
};

// Everything the machine needs of one program.
struct HorseCode {
  const HorseProfile* profile;
  HorseHandlers handlers;
  const HandlerTable* table;
  int32_t* hitCountdown;  // one per program, shared by all its horses
};

namespace horse {

// The program name under which Born asks the host for a rider. No table
// holds it, so the host refuses it.
inline constexpr const char* kBornRiderName = "h_rider";

void Born(const HorseCode& code, Entity* self);
void Load(const HorseCode& code, Entity* self, HostFile* file);
void Save(const HorseCode& code, Entity* self, HostFile* file);
void Command(const HorseCode& code, Entity* self, int32_t order, intptr_t a, intptr_t b);
void Hurt(const HorseCode& code, Entity* self, uint32_t attackerId, int32_t damage);
void Die(const HorseCode& code, Entity* self);
void IdleThink(const HorseCode& code, Entity* self);
void IdleOver(const HorseCode& code, Entity* self);
void TurnThink(const HorseCode& code, Entity* self);
void CombatThink(const HorseCode& code, Entity* self);
void StepOver(const HorseCode& code, Entity* self);
void StrideOver(const HorseCode& code, Entity* self);
void StartGallop(const HorseCode& code, Entity* self);
void WalkOver(const HorseCode& code, Entity* self);
void DeathOver(const HorseCode& code, Entity* self);
void RemoveThink(const HorseCode& code, Entity* self);

// The lists of every horse program's row: the names, then the empty end text.
extern const char* const kModels[kHorseModelCount + 1];
extern const char* const kSounds[kHorseSoundCount + 1];

}  // namespace horse

template <HorseProgram P>
struct Horse {
  static constexpr const HorseProfile& kProfile = ProfileOf(P);

  // Not saved: one counter per program for the whole mission.
  inline static int32_t hitCountdown = kHitsPerPuff;

  static void Die(Entity* e) { horse::Die(kCode, e); }
  static void Hurt(Entity* e, uint32_t attacker, int32_t damage) { horse::Hurt(kCode, e, attacker, damage); }
  static void Show(Entity*) {}
  static void EmptyThink(Entity*) {}  // listed in the table, never installed
  static void RemoveThink(Entity* e) { horse::RemoveThink(kCode, e); }
  static void IdleThink(Entity* e) { horse::IdleThink(kCode, e); }
  static void CombatThink(Entity* e) { horse::CombatThink(kCode, e); }
  static void TurnThink(Entity* e) { horse::TurnThink(kCode, e); }
  static void Command(Entity* e, int32_t order, intptr_t a, intptr_t b) { horse::Command(kCode, e, order, a, b); }
  static void IdleOver(Entity* e) { horse::IdleOver(kCode, e); }
  static void DeathOver(Entity* e) { horse::DeathOver(kCode, e); }
  static void StepOver(Entity* e) { horse::StepOver(kCode, e); }
  static void StrideOver(Entity* e) { horse::StrideOver(kCode, e); }
  static void StartGallop(Entity* e) { horse::StartGallop(kCode, e); }
  static void WalkOver(Entity* e) { horse::WalkOver(kCode, e); }
  static void Born(Entity* e) { horse::Born(kCode, e); }
  static void Save(Entity* e, HostFile* f) { horse::Save(kCode, e, f); }
  static void Load(Entity* e, HostFile* f) { horse::Load(kCode, e, f); }

  // The init of the program's row: Born or Load does the rest.
  static void Init(Entity* e) {
    e->Born = Born;
    e->Load = Load;
  }

  static constexpr HandlerTable kTable = {
      .Die = {{Die}},
      .Hurt = {{Hurt}},
      .Show = {{Show}},
      .Think = {{EmptyThink, RemoveThink, IdleThink, CombatThink, TurnThink}},
      .Command = {{Command}},
      .AnimationOver = {{IdleOver, DeathOver, StepOver, StrideOver, StartGallop}},
      .WalkOver = {{WalkOver}},
      .Born = {{Born}},
      .Save = {{Save}},
      .Load = {{Load}},
  };

  static constexpr HorseCode kCode{
      &kProfile,
      {Die, Hurt, Show, RemoveThink, IdleThink, CombatThink, TurnThink, Command, IdleOver, DeathOver, StepOver,
       StrideOver, StartGallop, WalkOver, Save},
      &kTable,
      &hitCountdown,
  };

  static constexpr ProgramDef kDef{kProfile.name, Init, horse::kModels, horse::kSounds, &kTable};
};

}  // namespace maplib
