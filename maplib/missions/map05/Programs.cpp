// The program table of map05: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Gives map05's programs their loss values and joins them with the mission's squad, trigger and
// artillery data in a single description. For the three mounted types the horse row has the
// points, as with horse_dorvacyr at 3, while the rider's row of the same name is uncounted with 0.
// On foot, eger and egerus have 1 point and the heavy infantry 2; ardelon has 100, ten times a
// gun, under a category it shares with mighty_horse, which has 0. The rows trigger1 to trigger6
// bear the names of the programs in kTriggers, so a renamed trigger has to change in both places.
constexpr MissionRow kRows[] = {
    {"Tree",            LossCategory::NotCounted,     0},
    {"Stuff",           LossCategory::NotCounted,     0},
    {"mighty_horse",    LossCategory::OtherToo,       0},
    {"canon",           LossCategory::Guns,           10, 0, missions::map05::kGunModels},
    {"canon_handler",   LossCategory::HeavyInfantry,  2, 0, missions::map05::kCrewModels},
    {"ball",            LossCategory::NotCounted,     0},
    {"BuckShot",        LossCategory::NotCounted,     0},
    {"Grenade",         LossCategory::NotCounted,     0},
    {"horse_ulanf",     LossCategory::LightCavalry,   2},
    {"ulanf",           LossCategory::NotCounted,     0},
    {"horse_dorvacyr",  LossCategory::HeavyCavalry,   3},
    {"dorvacyr",        LossCategory::NotCounted,     0},
    {"horse_carabiner", LossCategory::HeavyCavalry,   3},
    {"carabiner",       LossCategory::NotCounted,     0},
    {"trooperf",        LossCategory::HeavyInfantry,  2},
    {"trooperizm",      LossCategory::HeavyInfantry,  2},
    {"trooperus",       LossCategory::HeavyInfantry,  2},
    {"troopera",        LossCategory::HeavyInfantry,  2},
    {"ardelon",         LossCategory::OtherToo,       100},
    {"grenader",        LossCategory::HeavyInfantry,  2},
    {"egerus",          LossCategory::LightInfantry,  1},
    {"eger",            LossCategory::LightInfantry,  1},
    {"mtrigger",        LossCategory::NotCounted,     0},
    {"trigger1",        LossCategory::NotCounted,     0},
    {"trigger2",        LossCategory::NotCounted,     0},
    {"trigger3",        LossCategory::NotCounted,     0},
    {"trigger4",        LossCategory::NotCounted,     0},
    {"trigger5",        LossCategory::NotCounted,     0},
    {"trigger6",        LossCategory::NotCounted,     0},
    {"Building",        LossCategory::NotCounted,     0},
    {"GroupSign",       LossCategory::NotCounted,     0, 0, missions::map05::kFlags},
    {"Ambient",         LossCategory::NotCounted,     0},
};

}  // namespace

// Takes only the addresses of the map05 objects, which have static storage: nothing is owned or
// freed here, and the order in which the source files are initialized doesn't matter to these
// pointers. Designated initializers must follow the order in which the struct declares its
// members, so a new entry can't go just anywhere.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 10:45:40 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map05::kSquads,
    .masterTrigger = &missions::map05::kMasterTrigger,
    .ownPrograms = &missions::map05::kTriggers.programs,
    .artillery = &missions::map05::kArtillery,
};

}  // namespace maplib
