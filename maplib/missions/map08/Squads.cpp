// map08's squad controller and master trigger: the shared controller with
// its tuning, a load table and flags, and support calls of the squads above
// 18 to the trigger entities of squads 31 to 34; the master trigger hunts
// wagons: 4 to destroy, and the mission is lost with 3 of the player's
// squads.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"
#include "maplib/squads/SupportCall.h"

namespace maplib::missions::map08 {
namespace {

using namespace flag;

// Squads first to last: starting morale, RecoveryRate.
constexpr SquadTuning kInitTable[] = {
    {0, 0, 0.46f, 1.0f},
    {1, 2, 1.0f, 3.0f},
    {15, 18, 1.0f, 3.0f},
    {19, 21, 0.6f, 1.0f},
    {22, 22, 0.8f, 1.0f},
    {23, 25, 0.6f, 1.0f},
};

// Applied when a controller is read from the mission file (kKeep: as stored).
constexpr SquadTuning kLoadTable[] = {
    {0, 0, 0.46f, 1.0f},
    {1, 2, 1.0f, 3.0f},
    {15, 18, 1.0f, 3.0f},
    {19, 21, 1.0f, 1.0f},
    {22, 22, 1.2f, 1.0f},
    {23, 25, 1.0f, 1.0f},
};

constexpr int32_t kLastSilent = 18;  // squads up to here call nobody

constexpr SupportRow kSupport[] = {
    {19, 19, 32, kNoPartner, SupportPoint::Receiver},
    {20, 20, 31, kNoPartner, SupportPoint::Caller},
    {21, 21, 33, kNoPartner, SupportPoint::Caller},
    {24, 24, 34, kNoPartner, SupportPoint::Caller},
};

void SupportCall(Entity* e) {
  if (e->UnitClass > kLastSilent) CallSupport(e, kSupport);
}

}  // namespace

// The flag above each squad 0 to 39.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*  1-14 */ t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01, t01,
    /* 15-18 */ t02, t02, t02, t02,
    /* 19-25 */ t03, t03, t03, t03, t03, t03, t03,
    /* 26-39 */ gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs, gs,
    end};

const SquadMission kSquads{
    .tuning = kInitTable,
    .resetSetsSpares = true,
    .loadTuning = kLoadTable,
    .loadCommandsOpponents = false,
    .supportCall = SupportCall,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::WagonHunt,
    .opponentCount = 4,
    .playerCount = 3,
};

}  // namespace maplib::missions::map08
