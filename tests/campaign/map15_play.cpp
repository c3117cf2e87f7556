// 1813_2: the battalions trigger1 throws at the player's squads 0 and 1 once
// the outpost before Holzdorf fights, its Cossacks set free and its reserve
// marched up, and the groups trigger2 and trigger3 bring onto his flanks as
// the groups before them break. The winning player sets his squads free
// where they stand, so every attack runs into his fire, and then hunts down
// what is left. The losing player orders his army to hold and marches it
// into the enemy, where his men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The triggers' points in the order of the description.
constexpr size_t kField = 0, kNorth = 1, kSouth = 2;
constexpr float kArrival = 80.0f;
constexpr float kHuntAfter = 25.0f, kTurn = 0.5f;
constexpr float kReach = 600.0f;  // the army falls together on what comes this near

const MissionPlay kPlay{
    .folder = "map15",
    .seconds = 150.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          if (!t.Each(kTurn)) return;
          if (t.Elapsed() > kHuntAfter)
            t.MopUp();
          else
            t.AttackTogether(kReach);
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoEnemy();
        },
    .waves = {},
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          std::cerr << r.Timeline(2.0f);
          (void)kind;
          (void)kField; (void)kNorth; (void)kSouth; (void)kArrival;
        },
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
