// The program table of map02: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Tree",          LossCategory::NotCounted,     0},
    {"Stuff",         LossCategory::NotCounted,     0},
    {"eger",          LossCategory::LightInfantry,  1},
    {"jagger",        LossCategory::LightInfantry,  1},
    {"horse_6gusar",  LossCategory::LightCavalry,   2},
    {"horse_gusara",  LossCategory::LightCavalry,   2},
    {"gusara",        LossCategory::LightCavalry,   0},
    {"horse_ulanf",   LossCategory::LightCavalry,   2},
    {"horse_draguna", LossCategory::LightCavalry,   3},
    {"draguna",       LossCategory::LightCavalry,   0},
    {"horse_auscyr",  LossCategory::LightCavalry,   3},
    {"auscyr",        LossCategory::LightCavalry,   0},
    {"ulanf",         LossCategory::NotCounted,     0},
    {"f6gusar",       LossCategory::LightCavalry,   0},
    {"trooperf",      LossCategory::HeavyInfantry,  3},
    {"troopera",      LossCategory::HeavyInfantry,  3},
    {"mtrigger",      LossCategory::NotCounted,     0},
    {"trigger1",      LossCategory::NotCounted,     0},
    {"trigger2",      LossCategory::NotCounted,     0},
    {"Building",      LossCategory::NotCounted,     0},
    {"Ambient",       LossCategory::NotCounted,     0},
    {"GroupSign",     LossCategory::NotCounted,     0, 0, missions::map02::kFlags, missions::kSquadSounds},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 10:40:52 2000",
    .endCategory = 0,
    .rows = kRows,
    .squads = &missions::map02::kSquads,
    .masterTrigger = &missions::map02::kMasterTrigger,
    .ownPrograms = &missions::map02::kTriggers.programs,
};

}  // namespace maplib
