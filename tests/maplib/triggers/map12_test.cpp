#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"
#include "tests/maplib/triggers/TriggerWorld.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Member", LossCategory::HeavyInfantry, 2},
    {"mtrigger"},
    {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"},
    {"trigger6"}, {"trigger7"}, {"trigger8"}, {"trigger9"},
    {"GroupSign", LossCategory::NotCounted, 0, 0, missions::map12::kFlags},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 13:39:28 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map12::kSquads,
    .masterTrigger = &missions::map12::kMasterTrigger,
    .ownPrograms = &missions::map12::kTriggers.programs,
};

}  // namespace maplib
