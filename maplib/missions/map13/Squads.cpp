// map13's squad controller and master trigger: the shared controller with
// its tuning and flags; a loaded controller drops its stored links, takes
// a load table (squads 1 to 3 sturdier) and the opponent's squads are put
// under command; 13 opponent's and 8 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map13 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 0, 0.46f, 1.0f},
    {1, 3, 1.2f, 5.0f},
    {4, 5, 1.0f, 3.0f},
    {6, 7, 0.9f, 2.0f},
    {15, 21, 1.2f, 3.0f},
    {22, 27, 1.2f, 2.0f},
};

// Applied again when a controller is read from the mission file.
constexpr SquadTuning kLoadTable[] = {
    {0, 0, 0.46f, 1.0f},
    {1, 3, 2.4f, 5.0f},
    {4, 5, 1.0f, 3.0f},
    {6, 7, 0.9f, 2.0f},
    {15, 21, 1.2f, 3.0f},
    {22, 27, 1.2f, 2.0f},
};

}  // namespace

// The flag above each squad 0 to 39, then 9 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*   1-3 */ t01, t01, t01,
    /*   4-5 */ t02, t02,
    /*  6-14 */ t03, t03, t03, t03, t03, t03, t03, t03, t03,
    /* 15-19 */ t04, t04, t04, t04, t04,
    /* 20-23 */ t05, t05, t05, t05,
    /* 24-39 */ t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06,
    /* 40-48 */ t06, t06, t06, t06, t06, t06, t06, t06, t06,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadClearsLinks = true,
    .loadTuning = kLoadTable,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 13,
    .playerCount = 8,
};

}  // namespace maplib::missions::map13
