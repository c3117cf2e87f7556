// map10's squad controller and master trigger: the shared controller with
// its tuning and flags, shorter engagement radii for infantry-led squads, a
// Load that keeps the stored state; the first squad destroyed decides the
// mission.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"

namespace maplib::missions::map10 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 0, 0.8f, 2.0f},
    {1, 1, 1.0f, 2.0f},
    {2, 2, 1.0f, 3.0f},
    {3, 3, 0.46f, 1.0f},
    {15, 15, 1.2f, 3.0f},
    {18, 18, 1.0f, 3.0f},
};

// By the leader's class: dragoons, line and light infantry, guns.
constexpr SearchRadius kSearchRadii[] = {{4, 250.0f}, {7, 130.0f}, {8, 200.0f}, {30, kNoSearch}};

}  // namespace

// The flag above each squad 0 to 39, then 3 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*     1 */ t01,
    /*     2 */ t02,
    /*  3-14 */ t03, t03, t03, t03, t03, t03, t03, t03, t03, t03, t03, t03,
    /*    15 */ t04,
    /* 16-17 */ t05, t05,
    /*    18 */ t06,
    /* 19-39 */ gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs,
    /* 40-42 */ gs, gs, gs,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .searchRadii = kSearchRadii,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::FirstLoss,
    .countersSet = CountersSet::None,
};

}  // namespace maplib::missions::map10
