// The programs that move what cannot walk: "mighty_horse", the draught horse
// of a field gun or a supply wagon, and "mhorse_truck", a horse-drawn supply
// wagon. The owner (gun or wagon) creates its horse (SpawnTeamHorse), gives
// it every order and keeps itself at a fixed distance behind it; the horse
// stands outside every squad list (unit class 10). The horse tells its
// owner when it starts to pull, stops and arrives, but only an owner that
// was linked when the mission file was loaded (OwnerLink): a gun or wagon
// created at run time is not told. It tells every owner of its death. A
// destroyed wagon reports to the mission's master trigger (member 0 of
// squad 30) when it is removed; the wagons of map15 report nothing. Records
// refer to each other by id and by EntityRef, resolved at each use.
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/RecordField.h"

namespace maplib::team {

// ---- Orders ----

// What the horse takes from its owner (and the codes no program sends).
struct HorseOrder {
  enum : int32_t {
    Tow = 0,         // walk to b and make the owner follow
    Stop = 1,        // stand and idle; the owner is told to stop too
    TowFast = 2,     // as Tow
    RestTurn = 3,    // turn to the rest facing
    Return = 9,      // walk back to the stand point
    Die = 15,
    Walk = 100,      // walk to b, the owner not told to follow
    Gallop = 102,    // gallop to b, the owner not told to follow
  };
};

// What the horse tells its owner, and what the wagon takes from its squad
// controller and its horse.
struct OwnerReport {
  enum : int32_t {
    Stop = 1,
    StartTowing = 25,
    HorseDied = 26,
    Arrived = 100,  // b null
  };
};
struct WagonOrder {
  enum : int32_t {
    Move = 0,
    Stop = 1,
    Run = 2,
    LoseHorse = 21,  // as HorseDied: the wagon is destroyed
    HorseDied = 26,
    StopRolling = 100,
  };
};
// A removed wagon sends member 0 of squad 30 (kMasterTriggerSquad) the
// report SquadReport::WagonLost (maplib/squads/GroupSign.h).

// ---- Record fields ----

// The horse's: 1 after a gallop has started, 0 after a walk; picks the death
// model.
using Galloping = RecordField<int32_t, 433>;
// 1: the horse belongs to the owner whose id is in RelatedId (set by it).
using Hitched = RecordField<int32_t, 437>;
// The cosine between facing and rest facing at the last turning step.
using TurnProgress = RecordField<float, 461>;
// The owner linked at loading (EntityRef): set by Load when Hitched and the
// owner alive, 0 otherwise. The stop, towing and arrival reports go only to it.
using OwnerLink = RecordField<EntityRef, 469>;

// The wagon's: the id of its horse, 0 once its loss was taken note of.
using TeamId = RecordField<int32_t, 445>;
// Damage input of the wagon's Hurt (90: the damage is taken whole).
using Armour = RecordField<int8_t, 465>;

// The horse's points: the stand point and the rest facing.
inline constexpr size_t kStandPoint = 1;
inline constexpr size_t kRestFacing = 2;

// ---- Values ----

inline constexpr int32_t kHorseClass = 10;
inline constexpr int32_t kWagonClass = 33;
inline constexpr int32_t kHorseHitPoints = 10;
inline constexpr int32_t kWagonHitPoints = 150;
inline constexpr int8_t kWagonArmour = 90;
// Below this the horse bursts instead of falling.
inline constexpr int32_t kBurstBelow = -599;
// How far behind its horse a wagon keeps, and how far ahead along x a wagon
// places its new horse.
inline constexpr float kWagonDistance = 40.0f;
// The horse's walking and galloping speeds.
inline constexpr float kWalkSpeed = 650.0f, kGallopSpeed = 1000.0f;
inline constexpr float kArrivalRadius = 7.0f;

// The horse's models by entry: three idle, standing, walking, walk to
// gallop, gallop, and the three deaths (standing, walking, galloping).
struct HorseModel {
  enum : int32_t { Idle0 = 0, Idle1 = 1, Idle2 = 2, Stand = 3, Walk = 4, ToGallop = 5, Gallop = 6,
                   DieStanding = 7, DieWalking = 8, DieGalloping = 9 };
};
struct WagonModel {
  enum : int32_t { Standing = 0, Destroyed = 1 };
};

extern const char* const kHorseModels[];  // 10, folder MHorse\.
extern const char* const kHorseSounds[];  // 13: seven of pain, six of hoofs
extern const char* const kWagonModels[];  // truck\oboz_m.mdl, truck\oboz_d.mdl

// ---- Spawning ----

// A new "mighty_horse" for an owner: the owner's transform with `ahead`
// added to the x of the position, then owner id, squad and Hitched written.
// The horse's id, or -1 when no horse could be made (logged).
int32_t SpawnTeamHorse(const Entity& owner, float ahead);

// ---- Programs ----

extern const HandlerTable kHorseHandlers;
extern const HandlerTable kWagonHandlers;
// The wagon of map15, whose removal reports nothing.
extern const HandlerTable kQuietWagonHandlers;

extern const ProgramDef kHorse;
extern const ProgramDef kWagon;
// Named "mhorse_truck" too: a mission's row takes it in place of kWagon.
extern const ProgramDef kQuietWagon;

// The one hit countdown of all the horses of a library (every 22nd hit
// shows), for tests that start from a known count.
void ResetHorseHits();

}  // namespace maplib::team
