// map19's squad controller and master trigger: the player commands squads 0
// to 2, squads 3 to 14 fight beside them as allies; a Load that keeps the
// stored state; 12 opponent's and 7 player's squads are counted (of the
// player's only squads 0 to 2 report).
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map19 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 2, 1.0f, 3.0f},
    {3, 6, 1.0f, 2.0f},
    {7, 10, 1.1f, 3.0f},
    {15, 29, 1.0f, 3.0f},
};

}  // namespace

// The flag above each squad 0 to 39, then one entry that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*   1-2 */ t01, t01,
    /*   3-4 */ t02, t02,
    /*   5-6 */ t03, t03,
    /*  7-10 */ t04, t04, t04, t04,
    /* 11-12 */ t05, t05,
    /* 13-14 */ t00, t00,
    /* 15-18 */ t06, t06, t06, t06,
    /* 19-20 */ t07, t07,
    /* 21-24 */ t08, t08, t08, t08,
    /* 25-26 */ t06, t06,
    /* 27-29 */ t08, t08, t08,
    /*    30 */ t07,
    /* 31-39 */ t00, t00, t00, t00, t00, t00, t00, t00, t00,
    /*    40 */ t00,
    end};

const SquadMission kSquads{
    .playerSquadBound = 3,
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 12,
    .playerCount = 7,
};

}  // namespace maplib::missions::map19
