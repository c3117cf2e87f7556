// 1812_5: the convoy to Lykovo. The winning player sets his escort free and
// leads it along the road from post to post (the wood, the crossroads, the
// road before Lykovo, Lykovo), fighting whatever stands near it; the wagons
// come up behind it each time a post is cleared, and drive into Lykovo at
// the end. The losing player gives no order: the riders trigger3 calls out
// of the wood cut the wagons down where they stand, before the escort ahead
// of them can fire.
#include <cmath>
#include <string>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

using tools::content::Point;

// The triggers' points in the order of the description.
constexpr size_t kLykovo = 0, kCrossroads = 1, kWood = 2, kHiding = 3, kBeforeLykovo = 4, kNorthFlank = 5;
const std::vector<int32_t> kWagons = {0, 1, 2};
const std::vector<int32_t> kEscort = {3, 4, 5, 6, 7};
const std::vector<int32_t> kWoodCall = {15, 20};  // trigger3's
// The riders' ride from trigger3's first look to the wagons; no man of an
// idle player is hurt before it ends.
constexpr float kRideToTheWagons = 0.5f;
const float kLeftAlone = StoredWait("map11", "trigger3") + kRideToTheWagons;
constexpr float kReach = 100.0f;       // trigger2's, trigger3's and trigger5's search
constexpr float kWinReach = 150.0f;    // trigger1's
constexpr float kGathered = 200.0f;    // the guard at the crossroads: a man this near it
constexpr float kEngage = 400.0f;      // an enemy this near the escort is fought first
constexpr float kThere = 150.0f;       // the escort this near its post has come to it
constexpr float kShort = 60.0f;        // the escort's goal, short of a trigger (a click there picks its flag)
constexpr float kWagonsBack = 200.0f, kWagonGap = 80.0f;  // where the wagons wait behind a cleared post
constexpr float kInLykovo = 110.0f;  // the first wagon's stop, within trigger1's reach
constexpr float kTurn = 1.0f, kMarchTurn = 2.0f, kColumnTurn = 3.0f;

Point West(const Point& p, float by) { return {p.x - by, p.y}; }

// The squad came to the point after a time: within radius, or at least
// kApproach nearer to it than it stood then (a column cut down on its way
// was still sent).
bool Came(const Record& r, int32_t squad, size_t point, float radius, float from) {
  const Point p = r.Points()[point];
  const float was = r.ClosestTo(squad, p, from, from), best = r.ClosestTo(squad, p, from);
  return best <= radius || was - best >= kApproach;
}

// Once a man of the player's side comes near the trigger's point (from
// its first look, as the battle stores it), its squads come to `to`; while
// nobody has, they keep away from it.
void CheckCall(const Record& r, const char* trigger, size_t near, const std::vector<int32_t>& squads, size_t to,
               float radius) {
  SCOPED_TRACE(trigger);
  const std::string program = std::string(trigger).substr(0, std::string(trigger).find(' '));
  const float firstLook = r.Looks().front().time + StoredWait("map11", program);
  const std::optional<float> woken = r.PlayerNear(near, kReach, firstLook);
  if (!woken) {
    for (int32_t g : squads) EXPECT_GT(r.Closest(g, to), radius) << "squad " << g << " came unasked";
    return;
  }
  for (int32_t g : squads) {
    if (r.At(*woken)->size[g] == 0) continue;  // gone before the call
    EXPECT_GT(r.ClosestTo(g, r.Points()[to], 0.0f, *woken), radius) << "squad " << g << " came before the call";
    EXPECT_TRUE(Came(r, g, to, radius, *woken)) << "squad " << g << ", woken at " << *woken << " s\n"
                                                << r.Timeline(1.0f);
  }
}

// Every one of the squads is destroyed or flees.
bool Beaten(CampaignMissionTest& t, const std::vector<int32_t>& squads) {
  for (int32_t g : squads)
    if (t.Size(g) > 0 && !t.Routed(g)) return false;
  return true;
}

// The first wagon left has come up to its place behind a post.
bool WagonsUp(CampaignMissionTest& t, const Point& place) {
  for (int32_t w : kWagons)
    if (t.Size(w) > 0) {
      const Point f = t.FlagAt(w);
      return std::hypot(f.x - place.x, f.y - place.y) < kThere;
    }
  return true;
}

