// The first battle of each campaign year played by a newcomer at the
// default game speed and a person's pace: one order every 10 to 20 seconds
// of real time (game time runs at a fifteenth of it there), and only the
// orders the briefings teach: the first order button (the squad fights on
// its own, a gun unlimbers), a left click on an enemy's flag he sees
// (attack) and a left click on the ground (march there). As the briefings
// tell him, he sets his squads free one by one and lets the enemy come onto
// their fire; while an enemy he sees fights a squad of his, he throws his
// idle squads at it one an order, the nearest first; once all has been
// quiet for two minutes he goes at the enemy he sees nearest to his army,
// or, seeing none, marches to where the briefing says the enemy waits. The
// battle must be won, at two of his paces.
//
// 1805_6 left to an idle player at the same speed: still beaten, but no
// squad of his falls in the first five minutes (it fell within two and a
// half, and the whole rear guard within six).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/shell/Settings.h"
#include "core/shell/ShellValues.h"
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

using tools::content::Point;

// Real seconds between two orders, taken in turn from a starting place in
// the list: a person's pace.
constexpr float kOrderGaps[] = {14.0f, 11.0f, 18.0f, 12.0f, 16.0f, 20.0f, 10.0f, 15.0f, 13.0f, 19.0f, 17.0f};
constexpr float kEveryPass = 0.0f;  // he looks at every pass, and acts when his next order is due
constexpr int32_t kFreeButton = 0;  // fights on its own
constexpr int32_t kHolding = 0;     // OrderState of a squad that holds
constexpr int32_t kEngaged = 2;     // a gun's engagement mode once unlimbered: it does not march
// Real seconds of quiet (no squad of his fighting) before he goes after
// the enemy himself.
constexpr float kPatience = 120.0f;
// A squad this near a place he marches to has reached it.
constexpr float kArrived = 150.0f;
constexpr float kBattleMinutes = 40.0f;  // real minutes a battle may take

float DefaultDivisor() { return GameSpeedDivisorFor(GameSettings{}.gamespeed); }
float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

class AtTheDefaultSpeed : public CampaignMissionTest {
 protected:
  void TearDown() override {
    GameSpeedDivisor = kDefaultGameSpeedDivisor;
    CampaignMissionTest::TearDown();
  }
  void Start(const std::string& folder) {
    GameSpeedDivisor = DefaultDivisor();
    for (const tools::content::DemoMission& m : tools::content::DemoMissions())
      if (m.folder == folder) Play(m);
  }
  float RealSeconds() const { return Elapsed() * GameSpeedDivisor; }
};

struct Pace {
  const char* folder;  // the battle, "map01"
  size_t firstGap;     // where in kOrderGaps his pace starts
};

std::string NameOf(const Pace& p) { return std::string(p.folder) + "_pace" + std::to_string(p.firstGap); }

class Newcomer : public AtTheDefaultSpeed, public ::testing::WithParamInterface<Pace> {
 protected:
  void Start(const std::string& folder) {
    AtTheDefaultSpeed::Start(folder);
    if (const auto battle = tools::content::DescribedBattle(folder))
      for (const tools::content::Squad& s : battle->squads)
        if (s.number >= kFirstOpponent) places_.push_back(s.at);
  }

  // His one order of this turn; false when he saw nothing to order.
  bool Order() {
    const std::vector<int32_t> own = OwnSquads();
    // A squad that holds (at the start, or back from a flight) is set free.
    for (int32_t g : own)
      if (!Routed(g) && FreeModeOf(g) == kHolding) return PressButton(g, kFreeButton) && Note("free", g);
    const int32_t fighting = EnemyFightingHim();
    bool busy = false;
    for (int32_t g : own) busy = busy || !Idle(g);
    if (busy || fighting >= 0) quietSince_ = RealSeconds();
    if (fighting >= 0) {
      const int32_t g = IdleNearest(FlagAt(fighting), false);
      return g >= 0 && Attack(g, fighting) && Note("help", g, fighting);
    }
    if (busy || RealSeconds() - quietSince_ < kPatience) return false;
    const int32_t target = NearestTarget(ArmyMiddle(), Fleeing());
    if (target >= 0) {
      const int32_t g = IdleNearest(FlagAt(target), false);
      return g >= 0 && Attack(g, target) && Note("attack", g, target);
    }
    const Point place = NextPlace();
    const int32_t g = IdleNearest(place, true);
    return g >= 0 && MoveTo(g, place) && Note("march", g);
  }

