// map04's squad controller and master trigger: the shared controller, of
// whose squads only the player's 0 to 14 can be selected; a Load that keeps
// the stored state; 15 opponent's and 3 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map04 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 0, 2.0f, 5.0f},
    {1, 2, 1.0f, 2.0f},
    {15, 16, 1.0f, 3.0f},
    {17, 18, 1.0f, 1.0f},
    {19, 19, 1.0f, 2.0f},
    {20, 20, 1.1f, 2.0f},
    {21, 21, 1.2f, 3.0f},
    {22, 22, 1.0f, 3.0f},
    {23, 24, 1.0f, 1.0f},
    {25, 25, 1.2f, 3.0f},
    {26, 26, 1.0f, 1.0f},
};

}  // namespace

// The flag above each squad 0 to 39, then 5 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*  1-14 */ t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01,
    /* 15-16 */ t02, t02,
    /* 17-18 */ t03, t03,
    /*    19 */ t04,
    /*    20 */ t05,
    /*    21 */ t06,
    /*    22 */ t07,
    /* 23-24 */ t03, t03,
    /*    25 */ t06,
    /*    26 */ t03,
    /* 27-32 */ t08, t08, t08, t08, t08, t08,
    /*    33 */ t13,
    /* 34-37 */ t08, t08, t08, t08,
    /* 38-39 */ t00, t00,
    /* 40-44 */ t00, t00, t00, t00, t00,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .missionSquadsSelectable = false,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 15,
    .playerCount = 3,
};

}  // namespace maplib::missions::map04
