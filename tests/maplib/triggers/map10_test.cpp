// map10's eight triggers on the fake host with the real squad controller:
// trigger1's win and loss round squad 0, the marches of trigger2 and
// trigger4 to trigger8 (a marker taken once at the first arrival, orders
// every 3 s, two triggers sending squad 15 to their own markers by turns,
// three members of squad 39 for trigger8), a missing marker that stops a
// trigger at its first arrival, the inert trigger3, and save and load at
// random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// Follows squads that are sent on to markers when a soldier reaches a trigger. The long timeline
// shares one fixture, and a march once begun goes on through the later blocks, so a block clears
// the recorded orders or filters them by sender before counting. Missing markers and the mission's
// end are tried in tables with a new world per case, since a stopped trigger or a set exit code
// would carry over.
TRIGGER_TEST_MISSION(map10, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger6"},
                     {"trigger7"}, {"trigger8"})

namespace triggers_test {
namespace {

// The numbers are places in each program's own table, so trigger1's kEnd and the marching
// triggers' kWatch share 0. On arrival a march goes from kWatch to kOrders and then kRest, or to
// kStopped if a marker is missing.
constexpr int32_t kEnd = 0, kWatch = 0, kOrders = 1, kRest = 2, kStopped = -1;
const Vec3 kAt[9] = {{},           {0, 0, 0},       {3000, 0, 0},    {6000, 0, 0},   {0, 3000, 0},
                     {3000, 3000, 0}, {6000, 3000, 0}, {0, 6000, 0},    {3000, 6000, 0}};
const Vec3 kMarker34(-3000, 0, 0), kMarker35(-3000, 3000, 0), kMarker36(-3000, 6000, 0);
// The places differ, so the test can tell which member each squad was sent to; SetUp adds the
// members in this order.
const Vec3 kPlace39[3] = {{-5000, 0, 0}, {-5000, 300, 0}, {-5000, 600, 0}};

class Map10 : public ::testing::Test, public TriggerWorld {
 protected:
  // Squads 34 to 36 hold markers, squad 37 none; squad 39 three members.
  void SetUp() override {
    Lay({{1, 31, kAt[1]}, {2, 31, kAt[2]}, {3, 31, kAt[3]}, {4, 32, kAt[4]}, {5, 32, kAt[5]}, {6, 33, kAt[6]},
         {7, 33, kAt[7]}, {8, 38, kAt[8]}},
        {0, 3});
    Member(34, kMarker34);
    Member(35, kMarker35);
    Member(36, kMarker36);
    for (const Vec3& at : kPlace39) Member(39, at);
  }
};

TEST_F(Map10, TheMarchesTakeTheirMarkersOnceAndRepeatEveryThreeSeconds) {
  {
    SCOPED_TRACE("nothing arrives: every trigger waits, trigger3 never thinks");
    Advance(1.0f);
    for (int32_t n : {2, 4, 5, 6, 7, 8}) EXPECT_EQ(Index(n), kWatch) << n;
    EXPECT_EQ(T(3)->Think, nullptr);
    EXPECT_TRUE(Orders(TriggerWorld::kAnyone, 15, 126).empty());
  }
  {
    SCOPED_TRACE("a player's soldier at trigger2: squad 15 goes to squad 34's marker every 3 s, taken once");
    MoveMember(3, 0, Off(kAt[2], 80, 0));
    ASSERT_TRUE(RunUntil([&] { return Index(2) == kOrders; }, 0.2f));
    ExpectPoint(T(2)->Points[0], kMarker34);
    // Marker and soldier both move away after the arrival. The orders must still name the old
    // point and keep coming, about 0, 3 and 6 s on, which makes three in 6.3 s.
    MoveMember(34, 0, Vec3(-9000, -9000, 0));
    MoveMember(3, 0, Vec3(-6000, -6900, 0));
    Advance(6.3f);
    const std::vector<Sent> moves = Orders(laid[2], 15, 126);
    ASSERT_EQ(moves.size(), 3u);
    for (size_t i = 1; i < moves.size(); ++i) EXPECT_NEAR(moves[i].time - moves[i - 1].time, 3.0f, 2 * kTick);
    for (const Sent& s : moves) ExpectPoint(s.point, kMarker34);
  }
  {
    SCOPED_TRACE("squad 15 reaches trigger4: both send it to their own markers, by turns, for good");
    MoveMember(15, 0, Off(kAt[4], 0, 10));
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kRest; }, 0.3f));
    // Squad 15 goes back to its row so that the orders cannot depend on its staying at trigger4.
    // Two triggers with a 3 s period then give 2 x 2 = 4 orders in 6.1 s.
    MoveMember(15, 0, OpponentRow(15));
    sent.clear();
    Advance(6.1f);
    const std::vector<Sent> to15 = Orders(TriggerWorld::kAnyone, 15, 126);
    ASSERT_EQ(to15.size(), 4u);
    for (const Sent& s : to15) ExpectPoint(s.point, s.from == laid[2] ? kMarker34 : kMarker35);
    EXPECT_EQ(Orders(laid[4], 15, 126).size(), 2u);
  }
  {
    SCOPED_TRACE("squad 15 reaches trigger6, whose squad 37 has no marker: it stops there and then");
    MoveMember(15, 1, Off(kAt[6], -80, 0));
    ASSERT_TRUE(RunUntil([&] { return Index(6) == kStopped; }, 0.2f));
    // Three seconds is a whole order period, so a march that had only been delayed would show up
    // here.
    Advance(3.0f);
    EXPECT_TRUE(Orders(laid[6], TriggerWorld::kAnyone, 126).empty());
    EXPECT_EQ(Index(5), kWatch);
  }
  {
    SCOPED_TRACE("a player's soldier at trigger8: squads 16 to 18 go to the first three members of squad 39");
    // Squad 0 counts as a player's squad for trigger8. Its soldier is far from trigger1, so the
    // mission must not be won by this, as the exit code at the end confirms.
    MoveMember(0, 1, Off(kAt[8], 0, -50));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[8], 18, 126).empty(); }, 0.3f));
    for (uint32_t i = 0; i < 3; ++i) ExpectPoint(Orders(laid[8], 16 + i, 126)[0].point, kPlace39[i]);
  }
  EXPECT_EQ(host.exitCode, 0);
}

