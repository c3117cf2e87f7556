// map11's six triggers on the fake host with the real squad controller: the
// win at trigger1 decided by the lowest-numbered flag within 150 units, the
// alternating routines of trigger2 with their running offsets from the
// markers and from the trigger (a squad with a target of its own, or with no
// controller, skips its step), the callers trigger3 and trigger5 that stop
// once one of their squads stands by them, the idlers trigger4 and trigger6,
// and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map11, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger6"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

// Positions in a trigger's list of Think routines, as Index reports them. -1 means the trigger is
// still there but has no Think left.
constexpr int32_t kFirst = 0, kSecond = 1, kStopped = -1;
constexpr float kFirstDelay = 0.001f;
// Away from the origin, where the controllers of empty squads stand.
const Vec3 kAt[7] = {{},           {0, 3000, 0},    {3000, 3000, 0}, {6000, 3000, 0},
                     {0, 6000, 0}, {3000, 6000, 0}, {6000, 6000, 0}};
constexpr int32_t kInSquad[7] = {0, 31, 32, 33, 35, 35, 37};
// Squads 34 and 36 get one member each, standing here. trigger2 sends squads 18 and 19 to offsets
// from the first point, and 23 and 24 to offsets from the second.
const Vec3 kMarker34(-3000, 0, 0), kMarker36(-3000, 3000, 0);

// The fixture serves the runs with all six triggers in one world. The table tests make a
// TriggerWorld of their own for each row instead, so that the orders, exit code and moved soldiers
// of one row can't reach the next.
class Map11 : public ::testing::Test, public TriggerWorld {
 protected:
  void LayAll(bool markers = true) {
    Lay({{1, kInSquad[1], kAt[1]}, {2, kInSquad[2], kAt[2]}, {3, kInSquad[3], kAt[3]}, {4, kInSquad[4], kAt[4]},
         {5, kInSquad[5], kAt[5]}, {6, kInSquad[6], kAt[6]}},
        {0, 1, 3});
    if (markers) {
      Member(34, kMarker34);
      Member(36, kMarker36);
    }
  }
  // The squad's leader put at a point, and its flag gone after it.
  void FlagTo(int32_t squad, Vec3 at) {
    MoveMember(squad, 0, at);
    ASSERT_TRUE(RunUntil([&] {
      const Vec3 p = EntityPosition(*Sign(squad));
      return p.x == at.x && p.y == at.y;
    }, 3.0f)) << "the flag of squad " << squad << " follows its leader";
  }
  // Orders looks in the list `sent`, so after sent.clear() entry 0 is the first order given since
  // then. The timeline below depends on that.
  std::vector<Sent> Moves(int32_t n, int32_t squad) const { return Orders(laid[n], squad, 126); }
};

TEST_F(Map11, EveryTriggerFirstThinksAMillisecondAfterItsSetUp) {
  LayAll();
  for (int32_t n = 1; n <= 6; ++n) {
    EXPECT_NEAR(+T(n)->NextThink, kStartTime + kFirstDelay, 1e-5f) << n;
    EXPECT_EQ(Index(n), kFirst) << n;
  }
}

TEST(Map11Win, TheLowestFlagWithin150UnitsDecides) {
  struct Case {
    std::vector<int32_t> near;  // squads whose flags stand by trigger1
    float distance;
    int32_t exit;
  };
  // The limit is inclusive: squad 0 at 150 ends the mission with 6, at 151 nothing happens. In
  // {20, 1} the flag of 1 decides although 20 comes first in the row. In {3, 20} squad 3 is the
  // lowest and brings no win, even though its soldiers count as the player's for trigger2.
  const Case cases[] = {
      {{}, 100, 0},     {{20}, 100, 0},  {{3}, 100, 0},     {{0}, 150, 6},    {{0}, 151, 0},
      {{0, 20}, 100, 6}, {{20, 1}, 50, 6}, {{3, 20}, 100, 0}, {{1, 3}, 100, 6},
  };
  for (const Case& c : cases) {
    std::string name = "flags of";
    for (int32_t g : c.near) name += " " + std::to_string(g);
    SCOPED_TRACE(name + " at " + std::to_string(c.distance));
    TriggerWorld w;
    w.Lay({{1, 31, kAt[1]}}, {0, 1, 3});
    for (int32_t g : c.near) w.MoveMember(g, 0, Off(kAt[1], c.distance, 0));
    // trigger1 measures to the flag, which needs time to follow its moved leader, so the exit code
    // means nothing before that.
    w.Advance(4.1f);
    EXPECT_EQ(w.host.exitCode, c.exit);
    EXPECT_EQ(w.Index(1), kFirst) << "it goes on";
  }
}

