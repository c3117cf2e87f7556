// The program fields of a field gun's record and of a gun crew member's
// (bytes 433 to 484), by name. The gun program (FieldGun.cpp) and the crew
// program (GunCrew.cpp) own them; the squad controller writes LimberPending
// and ShotKind of its gun leader before it orders the gun and reads Loaded.
// A gun is member 0 of its squad, its crew the members after it. TeamCache
// and ServedGun are references (id plus one, 0 none) resolved at each use.
// By value only (RecordField).
#pragma once

#include <cstdint>

#include "maplib/RecordField.h"

namespace maplib::gun {

// Id of the crew member that received the last crew order; the next order
// goes to the next member in squad order. -1 (above every id) at Born.
using CrewCursor = RecordField<uint32_t, 433>;
// 1 while hitched to the horse, 0 unlimbered.
using Limbered = RecordField<int32_t, 437>;
// The crew steps of the current cycle: where a cycle resumes after a loss.
using CrewStep = RecordField<int32_t, 441>;
// Id of the gun's horse; -1 after the horse died.
using TeamId = RecordField<int32_t, 445>;
// Crew strength: one less per crew death; below 1 the gun is abandoned.
using CrewLeft = RecordField<float, 453>;
// Ground cosine between the facing and the wanted facing at the last aiming step.
using AimCosine = RecordField<float, 461>;
// 1: the squad was told to hold while the gun was not loaded; the gun sends
// its controller code 1 again once it has reloaded.
using LimberPending = RecordField<int8_t, 465>;
// 1: loaded.
using Loaded = RecordField<int8_t, 466>;
// The ammunition chosen: 2 solid shot, 3 shell, 4 shrapnel.
using ShotKind = RecordField<int8_t, 467>;
// 0 for squads 0 to 14, 4 for the others: the first of the four models.
using ColourBase = RecordField<int8_t, 468>;
// The horse, as last looked up by TeamId.
using TeamCache = RecordField<EntityRef, 469>;

}  // namespace maplib::gun

namespace maplib::crew {

// The gun's order being carried out: 20, 21, 22 or 23.
using CrewTask = RecordField<int32_t, 437>;
// Ground cosine between the facing and the wanted facing at the last turning step.
using TurnProgress = RecordField<float, 461>;
// Input of Hurt's reduction.
using Armour = RecordField<int8_t, 465>;
// 0, 17 or 34: the first model of the member's set.
using ModelBase = RecordField<int8_t, 467>;
// The gun that last gave the member an order: its reports still reach a gun
// that has fallen out of the squad list (destroyed by shots).
using ServedGun = RecordField<EntityRef, 469>;

}  // namespace maplib::crew
