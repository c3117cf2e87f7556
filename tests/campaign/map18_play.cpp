// 1813_5: the Russian groups thrown at the player's column one after another
// out of the forest's clearings, each trigger waiting for the group before;
// the column on the road sets out a few seconds into the battle (the mission
// file stores trigger1's first look due then).
// The winning player sets his squads free where they stand, so that every
// group that comes runs into his fire, and then hunts down what is left.
// The losing player first waits as an idle one would, then orders his army
// to hold and marches it into the enemy, where his men never fire.
#include <algorithm>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The triggers' points in the order of the description.
constexpr size_t kHead = 0, kNorth = 1, kReserve = 2, kSouth = 3, kRoad = 4, kNorthEast = 5, kSouthEast = 6;
constexpr float kArrival = 80.0f;  // every trigger's radius
constexpr float kHuntAfter = 25.0f, kTurn = 0.5f;
constexpr float kReach = 600.0f;  // the army falls together on what comes this near

// trigger1's first look is stored this long into the battle; the column
// then marches 700 units to the head of the road, about two seconds, and an
// idle player's first man is hurt no sooner.
const float kColumnSetsOut = StoredWait("map18", "trigger1");
constexpr float kToTheHead = 1.5f;
const float kLeftAlone = kColumnSetsOut + kToTheHead;

// The first time any of the squads met the condition (nullopt: none did).
std::optional<float> FirstOf(const std::vector<int32_t>& squads,
                             const std::function<std::optional<float>(int32_t)>& when) {
  std::optional<float> first;
  for (int32_t g : squads)
    if (const auto at = when(g); at && (!first || *at < *first)) first = at;
  return first;
}

// A squad of the group came to the point after the time (within the radius,
// or at least kApproach nearer than it stood then).
bool Called(const Record& r, const std::vector<int32_t>& group, size_t point, float from) {
  const Look* then = r.At(from);
  for (int32_t g : group) {
    if (r.Reached(g, point, kArrival, from)) return true;
    if (then->size[g] > 0 && r.Closest(g, point, from) < then->nearest[g][point] - kApproach) return true;
  }
  return false;
}

// The group stood away from the point until the time.
bool KeptBack(const Record& r, const std::vector<int32_t>& group, size_t point, float until) {
  for (int32_t g : group)
    if (r.ClosestTo(g, r.Points()[point], 0.0f, until) < r.Looks().front().nearest[g][point] - kApproach) return false;
  return true;
}

// A gated trigger's group, called to the trigger's point beside the
// player's wing when the gate opened, is thrown at the player there: a
// squad of it comes to the point, and each that came took one of his
// squads as its target by the time its trigger had looked again (the
// attack the trigger gives it there, or the one it made on the wing it met
// on its way), unless it fell before that.
void CheckThrown(const Record& r, const std::vector<int32_t>& group, size_t point, float from) {
  bool came = false;
  for (int32_t g : group) {
    const auto at = r.Reached(g, point, kArrival, from);
    if (!at) continue;
    came = true;
    const auto gone = r.Emptied(g);
    if (gone && *gone - *at < kTriggerLooksAgain) continue;
    const auto attacked = r.TookPlayerTarget(g, from);
    EXPECT_TRUE(attacked && *attacked <= *at + kTriggerLooksAgain)
        << "squad " << g << " came to its trigger at " << *at << " s and was not thrown at the player\n"
        << r.Timeline(2.0f);
  }
  EXPECT_TRUE(came) << "no squad came to the point\n" << r.Timeline(2.0f);
}

const MissionPlay kPlay{
    .folder = "map18",
    .seconds = 150.0f,
    .every = 0.1f,
    .win =
[](CampaignMissionTest& t) { t.FreeThenFallTogether(kTurn, kHuntAfter, kReach); },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoEnemy();
        },
    .waves =
        {
            // trigger1 gathers the column on the road ahead and throws it at
            // the player.
            {.trigger = "trigger1", .point = kHead, .movers = {15, 16, 17}, .radius = kArrival},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          const auto busy = [&r](int32_t g) { return r.Busy(g); };
          const auto beaten = [&r](int32_t g) { return r.EmptiedOrRouted(g); };
          const auto busyOrGone = [&r](int32_t g) {
            const auto a = r.Busy(g), b = r.Emptied(g);
            return a && (!b || *a < *b) ? a : b;
          };
          // trigger2: the horse of the northern wood once the column fights.
          const auto fights = FirstOf({15, 16, 17}, busy);
          ASSERT_TRUE(fights.has_value());
          EXPECT_TRUE(KeptBack(r, {24, 25}, kNorth, *fights));
          EXPECT_TRUE(Called(r, {24, 25}, kNorth, *fights)) << "trigger2 left 24 and 25 in the wood";
          // The rest is seen in the won run: the lost one is over before the
          // later groups are called.
          if (kind == RunKind::Lose) return;
          // trigger1 sends the reserve 28 to trigger3's clearing once the
          // column has come; trigger3 sets it free there.
          const auto column = FirstOf({16, 17}, [&r](int32_t g) { return r.Reached(g, kHead, kArrival); });
          ASSERT_TRUE(column.has_value());
          EXPECT_TRUE(KeptBack(r, {28}, kReserve, *column)) << "the reserve came before the column";
          EXPECT_TRUE(Called(r, {28}, kReserve, *column)) << "the reserve 28 was not sent to trigger3's clearing";
          // trigger4: the southern wood's three once 24 or 25 is beaten.
          const auto horseBeaten = FirstOf({24, 25}, beaten);
          ASSERT_TRUE(horseBeaten.has_value()) << r.Timeline(2.0f);
          EXPECT_TRUE(KeptBack(r, {20, 21, 22}, kSouth, *horseBeaten));
          EXPECT_TRUE(Called(r, {20, 21, 22}, kSouth, *horseBeaten)) << "trigger4 left 20 to 22 in the wood";
          CheckThrown(r, {20, 21, 22}, kSouth, *horseBeaten);
          // trigger5: the battery down the road once those fight.
          const auto southFights = FirstOf({20, 21, 22}, busy);
          ASSERT_TRUE(southFights.has_value());
          EXPECT_TRUE(Called(r, {27}, kRoad, *southFights)) << "trigger5 left the battery at the road's end";
          // trigger6: 18 and 19 once the battery fights or is lost.
          const auto battery = busyOrGone(27);
          ASSERT_TRUE(battery.has_value());
          EXPECT_TRUE(KeptBack(r, {18, 19}, kNorthEast, *battery));
          EXPECT_TRUE(Called(r, {18, 19}, kNorthEast, *battery)) << "trigger6 left 18 and 19 where they stood";
          CheckThrown(r, {18, 19}, kNorthEast, *battery);
          // trigger7: the last horse once 18 fights or is gone.
          const auto last = busyOrGone(18);
          ASSERT_TRUE(last.has_value());
          EXPECT_TRUE(KeptBack(r, {23, 26}, kSouthEast, *last));
          EXPECT_TRUE(Called(r, {23, 26}, kSouthEast, *last)) << "trigger7 left 23 and 26 where they stood";
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kLeftAlone,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
