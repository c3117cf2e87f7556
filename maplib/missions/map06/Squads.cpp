// map06's squad controller and master trigger: the player commands squads 0
// to 11, squads 12 to 14 fight beside them as allies, squads 30 to 39
// cannot be selected; a loaded controller takes the init table again, starts
// from the init's state and the opponent's squads are put under command;
// 14 opponent's and 12 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map06 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 1, 1.0f, 2.0f},
    {2, 2, 1.0f, 3.0f},
    {3, 3, 0.5f, 1.0f},
    {4, 8, 1.0f, 2.0f},
    {9, 9, 0.5f, 1.0f},
    {10, 11, 1.0f, 2.0f},
    {12, 12, 1.0f, 3.0f},
    {13, 14, 1.0f, 2.0f},
    {15, 15, 1.0f, 3.0f},
    {16, 17, 0.9f, 1.0f},
    {18, 18, 1.3f, 3.0f},
    {19, 20, 0.9f, 1.0f},
    {21, 21, 1.3f, 3.0f},
    {22, 23, 0.9f, 1.0f},
    {24, 24, 1.3f, 3.0f},
    {25, 26, 0.9f, 1.0f},
    {28, 28, 1.0f, 3.0f},
};

}  // namespace

// The flag above each squad 0 to 39, then one entry that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*     1 */ t01,
    /*     2 */ t02,
    /*     3 */ t03,
    /*   4-5 */ t04, t04,
    /*     6 */ t00,
    /*   7-8 */ t04, t04,
    /*     9 */ t03,
    /*    10 */ t01,
    /*    11 */ t00,
    /*    12 */ t05,
    /* 13-14 */ t04, t04,
    /*    15 */ t06,
    /* 16-17 */ t07, t07,
    /*    18 */ t08,
    /* 19-20 */ t07, t07,
    /*    21 */ t08,
    /* 22-23 */ t07, t07,
    /*    24 */ t08,
    /* 25-26 */ t07, t07,
    /* 27-28 */ t06, t06,
    /* 29-39 */ t00, t00, t00, t00, t00, t00, t00, t00, t00, t00, t00,
    /*    40 */ t00,
    end};

const SquadMission kSquads{
    .playerSquadBound = 12,
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .missionSquadsSelectable = false,
    .loadTuning = kInitTable,
    .loadResetsState = true,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 14,
    .playerCount = 12,
};

}  // namespace maplib::missions::map06
