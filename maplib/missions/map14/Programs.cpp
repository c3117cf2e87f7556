// The program table of map14: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Classes and scores the losses of this map's programs and publishes the table, with the map's own
// rules, as kMission. A mounted program and its counterpart on foot have separate rows, and only
// the mounted one scores: horse_auscyr is worth 3 as heavy cavalry, auscyr is not counted and
// worth 0. A category doesn't fix the points, since mighty_horse is OtherToo with 0 here but 1 in
// map13. The model lists behind canon and canon_handler end in an empty string, which must stay
// last when a set is added.
constexpr MissionRow kRows[] = {
    {"Tree",           LossCategory::NotCounted,     0},
    {"Stuff",          LossCategory::NotCounted,     0},
    {"mighty_horse",   LossCategory::OtherToo,       0},
    {"canon",          LossCategory::Guns,           10, 0, missions::map14::kGunModels},
    {"canon_handler",  LossCategory::HeavyInfantry,  2, 0, missions::map14::kCrewModels},
    {"ball",           LossCategory::NotCounted,     0},
    {"BuckShot",       LossCategory::NotCounted,     0},
    {"Grenade",        LossCategory::NotCounted,     0},
    {"horse_dorvacyr", LossCategory::HeavyCavalry,   3},
    {"dorvacyr",       LossCategory::NotCounted,     0},
    {"horse_auscyr",   LossCategory::HeavyCavalry,   3},
    {"auscyr",         LossCategory::NotCounted,     0},
    {"horse_6gusar",   LossCategory::LightCavalry,   2},
    {"f6gusar",        LossCategory::NotCounted,     0},
    {"horse_gusara",   LossCategory::LightCavalry,   2},
    {"gusara",         LossCategory::NotCounted,     0},
    {"troopera",       LossCategory::HeavyInfantry,  2},
    {"trooperi",       LossCategory::HeavyInfantry,  2},
    {"troopervur",     LossCategory::LightInfantry,  1},
    {"jagger",         LossCategory::LightInfantry,  1},
    {"mtrigger",       LossCategory::NotCounted,     0},
    {"trigger1",       LossCategory::NotCounted,     0},
    {"trigger2",       LossCategory::NotCounted,     0},
    {"trigger3",       LossCategory::NotCounted,     0},
    {"Building",       LossCategory::NotCounted,     0},
    {"GroupSign",      LossCategory::NotCounted,     0, 0, missions::map14::kFlags},
    {"Ambient",        LossCategory::NotCounted,     0},
};

}  // namespace

// Designated initializers must keep the order in which MissionDescription declares its members, so
// a new entry goes in at its declared place. The build date is a fixed text that rebuilding
// doesn't change. ownPrograms points at a member inside kTriggers, so the three trigger names set
// in Triggers.cpp have to agree with their rows above.
extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 17:52:40 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map14::kSquads,
    .masterTrigger = &missions::map14::kMasterTrigger,
    .ownPrograms = &missions::map14::kTriggers.programs,
    .artillery = &missions::map14::kArtillery,
};

}  // namespace maplib
