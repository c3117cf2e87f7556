// The program table of map04: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Ties map04's program names to their loss values and hands the table out, with the addresses of
// the mission's squad, trigger and artillery data, through one description. Values are set per
// mission: troopera has 2 points here and 3 in map02, and horse_auscyr is heavy cavalry here but
// light there, so rows can't be copied between maps unchecked. A mounted type has its points on
// the horse row (horse_ulanaus 2) and an uncounted 0 on the rider's (ulanaus). Rows are
// positional: the 0 before a model or flag list fills the fourth place so that the list lands in
// the fifth.
constexpr MissionRow kRows[] = {
    {"Tree",          LossCategory::NotCounted,     0},
    {"Stuff",         LossCategory::NotCounted,     0},
    {"mighty_horse",  LossCategory::OtherToo,       0},
    {"canon",         LossCategory::Guns,           10, 0, missions::map04::kGunModels},
    {"canon_handler", LossCategory::HeavyInfantry,  2, 0, missions::map04::kCrewModels},
    {"horse_auscyr",  LossCategory::HeavyCavalry,   3},
    {"auscyr",        LossCategory::NotCounted,     0},
    {"horse_draguna", LossCategory::HeavyCavalry,   3},
    {"draguna",       LossCategory::NotCounted,     0},
    {"horse_ulanaus", LossCategory::LightCavalry,   2},
    {"ulanaus",       LossCategory::NotCounted,     0},
    {"ball",          LossCategory::NotCounted,     0},
    {"BuckShot",      LossCategory::NotCounted,     0},
    {"Grenade",       LossCategory::NotCounted,     0},
    {"grenader",      LossCategory::HeavyInfantry,  2},
    {"jagger",        LossCategory::LightInfantry,  1},
    {"troopera",      LossCategory::HeavyInfantry,  2},
    {"mtrigger",      LossCategory::NotCounted,     0},
    {"trigger1",      LossCategory::NotCounted,     0},
    {"trigger2",      LossCategory::NotCounted,     0},
    {"trigger3",      LossCategory::NotCounted,     0},
    {"trigger4",      LossCategory::NotCounted,     0},
    {"trigger5",      LossCategory::NotCounted,     0},
    {"trigger6",      LossCategory::NotCounted,     0},
    {"trigger7",      LossCategory::NotCounted,     0},
    {"Building",      LossCategory::NotCounted,     0},
    {"GroupSign",     LossCategory::NotCounted,     0, 0, missions::map04::kFlags},
    {"Ambient",       LossCategory::NotCounted,     0},
};

}  // namespace

// The one name here with external linkage, which a const needs extern to state; kRows stays
// private to its namespace and is reached through this. Other missions define maplib::kMission
// too, so two of them can't be linked into the same binary.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 10:43:32 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map04::kSquads,
    .masterTrigger = &missions::map04::kMasterTrigger,
    .ownPrograms = &missions::map04::kTriggers.programs,
    .artillery = &missions::map04::kArtillery,
};

}  // namespace maplib
