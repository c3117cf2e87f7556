// 1812_6: the columns before the bridges, each woken by the fight of the
// one before. The winning player sets his squads free where they stand,
// his battery firing, lets the columns break on his line, then takes the
// corps at whatever still stands. The losing player walks each squad onto
// the standing enemy nearest to it, so that his men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kOnTheFlag = 100.0f;  // a squad this near an enemy's flag has walked onto it
constexpr float kFallOnAfter = 45.0f;  // seconds after which the losing player's squads fall on it

// The triggers' points in the order of the description.
constexpr size_t kFront = 0, kNorthFlank = 1, kNorthOfRoad = 2, kSouthOfRoad = 3, kRoad = 4, kMark36 = 5,
                 kNorthEast = 6, kMark38 = 7, kMark39 = 8;
constexpr float kBatteryReach = 1100.0f;
constexpr float kAdvanceAfter = 20.0f;  // seconds the line lets the columns come before it goes on
constexpr float kTurn = 0.5f;
constexpr float kArrival = 80.0f;  // the triggers' arrival radius
constexpr float kGathered = 150.0f;
constexpr int32_t kCuirassiers = 24;
const tools::content::Point kCuirassiersStart{2450.0f, 800.0f};
constexpr float kLeft = 300.0f;  // this far from their start the cuirassiers are out
const std::vector<int32_t> kHorse = {6, 7, 8, 9, 10};
// The first column's march from trigger1's first orders to its first
// volley on the corps; no man of an idle player is hurt before it ends.
constexpr float kFirstColumnMarch = 3.0f;
const float kLeftAlone = StoredWait("map12", "trigger1") + kFirstColumnMarch;

const MissionPlay kPlay{
    .folder = "map12",
    .seconds = 150.0f,
    .every = 0.25f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          t.FireGuns(kBatteryReach);
          // The cuirassiers 24, once trigger7 has brought them out, are met
          // by the horse; the rest waits for their fight (trigger8's
          // signal) before it goes on.
          const tools::content::Point at = t.FlagAt(kCuirassiers);
          const bool out = t.Size(kCuirassiers) > 0 &&
                           std::hypot(at.x - kCuirassiersStart.x, at.y - kCuirassiersStart.y) > kLeft;
          if (out && t.Once("horse"))
            for (int32_t g : kHorse) t.Attack(g, kCuirassiers);
          const bool fought = t.Size(kCuirassiers) == 0 || t.record().Busy(kCuirassiers).has_value();
          if (fought && t.Elapsed() > kAdvanceAfter && t.Each(kTurn)) t.MopUp();
        },
    .lose =
        [](CampaignMissionTest& t) {
          t.WalkIntoStandingEnemy();
          // Late in the fight a squad that has walked onto an enemy's flag
          // falls on it: the horse standing there was seen to take it for
          // its target and never strike, and the run stood still.
          if (t.Elapsed() < kFallOnAfter) return;
          for (int32_t g : t.OwnSquads()) {
            const tools::content::Point at = t.FlagAt(g);
            const int32_t enemy = t.NearestTarget(at);
            if (enemy < 0) continue;
            const tools::content::Point f = t.FlagAt(enemy);
            if (std::hypot(f.x - at.x, f.y - at.y) < kOnTheFlag &&
                t.Once("fall on " + std::to_string(enemy) + " " + std::to_string(g)))
              t.Attack(g, enemy);
          }
        },
    .waves =
        {
            {.trigger = "trigger1", .point = kFront, .movers = {20}, .radius = kArrival},
            {.trigger = "trigger9", .point = kMark39, .gate = 20, .movers = {18}, .radius = kGathered,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger2", .point = kNorthFlank, .gate = 19, .movers = {22}, .radius = kArrival,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger3", .point = kNorthOfRoad, .gate = 22, .movers = {17}, .radius = kArrival,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger4", .point = kSouthOfRoad, .gate = 17, .movers = {18}, .radius = kArrival,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger5 (battery)", .point = kRoad, .gate = 17, .movers = {29}, .radius = kArrival,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger5 (guards)", .point = kMark36, .gate = 17, .movers = {15, 16}, .radius = kGathered,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger7", .point = kNorthEast, .gate = 17, .movers = {21, 23, 24}, .radius = kGathered,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger8", .point = kMark38, .gate = 24, .movers = {15}, .radius = kArrival,
             .gateBusy = true},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // trigger7, once its squads are in the north-east, sends the
          // cuirassiers on to the mark of squad 39 (trigger9) and the line
          // 21 to the mark of squad 38 (trigger8); in the won run the horse
          // meets 21 on its way.
          const auto woken = r.Busy(17);
          ASSERT_TRUE(woken.has_value()) << r.Timeline(1.0f);
          std::optional<float> there;
          for (int32_t g : {23, 24})
            if (const auto at = r.Reached(g, kNorthEast, kGathered, *woken); at && (!there || *at < *there)) there = at;
          ASSERT_TRUE(there.has_value()) << "neither cuirassier squad came to the north-east\n" << r.Timeline(1.0f);
          // Sent on: come to the mark, or at least kApproach nearer to it
          // (the horse may break them on their way).
          const auto sentOn = [&r, &there](int32_t g) {
            return r.Reached(g, kMark39, kGathered, *there).has_value() ||
                   r.Closest(g, kMark39, *there) < r.At(*there)->nearest[g][kMark39] - kApproach;
          };
          EXPECT_TRUE(sentOn(23) || sentOn(24)) << "the cuirassiers were not sent on to squad 39's mark\n"
                                                << r.Timeline(1.0f);
          if (kind == RunKind::Lose)
            EXPECT_TRUE(r.Reached(21, kMark38, kGathered, *woken).has_value())
                << "the line 21 was not sent on to squad 38's mark\n" << r.Timeline(1.0f);
        },
    .quiet = kLeftAlone,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
