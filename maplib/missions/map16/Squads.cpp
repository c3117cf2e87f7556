// map16's squad controller and master trigger: the player commands squads 0
// to 11, squads 12 to 14 fight beside them as allies; a load table doubles
// the morale of the player's squads; 15 opponent's and 12 player's squads
// are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map16 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 2, 1.0f, 3.0f},
    {3, 3, 0.6f, 1.0f},
    {4, 11, 1.0f, 3.0f},
    {15, 16, 1.5f, 3.0f},
    {17, 18, 1.3f, 3.0f},
    {19, 22, 1.0f, 2.0f},
    {23, 24, 1.1f, 3.0f},
    {25, 26, 1.5f, 3.0f},
    {29, 29, 1.0f, 3.0f},
};

// Applied when a controller is read from the mission file (kKeep: as stored).
constexpr SquadTuning kLoadTable[] = {
    {0, 2, 2.0f, 3.0f},
    {3, 3, 1.2f, 1.0f},
    {4, 11, 2.0f, 3.0f},
    {15, 16, 1.5f, 3.0f},
    {17, 18, 1.3f, 3.0f},
    {19, 22, 1.0f, 2.0f},
    {23, 24, 1.1f, 3.0f},
    {25, 26, 1.5f, 3.0f},
    {29, 29, 1.0f, 3.0f},
};

}  // namespace

// The flag above each squad 0 to 39, then one entry that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*   0-2 */ t00, t00, t00,
    /*     3 */ t01,
    /*     4 */ t02,
    /*     5 */ t03,
    /*   6-7 */ t00, t00,
    /*  8-10 */ t04, t04, t04,
    /* 11-14 */ t00, t00, t00, t00,
    /* 15-16 */ t06, t06,
    /* 17-18 */ t07, t07,
    /* 19-22 */ t08, t08, t08, t08,
    /* 23-24 */ t07, t07,
    /* 25-26 */ t06, t06,
    /* 27-28 */ t09, t09,
    /*    29 */ t10,
    /* 30-39 */ t00, t00, t00, t00, t00, t00, t00, t00, t00, t00,
    /*    40 */ t00,
    end};

const SquadMission kSquads{
    .playerSquadBound = 12,
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadTuning = kLoadTable,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 15,
    .playerCount = 12,
};

}  // namespace maplib::missions::map16