// The escort's middle, of its squads that stand (none: nullopt).
std::optional<Point> EscortMiddle(CampaignMissionTest& t) {
  Point mid;
  int32_t n = 0;
  for (int32_t g : kEscort)
    if (t.Size(g) > 0 && !t.Routed(g)) {
      const Point f = t.FlagAt(g);
      mid.x += f.x;
      mid.y += f.y;
      ++n;
    }
  if (n == 0) return std::nullopt;
  return Point{mid.x / static_cast<float>(n), mid.y / static_cast<float>(n)};
}

const MissionPlay kPlay{
    .folder = "map11",
    .seconds = 90.0f,
    .every = 0.5f,
    .win =
        [](CampaignMissionTest& t) {
          const std::vector<size_t> posts = {kWood, kCrossroads, kBeforeLykovo, kLykovo};
          static size_t post = 0;
          static bool called = false;  // the wagons called up behind the post
          if (t.Turns() == 0) {
            post = 0;
            called = false;
            for (int32_t g : kEscort) t.PressButton(g, 0);
          }
          const std::optional<Point> mid = EscortMiddle(t);
          if (!mid) return;
          const int32_t near = t.NearestTarget(*mid);
          if (near >= 0) {
            const Point f = t.FlagAt(near);
            if (std::hypot(f.x - mid->x, f.y - mid->y) < kEngage) {
              if (t.Each(kTurn))
                for (int32_t g : kEscort)
                  if (t.Size(g) > 0 && !t.Routed(g) && t.Idle(g)) t.Attack(g, near);
              return;
            }
          }
          const auto& points = t.record().Points();
          if (post < posts.size()) {
            const Point goal = West(points[posts[post]], kShort);
            if (std::hypot(mid->x - goal.x, mid->y - goal.y) < kThere) {
              // The convoy starts at the wood: the escort holds there by
              // the wagons till the riders trigger3 calls out are beaten.
              if (posts[post] == kWood) {
                if (!Beaten(t, kWoodCall)) return;
              } else if (!called) {
                // The post is cleared: the wagons come up behind it.
                for (int32_t w : kWagons)
                  t.MoveTo(w, West(points[posts[post]], kWagonsBack + kWagonGap * static_cast<float>(w)));
                called = true;
                return;
              } else if (!WagonsUp(t, West(points[posts[post]], kWagonsBack))) {
                return;  // the escort holds the post till they are there
              }
              ++post;
              called = false;
              return;
            }
            if (t.Each(kMarchTurn))
              for (int32_t g : kEscort)
                if (t.Size(g) > 0 && !t.Routed(g) && t.Idle(g)) t.MoveTo(g, goal);
            return;
          }
          // Lykovo is held: the wagons drive in.
          if (t.Each(kMarchTurn))
            for (int32_t w : kWagons)
              t.MoveTo(w, West(points[kLykovo], kInLykovo + kWagonGap * static_cast<float>(w)));
        },
    .lose = [](CampaignMissionTest&) {},
    .waves =
        {
            // trigger2's second routine gathers the guard at the crossroads
            // from the first moment.
            {.trigger = "trigger2 (the guard)", .point = kCrossroads, .movers = {16, 17, 21}, .radius = kGathered,
             .attacks = false},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // trigger3: the column at the wood calls 15 and 20 out of it.
          CheckCall(r, "trigger3", kWood, {15, 20}, kWood, kGathered);
          // trigger2: a man near the crossroads sends the reserve cossacks
          // to trigger4's place and the peasants 23 and 24 to trigger6's.
          CheckCall(r, "trigger2 (the cossacks)", kCrossroads, {18, 19}, kHiding, kGathered);
          CheckCall(r, "trigger2 (the peasants)", kCrossroads, {23, 24}, kNorthFlank, kGathered);
          // trigger5: a man near it calls the reserve cossacks onto the road.
          CheckCall(r, "trigger5", kBeforeLykovo, {18, 19}, kBeforeLykovo, kGathered);
          if (kind == RunKind::Win) {
            // trigger1: a wagon's flag in Lykovo.
            bool in = false;
            for (int32_t w : kWagons) {
              const Point f = t.FlagAt(w), l = r.Points()[kLykovo];
              in = in || (t.Size(w) > 0 && std::hypot(f.x - l.x, f.y - l.y) <= kWinReach);
            }
            EXPECT_TRUE(in) << r.Summary();
            EXPECT_TRUE(r.PlayerNear(kBeforeLykovo, kReach).has_value()) << "nobody came past the crossroads";
          } else {
            // The master trigger: the third wagon lost.
            for (int32_t w : kWagons) EXPECT_EQ(t.Size(w), 0) << "wagon " << w;
          }
        },
    .points = {},
    .quiet = kLeftAlone,
    .idleExit = kLost,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