TEST(Map10Markers, AMissingMarkerStopsTheTriggerAtItsFirstArrival) {
  struct Case {
    int32_t trigger;
    int32_t arriving;  // a squad whose soldier comes
    int32_t members39;  // members of squad 39
    bool markers;      // squads 34 to 37 hold markers
    int32_t index;
  };
  // Two members of squad 39 are too few for trigger8 even with the other markers present, and a
  // soldier of squad 0 or of squad 3 can set it off. In the two kWatch rows the wrong squad comes:
  // trigger7 ignores squad 3, so its missing marker does not stop it, and trigger4 ignores squad
  // 16.
  const Case cases[] = {{2, 3, 3, false, kStopped}, {2, 3, 3, true, kRest}, {8, 3, 2, true, kStopped},
                        {8, 0, 3, true, kRest},     {7, 15, 0, false, kStopped}, {7, 3, 0, false, kWatch},
                        {4, 16, 0, true, kWatch}};
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + ", squad " + std::to_string(c.arriving));
    TriggerWorld w;
    w.Lay({{c.trigger, 31, kAt[1]}}, {0, 3});
    if (c.markers) {
      for (int32_t g = 34; g <= 37; ++g) w.Member(g, Vec3(-3000, 1000.0f * static_cast<float>(g - 34), 0));
    }
    for (int32_t i = 0; i < c.members39; ++i) w.Member(39, kPlace39[i]);
    w.MoveMember(c.arriving, 0, Off(kAt[1], 30, 30));
    w.Advance(0.15f);
    EXPECT_EQ(w.Index(c.trigger), c.index);
  }
}

TEST(Map10End, SquadZeroAtTheTriggerWinsSquadZeroGoneLoses) {
  struct Case {
    bool near, emptied;
    int32_t exit;
  };
  const Case cases[] = {{false, false, 0}, {true, false, 6}, {false, true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.near ? "near" : "far") + (c.emptied ? ", emptied" : ""));
    TriggerWorld w;
    w.Lay({{1, 31, kAt[1]}}, {0, 3});
    w.Advance(0.5f);
    EXPECT_EQ(w.host.exitCode, 0);
    if (c.near) w.MoveMember(0, 1, Off(kAt[1], 0, 80));
    if (c.emptied) w.Kill(0);
    w.host.Tick(kTick);
    // The result is not checked because the first case has no end to wait for and simply uses up
    // its 0.11 s; the exit code below decides all three cases.
    w.RunUntil([&] { return w.host.exitCode != 0; }, 0.11f);
    EXPECT_EQ(w.host.exitCode, c.exit);
    EXPECT_EQ(w.Index(1), kEnd) << "the trigger goes on";
  }
}

TEST_F(Map10, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1812, 8, {3, 15, 16}, {kAt[2], kAt[4], kAt[5]}, 3);
  // Placing squad 15 at trigger5 between the two rounds makes sure that the second can save it
  // after its march has begun; merge then joins both rounds' states for one check.
  MoveMember(15, 0, kAt[5]);  // trigger5 marches half-way
  saved.merge(ReloadAtRandomMoments(1813, 8, {3, 15, 16}, {kAt[2], kAt[4], kAt[8]}, 3));
  ExpectSavedIn(saved, {{"trigger1", kEnd}, {"trigger3", -1}, {"trigger5", kWatch}, {"trigger5", kRest}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
