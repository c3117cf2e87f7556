// map15's squad controller and master trigger: the shared controller with
// its tuning and flags and a load table that raises the morale of squads 6,
// 7 and 15 to 39 (the last keeping their stored RecoveryRate); 15
// opponent's and 8 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map15 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 1, 1.5f, 3.0f},
    {2, 2, 1.0f, 3.0f},
    {3, 4, 1.2f, 3.0f},
    {5, 7, 1.0f, 3.0f},
    {15, 39, 1.0f, 3.0f},
};

// Applied when a controller is read from the mission file (kKeep: as stored).
constexpr SquadTuning kLoadTable[] = {
    {6, 7, 2.5f, 3.0f},
    {15, 39, 1.5f, kKeep},
};

}  // namespace

// The flag above each squad 0 to 39, then 2 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*   0-1 */ t00, t00,
    /*     2 */ t01,
    /*   3-4 */ t02, t02,
    /*     5 */ t03,
    /*   6-7 */ t04, t04,
    /*  8-14 */ t00, t00, t00, t00, t00, t00, t00,
    /* 15-17 */ t05, t05, t05,
    /* 18-19 */ t06, t06,
    /* 20-21 */ t05, t05,
    /*    22 */ t07,
    /*    23 */ t06,
    /* 24-26 */ t05, t05, t05,
    /*    27 */ t06,
    /*    28 */ t05,
    /* 29-39 */ t00, t00, t00, t00, t00, t00, t00, t00, t00, t00, t00,
    /* 40-41 */ t00, t00,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadTuning = kLoadTable,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 15,
    .playerCount = 8,
};

}  // namespace maplib::missions::map15
