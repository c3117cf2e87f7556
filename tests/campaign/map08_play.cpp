// 1812_2: the partisans' wagons. The camp's guard marches on the player's
// column once trigger1's stored wait is over. The winning player pulls his
// chasseurs and carabiniers back out of the guard's way and rides his
// hussars round the north to the camp, holding so that no post draws them
// into a fight on the way; once the guard has marched off they burn the
// camp's two wagons, whose drive to the ford the guard's fight would set
// off. Then the chasseurs go round the guard at the forward post in the
// north-west, whose call turns the guard to it, the carabiniers round it
// at the post in the south and the hussars at the post in the north, whose
// calls bring their reserves, and every squad that is free hunts the other
// two wagons. The losing player
// does nothing: the guard falls on his column, and the camp's wagons drive
// to the ford.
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
// The ways round the guard, by the west, to the forward post and the southern post.
const Point kRoundToForwardPost{100.0f, 2250.0f}, kRoundToSouthPost{100.0f, 720.0f};
constexpr float kWaypointReached = 80.0f, kAtCamp = 150.0f;
constexpr float kGuardGone = 500.0f;  // the guard this far from the camp has marched off
constexpr float kEscaped = 120.0f;           // trigger2's radius: a wagon this near the ford is away
constexpr float kFlagLag = 40.0f;            // how far a driving wagon outruns its flag between two thinks
constexpr float kTurn = 0.5f;                // seconds between two attack orders of a hunt
const Point kGuardGoal = StoredPoint("map08", "trigger1");  // where the guard marches
const Point kCamp{1400.0f, 1340.0f};         // where the guard stands before it marches
// trigger1's stored wait before the guard marches on the column, and the
// two seconds or so of its march.
const float kGuardMarches = StoredWait("map08", "trigger1");
constexpr float kGuardsMarch = 2.0f;
// The briefing has the guard march on the player soon: within a minute of
// the player's time at the fastest speed (the game time runs ten times
// slower there), it has set off from the camp.
constexpr float kGuardSetsOff = 6.0f;
constexpr float kOnItsWay = 100.0f;  // the guard's flag this far from where it stood has set off
// An idle player has the guard upon him within a minute and a half of his
// time.
constexpr float kGuardUpon = 9.0f;

// The hussars ride from one point of the route to the next: the next leg
// once they are at the end of this one, or once something drew them into
// a fight on the way; the last leg, into the camp, only once the guard has
// marched off.
void Ride(CampaignMissionTest& t, const std::vector<Point>& route, bool guardGone) {
  static size_t leg = 0;  // the leg ridden now, counted from the run's first turn
  if (t.Turns() == 0) leg = 0;
  if (leg >= route.size() || (leg + 1 == route.size() && !guardGone)) return;
  if (t.Once("ride " + std::to_string(leg))) {
    t.MoveTo(kHussars, route[leg], kOrderSpace);
    return;
  }
  const Point at = t.FlagAt(kHussars);
  if (std::hypot(at.x - route[leg].x, at.y - route[leg].y) <= kWaypointReached || !t.Idle(kHussars)) ++leg;
}

// The post each of the player's squads goes at once the camp is burnt.
int32_t PostOf(int32_t squad) {
  return squad == kChasseurs ? kForwardPost : squad == kCarabiniers ? kSouthPost : kNorthPost;
}