// trigger2 works in two halves of a 2.5 s cycle. Its first routine gives the marker orders when a
// player's soldier is near. The second, 1.5 s later, sends squads 16, 17 and 21 around the trigger
// and hands back to the first, which runs 1 s after that. The blocks share one world and build on
// what the earlier ones leave, so their order matters.
TEST_F(Map11, Trigger2AlternatesAndTrigger3StopsWhenItsSquadsHaveCome) {
  LayAll();
  {
    SCOPED_TRACE("nobody near trigger2: each 2.5 s squads 16, 17 and 21 go to running offsets of it, 1.5 s in");
    // The orders fall at about 1.5 and 4.0 s and the next would come at 6.5 s, so 5.2 s holds
    // exactly two rounds.
    Advance(5.2f);
    const std::vector<Sent> to16 = Moves(2, 16), to17 = Moves(2, 17), to21 = Moves(2, 21);
    ASSERT_EQ(to16.size(), 2u);
    EXPECT_NEAR(to16[0].time, kStartTime + kFirstDelay + 1.5f, 2 * kTick);
    EXPECT_NEAR(to16[1].time - to16[0].time, 2.5f, 2 * kTick);
    // Squads add their steps to one running offset: (30, 50), then (30, -50) makes (60, 0), then
    // (-60, -100) makes (0, -100).
    ExpectPoint(to16[0].point, Off(kAt[2], 30, 50));
    ExpectPoint(to17[0].point, Off(kAt[2], 60, 0));
    ExpectPoint(to21[0].point, Off(kAt[2], 0, -100));
    EXPECT_TRUE(Moves(2, 18).empty() && Moves(2, 23).empty());
    EXPECT_TRUE(Orders(laid[4], TriggerWorld::kAnyone, 126).empty());
  }
  {
    SCOPED_TRACE("squad 17 with a target of its own is skipped and so is its step");
    gs::TargetSquad::Set(*Sign(17), 3);
    // Without this the orders of the first block would end the wait below at once.
    sent.clear();
    ASSERT_TRUE(RunUntil([&] { return !Moves(2, 21).empty(); }, 2.6f));
    EXPECT_TRUE(Moves(2, 17).empty());
    ExpectPoint(Moves(2, 16)[0].point, Off(kAt[2], 30, 50));
    // The step (30, -50) of squad 17 is left out, so (30, 50) plus (-60, -100) gives (-30, -50).
    ExpectPoint(Moves(2, 21)[0].point, Off(kAt[2], -30, -50));
    gs::TargetSquad::Set(*Sign(17), -1);
  }
  {
    SCOPED_TRACE("an opponent's soldier near trigger2 is not the other side: no marker orders");
    MoveMember(25, 0, Off(kAt[2], 10, 10));
    // A little more than one whole cycle, so the first routine has run with squad 25's soldier
    // there.
    Advance(2.6f);
    EXPECT_TRUE(Moves(2, 18).empty());
  }
  {
    SCOPED_TRACE("a player's soldier near trigger2: 18 and 19 to squad 34's marker, 23 and 24 to squad 36's");
    MoveMember(3, 0, Off(kAt[2], 70, 70));
    sent.clear();
    // The wait is for the last squad to be ordered, so that entry 0 of the other three lists can
    // be read after it.
    ASSERT_TRUE(RunUntil([&] { return !Moves(2, 24).empty(); }, 2.6f));
    ExpectPoint(Moves(2, 18)[0].point, Off(kMarker34, 10, 10));
    ExpectPoint(Moves(2, 19)[0].point, Off(kMarker34, -10, -10));
    ExpectPoint(Moves(2, 23)[0].point, Off(kMarker36, 30, 50));
    ExpectPoint(Moves(2, 24)[0].point, Off(kMarker36, -30, -50));
    EXPECT_EQ(Index(2), kSecond);
  }
  {
    SCOPED_TRACE("squad 18 with a target of its own: squad 19 goes to the marker + (-20, -20)");
    gs::TargetSquad::Set(*Sign(18), 3);
    sent.clear();
    ASSERT_TRUE(RunUntil([&] { return !Moves(2, 19).empty(); }, 2.6f));
    EXPECT_TRUE(Moves(2, 18).empty());
    // The steps are (10, 10) and (-20, -20). With the first dropped, squad 19 gets (-20, -20) in
    // place of (-10, -10).
    ExpectPoint(Moves(2, 19)[0].point, Off(kMarker34, -20, -20));
  }
  {
    SCOPED_TRACE("trigger3, every 2 s: a player's soldier near brings 15 and 20; one of them by it stops it");
    MoveMember(0, 0, Off(kAt[3], 0, -100));
    ASSERT_TRUE(RunUntil([&] { return !Moves(3, 20).empty(); }, 2.1f));
    ExpectPoint(Moves(3, 15)[0].point, Off(kAt[3], 30, 50));
    ExpectPoint(Moves(3, 20)[0].point, Off(kAt[3], -30, -50));
    ASSERT_TRUE(RunUntil([&] { return Moves(3, 20).size() == 2; }, 2.1f));
    EXPECT_NEAR(Moves(3, 20)[1].time - Moves(3, 20)[0].time, 2.0f, 2 * kTick);
    MoveMember(20, 1, Off(kAt[3], -30, -50));
    ASSERT_TRUE(RunUntil([&] { return Index(3) == kStopped; }, 2.1f));
    // Two runs came before the soldier was moved. The third gives its orders first and stops after
    // them.
    EXPECT_EQ(Moves(3, 20).size(), 3u) << "the orders of its last run come before the stop";
    Advance(4.0f);
    EXPECT_EQ(Moves(3, 20).size(), 3u);
  }
  {
    SCOPED_TRACE("trigger4 and trigger6 only renew their think time");
    for (int32_t n : {4, 6}) {
      EXPECT_EQ(Index(n), kFirst);
      EXPECT_GT(+T(n)->NextThink, host.gameTime);
      EXPECT_LE(+T(n)->NextThink, host.gameTime + 0.5f);
      for (const Sent& s : sent) EXPECT_NE(s.from, laid[n]);
    }
  }
  EXPECT_EQ(host.exitCode, 0);
  EXPECT_EQ(LogText().find("trigger"), std::string::npos) << LogText();
}

