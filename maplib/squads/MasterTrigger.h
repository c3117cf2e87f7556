// mtrigger, the mission's master trigger: member 0 of squad 30, which counts
// the squad controllers' reports (and, in some missions, the lost supply
// wagons) and ends the mission through EndMission, whose first decision
// stands. One program for all missions; the mission's MasterTriggerRules
// (maplib/squads/SquadMission.h) choose its form and starting counts. It has
// no Think, draws nothing and is skipped by searches (dead flag 2).
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/RecordField.h"
#include "maplib/squads/SquadMission.h"

namespace maplib::master_trigger {

inline constexpr const char* kName = "mtrigger";
inline constexpr int32_t kTriggerClass = 34;

// The counters (the wagon forms count wagons in them).
using OpponentSquadsLeft = RecordField<int32_t, 433>;
using PlayerSquadsLeft = RecordField<int32_t, 437>;
using OpponentSquadsPanicking = RecordField<int32_t, 441>;
using PlayerSquadsPanicking = RecordField<int32_t, 445>;

extern const ProgramDef kProgram;
extern const HandlerTable kHandlers;

void Init(Entity* e);
void Die(Entity* e);
void Command(Entity* e, int32_t code, intptr_t a, intptr_t b);
void Save(Entity* e, HostFile* file);
void Load(Entity* e, HostFile* file);

}  // namespace maplib::master_trigger
