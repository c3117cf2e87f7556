// The program fields of a foot soldier's record (bytes 433 to 484), by name.
// The infantry programs own them; the squad controller writes ChargeFlag,
// HoldPlace and TurnProgress of its line-infantry members before it orders
// them, and nothing else writes them. SquadSign is a reference (id plus one),
// resolved at each use: nothing keeps a record pointer across ticks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "maplib/RecordField.h"

namespace maplib::trooper {

// 1: a walk turns into a run after its first stride.
using RunFlag = RecordField<int32_t, 433>;
// Written by the squad controller; nonzero: engagement range 120, and a run.
using ChargeFlag = RecordField<int32_t, 441>;
// Game time of the last volley.
using LastVolleyTime = RecordField<float, 449>;
// Ground distance to the target when the last attack was decided.
using AimDistance = RecordField<float, 457>;
// Cosine between facing and wanted facing at the last turning step.
using TurnProgress = RecordField<float, 461>;
// Input of Hurt's damage reduction; negative takes every hit in full.
using Armour = RecordField<int8_t, 465>;
// Written by the squad controller; 1: engage from where it stands; nonzero: never advance.
using HoldPlace = RecordField<int8_t, 467>;
// The own squad controller.
using SquadSign = RecordField<EntityRef, 469>;

// The record's points as a foot soldier uses them.
struct Point {
  enum : size_t {
    Destination = 0,   // where a walk goes (the host reads it)
    StandPoint = 1,    // where the soldier returns after a fight
    WantedFacing = 2,  // the direction a turn ends facing
  };
};

}  // namespace maplib::trooper
