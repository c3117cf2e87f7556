// The program table of map06: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Tree",           LossCategory::NotCounted,     0},
    {"Stuff",          LossCategory::NotCounted,     0},
    {"mighty_horse",   LossCategory::OtherToo,       0},
    {"canon",          LossCategory::Guns,           10, 0, missions::map06::kGunModels},
    {"canon_handler",  LossCategory::HeavyInfantry,  2, 0, missions::map06::kCrewModels},
    {"ball",           LossCategory::NotCounted,     0},
    {"BuckShot",       LossCategory::NotCounted,     0},
    {"Grenade",        LossCategory::NotCounted,     0},
    {"horse_6gusar",   LossCategory::LightCavalry,   2},
    {"f6gusar",        LossCategory::NotCounted,     0},
    {"horse_ulanf",    LossCategory::LightCavalry,   2},
    {"ulanf",          LossCategory::NotCounted,     0},
    {"horse_dorvacyr", LossCategory::HeavyCavalry,   3},
    {"dorvacyr",       LossCategory::NotCounted,     0},
    {"horse_auscyr",   LossCategory::HeavyCavalry,   3},
    {"auscyr",         LossCategory::NotCounted,     0},
    {"trooperf",       LossCategory::HeavyInfantry,  2},
    {"landwer",        LossCategory::LightInfantry,  1},
    {"trooperaus",     LossCategory::HeavyInfantry,  2},
    {"egerpr",         LossCategory::LightInfantry,  1},
    {"eger",           LossCategory::LightInfantry,  1},
    {"mtrigger",       LossCategory::NotCounted,     0},
    {"trigger1",       LossCategory::NotCounted,     0},
    {"trigger2",       LossCategory::NotCounted,     0},
    {"trigger3",       LossCategory::NotCounted,     0},
    {"trigger4",       LossCategory::NotCounted,     0},
    {"trigger5",       LossCategory::NotCounted,     0},
    {"Building",       LossCategory::NotCounted,     0},
    {"GroupSign",      LossCategory::NotCounted,     0, 0, missions::map06::kFlags},
    {"Ambient",        LossCategory::NotCounted,     0},
};

}  // namespace

// The extern is needed because a const at namespace scope is otherwise private to its file. The
// other maps define the same maplib::kMission, so only one of these files can be linked into a
// library. The master trigger's rules count squads, 14 and 12, and take nothing from the points in
// kRows.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 10:48:04 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map06::kSquads,
    .masterTrigger = &missions::map06::kMasterTrigger,
    .ownPrograms = &missions::map06::kTriggers.programs,
    .artillery = &missions::map06::kArtillery,
};

}  // namespace maplib
