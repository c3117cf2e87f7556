// 1813_1: the two groups kept on the player's corps, their reserves, and the
// grenadier reserve called when the four line battalions have fallen. The
// winning player lets his squads fight on their own where they stand, so
// the groups that come over the crossings meet his fire; once they are
// beaten his army hunts down the rest. The losing player leaves
// his army standing where it was put until the grenadier reserve marches,
// then marches it into the enemy, where his men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The triggers' points: both groups are kept on the corps' middle, the
// grenadier reserve is sent to the bridge's east end.
constexpr size_t kBridgeGroup = 0, kFordGroup = 1, kBridgeEast = 2;
constexpr float kKept = 200.0f;      // the groups' radius about their trigger
constexpr float kHuntAfter = 25.0f;  // seconds of defence before the hunt: the groups are beaten by then
constexpr float kTurn = 0.6f;        // seconds between two orders of the hunt
const std::vector<int32_t> kBattalions = {15, 16, 21, 22};

// The first look in which the four vanguard battalions were all gone or
// fleeing at once: what trigger3 waits for.
std::optional<float> VanguardBeaten(const Record& r) {
  return r.First([](const Look& l) {
    for (int32_t g : kBattalions)
      if (l.size[g] > 0 && l.freeMode[g] != -1) return false;
    return true;
  });
}

// The least distance of the squad to the point before a time.
float ClosestBefore(const Record& r, int32_t squad, size_t point, float until) {
  float best = 1e9f;
  for (const Look& l : r.Looks())
    if (l.time < until && l.size[squad] > 0) best = std::min(best, l.nearest[squad][point]);
  return best;
}

// A reserve is called in a run of its trigger in which none of the group
// is within 200 of it, once the watched squad has been engaged: after the
// first look that shows that, the reserve comes to the trigger (or falls on
// its way). No such look: nothing to see.
void CheckReserve(const Record& r, int32_t watched, const std::vector<int32_t>& group, size_t point, int32_t reserve) {
  const auto engaged =
      r.First([&](const Look& l) { return l.target[watched] >= 0 || l.attacker[watched] >= 0; });
  if (!engaged) return;
  const auto away = r.First([&](const Look& l) {
    for (int32_t g : group)
      if (l.size[g] > 0 && l.nearest[g][point] <= kKept) return false;
    return true;
  }, *engaged);
  if (!away) return;
  const auto came = r.First([&](const Look& l) { return l.size[reserve] == 0 || l.nearest[reserve][point] <= 500.0f; },
                            *away);
  EXPECT_TRUE(came.has_value()) << "the reserve " << reserve << " was not called after " << *away << " s\n"
                                << r.Timeline(2.0f);
}

const MissionPlay kPlay{
    .folder = "map14",
    .seconds = 60.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          if (t.Elapsed() > kHuntAfter && t.Each(kTurn)) t.AttackTogether();
        },
    .lose =
        [](CampaignMissionTest& t) {
          // He stands where he was put until the grenadier reserve marches.
          const Record& r = t.record();
          if (r.Looks().empty() || r.Closest(29, kBridgeEast) > r.Looks().front().nearest[29][kBridgeEast] - kApproach)
            return;
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoEnemy();
        },
    .waves =
        {
            // Both groups are brought over the crossings onto the corps.
            {.trigger = "trigger1", .point = kBridgeGroup, .movers = {15, 16, 17, 18}, .radius = kKept, .attacks = false},
            {.trigger = "trigger2", .point = kFordGroup, .movers = {19, 20, 21, 22}, .radius = kKept, .attacks = false},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // trigger3: the grenadier reserve marches to the bridge's east end
          // once the four battalions are all gone or fleeing.
          const auto beaten = VanguardBeaten(r);
          ASSERT_TRUE(beaten.has_value()) << "the vanguard stood; " << r.Summary();
          const float fallen = *beaten;
          EXPECT_LT(r.Closest(29, kBridgeEast, fallen), r.Looks().front().nearest[29][kBridgeEast] - kApproach)
              << "the reserve 29 never marched to the bridge";
          EXPECT_GT(ClosestBefore(r, 29, kBridgeEast, fallen), 600.0f) << "the reserve was at the bridge before it was called";
          // trigger2's hussar reserve comes to the corps once its group is gone
          // from there (in the won run, which lasts long enough to see it).
          if (kind == RunKind::Win) CheckReserve(r, 22, {19, 20, 21, 22}, kFordGroup, 23);
        },
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
