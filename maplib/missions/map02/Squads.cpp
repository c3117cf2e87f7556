// map02's squad controller and master trigger: the player's squads 0 to 14,
// selectable in whatever stance they stand; a loaded mission gives them
// morale 10 (squad 6: 5) and puts them on hold, the opponent's free to
// engage; 14 opponent's and 12 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"
#include "maplib/squads/GroupSign.h"

namespace maplib::missions::map02 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 3, 1.0f, 2.0f},
    {4, 4, 1.0f, 3.0f},
    {6, 6, 0.5f, 1.0f},
    {7, 9, 1.0f, 2.0f},
    {10, 10, 1.0f, 3.0f},
    {11, 11, 1.0f, 2.0f},
    {15, 19, 1.2f, 3.0f},
    {22, 22, 0.8f, 1.0f},
    {23, 25, 1.2f, 3.0f},
    {26, 27, 1.1f, 2.0f},
    {28, 28, 1.2f, 3.0f},
};

// Applied when a controller is read from the mission file (kKeep: as stored).
constexpr SquadTuning kLoadTable[] = {
    {0, 3, 10.0f, 2.0f},
    {4, 4, 10.0f, 3.0f},
    {6, 6, 5.0f, 1.0f},
    {7, 9, 10.0f, 2.0f},
    {10, 10, 10.0f, 3.0f},
    {11, 11, 10.0f, 2.0f},
    {15, 19, 1.2f, 3.0f},
    {22, 22, 0.8f, 1.0f},
    {23, 25, 1.2f, 3.0f},
    {26, 27, 1.1f, 2.0f},
    {28, 28, 1.2f, 3.0f},
};

// A fresh controller starts as the shared rule has it: holding on the
// player's side and among the mission's squads, free to engage on the
// opponent's.
void InitStance(Entity* e) {
  const int32_t g = e->UnitClass;
  e->ControlState = g >= kSideBound && g < kMissionSquads ? Engagement::Engaged : Engagement::Holding;
}

// A loaded one: the player's squads hold, all others are free to engage.
void LoadStance(Entity* e) {
  e->ControlState = e->UnitClass < kSideBound ? Engagement::Holding : Engagement::Engaged;
}

}  // namespace

// The flag above each squad 0 to 39, then 10 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*     1 */ t01,
    /*   2-3 */ t00, t00,
    /*     4 */ t02,
    /*     5 */ t00,
    /*     6 */ t03,
    /*     7 */ t01,
    /*   8-9 */ t00, t00,
    /*    10 */ t02,
    /*    11 */ t01,
    /* 12-14 */ t00, t00, t00,
    /*    15 */ t04,
    /* 16-17 */ t05, t05,
    /*    18 */ t06,
    /*    19 */ t04,
    /* 20-21 */ t06, t06,
    /*    22 */ t04,
    /* 23-25 */ t05, t05, t05,
    /* 26-39 */ t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07,
    /* 40-49 */ t07, t07, t07, t07, t07, t07, t07, t07, t07, t07,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .stance = StartStance::Kept,
    .missionSquadsSelectable = false,
    .loadTuning = kLoadTable,
    .loadCommandsOpponents = false,
    .afterInit = InitStance,
    .afterLoad = LoadStance,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 14,
    .playerCount = 12,
};

}  // namespace maplib::missions::map02
