// The program table of map01: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Values are positional, so the reserved 0 is written out only in the three rows that go on to a
// name list of their own: canon, canon_handler and GroupSign. Of each mounted pair, the horse_ row
// carries the category and the 2 or 3 points, while its partner, such as dorvacyr beside
// horse_dorvacyr, is not counted. The names trigger1 to trigger4 must match the .name of the
// programs in Triggers.cpp.
constexpr MissionRow kRows[] = {
    {"Tree",           LossCategory::NotCounted,     0},
    {"Stuff",          LossCategory::NotCounted,     0},
    {"mighty_horse",   LossCategory::OtherToo,       0},
    {"canon",          LossCategory::Guns,           10, 0, missions::map01::kGunModels},
    {"canon_handler",  LossCategory::HeavyInfantry,  2, 0, missions::map01::kCrewModels},
    {"ball",           LossCategory::NotCounted,     0},
    {"BuckShot",       LossCategory::NotCounted,     0},
    {"Grenade",        LossCategory::NotCounted,     0},
    {"horse_dorvacyr", LossCategory::LightCavalry,   3},
    {"dorvacyr",       LossCategory::NotCounted,     0},
    {"horse_auscyr",   LossCategory::LightCavalry,   3},
    {"auscyr",         LossCategory::NotCounted,     0},
    {"horse_6gusar",   LossCategory::LightCavalry,   2},
    {"f6gusar",        LossCategory::NotCounted,     0},
    {"horse_gusara",   LossCategory::LightCavalry,   2},
    {"gusara",         LossCategory::NotCounted,     0},
    {"horse_ulanf",    LossCategory::LightCavalry,   2},
    {"ulanf",          LossCategory::NotCounted,     0},
    {"trooperf",       LossCategory::HeavyInfantry,  2},
    {"troopera",       LossCategory::HeavyInfantry,  2},
    {"mtrigger",       LossCategory::NotCounted,     0},
    {"trigger1",       LossCategory::NotCounted,     0},
    {"trigger2",       LossCategory::NotCounted,     0},
    {"trigger3",       LossCategory::NotCounted,     0},
    {"trigger4",       LossCategory::NotCounted,     0},
    {"Building",       LossCategory::NotCounted,     0},
    {"GroupSign",      LossCategory::NotCounted,     0, 0, missions::map01::kFlags},
    {"Ambient",        LossCategory::NotCounted,     0},
};

}  // namespace

// A const at namespace scope is private to its source file by default; extern makes this one
// visible to the rest of the library, and through .rows the private kRows too. The name carries no
// mission namespace, so two such definitions cannot be linked into one library. The other pointers
// lead to objects defined in the mission's own folder.
extern const MissionDescription kMission = {
    .buildDate = "Mon Aug 28 11:36:38 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map01::kSquads,
    .masterTrigger = &missions::map01::kMasterTrigger,
    .ownPrograms = &missions::map01::kTriggers.programs,
    .artillery = &missions::map01::kArtillery,
};

}  // namespace maplib
