// map03's squad controller and master trigger: the player's squads 0 to 14,
// selectable with the order panel of the stance they stand in (a new squad
// 14 starts free to engage); a loaded mission keeps the player's stances and
// frees every other squad; 14 opponent's and 11 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"
#include "maplib/squads/GroupSign.h"

namespace maplib::missions::map03 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 3, 1.0f, 2.0f},
    {4, 4, 1.2f, 3.0f},
    {5, 7, 1.0f, 3.0f},
    {8, 10, 1.0f, 2.0f},
    {15, 20, 1.0f, 2.0f},
    {21, 22, 0.5f, 1.0f},
    {23, 23, 1.0f, 2.0f},
    {24, 24, 1.0f, 3.0f},
    {25, 29, 1.0f, 2.0f},
};

constexpr int32_t kFreeFromTheStart = 14;  // the player's squad that starts free to engage

void InitStance(Entity* e) {
  const int32_t g = e->UnitClass;
  e->ControlState = g >= kFreeFromTheStart && g < kMissionSquads ? Engagement::Engaged : Engagement::Holding;
}

void LoadStance(Entity* e) {
  if (e->UnitClass >= kSideBound) e->ControlState = Engagement::Engaged;
}

}  // namespace

// The flag above each squad 0 to 39, then one entry that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*   1-2 */ t01, t01,
    /*     3 */ t00,
    /*     4 */ t04,
    /*     5 */ t02,
    /*     6 */ t03,
    /*     7 */ t02,
    /*     8 */ t00,
    /*     9 */ t01,
    /* 10-14 */ t00, t00, t00, t00, t00,
    /* 15-17 */ t05, t05, t05,
    /*    18 */ t06,
    /*    19 */ t05,
    /*    20 */ t07,
    /* 21-22 */ t08, t08,
    /*    23 */ t05,
    /*    24 */ t06,
    /* 25-27 */ t05, t05, t05,
    /* 28-29 */ t06, t06,
    /*    30 */ t00,
    /* 31-32 */ t01, t01,
    /*    33 */ t00,
    /*    34 */ t04,
    /*    35 */ t02,
    /*    36 */ t03,
    /*    37 */ t02,
    /*    38 */ t00,
    /*    39 */ t01,
    /*    40 */ t01,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .stance = StartStance::Kept,
    .missionSquadsSelectable = false,
    .selectByStance = true,
    .loadCommandsOpponents = false,
    .afterInit = InitStance,
    .afterLoad = LoadStance,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 14,
    .playerCount = 11,
};

}  // namespace maplib::missions::map03
