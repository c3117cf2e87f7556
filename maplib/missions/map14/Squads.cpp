// map14's squad controller and master trigger: the shared controller with
// its tuning and flags and the shared Load (the opponent's squads put under
// command); 15 opponent's and 12 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map14 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 9, 1.0f, 3.0f},
    {10, 11, 1.5f, 3.0f},
    {12, 14, 1.0f, 3.0f},
    {15, 22, 1.0f, 2.0f},
    {23, 24, 1.0f, 1.0f},
    {25, 26, 1.0f, 3.0f},
    {27, 39, 1.0f, 2.0f},
};

}  // namespace

// The flag above each squad 0 to 39, then 5 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*   0-1 */ t00, t00,
    /*     2 */ t01,
    /*     3 */ t02,
    /*   4-7 */ t03, t03, t03, t03,
    /*     8 */ t01,
    /*     9 */ t02,
    /* 10-11 */ t04, t04,
    /* 12-14 */ t00, t00, t00,
    /* 15-16 */ t05, t05,
    /* 17-20 */ t06, t06, t06, t06,
    /* 21-22 */ t05, t05,
    /* 23-24 */ t07, t07,
    /* 25-26 */ t08, t08,
    /* 27-28 */ t06, t06,
    /*    29 */ t09,
    /* 30-39 */ t05, t05, t05, t05, t05, t05, t05, t05, t05, t05,
    /* 40-44 */ t05, t05, t05, t05, t05,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 15,
    .playerCount = 12,
};

}  // namespace maplib::missions::map14