  // The enemy squad he sees fighting one of his squads, the one nearest to
  // his army; -1 when none.
  int32_t EnemyFightingHim() {
    std::vector<int32_t> others = Fleeing();
    for (int32_t e : LiveEnemies()) {
      const int32_t t = TargetOf(e), a = AttackerOf(e);
      const bool withHim = (t >= 0 && t < kFirstOpponent) || (a >= 0 && a < kFirstOpponent);
      if (!withHim) others.push_back(e);
    }
    return NearestTarget(ArmyMiddle(), others);
  }
  std::vector<int32_t> Fleeing() {
    std::vector<int32_t> out;
    for (int32_t e : LiveEnemies())
      if (Routed(e)) out.push_back(e);
    return out;
  }
  // His idle squad nearest to a point (-1: none); a march leaves out an
  // unlimbered gun, which does not move, and a squad already there.
  int32_t IdleNearest(Point p, bool marching) {
    int32_t best = -1;
    float nearest = 1e9f;
    for (int32_t g : OwnSquads()) {
      if (Routed(g) || !Idle(g)) continue;
      const float d = Distance(FlagAt(g), p);
      if (marching && (d <= kArrived || (IsGunSquad(g) && Leader(g)->ControlState == kEngaged))) continue;
      if (d < nearest) nearest = d, best = g;
    }
    return best;
  }
  const Entity* Leader(int32_t squad) { return ObjectById(static_cast<uint32_t>(Host().groupLists.Member(squad, 0))); }
  // Where the briefing says the enemy waits: the place nearest to his army
  // that no squad of his has reached.
  Point NextPlace() {
    const Point middle = ArmyMiddle();
    Point best = middle;
    float nearest = 1e9f;
    for (const Point& p : places_) {
      bool reached = false;
      for (int32_t g : OwnSquads()) reached = reached || Distance(FlagAt(g), p) <= kArrived;
      if (!reached && Distance(p, middle) < nearest) nearest = Distance(p, middle), best = p;
    }
    return best;
  }
  bool Note(const char* what, int32_t squad, int32_t enemy = -1) {
    char text[64];
    std::snprintf(text, sizeof text, "%5.0f s: %s %d", RealSeconds(), what, squad);
    orders_ += text;
    if (enemy >= 0) orders_ += " at " + std::to_string(enemy);
    orders_ += "\n";
    return true;
  }

  std::vector<Point> places_;
  std::string orders_;
  float quietSince_ = 0.0f;
};

TEST_P(Newcomer, WinsTheFirstBattleOfTheYear) {
  const Pace& pace = GetParam();
  Start(pace.folder);
  ASSERT_FALSE(HasFatalFailure());
  size_t gap = pace.firstGap;
  float nextOrder = kOrderGaps[gap % std::size(kOrderGaps)];
  int32_t orders = 0;
  const int32_t exit = RunMission(kBattleMinutes * 60.0f / GameSpeedDivisor, kEveryPass, [&] {
    // A look with nothing to order waits for the next one.
    if (RealSeconds() < nextOrder || !Order()) return;
    ++orders;
    nextOrder = RealSeconds() + kOrderGaps[++gap % std::size(kOrderGaps)];
  });
  std::printf("newcomer %s: exit %d after %.1f real minutes and %d orders\n", NameOf(pace).c_str(), exit,
              RealSeconds() / 60.0f, orders);
  EXPECT_EQ(exit, kWon) << "after " << RealSeconds() / 60.0f << " real minutes; his orders, in real seconds:\n"
                        << orders_ << record().Timeline(2.0f);
}

INSTANTIATE_TEST_SUITE_P(FirstOfTheYear, Newcomer,
                         ::testing::Values(Pace{"map01", 0}, Pace{"map01", 3}, Pace{"map07", 0}, Pace{"map07", 3},
                                           Pace{"map14", 0}, Pace{"map14", 3}),
                         [](const auto& info) { return NameOf(info.param); });

// 1805_6 to a player who gives no order at all.
constexpr float kUnbrokenMinutes = 5.0f;  // no squad of his falls before
constexpr float kBeatenMinutes = 30.0f;   // the rear guard is beaten within

class IdleRearGuard : public AtTheDefaultSpeed {};

TEST_F(IdleRearGuard, IsBeatenButNotInItsFirstMinutes) {
  Start("map05");
  ASSERT_FALSE(HasFatalFailure());
  const float start = GameTime;
  const int32_t exit = RunMission(kBeatenMinutes * 60.0f / GameSpeedDivisor, kEveryPass, nullptr);
  const std::optional<float> squadLost = record().PlayerSquadLost();
  ASSERT_TRUE(squadLost.has_value()) << record().Timeline(1.0f);
  const float lostAfter = (*squadLost - start) * GameSpeedDivisor / 60.0f;
  std::printf("idle 1805_6: first squad lost after %.1f real minutes, exit %d after %.1f\n", lostAfter, exit,
              RealSeconds() / 60.0f);
  EXPECT_GE(lostAfter, kUnbrokenMinutes) << record().Timeline(1.0f);
  EXPECT_EQ(exit, kLost) << record().Timeline(5.0f);
}

}  // namespace
}  // namespace campaign_test
