// 1805_2: the waves over the bridge and the fords. The winning player steps
// his line of battalions back over the crest, so that a wave gathers at the
// crossroads out of its sight and is thrown at him before his fire meets it,
// sets his squads free to fight where they stand, keeps his battery firing at the
// nearest column, and once only the guns or fleeing squads are left sends
// everything at them. The losing player never gives an order: his squads
// answer only when they are hit, and the waves beat them squad by squad;
// trigger4's guns then stay in reserve, since squad 17 outlives him.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr int32_t kGuns = 21;
constexpr float kBatteryReach = 1100.0f;
constexpr float kArrival = 80.0f;
constexpr int32_t kLine[] = {0, 1, 2};
// How far the line steps back west, over the crest: the crossroads is then
// beyond a line squad's 270 units of sight.
constexpr float kStepBack = 120.0f;
constexpr int32_t kSettled = 3;  // turns before the stepped-back line is set free
// A minute of the player's time at the fastest speed.
constexpr float kVanguardMarch = 6.0f;

const MissionPlay kPlay{
    .folder = "map01",
    .seconds = 160.0f,
    .every = 1.0f,
    .win =
        [](CampaignMissionTest& t) {
          // The line steps back over the crest, so that a wave gathers
          // at the crossroads out of its muskets' sight and only then
          // comes up at it; once there it is set free.
          if (t.Turns() == 0)
            for (int32_t g : kLine) {
              const tools::content::Point f = t.FlagAt(g);
              t.MoveTo(g, {f.x - kStepBack, f.y});
            }
          if (t.Turns() == kSettled) t.FreeAll();
          t.FireGuns(kBatteryReach);
          bool broken = true;
          for (int32_t e : t.LiveEnemies()) broken = broken && (e == kGuns || t.Routed(e));
          if (broken) t.AttackTogether();
        },
    .lose = nullptr,
    .waves =
        {
            // The vanguard is driven to the bridge from the start.
            {.trigger = "trigger1 (vanguard)", .point = 0, .movers = {15}, .radius = 400.0f, .attacks = false},
            // Each later wave is thrown at the player once a squad of it
            // stands within the trigger's own 80 units.
            {.trigger = "trigger1", .point = 0, .gate = 15, .gateRouted = true, .movers = {16, 18}, .radius = kArrival},
            {.trigger = "trigger2", .point = 1, .gate = 16, .movers = {20}, .radius = kArrival},
            {.trigger = "trigger3", .point = 2, .gate = 20, .movers = {17, 19}, .radius = kArrival},
            {.trigger = "trigger4", .point = 3, .gate = 17, .movers = {kGuns}, .radius = kArrival},
        },
    .more = nullptr,
    .points = {},
    .loseExit = kLost,
    // The vanguard's march from the north-east corner to the heights.
    .quiet = kVanguardMarch,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
