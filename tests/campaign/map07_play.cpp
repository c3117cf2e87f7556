// 1812_1: the post at the wood's edge calls its reserves, and the hussars
// among them call the second reserve. The winning player sets his squads
// free and his battery firing, lets the reserves break on his line, then
// takes the whole corps at whatever still stands and hunts the fleeing
// ones. The losing player walks each squad onto the standing enemy nearest
// to it, so that his men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr int32_t kPost = 22, kHussars = 25;
constexpr float kBatteryReach = 1100.0f;
constexpr float kAdvanceAfter = 12.0f;  // seconds the line waits for the reserves before it goes on
constexpr float kTurn = 0.5f;
constexpr float kArrival = 120.0f;  // a reserve this near the caller's place has come
constexpr float kStayed = 300.0f;   // a reserve this far from it had not set out
constexpr float kSetOut = 100.0f;   // a reserve this much nearer to it has set out
constexpr float kAnswer = 3.0f;     // seconds a trigger takes to set its reserve out (it sends every 2)

// A support call answered: once the caller was busy (attacked, or going at
// the player), each of its reserves, none of which had set out before,
// set out toward where the caller's flag stood then within the trigger's
// next orders, unless a fight of its own came first (a squad drawn into a
// fight is busy, and may be drawn anywhere), and came there, or was
// destroyed on the way.
void CheckCall(const Record& r, int32_t caller, const std::vector<int32_t>& reserves) {
  SCOPED_TRACE("the call of squad " + std::to_string(caller));
  const std::optional<float> called = r.Busy(caller);
  ASSERT_TRUE(called.has_value()) << "squad " << caller << " never fought; " << r.Summary();
  const tools::content::Point place = r.At(*called)->flag[caller];
  for (int32_t g : reserves) {
    const float was = r.ClosestTo(g, place, 0.0f, *called);
    EXPECT_GT(was, kStayed) << "squad " << g << " set out before the call";
    const float until = std::min(r.Busy(g, *called).value_or(1e9f), *called + kAnswer);
    EXPECT_LE(r.ClosestTo(g, place, *called, until), std::max(was - kSetOut, kArrival))
        << "squad " << g << " did not set out for the caller's place by " << until << " s\n" << r.Timeline(1.0f);
    const float best = r.ClosestTo(g, place, *called);
    EXPECT_TRUE(best <= kArrival || r.Emptied(g).has_value())
        << "squad " << g << " came no nearer than " << best << " to the caller's place\n" << r.Timeline(1.0f);
  }
}

const MissionPlay kPlay{
    .folder = "map07",
    .seconds = 150.0f,
    .every = 0.25f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          t.FireGuns(kBatteryReach);
          if (t.Elapsed() > kAdvanceAfter && t.Each(kTurn)) t.MopUp();
        },
    .lose = [](CampaignMissionTest& t) { t.WalkIntoStandingEnemy(); },
    // The waves are the two support calls, checked in `more`.
    .waves = {},
    .more =
        [](CampaignMissionTest& t, RunKind) {
          const Record& r = t.record();
          CheckCall(r, kPost, {25, 28});
          CheckCall(r, kHussars, {23, 24});
        },
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