TEST(Map11Callers, OnlyTheFirstOwnSideUnitByTheTriggerIsLookedAt) {
  struct Case {
    int32_t trigger, first, second;
    float every;
    std::vector<int32_t> standing;  // opponent squads whose member 1 stands by the trigger
    bool stops;
  };
  // The unit looked at belongs to the lowest-numbered opponent squad by the trigger. With {16, 20}
  // that is 16, which trigger3 doesn't call, so it goes on although 20 has come. With {18, 25} it
  // is 18, and trigger5 stops.
  const Case cases[] = {
      {3, 15, 20, 2.0f, {}, false},     {3, 15, 20, 2.0f, {20}, true},  {3, 15, 20, 2.0f, {15}, true},
      {3, 15, 20, 2.0f, {16, 20}, false}, {3, 15, 20, 2.0f, {21}, false}, {5, 18, 19, 0.1f, {19}, true},
      {5, 18, 19, 0.1f, {17, 18}, false}, {5, 18, 19, 0.1f, {18, 25}, true},
  };
  for (const Case& c : cases) {
    std::string name = "trigger" + std::to_string(c.trigger) + " with";
    for (int32_t g : c.standing) name += " " + std::to_string(g);
    SCOPED_TRACE(name);
    TriggerWorld w;
    w.Lay({{c.trigger, 33, kAt[3]}}, {0, 3});
    w.MoveMember(3, 1, Off(kAt[3], 100, 0));
    w.Advance(0.01f);
    ASSERT_EQ(w.Orders(w.laid[c.trigger], c.second, 126).size(), 1u);
    ExpectPoint(w.Orders(w.laid[c.trigger], c.first, 126)[0].point, Off(kAt[3], 30, 50));
    ExpectPoint(w.Orders(w.laid[c.trigger], c.second, 126)[0].point, Off(kAt[3], -30, -50));
    for (int32_t g : c.standing) w.MoveMember(g, 1, Off(kAt[3], 0, 99));
    // Just one more run fits in: trigger5 thinks at 0.001 and 0.101 s, and 0.16 s is over before
    // the run at 0.201 s.
    w.Advance(c.every + 0.05f);
    EXPECT_EQ(w.Index(c.trigger), c.stops ? kStopped : kFirst);
    EXPECT_EQ(w.Orders(w.laid[c.trigger], c.second, 126).size(), 2u) << "its last run still gives the orders";
  }
}

