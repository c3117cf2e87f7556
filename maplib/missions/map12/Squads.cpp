// map12's squad controller and master trigger: the shared controller with
// the bounds 12 and 25 (squads 12 to 14 fight beside the player unselected
// and unreported, squads 25 to 29 beside the opponent without reports or
// orders on contact), its tuning and flags, and a Load that keeps the stored
// OrderState; 10 opponent's and 12 player's squads report to the master
// trigger.
#include "maplib/missions/SquadData.h"

namespace maplib::missions::map12 {
namespace {

constexpr SquadTuning kTuning[] = {
    {0, 0, 2.0f, 5.0f},   {1, 1, 5.0f, 5.0f},   {2, 4, 1.5f, 3.0f},   {5, 7, 1.0f, 3.0f},
    {8, 8, 1.6f, 3.0f},   {9, 9, 1.2f, 3.0f},   {10, 14, 1.0f, 3.0f}, {15, 16, 1.0f, 2.0f},
    {17, 20, 1.0f, 3.0f}, {21, 22, 1.0f, 2.0f}, {23, 23, 1.6f, 3.0f}, {24, 24, 1.0f, 3.0f},
    {25, 28, 0.6f, 1.0f}, {29, 29, 1.0f, 3.0f},
};

}  // namespace

// Squads 0 to 39, then six entries Born never uses.
const char* const kFlags[] = {
    "GroupSign\\tflag_00.mdl",  "GroupSign\\tflag_01.mdl",  "GroupSign\\tflag_02.mdl",  "GroupSign\\tflag_02.mdl",
    "GroupSign\\tflag_02.mdl",  "GroupSign\\tflag_03.mdl",  "GroupSign\\tflag_03.mdl",  "GroupSign\\tflag_03.mdl",
    "GroupSign\\tflag_04.mdl",  "GroupSign\\tflag_05.mdl",  "GroupSign\\tflag_06.mdl",  "GroupSign\\tflag_07.mdl",
    "GroupSign\\tflag_02.mdl",  "GroupSign\\tflag_03.mdl",  "GroupSign\\tflag_02.mdl",  "GroupSign\\tflag_09.mdl",
    "GroupSign\\tflag_09.mdl",  "GroupSign\\tflag_08.mdl",  "GroupSign\\tflag_08.mdl",  "GroupSign\\tflag_08.mdl",
    "GroupSign\\tflag_08.mdl",  "GroupSign\\tflag_10.mdl",  "GroupSign\\tflag_10.mdl",  "GroupSign\\tflag_11.mdl",
    "GroupSign\\tflag_12.mdl",  "GroupSign\\tflag_13.mdl",  "GroupSign\\tflag_13.mdl",  "GroupSign\\tflag_13.mdl",
    "GroupSign\\tflag_13.mdl",  "GroupSign\\tflag_14.mdl",  "GroupSign\\tflag_14.mdl",  "GroupSign\\tflag_14.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", ""};

const SquadMission kSquads{
    .playerSquadBound = 12,
    .opponentSquadBound = 25,
    .tuning = kTuning,
    .loadCommandsOpponents = false,
};

const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 10,
    .playerCount = 12,
};

}  // namespace maplib::missions::map12
