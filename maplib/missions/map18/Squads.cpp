// map18's squad controller and master trigger: the shared controller with
// the bounds 15 and 30, its tuning and its flags; 14 opponent's and 8
// player's squads report to the master trigger.
#include "maplib/missions/SquadData.h"

namespace maplib::missions::map18 {
namespace {

// Sets the strength of map18's squads and hands it, with the squad bounds and the counts for the
// master trigger, to the mission description. Each row gives the first and last squad, both
// included, then starting morale and RecoveryRate: {20, 22, 1.0f, 2.0f} covers three squads. The
// ranges don't overlap, so no squad has two rows, though 7 stands before 6. Squads 8 to 14 and 29
// have no row.
constexpr SquadTuning kTuning[] = {
    {0, 1, 1.0f, 2.0f},   {2, 3, 1.5f, 3.0f},   {4, 4, 1.0f, 1.0f},   {5, 5, 1.0f, 3.0f},
    {7, 7, 1.0f, 3.0f},   {6, 6, 1.3f, 3.0f},   {15, 16, 1.0f, 3.0f}, {18, 19, 1.0f, 3.0f},
    {24, 25, 1.0f, 3.0f}, {27, 28, 1.0f, 3.0f}, {17, 17, 1.2f, 3.0f}, {23, 23, 1.2f, 3.0f},
    {26, 26, 1.2f, 3.0f}, {20, 22, 1.0f, 2.0f},
};

}  // namespace

// Squads 0 to 39, then two entries Born never uses.
const char* const kFlags[] = {
    "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_01.mdl", "GroupSign\\tflag_01.mdl",
    "GroupSign\\tflag_02.mdl", "GroupSign\\tflag_02.mdl", "GroupSign\\tflag_03.mdl", "GroupSign\\tflag_04.mdl",
    "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl",
    "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_05.mdl",
    "GroupSign\\tflag_05.mdl", "GroupSign\\tflag_06.mdl", "GroupSign\\tflag_07.mdl", "GroupSign\\tflag_07.mdl",
    "GroupSign\\tflag_08.mdl", "GroupSign\\tflag_08.mdl", "GroupSign\\tflag_08.mdl", "GroupSign\\tflag_09.mdl",
    "GroupSign\\tflag_10.mdl", "GroupSign\\tflag_10.mdl", "GroupSign\\tflag_11.mdl", "GroupSign\\tflag_12.mdl",
    "GroupSign\\tflag_12.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl",
    "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl",
    "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl",
    "GroupSign\\tflag_00.mdl", "GroupSign\\tflag_00.mdl", ""};

// The bounds are exclusive, as in map16, where 12 goes with squads 0 to 11: here 15 puts squads 0
// to 14 on the player's side.
const SquadMission kSquads{
    .playerSquadBound = 15,
    .opponentSquadBound = 30,
    .tuning = kTuning,
};

// Both counts agree with the tuning table: its rows cover squads 15 to 28, which makes 14, and 0
// to 7, which makes 8. Adding or dropping a squad means checking these numbers too.
const MasterTriggerRules kMasterTrigger{
    .form = MasterTriggerForm::SquadCount,
    .opponentCount = 14,
    .playerCount = 8,
};

}  // namespace maplib::missions::map18
