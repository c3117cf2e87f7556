// 1812_4: the dispatch to Gorelki. The winning player takes the adjutant
// from the horse lines into the bivouac at once and sets his escort free,
// watches the cossack patrol that trigger2 sends to the road and the posts
// lead round the fields, sends the escort at it when it comes by, marches
// the escort up the road onto the ambush that trigger8 springs before
// Gorelki, and once the cossacks, the peasants and the hussars are broken
// walks the adjutant into Gorelki. The losing player leaves his escort in
// the bivouac and sends the adjutant alone, out of the patrol's way, round
// the fields and up the road into the ambush, where the hussars cut him
// down.
#include <cmath>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

using tools::content::Point;

// The triggers' points in the order of the description.
constexpr size_t kGorelki = 0, kBivouac = 1, kBeforeGorelki = 2;
constexpr size_t kRoadPost = 3, kEastPost = 4, kSouthEastPost = 5, kSouthPost = 6;
constexpr size_t kAmbushWest = 7, kAmbushEast = 8, kAmbushRoad = 9;
constexpr int32_t kAdjutant = 0, kPatrol = 15;
const std::vector<int32_t> kEscort = {1, 2, 3};
const std::vector<int32_t> kOpponent = {15, 16, 17, 18};
constexpr float kArrival = 80.0f;       // every trigger's reach
constexpr float kAtMark = 100.0f;       // a squad at its ambush mark: its nearest man this near
constexpr float kLookAround = 12.0f;    // seconds the player watches the patrol ride its round before he acts
constexpr float kEngage = 500.0f;       // an enemy this near the grenadiers is fought first
constexpr float kShortOfTrigger = 50.0f;  // a click beside a trigger's point, not on its squad's flag
constexpr float kWaypoint = 60.0f;      // the losing adjutant at a point of his way
constexpr float kThere = 150.0f;        // a squad this near its goal is there
constexpr float kHesitate = 5.0f;       // seconds the losing adjutant stands at trigger8
constexpr float kLookWalk = 40.0f;      // a man walks 380 a second, the observer looks every tenth
constexpr float kTurn = 1.0f;
constexpr float kSendAgain = 5.0f;      // seconds between two dispatches of the adjutant
const Point kPastTrigger8{1950.0f, 1700.0f};  // beside the road, on the adjutant's way past trigger8
const Point kInTheBivouac{450.0f, 450.0f};    // behind the grenadiers, far from the patrol's round
// The losing adjutant's way: west out of the patrol's way, round the west
// of the fields, up the road to trigger8 and on onto the hussars' mark.
const std::vector<Point> kAlone = {
    {300.0f, 900.0f}, {450.0f, 1500.0f}, {1350.0f, 1950.0f}, {1720.0f, 1720.0f}, {1990.0f, 1950.0f}};

Point Beside(const Point& p) { return {p.x - kShortOfTrigger, p.y}; }

// trigger2 sends the patrol to trigger4's post on the road, where it halts
// until trigger4's first look, stored a few seconds in, sends it on.
void CheckHalt(const Record& r) {
  const float look = r.Looks().front().time + StoredWait("map10", "trigger4");
  const std::optional<float> halted = r.Reached(kPatrol, kRoadPost, kArrival);
  ASSERT_TRUE(halted.has_value() && *halted < look) << "the patrol was not at trigger4's post before its look\n"
                                                     << r.Timeline(1.0f);
  EXPECT_GT(r.ClosestTo(kPatrol, r.Points()[kEastPost], 0.0f, look), kArrival)
      << "the patrol rode on before trigger4 looked out";
}

// Each post sends the patrol on to the next as it arrives, round the
// fields and back to trigger4's. A post is reached only after the one
// before it: no other trigger sends the patrol there.
void CheckRing(const Record& r) {
  const std::vector<size_t> ring = {kRoadPost, kEastPost, kSouthEastPost, kSouthPost, kRoadPost};
  const char* const senders[] = {"trigger2", "trigger4", "trigger5", "trigger6", "trigger7 (or trigger2)"};
  float from = 0.0f;
  for (size_t k = 0; k < ring.size(); ++k) {
    SCOPED_TRACE(senders[k]);
    const std::optional<float> came = r.Reached(kPatrol, ring[k], kArrival, from);
    ASSERT_TRUE(came.has_value()) << "the patrol never came to post " << ring[k] << " after " << from << " s\n"
                                  << r.Timeline(1.0f);
    if (k > 0 && k < ring.size() - 1) {
      EXPECT_GT(r.ClosestTo(kPatrol, r.Points()[ring[k]], 0.0f, from), kArrival)
          << "the patrol came to post " << ring[k] << " before it was sent there";
    }
    from = *came;
  }
}

