// The program table of map09: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// The categories differ from map to map, so don't copy rows blindly: f6gusar and dorvacyr have a
// cavalry category with 0 points here, but are NotCounted in map06. The points stand in the horse_
// rows, such as 3 for horse_dorvacyr. The trigger names skip from trigger6 to trigger8, as does
// the set in Triggers.cpp, so a trigger's number is not its position: trigger8 is the seventh.
constexpr MissionRow kRows[] = {
    {"Tree",           LossCategory::NotCounted,     0},
    {"Stuff",          LossCategory::NotCounted,     0},
    {"mighty_horse",   LossCategory::OtherToo,       0},
    {"eger",           LossCategory::LightInfantry,  1},
    {"trooperi",       LossCategory::HeavyInfantry,  2},
    {"char_dragun",    LossCategory::HeavyInfantry,  2},
    {"canon",          LossCategory::Guns,           10, 0, missions::map09::kGunModels},
    {"canon_handler",  LossCategory::HeavyInfantry,  2, 0, missions::map09::kCrewModels},
    {"ball",           LossCategory::NotCounted,     0},
    {"BuckShot",       LossCategory::NotCounted,     0},
    {"Grenade",        LossCategory::NotCounted,     0},
    {"horse_dragun",   LossCategory::HeavyCavalry,   3},
    {"dragun",         LossCategory::HeavyCavalry,   0},
    {"dorvacyr",       LossCategory::HeavyCavalry,   0},
    {"horse_6gusar",   LossCategory::LightCavalry,   2},
    {"horse_dorvacyr", LossCategory::HeavyCavalry,   3},
    {"f6gusar",        LossCategory::LightCavalry,   0},
    {"mtrigger",       LossCategory::NotCounted,     0},
    {"trigger1",       LossCategory::NotCounted,     0},
    {"trigger2",       LossCategory::NotCounted,     0},
    {"trigger3",       LossCategory::NotCounted,     0},
    {"trigger4",       LossCategory::NotCounted,     0},
    {"trigger5",       LossCategory::NotCounted,     0},
    {"trigger6",       LossCategory::NotCounted,     0},
    {"trigger8",       LossCategory::NotCounted,     0},
    {"trigger9",       LossCategory::NotCounted,     0},
    {"Building",       LossCategory::NotCounted,     0},
    {"GroupSign",      LossCategory::NotCounted,     0, 0, missions::map09::kFlags},
    {"Ambient",        LossCategory::NotCounted,     0},
};

}  // namespace

// The rules for losing are spread over two entries: kMasterTrigger counts squads, while trigger1
// in kTriggers calls Lose() by itself when its scan finds a soldier of squads 24 to 29. Check both
// when changing how the mission ends. kArtillery names two crew sets, which must agree with the
// two sets listed in kCrewModels, the list that the canon_handler row uses. The build date is
// fixed text, so rebuilding leaves it unchanged.
extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 13:03:08 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map09::kSquads,
    .masterTrigger = &missions::map09::kMasterTrigger,
    .ownPrograms = &missions::map09::kTriggers.programs,
    .artillery = &missions::map09::kArtillery,
};

}  // namespace maplib
