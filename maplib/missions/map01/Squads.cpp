// map01's squad controller and master trigger: the shared controller (the
// player's squads 0 to 14) with its tuning and flags, a Load that keeps the
// stored state; 7 opponent's and 6 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map01 {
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

}  // namespace

// The flag above each squad 0 to 39, then one entry that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*   1-2 */ t01, t01,
    /*   3-4 */ t02, t02,
    /*  5-14 */ t03, t03, t03, t03, t03, t03, t03, t03, t03, t03,
    /*    15 */ t04,
    /* 16-17 */ t05, t05,
    /* 18-19 */ t06, t06,
    /* 20-39 */ t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07, t07,
    /*    40 */ t07,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 7,
    .playerCount = 6,
};

}  // namespace maplib::missions::map01
