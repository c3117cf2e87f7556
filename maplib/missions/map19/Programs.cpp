// The program table of map19: its programs in table order with their loss
// category, points and reserved word, its squad data (Squads.cpp) and its
// triggers (Triggers.cpp). A row whose program is not built into the
// library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Lists what map19 can place and what each loss is worth, and feeds the mission description below
// it. All five mounted pairs are light cavalry: the horse row holds the 2 points and the rider row
// after it holds 0, so horse_ulanr with ulanr gives 2 and is not counted twice. A new mounted pair
// should follow the same split. The canon, canon_handler and GroupSign rows end in a model list
// that must come from map19's namespace; a row copied from another map would still point at that
// map's guns, crews or flags. Three trigger rows stand here, against seven in map18.
constexpr MissionRow kRows[] = {
    {"Tree",          LossCategory::NotCounted,     0},
    {"Stuff",         LossCategory::NotCounted,     0},
    {"mighty_horse",  LossCategory::OtherToo,       0},
    {"canon",         LossCategory::Guns,           10, 0, missions::map19::kGunModels},
    {"canon_handler", LossCategory::HeavyInfantry,  2, 0, missions::map19::kCrewModels},
    {"ball",          LossCategory::NotCounted,     0},
    {"BuckShot",      LossCategory::NotCounted,     0},
    {"Grenade",       LossCategory::NotCounted,     0},
    {"horse_6gusar",  LossCategory::LightCavalry,   2},
    {"f6gusar",       LossCategory::NotCounted,     0},
    {"horse_kazak2",  LossCategory::LightCavalry,   2},
    {"kazak2",        LossCategory::NotCounted,     0},
    {"horse_ulanr",   LossCategory::LightCavalry,   2},
    {"ulanr",         LossCategory::NotCounted,     0},
    {"horse_ulan2",   LossCategory::LightCavalry,   2},
    {"ulan2",         LossCategory::NotCounted,     0},
    {"horse_ulan3",   LossCategory::LightCavalry,   2},
    {"ulan3",         LossCategory::NotCounted,     0},
    {"trooperf",      LossCategory::HeavyInfantry,  2},
    {"troopera",      LossCategory::HeavyInfantry,  2},
    {"landwer",       LossCategory::LightInfantry,  1},
    {"trooperaus",    LossCategory::HeavyInfantry,  2},
    {"egerpr",        LossCategory::LightInfantry,  1},
    {"mtrigger",      LossCategory::NotCounted,     0},
    {"trigger1",      LossCategory::NotCounted,     0},
    {"trigger2",      LossCategory::NotCounted,     0},
    {"trigger3",      LossCategory::NotCounted,     0},
    {"Building",      LossCategory::NotCounted,     0},
    {"GroupSign",     LossCategory::NotCounted,     0, 0, missions::map19::kFlags},
    {"Ambient",       LossCategory::NotCounted,     0},
};

}  // namespace

// Joins the table above to map19's squads, master trigger, triggers and artillery. The artillery
// member belongs with the canon and canon_handler rows; map17, which has neither row, leaves it
// out.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 18:16:48 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map19::kSquads,
    .masterTrigger = &missions::map19::kMasterTrigger,
    .ownPrograms = &missions::map19::kTriggers.programs,
    .artillery = &missions::map19::kArtillery,
};

}  // namespace maplib
