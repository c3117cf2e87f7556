// The armed peasants: one state machine (Civilian.cpp) that the three
// civilian programs run over their constant profiles (CivilianProfile.h). A
// peasant is a squad member like a foot soldier: its squad controller places
// it and sends it orders, the host moves and animates it. Outside combat it
// idles; when hit, or engaged by its controller, it goes for an enemy, closes
// in and strikes (or shoots) until it dies. Civilian<P> gives program P its
// own handler addresses and its own HandlerTable (the saved form: the order
// of a row is part of the mission-file format). The machine keeps no pointer
// to another record across calls (target and squad are ids).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "maplib/CivilianProfile.h"
#include "maplib/EntityKit.h"
#include "maplib/Infantry.h"
#include "maplib/MapLibrary.h"
#include "world/Entity.h"

namespace maplib {

// A peasant's handlers are a foot soldier's, in the same roles.
using CivilianHandlers = InfantryHandlers;

struct CivilianCode {
  const CivilianProfile* profile;
  CivilianHandlers handlers;
  const HandlerTable* table;
  const char* const* models;  // kCivilianModelCount names
};

namespace civilian {

void Born(const CivilianCode& code, Entity* self);
void Load(const CivilianCode& code, Entity* self, HostFile* file);
void Save(const CivilianCode& code, Entity* self, HostFile* file);
void Command(const CivilianCode& code, Entity* self, int32_t order, intptr_t a, intptr_t b);
void Hurt(const CivilianCode& code, Entity* self, uint32_t attackerId, int32_t damage);
void Die(const CivilianCode& code, Entity* self);
void IdleThink(const CivilianCode& code, Entity* self);
void IdleOver(const CivilianCode& code, Entity* self);
void TurnThink(const CivilianCode& code, Entity* self);
void CombatThink(const CivilianCode& code, Entity* self);
void AttackOver(const CivilianCode& code, Entity* self);
void StepOver(const CivilianCode& code, Entity* self);
void StrideOver(const CivilianCode& code, Entity* self);
void StartRun(const CivilianCode& code, Entity* self);
void WalkOver(const CivilianCode& code, Entity* self);
void DeathOver(const CivilianCode& code, Entity* self);
void RemoveThink(const CivilianCode& code, Entity* self);

// The sound list of the three programs, then the empty end text.
extern const char* const kSounds[kCivilianSoundCount + 1];

// The model names of a program, built at compile time into its static
// storage: its prefix before the common endings.
using ModelNames = std::array<std::array<char, kCivilianModelNameSize>, kCivilianModelCount>;
constexpr bool Fits(const CivilianProfile& profile) {
  for (std::string_view ending : kCivilianModelEndings) {
    if (profile.modelPrefix.size() + ending.size() >= kCivilianModelNameSize) return false;
  }
  return true;
}
constexpr ModelNames NamesOf(const CivilianProfile& profile) {
  ModelNames names{};
  for (size_t i = 0; i < kCivilianModelCount; ++i) {
    const size_t ending = profile.firstIdleTwice && i == CivilianModel::Idle2 ? size_t{CivilianModel::Idle1} : i;
    size_t n = 0;
    for (char c : profile.modelPrefix) names[i][n++] = c;
    for (char c : kCivilianModelEndings[ending]) names[i][n++] = c;
  }
  return names;
}

}  // namespace civilian

template <CivilianProgram P>
struct Civilian {
  static constexpr const CivilianProfile& kProfile = ProfileOf(P);
  static_assert(civilian::Fits(kProfile));

  static void Die(Entity* e) { civilian::Die(kCode, e); }
  static void Hurt(Entity* e, uint32_t attacker, int32_t damage) { civilian::Hurt(kCode, e, attacker, damage); }
  static void Show(Entity*) {}
  static void EmptyThink(Entity*) {}  // listed in the table, never installed
  static void RemoveThink(Entity* e) { civilian::RemoveThink(kCode, e); }
  static void IdleThink(Entity* e) { civilian::IdleThink(kCode, e); }
  static void CombatThink(Entity* e) { civilian::CombatThink(kCode, e); }
  static void TurnThink(Entity* e) { civilian::TurnThink(kCode, e); }
  static void Command(Entity* e, int32_t order, intptr_t a, intptr_t b) { civilian::Command(kCode, e, order, a, b); }
  static void IdleOver(Entity* e) { civilian::IdleOver(kCode, e); }
  static void DeathOver(Entity* e) { civilian::DeathOver(kCode, e); }
  static void AttackOver(Entity* e) { civilian::AttackOver(kCode, e); }
  static void StepOver(Entity* e) { civilian::StepOver(kCode, e); }
  static void StrideOver(Entity* e) { civilian::StrideOver(kCode, e); }
  static void StartRun(Entity* e) { civilian::StartRun(kCode, e); }
  static void WalkOver(Entity* e) { civilian::WalkOver(kCode, e); }
  static void Born(Entity* e) { civilian::Born(kCode, e); }
  static void Save(Entity* e, HostFile* f) { civilian::Save(kCode, e, f); }
  static void Load(Entity* e, HostFile* f) { civilian::Load(kCode, e, f); }

  // The init of the program's row: Born or Load does the rest.
  static void Init(Entity* e) {
    e->Born = Born;
    e->Load = Load;
  }

  static constexpr civilian::ModelNames kModelNames = civilian::NamesOf(kProfile);
  // The list as the table row holds it: the names, then the empty end text.
  static_assert(kCivilianModelCount == 8);
  static constexpr std::array<const char*, kCivilianModelCount + 1> kModels = {
      kModelNames[0].data(), kModelNames[1].data(), kModelNames[2].data(), kModelNames[3].data(),
      kModelNames[4].data(), kModelNames[5].data(), kModelNames[6].data(), kModelNames[7].data(), ""};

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

  static constexpr CivilianCode kCode{
      &kProfile,
      {Die, Hurt, Show, IdleThink, CombatThink, TurnThink, RemoveThink, Command, IdleOver, DeathOver, AttackOver,
       StepOver, StrideOver, StartRun, WalkOver, Save},
      &kTable,
      kModels.data(),
  };

  static constexpr ProgramDef kDef{kProfile.name, Init, kModels.data(), civilian::kSounds, &kTable};
};

}  // namespace maplib
