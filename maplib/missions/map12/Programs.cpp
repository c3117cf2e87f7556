// The program table of map12: its programs in table order with their loss
// category, points and reserved word, its squad data (Squads.cpp) and its
// triggers (Triggers.cpp). A row whose program is not built into the
// library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Joins map12's scoring table to its squad, trigger and gun data: kRows reaches the model lists
// directly, and kMission points to the rule objects defined in the map's other files. Cavalry is
// scored through the horse alone: horse_dragun carries 3 points while dragun is not counted, so a
// row pair adds 3 and not 6, unlike map11, where both rows score. The canon, canon_handler and
// GroupSign rows write the reserved word 0 because their model list is the field after it. The
// nine trigger rows match the names of the programs in kTriggers.
constexpr MissionRow kRows[] = {
    {"Tree",            LossCategory::NotCounted,     0},
    {"Stuff",           LossCategory::NotCounted,     0},
    {"mighty_horse",    LossCategory::OtherToo,       0},
    {"canon",           LossCategory::Guns,           10, 0, missions::map12::kGunModels},
    {"canon_handler",   LossCategory::HeavyInfantry,  2, 0, missions::map12::kCrewModels},
    {"ball",            LossCategory::NotCounted,     0},
    {"BuckShot",        LossCategory::NotCounted,     0},
    {"Grenade",         LossCategory::NotCounted,     0},
    {"horse_ahgusar",   LossCategory::LightCavalry,   2},
    {"ahgusar",         LossCategory::NotCounted,     0},
    {"horse_dorvacyr",  LossCategory::HeavyCavalry,   3},
    {"dorvacyr",        LossCategory::NotCounted,     0},
    {"horse_saxcyr",    LossCategory::HeavyCavalry,   3},
    {"saxcyr",          LossCategory::NotCounted,     0},
    {"horse_astracyr",  LossCategory::HeavyCavalry,   3},
    {"astracyr",        LossCategory::NotCounted,     0},
    {"horse_royalcyr",  LossCategory::HeavyCavalry,   3},
    {"royalcyr",        LossCategory::NotCounted,     0},
    {"horse_ulanp",     LossCategory::LightCavalry,   2},
    {"ulanp",           LossCategory::NotCounted,     0},
    {"horse_7gusar",    LossCategory::LightCavalry,   2},
    {"f7gusar",         LossCategory::NotCounted,     0},
    {"horse_dragun",    LossCategory::HeavyCavalry,   3},
    {"dragun",          LossCategory::NotCounted,     0},
    {"horse_carabiner", LossCategory::HeavyCavalry,   3},
    {"carabiner",       LossCategory::NotCounted,     0},
    {"trooperf",        LossCategory::HeavyInfantry,  2},
    {"trooperlit",      LossCategory::HeavyInfantry,  2},
    {"trooperizm",      LossCategory::HeavyInfantry,  2},
    {"trooperus",       LossCategory::HeavyInfantry,  2},
    {"mtrigger",        LossCategory::NotCounted,     0},
    {"trigger1",        LossCategory::NotCounted,     0},
    {"trigger2",        LossCategory::NotCounted,     0},
    {"trigger3",        LossCategory::NotCounted,     0},
    {"trigger4",        LossCategory::NotCounted,     0},
    {"trigger5",        LossCategory::NotCounted,     0},
    {"trigger6",        LossCategory::NotCounted,     0},
    {"trigger7",        LossCategory::NotCounted,     0},
    {"trigger8",        LossCategory::NotCounted,     0},
    {"trigger9",        LossCategory::NotCounted,     0},
    {"Building",        LossCategory::NotCounted,     0},
    {"GroupSign",       LossCategory::NotCounted,     0, 0, missions::map12::kFlags},
    {"Ambient",         LossCategory::NotCounted,     0},
};

}  // namespace

// Gun data arrives by two ways that must agree: .artillery gives the crew rules, such as the crew
// of 3 for squad 25, while the gun and crew models come through .rows. The squad bounds and the
// master trigger's counts also belong together: bound 12 leaves squads 0 to 11, the 12 player's
// squads that report, and squads 15 to 24, below bound 25, are the 10 opponent's.
extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 13:39:28 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map12::kSquads,
    .masterTrigger = &missions::map12::kMasterTrigger,
    .ownPrograms = &missions::map12::kTriggers.programs,
    .artillery = &missions::map12::kArtillery,
};

}  // namespace maplib
