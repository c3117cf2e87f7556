// The program table of map16: its programs in table order with their loss
// category, points and reserved word, its squad data (Squads.cpp) and its
// triggers (Triggers.cpp). A row whose program is not built into the
// library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Tree",          LossCategory::NotCounted,     0},
    {"Stuff",         LossCategory::NotCounted,     0},
    {"mighty_horse",  LossCategory::OtherToo,       0},
    {"canon",         LossCategory::Guns,           10, 0, missions::map16::kGunModels},
    {"canon_handler", LossCategory::HeavyInfantry,  2, 0, missions::map16::kCrewModels},
    {"ball",          LossCategory::NotCounted,     0},
    {"BuckShot",      LossCategory::NotCounted,     0},
    {"Grenade",       LossCategory::NotCounted,     0},
    {"horse_6gusar",  LossCategory::LightCavalry,   2},
    {"f6gusar",       LossCategory::NotCounted,     0},
    {"horse_kazak2",  LossCategory::LightCavalry,   2},
    {"kazak2",        LossCategory::NotCounted,     0},
    {"horse_eger",    LossCategory::LightCavalry,   2},
    {"freger",        LossCategory::NotCounted,     0},
    {"trooperf",      LossCategory::HeavyInfantry,  2},
    {"trooperus",     LossCategory::HeavyInfantry,  2},
    {"troopervur",    LossCategory::LightInfantry,  1},
    {"egerus",        LossCategory::LightInfantry,  1},
    {"eger",          LossCategory::LightInfantry,  1},
    {"stpeter_mob",   LossCategory::LightInfantry,  1},
    {"mtrigger",      LossCategory::NotCounted,     0},
    {"trigger1",      LossCategory::NotCounted,     0},
    {"trigger2",      LossCategory::NotCounted,     0},
    {"trigger3",      LossCategory::NotCounted,     0},
    {"trigger4",      LossCategory::NotCounted,     0},
    {"Building",      LossCategory::NotCounted,     0},
    {"GroupSign",     LossCategory::NotCounted,     0, 0, missions::map16::kFlags},
    {"Ambient",       LossCategory::NotCounted,     0},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 18:01:30 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map16::kSquads,
    .masterTrigger = &missions::map16::kMasterTrigger,
    .ownPrograms = &missions::map16::kTriggers.programs,
    .artillery = &missions::map16::kArtillery,
};

}  // namespace maplib
