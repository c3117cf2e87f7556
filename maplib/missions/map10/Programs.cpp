// The program table of map10: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Tree",            LossCategory::NotCounted,     0},
    {"Stuff",           LossCategory::NotCounted,     0},
    {"eger",            LossCategory::LightInfantry,  1},
    {"horse_kazak2",    LossCategory::LightCavalry,   2},
    {"horse_ahgusar",   LossCategory::LightCavalry,   2},
    {"horse_carabiner", LossCategory::HeavyCavalry,   3},
    {"peasant3",        LossCategory::OtherToo,       1},
    {"grenader",        LossCategory::HeavyInfantry,  2},
    {"kazak2",          LossCategory::LightCavalry,   11},
    {"carabiner",       LossCategory::HeavyCavalry,   11},
    {"ahgusar",         LossCategory::LightCavalry,   11},
    {"adjutant",        LossCategory::OtherToo,       20},
    {"mtrigger",        LossCategory::NotCounted,     0},
    {"trigger1",        LossCategory::NotCounted,     0},
    {"trigger2",        LossCategory::NotCounted,     0},
    {"trigger3",        LossCategory::NotCounted,     0},
    {"trigger4",        LossCategory::NotCounted,     0},
    {"trigger5",        LossCategory::NotCounted,     0},
    {"trigger6",        LossCategory::NotCounted,     0},
    {"trigger7",        LossCategory::NotCounted,     0},
    {"trigger8",        LossCategory::NotCounted,     0},
    {"Building",        LossCategory::NotCounted,     0},
    {"GroupSign",       LossCategory::NotCounted,     0, 0, missions::map10::kFlags},
    {"Ambient",         LossCategory::NotCounted,     0},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 13:17:08 2000",
    .endCategory = 0,
    .rows = kRows,
    .logsCreatedPrograms = true,
    .squads = &missions::map10::kSquads,
    .masterTrigger = &missions::map10::kMasterTrigger,
    .ownPrograms = &missions::map10::kTriggers.programs,
};

}  // namespace maplib
