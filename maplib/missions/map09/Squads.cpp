// map09's squad controller and master trigger: the shared controller with
// its tuning, a load table (squads 6 and 7 sturdier) and flags, and support
// calls from the opponent's squads to the trigger entities of squads 32 to
// 38; 15 opponent's and 8 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"
#include "maplib/squads/SupportCall.h"

namespace maplib::missions::map09 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 1, 1.0f, 3.0f},
    {2, 3, 1.5f, 3.0f},
    {4, 5, 1.0f, 3.0f},
    {6, 7, 1.5f, 3.0f},
    {15, 18, 1.0f, 2.0f},
    {19, 21, 0.46f, 1.0f},
    {22, 23, 1.0f, 2.0f},
    {24, 26, 1.4f, 2.0f},
    {28, 29, 1.0f, 2.0f},
};

// Applied again when a controller is read from the mission file.
constexpr SquadTuning kLoadTable[] = {
    {0, 1, 1.0f, 3.0f},
    {2, 3, 1.5f, 3.0f},
    {4, 5, 1.0f, 3.0f},
    {6, 7, 3.0f, 3.0f},
    {15, 18, 1.0f, 2.0f},
    {19, 21, 0.46f, 1.0f},
    {22, 23, 1.0f, 2.0f},
    {24, 26, 1.4f, 2.0f},
    {28, 29, 1.0f, 2.0f},
};

// Tested in this order; the first row that names the squad decides.
constexpr SupportRow kSupport[] = {
    {29, 29, 32, 33, SupportPoint::Receiver},
    {22, 23, 34, 35, SupportPoint::Receiver},
    {24, 26, 36, kNoPartner, SupportPoint::Receiver},
    {17, 18, 38, kNoPartner, SupportPoint::Receiver},
};

void SupportCall(Entity* e) { CallSupport(e, kSupport); }

}  // namespace

// The flag above each squad 0 to 39, then 8 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*   0-1 */ t00, t00,
    /*   2-3 */ t01, t01,
    /*   4-5 */ t02, t02,
    /*  6-14 */ t01, t01, t01, t01, t01, t01, t01, t01, t01,
    /* 15-18 */ t03, t03, t03, t03,
    /* 19-21 */ t04, t04, t04,
    /* 22-23 */ t05, t05,
    /* 24-26 */ t06, t06, t06,
    /* 27-29 */ t03, t03, t03,
    /* 30-39 */ gs, gs, gs, gs, gs, gs, gs, gs, gs, gs,
    /* 40-47 */ gs, gs, gs, gs, gs, gs, gs, gs,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadTuning = kLoadTable,
    .loadCommandsOpponents = false,
    .supportCall = SupportCall,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 15,
    .playerCount = 8,
};

}  // namespace maplib::missions::map09
