// The two officer figures on foot: the adjutant (Adjutant.cpp), an unarmed
// officer that walks where its squad controller sends it and tells the
// controller who attacked it, and the commander (Commander.cpp), seated,
// taking no orders, whose death loses the mission. Both share the officer
// sound list. Their handlers are named here for the tests; the host reaches
// them only through the records' slots. Main thread only.
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/RecordField.h"
#include "world/Entity.h"

namespace maplib {

// The sound list of both figures: idle sounds (entry 0 the only one played),
// then what a death plays, entries 9 to 15.
inline constexpr const char* kOfficerSounds[] = {
    "sound\\sm01.wav",   "sound\\sm02.wav",   "sound\\sm03.wav",   "sound\\sm04.wav",   "sound\\sm05.wav",
    "sound\\sm06.wav",   "sound\\sm07.wav",   "sound\\sm07.wav",   "sound\\sm07.wav",   "sound\\scrd01.wav",
    "sound\\scrd02.wav", "sound\\scrd03.wav", "sound\\scrd04.wav", "sound\\sh04.wav",   "sound\\rh01.wav",
    "sound\\rh02.wav",   ""};
inline constexpr int32_t kOfficerFirstDeathSound = 9;
inline constexpr int32_t kOfficerDeathSoundCount = 7;

// A figure's hit points at Born.
inline constexpr int32_t kOfficerHitPoints = 14;

namespace adjutant {

// Cosine between facing and rest facing at the last turning step.
using TurnProgress = RecordField<float, 461>;
// The input of Hurt's damage reduction; Born 10.
using Armour = RecordField<int8_t, 465>;

// Model list entries.
struct Model {
  enum : int32_t { IdleA = 0, IdleB = 1, Standing = 2, Walking = 3, Dying = 4 };
};

// Below this many hit points a death bursts the figure.
inline constexpr int32_t kBurstBelow = -59;

void Born(Entity* e);
void Load(Entity* e, HostFile* file);
void Save(Entity* e, HostFile* file);
void Command(Entity* e, int32_t code, intptr_t a, intptr_t b);
void Hurt(Entity* e, uint32_t attackerId, int32_t damage);
void Die(Entity* e);
void Show(Entity* e);
void EmptyThink(Entity* e);
void RemoveThink(Entity* e);
void IdleThink(Entity* e);
void TurnThink(Entity* e);
void IdleOver(Entity* e);
void DeathOver(Entity* e);
void StrideOver(Entity* e);
void Arrive(Entity* e);

extern const char* const kModels[];
extern const HandlerTable kHandlers;
extern const ProgramDef kProgram;

}  // namespace adjutant

namespace commander {

struct Model {
  enum : int32_t { Idle = 0, Seated = 1 };
};

void Born(Entity* e);
void Hurt(Entity* e, uint32_t attackerId, int32_t damage);
void Die(Entity* e);
void Show(Entity* e);
void IdleThink(Entity* e);
void IdleOver(Entity* e);

extern const char* const kModels[];
extern const HandlerTable kHandlers;
extern const ProgramDef kProgram;

}  // namespace commander

}  // namespace maplib
