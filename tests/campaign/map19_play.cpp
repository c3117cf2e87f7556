// 1813_7: the French corps kept at the two villages, where the battle is on
// from the first moment, and the allies' reserve sent over the ford onto
// the player's corps once it is on at the northern one, and sent again
// whenever it stands idle away from it. The winning player lets his corps
// fight on its own and then throws it, with the other corps, at the allies
// one squad after another. The losing player first waits as an idle one
// would (his corps stands out of every allied squad's sight, and no man of
// it is hurt until the grenadiers have come over the ford), then marches
// his three squads into the allies without letting them fire: they are
// destroyed, and the mission goes on, since the master trigger counts seven
// squads of the player's side but hears only from the three he commands.
// A player who gives no order wins: his corps answers the grenadiers' fire
// each time they come, until none of them is left, and the French at the
// villages have beaten the rest.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr size_t kNorth = 0, kSouth = 1, kBeforeCorps = 2;  // the triggers' points
constexpr int32_t kFirstAlly = 3, kLastAlly = 12;  // the French corps at the villages
constexpr float kKept = 150.0f;  // the kept squads stand at the point or 42 off it
constexpr float kAttackAfter = 2.0f, kTurn = 0.5f;
// Game seconds the idle corps stands before the grenadiers, come over the
// ford, reach it.
constexpr float kLeftAlone = 7.0f;

const MissionPlay kPlay{
    .folder = "map19",
    .seconds = 50.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          if (t.Elapsed() > kAttackAfter && t.Each(kTurn)) t.AttackTogether();
        },
    .lose = [](CampaignMissionTest& t) { t.WalkIntoEnemy(); },
    .waves =
        {
            // trigger1 and trigger2 keep the allies at the villages.
            {.trigger = "trigger1", .point = kNorth, .movers = {3, 4, 5, 6}, .radius = kKept, .attacks = false},
            {.trigger = "trigger2", .point = kSouth, .movers = {7, 8, 9, 10, 11, 12}, .radius = kKept, .attacks = false},
            // trigger3 sends the reserve once battalion 17 is engaged.
            {.trigger = "trigger3", .point = kBeforeCorps, .gate = 17, .movers = {29}, .radius = kKept,
             .attacks = false, .gateBusy = true},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // Battalion 17 is engaged at trigger3's only look, 0.1 s in.
          const auto engaged =
              r.First([](const Look& l) { return l.target[17] >= 0 || l.attacker[17] >= 0; });
          ASSERT_TRUE(engaged.has_value());
          EXPECT_LE(*engaged - r.Looks().front().time, 0.5f);
          // The French at the villages start under command, as the mission
          // file stores them; the player's own squads in the set-up's state.
          const Look& first = r.Looks().front();
          for (int32_t g = 0; g < kFirstAlly; ++g) EXPECT_EQ(first.freeMode[g], 0) << "squad " << g;
          for (int32_t g = kFirstAlly; g <= kLastAlly; ++g) EXPECT_EQ(first.freeMode[g], 1) << "squad " << g;
          if (kind == RunKind::Lose) {
            // All three of the player's squads were destroyed, and that lost
            // nothing (the run's exit stays 0 to its bound).
            for (int32_t g = 0; g < kFirstAlly; ++g)
              EXPECT_TRUE(r.Emptied(g).has_value()) << "squad " << g << "\n" << r.Timeline(5.0f);
          }
        },
    .loseExit = 0,
    .quiet = kLeftAlone,
    .idleExit = kWon,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
