// The program fields of the two records of a mounted soldier (bytes 433 to
// 484), by name: the horse (the squad member, which moves, chooses and times)
// and the rider attached to it (which strikes and dies). Each program owns
// its own fields; the only writes across are the horse setting the rider's
// Galloping and the rider clearing the horse's RiderId, as the two programs
// agree. The squad controller writes the horse's TurnProgress before a turn.
// Rider, SquadSign, Horse and Target are references (id plus one), resolved
// at each use: nothing keeps a record pointer across calls.
#pragma once

#include <cstdint>

#include "maplib/RecordField.h"

namespace maplib::horse {

// 1: a walk turns into a gallop after its first stride.
using GallopFlag = RecordField<int32_t, 433>;
// The rider's id; 0 once the rider has died (the rider clears it), or none.
using RiderId = RecordField<int32_t, 445>;
// Distance to the target over the far distance, handed over with a charge.
using ChargeFactor = RecordField<float, 457>;
// Cosine between the heading and the destination facing at the last turning step.
using TurnProgress = RecordField<float, 461>;
// Input of Hurt's damage reduction; negative takes every hit in full.
using Armour = RecordField<int8_t, 465>;
// First index of the horse's coat in the model list: 0, 11 or 22.
using CoatBase = RecordField<int8_t, 466>;
// The rider, found by RiderId.
using Rider = RecordField<EntityRef, 469>;
// The own squad controller (the entity whose id is the squad number).
using SquadSign = RecordField<EntityRef, 473>;

// The record's points as a horse uses them.
struct Point {
  enum : size_t {
    Destination = 0,       // where a walk goes (the host reads it)
    SavedDestination = 1,  // where the horse rides back to after a fight
    DestinationFacing = 2, // written by the squad controller with each move
  };
};

}  // namespace maplib::horse

namespace maplib::rider {

// Written by the horse: 0 when its walk has taken the first stride, 1 when it
// breaks into a gallop. Chooses the fall of the riders that fall by gait.
using Galloping = RecordField<int32_t, 433>;
// The horse's ChargeFactor as handed over with a charge strike.
using ChargeFactor = RecordField<float, 449>;
// 1 while the strike under way is a charge.
using ChargeStrike = RecordField<int8_t, 466>;
// The horse: the carrier, accepted only when it is a horse.
using Horse = RecordField<EntityRef, 469>;
// The target handed over with the last strike order: only whether it still
// exists is asked; the blow goes to the horse's target id.
using Target = RecordField<EntityRef, 473>;

}  // namespace maplib::rider

namespace maplib {

// The orders a horse takes in Command: from its squad controller (0 to 9)
// and from its rider (8 after a blow that sends the horse back, 10 when the
// rider dies). Other codes are ignored, and every code once it is dead.
struct HorseOrder {
  enum : int32_t {
    Walk = 0,      // b: the point, or null to keep the destination
    Stop = 1,
    Gallop = 2,    // b as for Walk
    Turn = 3,      // to the destination facing just written
    Fight = 6,     // the target id just written
    GallopOn = 8,  // from the rider: to the destination just written
    GoBack = 9,    // to the saved destination
    Die = 10,      // from the rider
  };
};

// The orders a rider takes from its horse; other codes are ignored.
struct RiderOrder {
  enum : int32_t {
    Fidget = 0,
    Strike = 1,  // a: the target; b: the horse's charge factor for a charge, else null
    Settle = 2,  // sent by nobody; as SettleAfterStride
    SettleAfterStride = 3,
    Stop = 4,
    Flinch = 5,
  };
};

}  // namespace maplib
