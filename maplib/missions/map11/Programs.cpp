// The program table of map11: its programs in table order with their loss
// category, points and reserved word. A row whose program is not built into
// the library yet is left out of the table.
#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

namespace maplib {
namespace {

// Binds map11 together: kRows gives each program its scoring, and kMission hands that table out
// with pointers to the squad rules, master trigger and trigger programs defined in Squads.cpp and
// Triggers.cpp. A horse and its rider are scored by separate rows, so horse_kazak and kazak carry
// 2 points each. The six trigger rows are spelled like the .name of the programs in kTriggers.
// GroupSign spells out a reserved word of 0 only to reach the field after it, the flag list.
constexpr MissionRow kRows[] = {
    {"Tree",          LossCategory::NotCounted,     0},
    {"Stuff",         LossCategory::NotCounted,     0},
    {"mighty_horse",  LossCategory::OtherToo,       1},
    {"mhorse_truck",  LossCategory::NotCounted,     0},
    {"eger",          LossCategory::LightInfantry,  1},
    {"horse_kazak",   LossCategory::LightCavalry,   2},
    {"horse_kazak2",  LossCategory::LightCavalry,   2},
    {"horse_6gusar",  LossCategory::LightCavalry,   2},
    {"horse_7gusar",  LossCategory::LightCavalry,   2},
    {"horse_ahgusar", LossCategory::LightCavalry,   2},
    {"trooperp",      LossCategory::HeavyInfantry,  2},
    {"peasant",       LossCategory::OtherToo,       1},
    {"peasant2",      LossCategory::OtherToo,       1},
    {"peasant3",      LossCategory::OtherToo,       1, 1},
    {"kazak",         LossCategory::LightCavalry,   2},
    {"kazak2",        LossCategory::LightCavalry,   2},
    {"f6gusar",       LossCategory::LightCavalry,   2},
    {"f7gusar",       LossCategory::LightCavalry,   2},
    {"ahgusar",       LossCategory::LightCavalry,   2},
    {"mtrigger",      LossCategory::NotCounted,     0},
    {"trigger1",      LossCategory::NotCounted,     0},
    {"trigger2",      LossCategory::NotCounted,     0},
    {"trigger3",      LossCategory::NotCounted,     0},
    {"trigger4",      LossCategory::NotCounted,     0},
    {"trigger5",      LossCategory::NotCounted,     0},
    {"trigger6",      LossCategory::NotCounted,     0},
    {"Building",      LossCategory::NotCounted,     0},
    {"GroupSign",     LossCategory::NotCounted,     0, 0, missions::map11::kFlags},
    {"Ambient",       LossCategory::NotCounted,     0},
};

}  // namespace

// A const at namespace scope is local to its file unless declared extern, and kRows is reachable
// from outside only through .rows. map12 defines the same maplib::kMission, so the two cannot be
// linked into one module. Designated initializers must follow the member order of the struct.
extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 13:25:38 2000",
    .endCategory = 0,
    .rows = kRows,
    .squads = &missions::map11::kSquads,
    .masterTrigger = &missions::map11::kMasterTrigger,
    .ownPrograms = &missions::map11::kTriggers.programs,
};

}  // namespace maplib
