/*
 * Fills the entity records of four scenery programs: their start-up functions write a kind, a
 * side, a model name and the function pointers through which the host later drives the entity.
 * Where Init sets a Born handler, most of the record waits for that call. No state is kept here
 * between calls; what must last sits in the record, above all UnitClass, which picks the model or
 * the sound. The handler tables near the end list the functions such a record can hold, and the
 * save and load handlers are built on them, so assignments and tables have to change together.
 */
#include "maplib/Scenery.h"

#include "maplib/FieldGun.h"

namespace maplib::scenery {
namespace {

// Side words of the scenery (byte 174): trees and props take part in no side test.
constexpr int32_t kNoSide = 0;
constexpr int32_t kBuildingSide = 4;
constexpr int32_t kAmbientSide = 6;
constexpr int32_t kBuildingHitPoints = 10;
constexpr float kStuffFrameSeconds = 0.01f;
constexpr float kBuildingFrameSeconds = 0.012f;

// How often the ambient sounds come: the next think is base + spread x r.
constexpr double kBattleBase = 0.1, kBattleSpread = 0.2;
// The constants are double, so a delay is summed in double and narrowed to float once, when
// NextThink is stored. With r = 0.5 the next intermittent sound is due 0.2 + 0.5 x 0.5 = 0.45 s
// later.
constexpr double kIntermittentBase = 0.2, kIntermittentSpread = 0.5;
constexpr double kAlternatingBase = 2.0, kAlternatingSpread = 1.0;
// The ambient sounds play once, in pool 5, with the two further arguments
// that the libraries always pass.
constexpr int32_t kAmbientPool = 5;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;

// AmbientThink draws the index with a literal % 10, which gives 0 to 9 and so stops short of the
// end mark at index 10. Adding or removing a sound means changing that literal too; the same holds
// for % 7 and the next list.
const char* const kBattleSounds[] = {"sound\\b01.wav", "sound\\b02.wav", "sound\\b03.wav", "sound\\b04.wav",
                                     "sound\\b05.wav", "sound\\b06.wav", "sound\\b07.wav", "sound\\b08.wav",
                                     "sound\\b09.wav", "sound\\b10.wav", ""};
const char* const kIntermittentSounds[] = {"sound\\ct01.wav", "sound\\ct02.wav", "sound\\ct03.wav",
                                           "sound\\ct04.wav", "sound\\ct05.wav", "sound\\ct06.wav",
                                           "sound\\ct07.wav", ""};
const char* const kAlternatingSounds[] = {"sound\\r01c.wav", "sound\\r02c.wav", ""};
const char* const kSteadyFirstSound = "sound\\for01c.wav";
const char* const kSteadySecondSound = "sound\\for02c.wav";

// Die handler of trees, props and buildings. Both steps read or write the record, so DestroyObject
// comes last: nothing may touch e after it.
void Remove(Entity* e) {
  e->HitPoints = 0;
  Host().DestroyObject(e->Id);
}

// Named functions rather than null pointers, so that a record holding them has a matching row in
// its handler table.
void DoNothing(Entity*) {}
void IgnoreCommand(Entity*, int32_t, intptr_t, intptr_t) {}

// Only subtracts: there is no floor at zero and no call of Die. From 10 hit points, hits of 4 and
// 8 leave 6 and then -2, so a test for a destroyed building has to be "zero or less", not "equal
// to zero".
void BuildingHurt(Entity* e, uint32_t, int32_t damage) { e->HitPoints -= damage; }

void StuffBorn(Entity* e);
void AmbientBorn(Entity* e);
void AmbientThink(Entity* e);

// ---- Tree ----

void TreeInit(Entity* e) {
  ResetEntity(e);
  e->Kind = EntityKind::Tree;
  e->Category = kNoSide;
  e->Dead = 0;
  SetProgramName(e, "Tree");
  e->ProgramWord = 0;
  e->MovementMode = MovementMode::OnTerrain;
  e->EventFrame = kNoEventFrame;
  // The sub-kind is not wrapped as a building's is, so only 0 to 8 name a tree model.
  SetModelName(e, ListEntry(e, kTreeModels, e->UnitClass, "model"));
  e->Die = Remove;
  e->Save = SaveEntityData;  // the record alone, no handlers
  e->Load = LoadEntityData;
}

// ---- Stuff ----

void StuffInit(Entity* e) {
  // Just the two ways into a prop's life are set: Born for a fresh one, Load for one read back.
  // Load stands here already so that restoring does not depend on Born having run.
  e->Born = StuffBorn;
  e->Load = LoadWithHandlers<kStuffHandlers>;
}

void StuffBorn(Entity* e) {
  // The reset has to come before the assignments, or it could wipe what they set.
  ResetEntity(e);
  e->Kind = EntityKind::Stuff;
  e->Category = kNoSide;
  e->ProgramWord = 0;
  SetProgramName(e, "Stuff");
  SetModelName(e, ListEntry(e, kStuffModels, e->UnitClass, "model"));
  e->FrameSeconds = kStuffFrameSeconds;
  e->AnimDirection = AnimDirection::Forward;
  e->MovementMode = MovementMode::Still;
  e->Die = Remove;
  e->Show = DoNothing;
  e->Command = IgnoreCommand;
  e->Save = SaveWithHandlers<kStuffHandlers>;
}


// ---- Building ----

void BuildingInit(Entity* e) {
  ResetEntity(e);
  e->Kind = EntityKind::Building;
  e->Category = kBuildingSide;
  SetProgramName(e, "Building");
  // Every sub-kind wraps into the list; a negative one does not and is refused.
  SetModelName(e, ListEntry(e, kBuildingModels, e->UnitClass % kBuildingModelCount, "model"));
  e->FrameSeconds = kBuildingFrameSeconds;
  e->AnimDirection = AnimDirection::Forward;
  e->MovementMode = MovementMode::OnTerrain;
  e->HitPoints = kBuildingHitPoints;
  e->Die = Remove;
  e->Hurt = BuildingHurt;
  e->Show = DoNothing;
  e->Save = SaveWithHandlers<kBuildingHandlers>;
  e->Load = LoadWithHandlers<kBuildingHandlers>;
}


// ---- Ambient ----

void AmbientInit(Entity* e) {
  e->Born = AmbientBorn;
  e->Load = LoadWithHandlers<kAmbientHandlers>;
}

void AmbientBorn(Entity* e) {
  ResetEntity(e);
  e->Kind = EntityKind::SoundSource;
  SetProgramName(e, "Ambient");
  e->Category = kAmbientSide;
  SetModelName(e, "");
  // Makes the first think due at once: born at game time 12.0, the emitter gets NextThink 12.0 and
  // does not sit out an interval first.
  e->NextThink = *Host().GameTime;
  e->Think = AmbientThink;
  e->Save = SaveWithHandlers<kAmbientHandlers>;
  e->Load = LoadWithHandlers<kAmbientHandlers>;
}

void PlayAmbient(Entity* e, const char* const* sounds, int32_t index) {
  Host().PlaySoundAt(e, ListEntry(e, sounds, index, "sound"), kAmbientPool, kSoundPriority, kSoundOnce);
}

// Battle and Intermittent play a one-shot sound through PlayAmbient, while the loop kinds put a
// sound's file name into the model field. A case that is to run again must move NextThink past
// now.
void AmbientThink(Entity* e) {
  const float now = *Host().GameTime;
  switch (e->UnitClass) {
    case AmbientKind::Battle:
      e->NextThink = static_cast<float>(now + kBattleBase + kBattleSpread * Random01());
      PlayAmbient(e, kBattleSounds, RandomDraw() % 10);
      break;
    case AmbientKind::Intermittent:
      e->NextThink = static_cast<float>(now + kIntermittentBase + kIntermittentSpread * Random01());
      PlayAmbient(e, kIntermittentSounds, RandomDraw() % 7);
      break;
    case AmbientKind::Alternating:
      // An odd draw takes entry 0 and an even one entry 1: 7 gives r01c, 8 gives r02c. Nothing
      // remembers the last pick, so the same loop can be set twice running.
      SetModelName(e, kAlternatingSounds[RandomDraw() % 2 != 0 ? 0 : 1]);
      e->NextThink = static_cast<float>(now + kAlternatingBase + kAlternatingSpread * Random01());
      break;
    case AmbientKind::SteadyFirst:
    case AmbientKind::SteadySecond:
      // Both steady kinds need a single think, so NextThink gets no new value here.
      SetModelName(e, e->UnitClass == AmbientKind::SteadyFirst ? kSteadyFirstSound : kSteadySecondSound);
      e->Think = nullptr;  // the host keeps the loop going for good
      break;
    default: break;
  }
}


}  // namespace

const char* const kTreeModels[] = {"Trees\\tree_00.mdl", "Trees\\tree_01.mdl", "Trees\\tree_02.mdl",
                                   "Trees\\tree_03.mdl", "Trees\\tree_04.mdl", "Trees\\tree_05.mdl",
                                   "Trees\\tree_06.mdl", "Trees\\tree_07.mdl", "Trees\\tree_08.mdl", ""};

const char* const kStuffModels[] = {
    "stuff\\Stuff_00.mdl", "stuff\\Stuff_01.mdl", "stuff\\Stuff_02.mdl", "stuff\\Stuff_03.mdl",
    "stuff\\Stuff_04.mdl", "stuff\\Stuff_05.mdl", "stuff\\Stuff_06.mdl", "stuff\\Stuff_07.mdl",
    "stuff\\Stuff_08.mdl", "stuff\\Stuff_09.mdl", "stuff\\Stuff_10.mdl", "stuff\\Stuff_11.mdl",
    "stuff\\Stuff_12.mdl", "stuff\\Stuff_13.mdl", "stuff\\Stuff_14.mdl", "stuff\\Stuff_15.mdl",
    "stuff\\Stuff_16.mdl", "stuff\\Stuff_17.mdl", "stuff\\Stuff_18.mdl", "stuff\\Stuff_19.mdl",
    "stuff\\Stuff_20.mdl", "stuff\\Stuff_21.mdl", "stuff\\Stuff_22.mdl", "stuff\\Stuff_23.mdl",
    "stuff\\Stuff_24.mdl", "stuff\\Stuff_25.mdl", "stuff\\Stuff_26.mdl", "stuff\\Stuff_27.mdl",
    "stuff\\Stuff_28.mdl", "stuff\\Stuff_29.mdl", "stuff\\Stuff_30.mdl", "stuff\\Stuff_31.mdl",
    "stuff\\Stuff_32.mdl", "stuff\\Stuff_33.mdl", "stuff\\Stuff_34.mdl", "stuff\\Stuff_35.mdl",
    "stuff\\Stuff_36.mdl", "stuff\\Stuff_37.mdl", "stuff\\Stuff_38.mdl", "stuff\\Stuff_39.mdl",
    ""};

// BuildingInit takes UnitClass modulo kBuildingModelCount, so that constant must equal the number
// of names before the end mark. Sub-kind 12 gives build_00, 39 wraps to forest_00, and 51 gives 51
// - 39 = 12, build_00 again.
const char* const kBuildingModels[] = {
    "builds\\forest_00.mdl", "builds\\forest_01.mdl", "builds\\forest_02.mdl", "builds\\forest_03.mdl",
    "builds\\forest_04.mdl", "builds\\forest_05.mdl", "builds\\forest_06.mdl", "builds\\forest_07.mdl",
    "builds\\forest_08.mdl", "builds\\forest_09.mdl", "builds\\forest_10.mdl", "builds\\forest_11.mdl",
    "builds\\build_00.mdl",  "builds\\build_01.mdl",  "builds\\build_02.mdl",  "builds\\build_03.mdl",
    "builds\\build_04.mdl",  "builds\\build_05.mdl",  "builds\\build_06.mdl",  "builds\\build_07.mdl",
    "builds\\build_08.mdl",  "builds\\build_09.mdl",  "builds\\build_10.mdl",  "builds\\build_11.mdl",
    "builds\\build_12.mdl",  "builds\\build_13.mdl",  "builds\\build_14.mdl",  "builds\\build_15.mdl",
    "builds\\build_16.mdl",  "builds\\build_17.mdl",  "builds\\build_18.mdl",  "builds\\build_19.mdl",
    "builds\\build_20.mdl",  "builds\\build_21.mdl",  "builds\\build_22.mdl",  "builds\\build_23.mdl",
    "builds\\build_24.mdl",  "builds\\build_25.mdl",  "builds\\build_26.mdl",  ""};

// A gun's wreck is a prop that plays the gun's crash and then removes
// itself: its two handlers stand in the rows a prop leaves empty, so that a
// wreck saves and loads like any prop.
const HandlerTable kStuffHandlers = {
    .Die = {{Remove}},
    .Show = {{DoNothing}},
    .Think = {{field_gun::GunRemoveThink}},
    .Command = {{IgnoreCommand}},
    .AnimationOver = {{field_gun::WreckOver}},
    .Born = {{StuffBorn}},
    .Save = {{SaveWithHandlers<kStuffHandlers>}},
    .Load = {{LoadWithHandlers<kStuffHandlers>}},
};

// No Born or Think row, since BuildingInit sets neither. The extern declaration in the header lets
// the table be named inside its own initialiser and in the functions above it.
const HandlerTable kBuildingHandlers = {
    .Die = {{Remove}},
    .Hurt = {{BuildingHurt}},
    .Show = {{DoNothing}},
    .Save = {{SaveWithHandlers<kBuildingHandlers>}},
    .Load = {{LoadWithHandlers<kBuildingHandlers>}},
};

const HandlerTable kAmbientHandlers = {
    .Think = {{AmbientThink}},
    .Born = {{AmbientBorn}},
    .Save = {{SaveWithHandlers<kAmbientHandlers>}},
    .Load = {{LoadWithHandlers<kAmbientHandlers>}},
};

// The null table goes with TreeInit's plain SaveEntityData and LoadEntityData, which take no
// handler table.
const ProgramDef kTree{"Tree", TreeInit, kTreeModels, kNoNames, nullptr};
const ProgramDef kStuff{"Stuff", StuffInit, kStuffModels, kNoNames, &kStuffHandlers};
const ProgramDef kBuilding{"Building", BuildingInit, kBuildingModels, kNoNames, &kBuildingHandlers};
// Both name lists are empty because the ambient sound lists stay private to this file.
const ProgramDef kAmbient{"Ambient", AmbientInit, kNoNames, kNoNames, &kAmbientHandlers};

// A mission's program table names its rows by the strings in these definitions, such as "Tree", so
// renaming a program means changing those rows as well.
MAPLIB_OFFER_PROGRAM(kTree);
MAPLIB_OFFER_PROGRAM(kStuff);
MAPLIB_OFFER_PROGRAM(kBuilding);
MAPLIB_OFFER_PROGRAM(kAmbient);

}  // namespace maplib::scenery
