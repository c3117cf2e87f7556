// 1812_1: the post at the wood's edge calls its reserves, and the hussars
// among them call the second reserve; a corps that leaves the post alone
// sees the reserves march on it once trigger2's stored wait is over. The
// winning player sets his squads free and his battery firing (it reaches
// the post, which calls before the march), lets the reserves break on his
// line, then takes the whole corps at whatever still stands and hunts the
// fleeing ones. The losing player stands idle until the reserves march,
// then walks each squad onto the standing enemy nearest to it, so that
// his men never fire. Both open with no man of the corps within a shot of
// the opponent's jaegers, and an idle corps keeps every squad a minute.
#include <algorithm>
#include <cmath>

#include "maplib/InfantryProfile.h"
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
// trigger2's stored wait before the reserves march into the corps, the
// corps' middle it marches to, and the moment before the hussars, who
// gallop the 450 units, meet it.
const float kReservesMarch = StoredWait("map07", "trigger2");
const tools::content::Point kCorps = StoredPoint("map07", "trigger2");
constexpr float kMarchOnTheCorps = 0.3f;
// The game seconds an idle corps keeps every squad: a minute's wait for the
// player to look over the field and give his first orders.
constexpr float kUnbroken = 60.0f;

// A support call answered: once the caller was busy (attacked, or going at
// the player), each of its reserves, none of which had set out before,
// set out toward where the caller's flag stood then within the trigger's
// next orders, unless a fight of its own came first (a squad drawn into a
// fight is busy, and may be drawn anywhere), and came there, or was drawn
// into a fight on the way (the trigger sends only a squad without a
// target), or was destroyed.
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
    EXPECT_TRUE(best <= kArrival || r.Busy(g, *called).has_value() || r.Emptied(g).has_value())
        << "squad " << g << " came no nearer than " << best << " to the caller's place and never fought\n"
        << r.Timeline(1.0f);
  }
}

// The stored march: until trigger2's wait is over the post has not fought
// and its reserves have not set out for the corps; then each of them that
// was not drawn into a fight first set out for it within the trigger's
// next orders, before the post called, and came there, fought, or fell.
void CheckMarch(const Record& r) {
  const float start = r.Looks().front().time, march = start + kReservesMarch;
  const std::optional<float> called = r.Busy(kPost);
  ASSERT_TRUE(!called || *called >= march) << "the post fought at " << *called << " s, before the march";
  for (int32_t g : {25, 28}) {
    SCOPED_TRACE("squad " + std::to_string(g));
    const float was = r.ClosestTo(g, kCorps, start, start);
    EXPECT_GT(r.ClosestTo(g, kCorps, start, march - kTriggerLooksAgain), was - kSetOut) << "set out before the march";
    // Before the post's own call could send them anywhere.
    const float until = std::min({r.Busy(g, start).value_or(1e9f), called.value_or(1e9f), march + kAnswer});
    if (until < march) continue;
    EXPECT_LE(r.ClosestTo(g, kCorps, march, until), std::max(was - kSetOut, kArrival))
        << "did not set out for the corps by " << until << " s\n" << r.Timeline(1.0f);
    const bool there = r.ClosestTo(g, kCorps, march) <= kArrival;
    EXPECT_TRUE(there || r.Busy(g, march).has_value() || r.Emptied(g).has_value())
        << "never came to the corps, fought or fell\n" << r.Timeline(1.0f);
  }
}

// The reach of a foot program's volley (0, and a failure, for one the
// mission's infantry does not know).
float VolleyRange(const std::string& program) {
  for (const maplib::InfantryProfile& p : maplib::kInfantryProfiles)
    if (p.name == program) return p.volleyRange;
  ADD_FAILURE() << "no infantry program " << program;
  return 0.0f;
}

// The battle opens out of fire: at the first look no man of the opponent's
// infantry stands within his volley's reach of a man of the player's, so
// that no shot falls before a squad is sent.
void CheckOpensOutOfFire(const Record& r) {
  const std::optional<tools::content::Battle> battle = tools::content::DescribedBattle("map07");
  ASSERT_TRUE(battle.has_value());
  const Look& first = r.Looks().front();
  for (const tools::content::Squad& s : battle->squads) {
    if (s.number < kFirstOpponent || s.troop.kind != tools::SquadKind::Foot) continue;
    const float range = VolleyRange(s.troop.program);
    for (int32_t g = 0; g < kFirstOpponent; ++g) {
      float nearest = 1e9f;
      for (const tools::content::Point& a : first.members[s.number])
        for (const tools::content::Point& b : first.members[g])
          nearest = std::min(nearest, std::hypot(a.x - b.x, a.y - b.y));
      EXPECT_GT(nearest, range) << "squad " << s.number << " has squad " << g
                                << " within its volley's reach at the start (" << nearest << " units)";
    }
  }
}

const MissionPlay kPlay{
    .folder = "map07",
    .seconds = 150.0f,
    .every = 0.25f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          // The battery fires at the post while it stands: the reserves
          // behind the wood stand nearer to it.
          if (t.Size(kPost) > 0 && t.FlagShown(kPost)) {
            for (int32_t g : t.OwnSquads())
              if (t.IsGunSquad(g) && t.Idle(g)) t.Attack(g, kPost);
          } else {
            t.FireGuns(kBatteryReach);
          }
          if (t.Elapsed() > kAdvanceAfter && t.Each(kTurn)) t.MopUp();
        },
    .lose = [](CampaignMissionTest& t) { t.WalkIntoStandingEnemy(); },
    // The waves are the two support calls, checked in `more`.
    .waves = {},
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          CheckOpensOutOfFire(r);
          // The battery's first shots make the post call before the march;
          // the idle player's corps sees the march instead.
          if (kind == RunKind::Win) {
            const std::optional<float> called = r.Busy(kPost);
            ASSERT_TRUE(called.has_value()) << "the post never fought\n" << r.Timeline(1.0f);
            EXPECT_LT(*called - r.Looks().front().time, kReservesMarch) << "the post called after the march";
            CheckCall(r, kPost, {25, 28});
          } else {
            CheckMarch(r);
          }
          CheckCall(r, kHussars, {23, 24});
        },
    .points = {},
    .loseExit = kLost,
    // Nobody is in another's reach until the reserves march, and they
    // come on the corps' first squads a second later.
    .quiet = kReservesMarch + kMarchOnTheCorps,
    .unbroken = kUnbroken,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
