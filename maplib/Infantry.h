// The foot soldiers: one state machine (Infantry.cpp) that every foot program
// of every mission runs over its constant profile (InfantryProfile.h).
// Infantry<P> gives program P its own handler addresses, its own HandlerTable
// (the saved form of its state: the order of a row is part of the mission-file
// format), its own model list and its own HitCountdown; each handler forwards
// to the shared machine with the program's InfantryCode. Every library offers
// all of them; a mission's table says which ones it lists, with which loss
// category and points. The host owns the records; the machine keeps no
// pointer to another record across calls (targets and the squad are ids).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/InfantryProfile.h"
#include "maplib/MapLibrary.h"
#include "world/Entity.h"

namespace maplib {

// One program's own handlers, as the machine stores them in slots.
struct InfantryHandlers {
  EntityHandler die;
  HurtHandler hurt;
  EntityHandler show;
  EntityHandler idleThink;
  EntityHandler combatThink;
  EntityHandler turnThink;
  EntityHandler removeThink;
  CommandHandler command;
  EntityHandler idleOver;
  EntityHandler deathOver;
  EntityHandler attackOver;
  EntityHandler stepOver;
  EntityHandler strideOver;
  EntityHandler startRun;
  EntityHandler walkOver;
  FileHandler save;
};

// Everything the machine needs of one program.
struct InfantryCode {
  const InfantryProfile* profile;
  InfantryHandlers handlers;
  const HandlerTable* table;
  const char* const* models;  // kInfantryModelCount names
  int32_t* hitCountdown;      // one per program, shared by all its soldiers
};

namespace infantry {

void Born(const InfantryCode& code, Entity* self);
void Load(const InfantryCode& code, Entity* self, HostFile* file);
void Save(const InfantryCode& code, Entity* self, HostFile* file);
void Command(const InfantryCode& code, Entity* self, int32_t order, intptr_t a, intptr_t b);
void Hurt(const InfantryCode& code, Entity* self, uint32_t attackerId, int32_t damage);
void Die(const InfantryCode& code, Entity* self);
void IdleThink(const InfantryCode& code, Entity* self);
void IdleOver(const InfantryCode& code, Entity* self);
void TurnThink(const InfantryCode& code, Entity* self);
void CombatThink(const InfantryCode& code, Entity* self);
void AttackOver(const InfantryCode& code, Entity* self);
void StepOver(const InfantryCode& code, Entity* self);
void StrideOver(const InfantryCode& code, Entity* self);
void StartRun(const InfantryCode& code, Entity* self);
void WalkOver(const InfantryCode& code, Entity* self);
void DeathOver(const InfantryCode& code, Entity* self);
void RemoveThink(const InfantryCode& code, Entity* self);

// The sound list of every foot program: kInfantrySoundCount names, then the
// empty end text.
extern const char* const kSounds[kInfantrySoundCount + 1];

// Model names: the program's prefix before the common endings, built at
// compile time into static storage of the program.
using ModelName = std::array<char, kInfantryModelNameSize>;
using ModelNames = std::array<ModelName, kInfantryModelCount>;
constexpr ModelNames BuildModelNames(const InfantryProfile& profile) {
  ModelNames names{};
  for (size_t i = 0; i < kInfantryModelCount; ++i) {
    // Two lists have the second attack model at 11 as well, and no first.
    size_t ending = (profile.secondAttackModelTwice && i == InfantryModel::FirstAttack) ? i + 1 : i;
    size_t n = 0;
    for (char c : profile.modelPrefix) names[i][n++] = c;
    for (char c : kInfantryModelEndings[ending]) names[i][n++] = c;
    names[i][n] = '\0';
  }
  return names;
}
constexpr bool ModelNamesFit(const InfantryProfile& profile) {
  size_t longest = 0;
  for (auto ending : kInfantryModelEndings) longest = std::max(longest, ending.size());
  return profile.modelPrefix.size() + longest < kInfantryModelNameSize;
}
// The list as a table row holds it: the names, then the empty end text.
using ModelList = std::array<const char*, kInfantryModelCount + 1>;
constexpr ModelList ListOf(const ModelNames& names) {
  ModelList list{};
  for (size_t i = 0; i < kInfantryModelCount; ++i) list[i] = names[i].data();
  list[kInfantryModelCount] = "";
  return list;
}

}  // namespace infantry

template <InfantryProgram P>
struct Infantry {
  static constexpr const InfantryProfile& kProfile = ProfileOf(P);
  static_assert(infantry::ModelNamesFit(kProfile));

  // Not saved: one counter per program for the whole mission.
  inline static int32_t hitCountdown = kHitsPerPuff;

  static void Die(Entity* e) { infantry::Die(kCode, e); }
  static void Hurt(Entity* e, uint32_t attacker, int32_t damage) {
    infantry::Hurt(kCode, e, attacker, damage);
  }
  static void Show(Entity*) {}
  static void EmptyThink(Entity*) {}  // listed in the table, never installed
  static void RemoveThink(Entity* e) { infantry::RemoveThink(kCode, e); }
  static void IdleThink(Entity* e) { infantry::IdleThink(kCode, e); }
  static void CombatThink(Entity* e) { infantry::CombatThink(kCode, e); }
  static void TurnThink(Entity* e) { infantry::TurnThink(kCode, e); }
  static void Command(Entity* e, int32_t order, intptr_t a, intptr_t b) {
    infantry::Command(kCode, e, order, a, b);
  }
  static void IdleOver(Entity* e) { infantry::IdleOver(kCode, e); }
  static void DeathOver(Entity* e) { infantry::DeathOver(kCode, e); }
  static void AttackOver(Entity* e) { infantry::AttackOver(kCode, e); }
  static void StepOver(Entity* e) { infantry::StepOver(kCode, e); }
  static void StrideOver(Entity* e) { infantry::StrideOver(kCode, e); }
  static void StartRun(Entity* e) { infantry::StartRun(kCode, e); }
  static void WalkOver(Entity* e) { infantry::WalkOver(kCode, e); }
  static void Born(Entity* e) { infantry::Born(kCode, e); }
  static void Save(Entity* e, HostFile* f) { infantry::Save(kCode, e, f); }
  static void Load(Entity* e, HostFile* f) { infantry::Load(kCode, e, f); }

  // The init of the program's row: Born or Load does the rest.
  static void Init(Entity* e) {
    e->Born = Born;
    e->Load = Load;
  }

  static constexpr infantry::ModelNames kModelNames = infantry::BuildModelNames(kProfile);
  static constexpr infantry::ModelList kModels = infantry::ListOf(kModelNames);

  static constexpr HandlerTable kTable = {
      .Die = {{Die}},
      .Hurt = {{Hurt}},
      .Show = {{Show}},
      .Think = {{EmptyThink, RemoveThink, IdleThink, CombatThink, TurnThink}},
      .Command = {{Command}},
      .AnimationOver = {{IdleOver, DeathOver, AttackOver, StepOver, StrideOver, StartRun}},
      .WalkOver = {{WalkOver}},
      .Born = {{Born}},
      .Save = {{Save}},
      .Load = {{Load}},
  };

  static constexpr InfantryCode kCode{
      &kProfile,
      {Die, Hurt, Show, IdleThink, CombatThink, TurnThink, RemoveThink, Command, IdleOver,
       DeathOver, AttackOver, StepOver, StrideOver, StartRun, WalkOver, Save},
      &kTable,
      kModels.data(),
      &hitCountdown,
  };

  static constexpr ProgramDef kDef{kProfile.name, Init, kModels.data(), infantry::kSounds, &kTable};
};

}  // namespace maplib