// The squad walks to the waypoint out of the guard's way, then goes at the post.
void GoRound(CampaignMissionTest& t, int32_t squad, Point waypoint, int32_t post) {
  const std::string key = "round " + std::to_string(squad);
  if (t.Once(key)) {
    t.MoveTo(squad, waypoint, kOrderSpace);
    return;
  }
  const Point at = t.FlagAt(squad);
  if ((std::hypot(at.x - waypoint.x, at.y - waypoint.y) <= kWaypointReached || !t.Idle(squad)) && t.Once(key + " at"))
    t.Attack(squad, post);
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
            // The chasseurs and carabiniers fall back out of the guard's
            // way; the hussars ride round the north to the camp, holding
            // (so that no post sees them fight on the way).
            t.PressButton(kChasseurs, 0);
            t.PressButton(kCarabiniers, 0);
            t.MoveTo(kChasseurs, {kWest.x, kWest.y - 120.0f});
            t.MoveTo(kCarabiniers, {kWest.x, kWest.y + 120.0f});
          }
          const Point h = t.FlagAt(kHussars), g = t.FlagAt(kGuard);
          const Point camp = kRoundTheNorth.back();
          const bool guardGone = t.Size(kGuard) == 0 || std::hypot(g.x - kCamp.x, g.y - kCamp.y) > kGuardGone;
          if (std::hypot(h.x - camp.x, h.y - camp.y) < kAtCamp && guardGone && t.Once("strike")) {
            t.PressButton(kHussars, 0);
            t.Attack(kHussars, 15);
          }
          if (t.Size(15) == 0 && t.Once("second")) t.Attack(kHussars, 16);
          if (t.Size(15) > 0) {
            Ride(t, kRoundTheNorth, guardGone);
            return;
          }
          if (t.Size(16) > 0) return;
          // The camp burnt: each squad goes at a post (the forward post's
          // call turns the guard to it), then the hunt for the other two
          // wagons.
          GoRound(t, kChasseurs, kRoundToForwardPost, kForwardPost);
          GoRound(t, kCarabiniers, kRoundToSouthPost, kSouthPost);
          if (t.Once("north post")) t.Attack(kHussars, kNorthPost);
          for (int32_t g : t.OwnSquads()) {
            const int32_t post = PostOf(g);
            if (t.Size(post) > 0 && !t.Routed(post)) continue;
            if (!t.Idle(g) || t.Routed(g)) continue;
            for (int32_t w : kWagons)
              if (t.Size(w) > 0 && t.Each(kTurn)) {
                t.Attack(g, w);
                break;
              }
          }
        },
    // The idle player: the guard marches on him.
    .lose = [](CampaignMissionTest&) {},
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
          EXPECT_GE(r.MovedFromStart(kGuard, 0.0f, kGuardSetsOff), kOnItsWay)
              << "the guard still stood in the camp " << kGuardSetsOff << " s in\n" << r.Timeline(1.0f);
          CheckEscape(t, kind);
          if (kind == RunKind::Win) {
            // trigger1 armed anew by the forward post's fight: the guard
            // turns from the column to the post.
            const auto post = Fought(r, kForwardPost);
            ASSERT_TRUE(post.has_value()) << r.Summary();
            const Point flag = r.At(*post)->flag[kForwardPost];
            const float was = r.ClosestTo(kGuard, flag, *post, *post);
            EXPECT_LE(r.ClosestTo(kGuard, flag, *post), was - kApproach) << "the guard never went to the post";
            // Every post called its reserve in this run.
            for (int32_t post : {kSouthPost, kNorthPost}) EXPECT_TRUE(Fought(r, post).has_value()) << post;
          }
        },
    .points = {kGuardGoal},
    .loseExit = kLost,
    // Nobody is in another's reach until the guard marches, and it comes
    // on the column two seconds later.
    .quiet = kGuardMarches + kGuardsMarch,
    .upon = kGuardUpon,
};
const RegisterPlay kRegistered(kPlay);

// The briefing's other way: a squad stood across the road before the guard
// fights. The hussars ride round the north, holding, and stand on the road
// between the camp and the ford; the column waits where it is. The guard
// falls on the column, the camp's wagons drive for the ford and run into
// the hussars, who burn both: the mission is not lost.
class RoadBlock : public CampaignMissionTest {};

const std::vector<Point> kToTheRoad = {{900.0f, 1700.0f}, {1750.0f, 1740.0f}, {1800.0f, 1300.0f}};
constexpr float kBlockBound = 15.0f;  // game seconds: the guard fights at about seven

TEST_F(RoadBlock, HussarsAcrossTheRoadBurnTheCampsWagonsOnTheirWayToTheFord) {
  Play({"map08", "1812_2"}, {kGuardGoal});
  ASSERT_FALSE(HasFatalFailure());
  const Point& block = kToTheRoad.back();
  const int32_t exit = RunMission(kBlockBound, 0.1f, [this, &block] {
    if (Once("hold")) PressButton(kHussars, 1);
    Ride(*this, kToTheRoad, true);
    const Point h = FlagAt(kHussars);
    if (std::hypot(h.x - block.x, h.y - block.y) <= kWaypointReached && Once("free")) PressButton(kHussars, 0);
  });
  const Record& r = record();
  EXPECT_NE(exit, kLost) << r.Timeline(1.0f);
  const auto fights = Fought(r, kGuard);
  ASSERT_TRUE(fights.has_value()) << "the guard never fought, so the wagons never drove off\n" << r.Timeline(1.0f);
  for (int32_t w : {15, 16}) {
    SCOPED_TRACE("wagon " + std::to_string(w));
    const auto burnt = r.Emptied(w);
    ASSERT_TRUE(burnt.has_value()) << r.Timeline(1.0f);
    EXPECT_GT(*burnt, *fights) << "burnt before the guard fought: the hussars went at the camp";
    EXPECT_GT(r.ClosestTo(w, r.Points()[kFord]), kEscaped) << "reached the ford";
  }
}

}  // namespace
}  // namespace campaign_test
