// The program fields of a squad controller's record (bytes 433 to 484), by
// name: what the controller keeps, and what its members read of it (a foot
// soldier reads TargetSign to find its next target). The controller program
// owns and writes them; members only read. Leader, MasterTrigger and
// TargetSign are references (id plus one, 0 none) resolved at each use.
#pragma once

#include <cstdint>

#include "maplib/RecordField.h"

namespace maplib::group_sign {

// 1 under command, 0 holding, -1 panicking.
using OrderState = RecordField<int32_t, 433>;
// The formation type of the squad's moves.
using FormationType = RecordField<int32_t, 437>;
// The squad this squad attacks, and the one that attacked it; -1 none.
using TargetSquad = RecordField<int32_t, 441>;
using AttackerSquad = RecordField<int32_t, 445>;
// Set to 0 by the init of most missions; nothing reads it.
using SpareWord = RecordField<int32_t, 449>;
// Morale regained per panic step, times 0.001.
using RecoveryRate = RecordField<float, 453>;
// Gun squads: the lit ammunition button (2, 3 or 4).
using AmmoButton = RecordField<uint8_t, 465>;
// Member counts of the morale step (signed bytes in the saved layout).
using LastCount = RecordField<int8_t, 466>;
using MemberCount = RecordField<int8_t, 467>;
// Set to 1 by the init of most missions; nothing reads it.
using SpareFlag = RecordField<uint8_t, 468>;
// Member 0 of the squad.
using Leader = RecordField<EntityRef, 469>;
// Member 0 of squad 30, the mission's master trigger.
using MasterTrigger = RecordField<EntityRef, 473>;
// The controller of TargetSquad or AttackerSquad: the enemy squad engaged.
using TargetSign = RecordField<EntityRef, 477>;
// The word after the links, cleared with them by the Load of some missions.
using LinkSpare = RecordField<int32_t, 481>;

}  // namespace maplib::group_sign
