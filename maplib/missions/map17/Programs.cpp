// The program table of map17: its programs in table order with their loss
// category, points and reserved word, its squad data (Squads.cpp) and its
// triggers (Triggers.cpp). A row whose program is not built into the
// library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Tree",           LossCategory::NotCounted,     0},
    {"Stuff",          LossCategory::NotCounted,     0},
    {"mighty_horse",   LossCategory::OtherToo,       0},
    {"mhorse_truck",   LossCategory::OtherToo,       15},
    {"horse_ulanp",    LossCategory::LightCavalry,   2},
    {"ulanp",          LossCategory::NotCounted,     0},
    {"horse_sumgusar", LossCategory::LightCavalry,   2},
    {"sumgusar",       LossCategory::NotCounted,     0},
    {"horse_royalcyr", LossCategory::HeavyCavalry,   3},
    {"royalcyr",       LossCategory::NotCounted,     0},
    {"trooperf",       LossCategory::HeavyInfantry,  2},
    {"egerus",         LossCategory::LightInfantry,  1},
    {"eger",           LossCategory::LightInfantry,  1},
    {"mtrigger",       LossCategory::NotCounted,     0},
    {"trigger1",       LossCategory::NotCounted,     0},
    {"trigger2",       LossCategory::NotCounted,     0},
    {"trigger3",       LossCategory::NotCounted,     0},
    {"trigger4",       LossCategory::NotCounted,     0},
    {"trigger5",       LossCategory::NotCounted,     0},
    {"trigger6",       LossCategory::NotCounted,     0},
    {"trigger7",       LossCategory::NotCounted,     0},
    {"Building",       LossCategory::NotCounted,     0},
    {"GroupSign",      LossCategory::NotCounted,     0, 0, missions::map17::kFlags},
    {"Ambient",        LossCategory::NotCounted,     0},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 18:06:32 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map17::kSquads,
    .masterTrigger = &missions::map17::kMasterTrigger,
    .ownPrograms = &missions::map17::kTriggers.programs,
};

}  // namespace maplib