TEST(Map11Missing, AMissingControllerOrMarkerSkipsItsOrdersAndNothingIsLogged) {
  struct Case {
    int32_t destroyed;  // a controller gone, -1 none
    bool markers;
    std::vector<int32_t> ordered;
  };
  const Case cases[] = {
      {-1, true, {16, 17, 18, 19, 21, 23, 24}},
      {-1, false, {16, 17, 21}},
      {19, true, {16, 17, 18, 21, 23, 24}},
      {16, true, {17, 18, 19, 21, 23, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("controller " + std::to_string(c.destroyed) + (c.markers ? " gone, markers" : " gone, no markers"));
    TriggerWorld w;
    w.Lay({{2, 32, kAt[2]}}, {0, 3});
    if (c.markers) {
      w.Member(34, kMarker34);
      w.Member(36, kMarker36);
    }
    // A controller's entity id is its squad number, so the same number destroys it here and names
    // the receiver in Orders.
    if (c.destroyed >= 0) w.host.Destroy(static_cast<uint32_t>(c.destroyed));
    w.MoveMember(0, 0, Off(kAt[2], -50, 0));
    // Takes in both halves of the cycle, the marker orders right at the start and the orders
    // around the trigger at 1.5 s.
    w.Advance(1.6f);
    std::vector<int32_t> ordered;
    for (int32_t g = 0; g < kSquadCount; ++g) {
      if (!w.Orders(w.laid[2], static_cast<uint32_t>(g), 126).empty()) ordered.push_back(g);
    }
    EXPECT_EQ(ordered, c.ordered);
    // Squad 16's step is gone with it, so squad 17's own step (30, -50) is the whole offset.
    if (c.destroyed == 16) ExpectPoint(w.Orders(w.laid[2], 17, 126)[0].point, Off(kAt[2], 30, -50));
    EXPECT_EQ(w.LogText().find("trigger"), std::string::npos) << w.LogText();
    EXPECT_EQ(w.Index(2), kFirst) << "it goes on";
  }
}

TEST_F(Map11, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  LayAll();
  auto saved = ReloadAtRandomMoments(1812, 10, {0, 3, 15, 20}, {kAt[2], kAt[3], kAt[5], Off(kAt[3], -30, -50)}, 3);
  // A player's soldier and a called squad now stand by trigger3, so that it can also be saved
  // after it has stopped.
  MoveMember(1, 0, Off(kAt[3], 50, 0));
  MoveMember(15, 0, Off(kAt[3], 30, 50));
  saved.merge(ReloadAtRandomMoments(1813, 8, {0, 18, 19}, {kAt[1], kAt[5], Off(kAt[5], -30, -50)}, 3));
  ExpectSavedIn(saved, {{"trigger1", kFirst}, {"trigger2", kFirst}, {"trigger2", kSecond}, {"trigger3", kStopped},
                        {"trigger4", kFirst}, {"trigger6", kFirst}});
}

}  // namespace
}  // namespace triggers_test
