// 1812_2: the partisans' wagons. The winning player pulls his chasseurs
// back out of the sight of the camp's guard, which trigger1 marches on
// them, and rides his hussars round the north to the camp, holding so that
// no post draws them into a fight on the way; they burn the first wagon,
// then go at the second while the chasseurs fall on the guard, whose fight
// would send the camp's wagons to the ford; then he hunts the other two.
// The losing player sends his carabiniers and hussars at the posts in the
// south and the north, then his chasseurs, kept back till then, at the
// forward post in the north-west (so that every reserve is called): the
// guard goes to help the forward post, fights, and the camp's wagons drive
// to the ford unhindered.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

using tools::content::Point;

constexpr size_t kFord = 1;                   // trigger2's place
constexpr size_t kBeforeColumn = 4;           // the play's point: where trigger1 sends the guard
constexpr int32_t kChasseurs = 0, kCarabiniers = 1, kHussars = 2;
constexpr int32_t kGuard = 19, kForwardPost = 20, kSouthPost = 21, kNorthPost = 24;
const std::vector<int32_t> kWagons = {15, 16, 17, 18};
const std::vector<Point> kRoundTheNorth = {{900.0f, 1700.0f}, {1750.0f, 1740.0f}, {1720.0f, 1300.0f}};
const Point kWest{80.0f, 1300.0f};  // where the chasseurs wait, out of the guard's sight
constexpr float kWaypointReached = 80.0f, kAtCamp = 150.0f;
constexpr float kEscaped = 120.0f;           // trigger2's radius: a wagon this near the ford is away
constexpr float kFlagLag = 40.0f;            // how far a driving wagon outruns its flag between two thinks
constexpr float kForwardPostAfter = 5.0f;    // seconds before the losing player goes at the forward post
constexpr float kTurn = 0.5f;                // seconds between two attack orders of a hunt
const Point kGuardGoal{600.0f, 1300.0f};     // the point trigger1 is stored with
const Point kSouthRoute{350.0f, 700.0f};     // the losing carabiniers' way round the guard

// The hussars ride from one point of the route to the next: the next leg
// once they are at the end of this one, or once something drew them into
// a fight on the way.
void Ride(CampaignMissionTest& t, const std::vector<Point>& route) {
  static size_t leg = 0;  // the leg ridden now, counted from the run's first turn
  if (t.Turns() == 0) leg = 0;
  if (leg >= route.size()) return;
  if (t.Once("ride " + std::to_string(leg))) {
    t.MoveTo(kHussars, route[leg], kOrderSpace);
    return;
  }
  const Point at = t.FlagAt(kHussars);
  if (std::hypot(at.x - route[leg].x, at.y - route[leg].y) <= kWaypointReached || !t.Idle(kHussars)) ++leg;
}

// A squad's first fight as the looks show it: busy, or already broken by
// it (a squad that panics drops its target at once).
std::optional<float> Fought(const Record& r, int32_t squad) {
  const auto busy = r.Busy(squad), broken = r.EmptiedOrRouted(squad);
  if (busy && broken) return std::min(*busy, *broken);
  return busy ? busy : broken;
}

// trigger2 launches the camp's wagons once the guard fights: in the lost
// run they reach the ford; in the won run they were burnt before.
void CheckEscape(CampaignMissionTest& t, RunKind kind) {
  const Record& r = t.record();
  const auto fights = Fought(r, kGuard);
  ASSERT_TRUE(fights.has_value()) << "the guard never fought; " << r.Summary();
  if (kind == RunKind::Win) {
    for (int32_t w : {15, 16}) {
      const auto burnt = r.Emptied(w);
      ASSERT_TRUE(burnt.has_value()) << "wagon " << w << " stands; " << r.Summary();
      EXPECT_GT(r.ClosestTo(w, r.Points()[kFord], 0.0f, *burnt), kEscaped) << "wagon " << w << " reached the ford";
    }
    return;
  }
  bool escaped = false;
  for (int32_t w : {15, 16}) {
    EXPECT_GT(r.ClosestTo(w, r.Points()[kFord], 0.0f, *fights), kEscaped + 300.0f)
        << "wagon " << w << " drove off before the guard fought";
    // The run ends in the pass the wagon arrives: where its flag stands now.
    const Point at = t.FlagAt(w), ford = r.Points()[kFord];
    escaped = escaped || (t.Size(w) > 0 && std::hypot(at.x - ford.x, at.y - ford.y) <= kEscaped + kFlagLag);
  }
  EXPECT_TRUE(escaped) << "no wagon of the camp reached the ford\n" << r.Timeline(1.0f);
}