// trigger8: once a man of the player's side comes near it, 16, 17 and 18
// go to the three places of squad 39, and not before.
void CheckAmbush(const Record& r) {
  const std::optional<float> woken = r.PlayerNear(kBeforeGorelki, kArrival);
  ASSERT_TRUE(woken.has_value()) << "nobody came to trigger8";
  const std::pair<int32_t, size_t> marks[] = {{16, kAmbushWest}, {17, kAmbushEast}, {18, kAmbushRoad}};
  for (const auto& [squad, mark] : marks) {
    SCOPED_TRACE("squad " + std::to_string(squad));
    EXPECT_GT(r.ClosestTo(squad, r.Points()[mark], 0.0f, *woken), kApproach) << "came before trigger8 woke";
    // There before it took up a fight, which may lead it anywhere.
    const std::optional<float> there = r.Reached(squad, mark, kAtMark, *woken);
    ASSERT_TRUE(there.has_value()) << r.Summary();
    const std::optional<float> fight = r.Busy(squad, *woken);
    EXPECT_TRUE(!fight || *there <= *fight) << "came to its place at " << *there << " s, fought from " << *fight;
  }
}

const MissionPlay kPlay{
    .folder = "map10",
    .seconds = 90.0f,
    .every = 0.5f,
    .win =
        [](CampaignMissionTest& t) {
          const Point before = Beside(t.record().Points()[kBeforeGorelki]);
          const Point gorelki = Beside(t.record().Points()[kGorelki]);
          // The adjutant out of the horse lines, which the patrol's round
          // crosses, before it rides.
          if (t.Once("free")) {
            for (int32_t g : kEscort) t.PressButton(g, 0);
            t.MoveTo(kAdjutant, kInTheBivouac);
          }
          if (t.Elapsed() < kLookAround) return;
          const Point army = t.FlagAt(1);
          const int32_t near = t.NearestTarget(army);
          if (near >= 0) {
            const Point f = t.FlagAt(near);
            if (std::hypot(f.x - army.x, f.y - army.y) < kEngage) {
              if (t.Each(kTurn))
                for (int32_t g : kEscort)
                  if (t.Size(g) > 0 && !t.Routed(g) && t.Idle(g)) t.Attack(g, near);
              return;
            }
          }
          // Then on up the road.
          if (t.Each(kTurn))
            for (int32_t g : kEscort) {
              const Point at = t.FlagAt(g);
              if (t.Size(g) > 0 && !t.Routed(g) && t.Idle(g) && std::hypot(at.x - before.x, at.y - before.y) > kThere)
                t.MoveTo(g, before);
            }
          bool clear = true;
          for (int32_t e : kOpponent) clear = clear && (t.Size(e) == 0 || t.Routed(e));
          // The adjutant is sent by a point beside the road past trigger8
          // (sent straight up the road he was seen to stand still at
          // trigger8 for good), and sent again now and then until he is
          // in Gorelki, so that a walk broken off is taken up.
          const Point adjutant = t.FlagAt(kAdjutant);
          static bool past = false;
          if (t.Turns() == 0) past = false;
          past = past || std::hypot(adjutant.x - kPastTrigger8.x, adjutant.y - kPastTrigger8.y) < kThere;
          const Point next = past ? gorelki : kPastTrigger8;
          if (clear && t.Each(kSendAgain) && std::hypot(adjutant.x - gorelki.x, adjutant.y - gorelki.y) > kArrival)
            t.MoveTo(kAdjutant, next);
        },
    .lose =
        [](CampaignMissionTest& t) {
          static size_t leg = 0;
          if (t.Turns() == 0) leg = 0;
          if (leg >= kAlone.size()) return;
          static float arrived = 0.0f;
          const Point at = t.FlagAt(kAdjutant);
          if (std::hypot(at.x - kAlone[leg].x, at.y - kAlone[leg].y) < kWaypoint) {
            ++leg;
            arrived = t.Elapsed();
          }
          // At trigger8 he stops to look at what comes out of the woods.
          if (leg == kAlone.size() - 1 && t.Elapsed() < arrived + kHesitate) return;
          if (leg < kAlone.size() && t.Each(kTurn)) t.MoveTo(kAdjutant, kAlone[leg]);
        },
    .waves = {},
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // trigger2 stands in the bivouac: it woke at the first look.
          EXPECT_EQ(r.PlayerNear(kBivouac, kArrival), r.Looks().front().time);
          CheckHalt(r);
          CheckRing(r);
          CheckAmbush(r);
          const Look& last = r.Looks().back();
          if (kind == RunKind::Win) {
            // trigger1: the adjutant in Gorelki (the last look may be a
            // look's walk behind the trigger's).
            EXPECT_LE(last.nearest[kAdjutant][kGorelki], kArrival + kLookWalk) << r.Summary();
            EXPECT_GT(t.Size(kAdjutant), 0);
          } else {
            // trigger1 (and the master trigger's first loss): the adjutant
            // fell before he came to Gorelki.
            EXPECT_EQ(t.Size(kAdjutant), 0) << r.Summary();
            EXPECT_GT(r.Closest(kAdjutant, kGorelki), kArrival);
          }
        },
    .points = {},
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
