// The program table of map07: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table; its triggers are in Triggers.cpp.
#include "maplib/MapLibrary.h"
#include "maplib/missions/ArtilleryData.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// The order is part of the data, so add or move rows with care. kazak2 stands in it twice with
// equal values; change both together, or the result would depend on which row is used. Names
// follow no single pattern: horse_grodgusar has no underscore before gusar but grod_gusar does, so
// one name can't be derived from another. The GroupSign row takes kFlags, whose entries follow
// squad numbers: squad 19 shows t09.
constexpr MissionRow kRows[] = {
    {"Tree",            LossCategory::NotCounted,     0},
    {"Stuff",           LossCategory::NotCounted,     0},
    {"mighty_horse",    LossCategory::OtherToo,       0},
    {"egerus",          LossCategory::LightInfantry,  1},
    {"stpeter_mob",     LossCategory::LightInfantry,  1},
    {"canon",           LossCategory::Guns,           10, 0, missions::map07::kGunModels},
    {"canon_handler",   LossCategory::HeavyInfantry,  2, 0, missions::map07::kCrewModels},
    {"ball",            LossCategory::NotCounted,     0},
    {"BuckShot",        LossCategory::NotCounted,     0},
    {"Grenade",         LossCategory::NotCounted,     0},
    {"horse_grodgusar", LossCategory::LightCavalry,   2},
    {"horse_kazak",     LossCategory::LightCavalry,   2},
    {"horse_kazak2",    LossCategory::LightCavalry,   2},
    {"horse_eger",      LossCategory::LightCavalry,   2},
    {"kazak",           LossCategory::NotCounted,     0},
    {"kazak2",          LossCategory::NotCounted,     0},
    {"f6gusar",         LossCategory::NotCounted,     0},
    {"horse_6gusar",    LossCategory::LightCavalry,   2},
    {"kazak2",          LossCategory::NotCounted,     0},
    {"freger",          LossCategory::NotCounted,     0},
    {"trooperp",        LossCategory::HeavyInfantry,  2},
    {"trooperf",        LossCategory::HeavyInfantry,  2},
    {"grod_gusar",      LossCategory::NotCounted,     0},
    {"mtrigger",        LossCategory::NotCounted,     0},
    {"trigger1",        LossCategory::NotCounted,     0},
    {"trigger2",        LossCategory::NotCounted,     0},
    {"Building",        LossCategory::NotCounted,     0},
    {"GroupSign",       LossCategory::NotCounted,     0, 0, missions::map07::kFlags},
    {"Ambient",         LossCategory::NotCounted,     0},
};

}  // namespace

// The squads and ownPrograms entries depend on each other: the support call in kSquads hands out
// the points that the two triggers in kTriggers sleep for, so exchanging one without the other
// would leave the reserves waiting. The initialisers must stay in the order in which
// MissionDescription declares its members. Only addresses of objects from other files are taken
// here, so it does not matter which file is initialised first.
extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 12:39:32 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map07::kSquads,
    .masterTrigger = &missions::map07::kMasterTrigger,
    .ownPrograms = &missions::map07::kTriggers.programs,
    .artillery = &missions::map07::kArtillery,
};

}  // namespace maplib
