// 1812_3: the chain of calls among the Russians at the mill: the outpost 29
// fighting calls the screen (trigger2), the screen fighting sends the
// storming party onto the mill and 17 and 18 to the northern flank
// (trigger4), the storming party fighting throws 15 and 16 at the player
// (trigger6), 17 or 18 fighting brings 19 to 21 (trigger8), and the last
// reserve marches on the mill once eleven of 15 to 26 are gone (trigger9).
// The winning player sets his squads free before the mill and lets each
// wave break on them, falls together on what comes near the mill, and then
// hunts down the rest; he strikes at the outpost with his voltigeurs at
// once, so that its call starts the chain. The losing player leaves his
// squads holding where they stand: the screen rides at him when
// trigger2's stored wait is over, and the storming party walks through to
// the mill (trigger1).
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

using tools::content::Point;

// The triggers' points in the order of the description.
constexpr size_t kMill = 0, kScreen = 1, kSouthMarker = 2, kMillGoal = 3, kNorthMarker = 4, kThrowSouth = 5,
                 kThrowNorth = 6, kLastGoal = 7;
constexpr float kTaken = 60.0f;      // trigger1's radius
constexpr float kCalled = 150.0f;    // a called squad about its point
constexpr float kThrown = 100.0f;    // trigger6's and trigger8's arrival radius
constexpr float kThrowTime = 2.0f;   // from the arrival to the attack
constexpr float kMillReach = 450.0f; // the army falls together on what comes this near the mill
constexpr float kHuntAfter = 15.0f, kTurn = 0.5f;
constexpr int32_t kOutpost = 29;
constexpr float kCountEvery = 2.1f;  // trigger9's count, with a look of the observer's
constexpr float kSetOut = 100.0f;     // a reserve this much nearer its goal has set out
// trigger2's stored wait before the screen rides at a player who has left
// the outpost alone (the battle's description keeps it), and the second
// or so the screen takes to come on his line.
constexpr float kScreenRides = 15.0f, kRideOnTheLine = 1.0f;
const std::vector<int32_t> kVoltigeurs = {0, 1};  // the nearest to the outpost

// The first of the squads to fight (a target or an attacker), and when.
std::optional<std::pair<int32_t, float>> FirstBusy(const Record& r, const std::vector<int32_t>& squads) {
  std::optional<std::pair<int32_t, float>> first;
  for (int32_t g : squads)
    if (const auto t = r.Busy(g); t && (!first || *t < first->second)) first = std::make_pair(g, *t);
  return first;
}

// A call: once the first of the callers fights, a squad of the movers comes
// to the point (or 300 nearer); no caller fighting: they stay away.
void CheckCall(const Record& r, const char* trigger, const std::vector<int32_t>& callers, size_t point,
               std::vector<int32_t> movers) {
  MissionPlay call{.folder = "map09", .seconds = 0.0f, .every = 0.0f, .win = {}, .lose = {}, .waves = {}, .more = {},
                   .points = {}};
  const auto first = FirstBusy(r, callers);
  call.waves = {{.trigger = trigger, .point = point, .gate = first ? first->first : callers.front(),
                 .movers = std::move(movers), .radius = kCalled, .attacks = false, .gateBusy = true,
                 .fromGateFlag = std::nullopt}};
  CheckWaves(call, r);
}

// A throw: a mover that came within the radius of the point after the
// callers fought was then set on the first of the player's squads below
// `below` that had men (the trigger looks again within a second), or fell
// before it could be.
int32_t FirstLiveBelow(const Look& l, int32_t below) {
  for (int32_t g = 0; g < below; ++g)
    if (l.size[g] > 0) return g;
  return -1;
}
void CheckThrow(const Record& r, const char* trigger, const std::vector<int32_t>& callers, size_t point,
                const std::vector<int32_t>& movers, int32_t below) {
  SCOPED_TRACE(trigger);
  const auto first = FirstBusy(r, callers);
  if (!first) return;
  bool thrown = false;
  for (int32_t g : movers) {
    const auto came = r.Reached(g, point, kThrown, first->second);
    if (!came) continue;
    const auto attacked = r.First([&](const Look& l) {
      return l.size[g] == 0 || (l.target[g] >= 0 && l.target[g] == FirstLiveBelow(l, below));
    }, *came);
    thrown = thrown || (attacked && *attacked <= *came + kThrowTime);
  }
  EXPECT_TRUE(thrown) << "none of the squads came to " << trigger << " and was thrown at the player\n"
                      << r.Timeline(2.0f);
}