const MissionPlay kPlay{
    .folder = "map08",
    .seconds = 60.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) {
            // The chasseurs fall back out of the guard's sight; the hussars
            // ride round the north to the camp, holding (so that no post
            // sees them fight on the way).
            t.PressButton(kChasseurs, 0);
            t.PressButton(kCarabiniers, 0);
            t.MoveTo(kChasseurs, {kWest.x, kWest.y - 120.0f});
            t.MoveTo(kCarabiniers, {kWest.x, kWest.y + 120.0f});
          }
          const Point h = t.FlagAt(kHussars);
          const Point camp = kRoundTheNorth.back();
          if (std::hypot(h.x - camp.x, h.y - camp.y) < kAtCamp && t.Once("strike")) {
            t.PressButton(kHussars, 0);
            t.Attack(kHussars, 15);
          }
          // The first wagon burnt: the hussars go at the second, and the
          // chasseurs at the guard.
          if (t.Size(15) == 0 && t.Once("guard")) {
            t.Attack(kHussars, 16);
            t.Attack(kChasseurs, kGuard);
            t.Attack(kCarabiniers, kGuard);
          }
          if (t.Size(15) > 0) {
            Ride(t, kRoundTheNorth);
            return;
          }
          if (t.Size(16) > 0) return;
          // Then the hunt for the other two wagons.
          for (int32_t g : t.OwnSquads()) {
            if (!t.Idle(g) || t.Routed(g)) continue;
            for (int32_t w : kWagons)
              if (t.Size(w) > 0 && t.Each(kTurn)) {
                t.Attack(g, w);
                break;
              }
          }
        },
    .lose =
        [](CampaignMissionTest& t) {
          // The chasseurs wait out of the guard's sight while the others go
          // at the posts in the south and the north.
          if (t.Once("posts")) {
            t.MoveTo(kChasseurs, {kWest.x, kWest.y - 120.0f});
            t.MoveTo(kCarabiniers, kSouthRoute);
            t.Attack(kHussars, kNorthPost);
          }
          const Point c = t.FlagAt(kCarabiniers);
          if (std::hypot(c.x - kSouthRoute.x, c.y - kSouthRoute.y) < kWaypointReached && t.Once("south"))
            t.Attack(kCarabiniers, kSouthPost);
          // Then the chasseurs go at the forward post, out of the guard's way.
          if (t.Elapsed() > kForwardPostAfter && t.Idle(kChasseurs) && t.Each(kTurn))
            t.Attack(kChasseurs, kForwardPost);
        },
    .waves =
        {
            // trigger1 is stored thinking: the guard marches on the column.
            {.trigger = "trigger1", .point = kBeforeColumn, .movers = {kGuard}, .radius = 150.0f, .attacks = false},
            // The reserves come to the post that fights.
            {.trigger = "trigger3", .point = kFord, .gate = kSouthPost, .movers = {22}, .radius = 150.0f,
             .attacks = false, .gateBusy = true, .fromGateFlag = Point{}},
            {.trigger = "trigger4", .point = kFord, .gate = kNorthPost, .movers = {23}, .radius = 150.0f,
             .attacks = false, .gateBusy = true, .fromGateFlag = Point{}},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          CheckEscape(t, kind);
          if (kind == RunKind::Lose) {
            // trigger1 armed anew by the forward post's fight: the guard
            // turns from the column to the post.
            const auto post = Fought(r, kForwardPost);
            ASSERT_TRUE(post.has_value()) << r.Summary();
            const Point flag = r.At(*post)->flag[kForwardPost];
            const float was = r.ClosestTo(kGuard, flag, *post, *post);
            EXPECT_LE(r.ClosestTo(kGuard, flag, *post), was - kApproach) << "the guard never went to the post";
            // Every reserve was called in this run.
            for (int32_t post : {kSouthPost, kNorthPost}) EXPECT_TRUE(Fought(r, post).has_value()) << post;
          }
        },
    .points = {kGuardGoal},
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
