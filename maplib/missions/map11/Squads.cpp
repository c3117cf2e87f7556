// map11's squad controller and master trigger: the player commands squads 0
// to 7, squads 8 to 14 fight beside them as allies; a Load that keeps the
// stored state; the master trigger counts only the 3 supply wagons, and the
// mission is lost when the third is destroyed.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map11 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {3, 3, 0.8f, 2.0f},
    {4, 4, 1.0f, 2.0f},
    {5, 5, 1.0f, 3.0f},
    {6, 7, 0.46f, 1.0f},
    {8, 9, 0.8f, 2.0f},
    {10, 12, 1.0f, 2.0f},
    {15, 21, 1.0f, 3.0f},
    {22, 27, 0.6f, 1.0f},
};

}  // namespace

// The flag above each squad 0 to 39, then 2 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*   0-2 */ t00, t00, t00,
    /*     3 */ t04,
    /*     4 */ t01,
    /*     5 */ t02,
    /*   6-7 */ t03, t03,
    /*   8-9 */ t04, t04,
    /* 10-14 */ t01, t01, t01, t01, t01,
    /* 15-16 */ t06, t06,
    /* 17-19 */ t07, t07, t07,
    /* 20-21 */ t05, t05,
    /* 22-27 */ t08, t08, t08, t08, t08, t08,
    /* 28-39 */ gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs,
    /* 40-41 */ gs, gs,
    end};

const SquadMission kSquads{
    .playerSquadBound = 8,
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::WagonEscort,
    .playerCount = 3,
    .countersSet = CountersSet::PlayerOnly,
    .escortLostOnlyAtZero = true,
};

}  // namespace maplib::missions::map11