// trigger2's stored wake: until its wait is over the outpost has not
// fought and neither the screen nor 15 and 16 have set out; then the
// screen comes before the player's centre and 15 and 16 to trigger3.
void CheckRide(const Record& r) {
  const float start = r.Looks().front().time, wake = start + kScreenRides;
  const std::optional<float> called = r.Busy(kOutpost);
  ASSERT_TRUE(!called || *called >= wake) << "the outpost fought at " << *called << " s, before the ride";
  const std::pair<size_t, std::vector<int32_t>> sent[] = {{kScreen, {22, 23}}, {kSouthMarker, {15, 16}}};
  for (const auto& [point, movers] : sent) {
    MissionPlay ride{.folder = "map09", .seconds = 0.0f, .every = 0.0f, .win = {}, .lose = {}, .waves = {}, .more = {},
                     .points = {}};
    ride.waves = {{.trigger = "trigger2 (stored)", .point = point, .movers = movers, .radius = kCalled, .attacks = false}};
    CheckWaves(ride, r);
    for (int32_t g : movers) {
      const Point p = r.Points()[point];
      EXPECT_GT(r.ClosestTo(g, p, start, wake - kTriggerLooksAgain), r.ClosestTo(g, p, start, start) - kSetOut)
          << "squad " << g << " set out before the ride";
    }
  }
}

// trigger9's count: the first look in which eleven of the squads 15 to 26
// stood empty.
std::optional<float> ElevenGone(const Record& r) {
  return r.First([](const Look& l) {
    int32_t empty = 0;
    for (int32_t g = 15; g <= 26; ++g) empty += l.size[g] == 0 ? 1 : 0;
    return empty == 11;
  });
}

const MissionPlay kPlay{
    .folder = "map09",
    .seconds = 150.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) {
            t.FreeAll();
            for (int32_t g : kVoltigeurs) t.Attack(g, kOutpost);
          }
          if (!t.Each(kTurn)) return;
          const Record& r = t.record();
          // The mill first: whatever comes near it is met by the whole army.
          if (t.AttackNear(r.Points()[kMill], kMillReach)) return;
          if (t.Elapsed() > kHuntAfter) t.AttackTogether();
        },
    .lose = [](CampaignMissionTest&) {},
    .waves = {},
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // trigger2: the outpost fights (the winning player strikes at it
          // at once), the screen comes before the centre and 15 and 16 to
          // trigger3; left alone, the stored wait sends them.
          if (kind == RunKind::Win) {
            const std::optional<float> called = r.Busy(kOutpost);
            ASSERT_TRUE(called.has_value()) << "the outpost never fought\n" << r.Timeline(2.0f);
            EXPECT_LT(*called - r.Looks().front().time, kScreenRides) << "the outpost called after the ride";
            CheckCall(r, "trigger2", {kOutpost}, kScreen, {22, 23});
            CheckCall(r, "trigger2 (the southern flank)", {kOutpost}, kSouthMarker, {15, 16});
          } else {
            CheckRide(r);
          }
          // trigger4: the screen fights, the storming party goes for the
          // mill and 17 and 18 for the northern marker.
          ASSERT_TRUE(FirstBusy(r, {22, 23}).has_value()) << "the screen never fought\n" << r.Timeline(2.0f);
          CheckCall(r, "trigger4 (the storming party)", {22, 23}, kMillGoal, {24, 25, 26});
          CheckCall(r, "trigger4 (the northern flank)", {22, 23}, kNorthMarker, {17, 18});
          // trigger6 and trigger8 throw their squads at the player.
          CheckThrow(r, "trigger6", {24, 25, 26}, kThrowSouth, {15, 16}, 10);
          CheckThrow(r, "trigger8", {17, 18}, kThrowNorth, {19, 20, 21}, 8);
          if (kind == RunKind::Lose) {
            // trigger1: a man of the storming party or the last reserve
            // reached the mill.
            bool taken = false;
            for (int32_t g = 24; g <= 29; ++g) taken = taken || r.Reached(g, kMill, kTaken).has_value();
            EXPECT_TRUE(taken) << "nobody of 24 to 29 reached the mill\n" << r.Timeline(2.0f);
            return;
          }
          // trigger9: eleven of 15 to 26 gone, the last reserve marches on
          // the mill (or falls on its way).
          const auto gone = ElevenGone(r);
          ASSERT_TRUE(gone.has_value()) << "eleven of 15 to 26 were never gone at once\n" << r.Timeline(2.0f);
          // It counts every 2 s: the reserve sets out while one of the twelve
          // still stands, when the eleven were gone for longer than that.
          const Point goal = r.Points()[kLastGoal];
          std::optional<float> set;
          for (int32_t g : {27, 28, 29}) {
            const float was = r.ClosestTo(g, goal, *gone, *gone);
            if (was >= 1e9f) continue;
            const auto moved = r.First([&](const Look& l) {
              // A squad with a target of its own gets no move order.
              return r.ClosestTo(g, goal, l.time, l.time) <= std::min(kCalled, was - kSetOut) || l.size[g] == 0 ||
                     l.target[g] >= 0;
            }, *gone);
            if (moved && (!set || *moved < *set)) set = moved;
          }
          ASSERT_TRUE(set.has_value()) << "the last reserve was not sent to the mill after " << *gone << " s\n"
                                       << r.Timeline(2.0f);
          const auto all = r.First([](const Look& l) {
            for (int32_t g = 15; g <= 26; ++g)
              if (l.size[g] > 0) return false;
            return true;
          });
          if (all && *all - *gone > kCountEvery) {
            EXPECT_LE(*set, *all) << "the reserve waited for all twelve";
          }
        },
    .points = {},
    .loseExit = kLost,
    // Nobody is in another's reach until the screen rides.
    .quiet = kScreenRides + kRideOnTheLine,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
