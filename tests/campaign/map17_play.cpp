// 1813_4: the convoy led along the forest road by the three route triggers
// and the Russians brought onto it by the other four. The wagons drive the
// whole road in a few seconds once they set out, so the escort can only
// screen them: the winning player looks at the field while the convoy
// waits, then sets his squads free and sends them between the jaegers 15
// and the road, his lancers at the jaegers, so that the jaegers fire on
// them and the convoy passes to Weissenthal. The losing player leaves his
// corps where it was put: the convoy sets out without it and the jaegers
// destroy the wagons as they pass.
#include <cmath>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

using tools::content::Point;

// The triggers' points in the order of the description.
constexpr size_t kStart = 0, kHalfway = 1, kWeissenthal = 2, kWoodEdge = 3, kSecondClearing = 4, kFirstClearing = 5,
                 kClearingNorth = 6;
const std::vector<int32_t> kWagons = {12, 13, 14};
constexpr float kRoute = 140.0f;     // a route trigger's arrival radius (trigger1's is 130)
constexpr float kTrigger = 80.0f;    // the other triggers' radius
// The convoy sets out when trigger1's first look is due and drives about
// 2 s more to the jaegers' wood: an idle player's first wagon is hit no
// sooner. The winning player first looks at the field as a person does,
// about a minute and a quarter at the default speed.
constexpr float kRoadToTheWood = 2.0f;
const float kConvoyInTheWood = StoredWait("map17", "trigger1") + kRoadToTheWood;
constexpr float kLook = 5.0f;
constexpr float kScreenBack = 250.0f, kScreenFront = 120.0f, kScreenStep = 80.0f;  // the escort's line before 15

// The first look from which a squad of the player's side stood within the
// radius of point k.
std::optional<float> PlayerNear(const Record& r, size_t k, float radius) {
  return r.First([=](const Look& l) {
    for (int32_t g = 0; g < kFirstOpponent; ++g)
      if (l.size[g] > 0 && l.nearest[g][k] <= radius) return true;
    return false;
  });
}

const MissionPlay kPlay{
    .folder = "map17",
    .seconds = 240.0f,
    .every = 0.5f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Elapsed() < kLook || !t.Once("screen")) return;
          t.FreeAll();
          // The escort goes at once between the jaegers 15 and the road; the
          // lancers ride at them.
          const Point jaegers = t.FlagAt(15);
          int32_t k = 0;
          for (int32_t g : t.OwnSquads()) {
            if (g == 7 || g == 8) {
              t.Attack(g, 15);
              continue;
            }
            t.MoveTo(g, {jaegers.x - kScreenBack + static_cast<float>(k) * kScreenStep, jaegers.y - kScreenFront});
            ++k;
          }
        },
    .lose = [](CampaignMissionTest&) {},
    .waves =
        {
            // trigger1 calls the wagons to the road's start, trigger2 takes
            // them on to the halfway marker (both runs).
            {.trigger = "trigger1", .point = kStart, .movers = {12, 13, 14}, .radius = kRoute, .attacks = false},
            {.trigger = "trigger2", .point = kHalfway, .movers = {12, 13, 14}, .radius = kRoute, .attacks = false},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          if (kind == RunKind::Lose) {
            // The jaegers 15 destroy the convoy as it passes: the third
            // wagon's loss is what the master trigger ends the mission on.
            for (int32_t g : kWagons) EXPECT_TRUE(r.Emptied(g).has_value()) << "wagon " << g << " " << r.Summary();
            EXPECT_TRUE(r.Busy(15).has_value()) << "the jaegers never fired on the convoy";
            return;
          }
          // trigger3: a wagon came to Weissenthal (the won exit is its doing).
          bool arrived = false;
          for (int32_t g : kWagons) arrived = arrived || r.Reached(g, kWeissenthal, kRoute).has_value();
          EXPECT_TRUE(arrived) << "no wagon came to Weissenthal";
          // trigger4: once the jaegers fight, the hussars 24 come to the
          // wood's edge and the cuirassiers 25 are set on the first wagon.
          const auto fighting = r.Busy(15);
          ASSERT_TRUE(fighting.has_value()) << r.Timeline(1.0f);
          const auto hussars = r.Reached(24, kWoodEdge, kTrigger, *fighting);
          ASSERT_TRUE(hussars.has_value()) << "the hussars 24 never came to the wood's edge";
          EXPECT_TRUE(r.First([](const Look& l) { return l.target[25] == 12; }, *fighting).has_value())
              << "the cuirassiers 25 were not set on wagon 12";
          // trigger5, woken by trigger4 as the hussars arrive, takes them on
          // to the second clearing.
          EXPECT_TRUE(r.Reached(24, kSecondClearing, kTrigger, *hussars).has_value())
              << "the hussars 24 were not taken on to the second clearing\n" << r.Timeline(1.0f);
          // trigger6: the escort passing the first clearing calls 19 and 22.
          const auto passed = PlayerNear(r, kFirstClearing, kTrigger);
          ASSERT_TRUE(passed.has_value());
          for (int32_t g : {19, 22})
            EXPECT_LT(r.Closest(g, kFirstClearing, *passed), r.At(*passed)->nearest[g][kFirstClearing] - kApproach)
                << "squad " << g << " was not called to the clearing";
          EXPECT_GT(r.ClosestTo(19, r.Points()[kFirstClearing], 0.0f, *passed), 400.0f) << "19 came before it was called";
          // trigger7: once 22 fights, the cuirassiers 23 come out of the wood.
          const auto engaged = r.Busy(22);
          ASSERT_TRUE(engaged.has_value());
          EXPECT_LT(r.Closest(23, kClearingNorth, *engaged), r.At(*engaged)->nearest[23][kClearingNorth] - kApproach)
              << "the cuirassiers 23 stayed in the wood";
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kConvoyInTheWood,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
