// The program table of map08: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Tree",         LossCategory::NotCounted,     0},
    {"Stuff",        LossCategory::NotCounted,     0},
    {"mighty_horse", LossCategory::OtherToo,       0},
    {"mhorse_truck", LossCategory::OtherToo,       5},
    {"eger",         LossCategory::LightInfantry,  1},
    {"horse_7gusar", LossCategory::LightCavalry,   2},
    {"peasant",      LossCategory::OtherToo,       1},
    {"peasant2",     LossCategory::OtherToo,       1},
    {"peasant3",     LossCategory::OtherToo,       1},
    {"f7gusar",      LossCategory::LightCavalry,   0},
    {"mtrigger",     LossCategory::NotCounted,     0},
    {"trigger1",     LossCategory::NotCounted,     0},
    {"trigger2",     LossCategory::NotCounted,     0},
    {"trigger3",     LossCategory::NotCounted,     0},
    {"trigger4",     LossCategory::NotCounted,     0},
    {"Building",     LossCategory::NotCounted,     0},
    {"GroupSign",    LossCategory::NotCounted,     0, 0, missions::map08::kFlags, missions::kSquadSounds},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 12:50:12 2000",
    .endCategory = 0,
    .rows = kRows,
    .squads = &missions::map08::kSquads,
    .masterTrigger = &missions::map08::kMasterTrigger,
    .ownPrograms = &missions::map08::kTriggers.programs,
};

}  // namespace maplib
