// map17's squad controller and master trigger: the player commands squads 0
// to 11, squads 12 to 14 fight beside them as allies; a loaded controller
// of squads 12 to 29 has no Select handler; the master trigger counts the 3
// supply wagons (its squad counts are set but never used), and the mission
// is lost when the third is destroyed.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"
#include "maplib/squads/GroupSign.h"

namespace maplib::missions::map17 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 0, 1.0f, 2.0f},
    {1, 2, 1.5f, 3.0f},
    {3, 4, 1.0f, 1.0f},
    {5, 5, 1.0f, 3.0f},
    {15, 15, 1.2f, 3.0f},
    {16, 21, 1.0f, 2.0f},
};

constexpr int32_t kFirstUnselectable = 12;

void LoadSelect(Entity* e) {
  if (e->UnitClass >= kFirstUnselectable && e->UnitClass < kMissionSquads) e->Select = nullptr;
}

}  // namespace

// The flag above each squad 0 to 39, then 2 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*     1 */ t01,
    /*     2 */ t02,
    /*  3-11 */ t00, t00, t00, t00, t00, t00, t00, t00, t00,
    /* 12-14 */ t03, t03, t03,
    /* 15-18 */ t04, t04, t04, t04,
    /* 19-25 */ t06, t06, t06, t06, t06, t06, t06,
    /* 26-39 */ t00, t00, t00, t00, t00, t00, t00, t00, t00, t00, t00, t00, t00, t00,
    /* 40-41 */ t00, t00,
    end};

const SquadMission kSquads{
    .playerSquadBound = 12,
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadCommandsOpponents = false,
    .afterLoad = LoadSelect,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::WagonEscort,
    .opponentCount = 15,
    .playerCount = 3,
};

}  // namespace maplib::missions::map17
