// The program table of map13: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Ties the name of each program to how its loss is classed and what it is worth, then hands the
// table to the library through kMission together with the map's squad, trigger and artillery
// rules. Row order carries meaning, so a new row can't simply go at the end. The fields are
// positional: canon, canon_handler and GroupSign spell out a fourth value of 0 only to reach the
// fifth, their model list. Points are written row by row, not derived from the category. The eight
// numbered trigger rows match the names in kTriggers, which also skips trigger6.
constexpr MissionRow kRows[] = {
    {"Tree",          LossCategory::NotCounted,     0},
    {"Stuff",         LossCategory::NotCounted,     0},
    {"mighty_horse",  LossCategory::OtherToo,       1},
    {"eger",          LossCategory::LightInfantry,  1},
    {"canon",         LossCategory::Guns,           10, 0, missions::map13::kGunModels},
    {"canon_handler", LossCategory::HeavyInfantry,  2, 0, missions::map13::kCrewModels},
    {"ball",          LossCategory::NotCounted,     0},
    {"BuckShot",      LossCategory::NotCounted,     0},
    {"Grenade",       LossCategory::NotCounted,     0},
    {"horse_kazak",   LossCategory::LightCavalry,   2},
    {"horse_kazak2",  LossCategory::LightCavalry,   2},
    {"horse_dragun",  LossCategory::HeavyCavalry,   3},
    {"horse_eger",    LossCategory::LightCavalry,   2},
    {"horse_ahgusar", LossCategory::LightCavalry,   2},
    {"kazak",         LossCategory::NotCounted,     0},
    {"kazak2",        LossCategory::NotCounted,     0},
    {"dragun",        LossCategory::NotCounted,     0},
    {"freger",        LossCategory::NotCounted,     0},
    {"ahgusar",       LossCategory::NotCounted,     0},
    {"grenader",      LossCategory::HeavyInfantry,  2},
    {"mtrigger",      LossCategory::NotCounted,     0},
    {"trigger1",      LossCategory::NotCounted,     0},
    {"trigger2",      LossCategory::NotCounted,     0},
    {"trigger3",      LossCategory::NotCounted,     0},
    {"trigger4",      LossCategory::NotCounted,     0},
    {"trigger5",      LossCategory::NotCounted,     0},
    {"trigger7",      LossCategory::NotCounted,     0},
    {"trigger8",      LossCategory::NotCounted,     0},
    {"trigger9",      LossCategory::NotCounted,     0},
    {"Building",      LossCategory::NotCounted,     0},
    {"GroupSign",     LossCategory::NotCounted,     0, 0, missions::map13::kFlags},
    {"Ambient",       LossCategory::NotCounted,     0},
};

}  // namespace

// The extern is needed because a const at namespace scope would otherwise be private to this file.
// The name carries no map number and map14 defines the same one, so only one map's program table
// can be linked into a binary. The pointers take addresses of objects with static storage, so
// nothing is copied and their order of initialization doesn't matter.
extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 13:51:30 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map13::kSquads,
    .masterTrigger = &missions::map13::kMasterTrigger,
    .ownPrograms = &missions::map13::kTriggers.programs,
    .artillery = &missions::map13::kArtillery,
};

}  // namespace maplib
