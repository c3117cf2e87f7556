// 1813_7: the French corps kept at the two villages, where the battle is on
// from the first moment, and the allies' reserve sent across the field onto
// the player's corps once it is on at the northern one. The
// winning player lets his corps fight on its own and then throws it, with
// the other corps, at the allies one squad after another. The losing player
// marches his three squads into the allies without letting them fire: they
// fall, and the mission goes on, since the master trigger counts seven
// squads of the player's side but hears only from the three he commands.
// The losing player first waits as an idle one would: his corps stands out
// of every allied squad's sight, and no man of it is hurt for a while (the
// reserve marching across to it may be caught by the other corps' fight on
// its way).
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr size_t kNorth = 0, kSouth = 1, kBeforeCorps = 2;  // the triggers' points
constexpr float kKept = 150.0f;  // the kept squads stand at the point or 42 off it
constexpr float kAttackAfter = 2.0f, kTurn = 0.5f;
constexpr float kLeftAlone = 10.0f;  // game seconds the idle corps stands before anyone reaches it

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
          if (kind == RunKind::Lose) {
            // The player's squads were beaten, and that lost nothing (the run's
            // exit stays 0 to its bound).
            int32_t beaten = 0;
            for (int32_t g = 0; g < 3; ++g) beaten += r.EmptiedOrRouted(g).has_value() ? 1 : 0;
            EXPECT_GE(beaten, 1) << r.Timeline(5.0f);
          }
        },
    .loseExit = 0,
    .quiet = kLeftAlone,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
