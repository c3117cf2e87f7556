// The program table of map18: its programs in table order with their loss
// category, points and reserved word, its squad data (Squads.cpp) and its
// triggers (Triggers.cpp). A row whose program is not built into the
// library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Ties each program name of map18 to what its loss is worth, then gathers this table, the squad
// data, the triggers and the artillery into one mission description. A horse row carries the
// category and points, and the rider row after it is NotCounted with 0, so horse_dorvacyr and
// dorvacyr together give 3, not 6. The guns, their crews and GroupSign also name a model list from
// the map's own namespace; the 0 before it fills the fourth field, because these initialisers go
// by position. The rows trigger1 to trigger7 match the names of the seven programs in
// Triggers.cpp.
constexpr MissionRow kRows[] = {
    {"Tree",            LossCategory::NotCounted,     0},
    {"Stuff",           LossCategory::NotCounted,     0},
    {"mighty_horse",    LossCategory::OtherToo,       0},
    {"canon",           LossCategory::Guns,           10, 0, missions::map18::kGunModels},
    {"canon_handler",   LossCategory::HeavyInfantry,  2, 0, missions::map18::kCrewModels},
    {"ball",            LossCategory::NotCounted,     0},
    {"BuckShot",        LossCategory::NotCounted,     0},
    {"Grenade",         LossCategory::NotCounted,     0},
    {"horse_kazak2",    LossCategory::LightCavalry,   2},
    {"kazak2",          LossCategory::NotCounted,     0},
    {"horse_7gusar",    LossCategory::LightCavalry,   2},
    {"f7gusar",         LossCategory::NotCounted,     0},
    {"horse_sumgusar",  LossCategory::LightCavalry,   2},
    {"sumgusar",        LossCategory::NotCounted,     0},
    {"horse_dorvacyr",  LossCategory::HeavyCavalry,   3},
    {"dorvacyr",        LossCategory::NotCounted,     0},
    {"horse_ulanf",     LossCategory::LightCavalry,   2},
    {"ulanf",           LossCategory::NotCounted,     0},
    {"horse_carabiner", LossCategory::HeavyCavalry,   3},
    {"carabiner",       LossCategory::NotCounted,     0},
    {"trooperf",        LossCategory::HeavyInfantry,  2},
    {"troopervur",      LossCategory::LightInfantry,  1},
    {"trooperus",       LossCategory::HeavyInfantry,  2},
    {"egerus",          LossCategory::LightInfantry,  1},
    {"grenader",        LossCategory::HeavyInfantry,  2},
    {"mtrigger",        LossCategory::NotCounted,     0},
    {"trigger1",        LossCategory::NotCounted,     0},
    {"trigger2",        LossCategory::NotCounted,     0},
    {"trigger3",        LossCategory::NotCounted,     0},
    {"trigger4",        LossCategory::NotCounted,     0},
    {"trigger5",        LossCategory::NotCounted,     0},
    {"trigger6",        LossCategory::NotCounted,     0},
    {"trigger7",        LossCategory::NotCounted,     0},
    {"Building",        LossCategory::NotCounted,     0},
    {"GroupSign",       LossCategory::NotCounted,     0, 0, missions::map18::kFlags},
    {"Ambient",         LossCategory::NotCounted,     0},
};

}  // namespace

// The extern is needed because a const at namespace scope is otherwise private to its file. The
// name lies in maplib itself, not in map18, and the other missions define the same one, so two
// missions linked into one binary would clash. The members hold addresses of constants with static
// storage, which stay valid for the whole run; a new member must keep the declaration order of
// MissionDescription.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 18:09:38 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map18::kSquads,
    .masterTrigger = &missions::map18::kMasterTrigger,
    .ownPrograms = &missions::map18::kTriggers.programs,
    .artillery = &missions::map18::kArtillery,
};

}  // namespace maplib
