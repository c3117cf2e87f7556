// map07's squad controller and master trigger: the shared controller with
// its tuning and flags, a Load that keeps the stored state, and support
// calls: squads 25 and 22 tell the trigger entities of squads 31 and 32
// where they are when attacked or sent to attack; 14 opponent's and 12
// player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"
#include "maplib/squads/SupportCall.h"

namespace maplib::missions::map07 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 1, 1.0f, 3.0f},
    {2, 3, 1.0f, 1.0f},
    {4, 9, 1.0f, 3.0f},
    {10, 14, 1.0f, 1.0f},
    {15, 15, 1.0f, 2.0f},
    {16, 17, 0.8f, 2.0f},
    {18, 18, 1.0f, 3.0f},
    {19, 20, 1.0f, 2.0f},
    {21, 21, 1.0f, 3.0f},
    {22, 22, 1.0f, 2.0f},
    {23, 23, 0.8f, 2.0f},
    {24, 24, 1.0f, 2.0f},
    {25, 27, 1.0f, 3.0f},
    {28, 28, 1.0f, 2.0f},
};

constexpr SupportRow kSupport[] = {
    {25, 25, 31, kNoPartner, SupportPoint::Caller},
    {22, 22, 32, kNoPartner, SupportPoint::Caller},
};

void SupportCall(Entity* e) { CallSupport(e, kSupport); }

}  // namespace

// The flag above each squad 0 to 39, then 8 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*   0-1 */ t00, t00,
    /*   2-3 */ t01, t01,
    /*   4-6 */ t02, t02, t02,
    /*   7-8 */ t03, t03,
    /*     9 */ t04,
    /* 10-14 */ t05, t05, t05, t05, t05,
    /*    15 */ t06,
    /* 16-17 */ t07, t07,
    /*    18 */ t08,
    /*    19 */ t09,
    /*    20 */ t10,
    /*    21 */ t08,
    /*    22 */ t06,
    /*    23 */ t07,
    /*    24 */ t06,
    /*    25 */ t09,
    /* 26-27 */ t08, t08,
    /* 28-39 */ t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06, t06,
    /* 40-47 */ t06, t06, t06, t06, t06, t06, t06, t06,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadCommandsOpponents = false,
    .supportCall = SupportCall,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 14,
    .playerCount = 12,
};

}  // namespace maplib::missions::map07
