// map05's squad controller and master trigger: the player commands squads 0
// to 11, squads 12 to 14 fight beside them as allies, squads 30 to 39
// cannot be selected; no init table (every squad starts from the shared
// defaults), a load table, and a loaded squad 11 starts without target or
// attacker, holding; 15 opponent's and 12 player's squads are counted.
#include "maplib/missions/SquadData.h"

#include "maplib/missions/FlagModels.h"
#include "maplib/squads/GroupSignFields.h"

namespace maplib::missions::map05 {
namespace {

using namespace flag;

// Applied when a controller is read from the mission file (kKeep: as stored).
constexpr SquadTuning kLoadTable[] = {
    {0, 0, 2.0f, 5.0f},
    {1, 1, 0.5f, 1.0f},
    {2, 4, 0.8f, 2.0f},
    {5, 7, 1.0f, 3.0f},
    {8, 8, 2.0f, 2.0f},
    {9, 10, 1.2f, 3.0f},
    {11, 11, 0.5f, 1.0f},
    {12, 14, 0.8f, 2.0f},
    {15, 17, 1.2f, 3.0f},
    {18, 18, 1.5f, 3.0f},
    {19, 22, 1.2f, 3.0f},
    {23, 24, 1.1f, 1.0f},
    {25, 25, 1.0f, 3.0f},
    {26, 26, 1.5f, 3.0f},
    {27, 29, 1.0f, 3.0f},
};

constexpr int32_t kFreshAfterLoad = 11;

void LoadSquad11(Entity* e) {
  if (e->UnitClass != kFreshAfterLoad) return;
  group_sign::TargetSquad::Set(*e, -1);
  group_sign::AttackerSquad::Set(*e, -1);
  group_sign::OrderState::Set(*e, 0);
}

}  // namespace

// The flag above each squad 0 to 39, then 2 entries that no squad shows,
// repeating squad 39's: the list is as long as the program table gives it.
const char* const kFlags[] = {
    /*     0 */ t00,
    /*     1 */ t01,
    /*   2-4 */ t02, t02, t02,
    /*   5-6 */ t03, t03,
    /*     7 */ t04,
    /*     8 */ t05,
    /*     9 */ t06,
    /*    10 */ t07,
    /*    11 */ t01,
    /* 12-14 */ t02, t02, t02,
    /* 15-17 */ t08, t08, t08,
    /*    18 */ t09,
    /*    19 */ t10,
    /*    20 */ t08,
    /*    21 */ t10,
    /*    22 */ t08,
    /* 23-24 */ t11, t11,
    /*    25 */ t12,
    /*    26 */ t09,
    /* 27-29 */ t12, t12, t12,
    /*    30 */ t00,
    /*    31 */ t01,
    /* 32-34 */ t02, t02, t02,
    /* 35-36 */ t03, t03,
    /*    37 */ t04,
    /*    38 */ t05,
    /*    39 */ t06,
    /* 40-41 */ t06, t06,
    end};

const SquadMission kSquads{
    .playerSquadBound = 12,
    .resetSetsSpares = true,
    .missionSquadsSelectable = false,
    .loadTuning = kLoadTable,
    .loadCommandsOpponents = false,
    .afterLoad = LoadSquad11,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 15,
    .playerCount = 12,
};

}  // namespace maplib::missions::map05
