// map05's six triggers on the fake host with the real squad controller:
// trigger1 leading three squads to its position and, from the tick after
// the first arrival, on to squad 34's marker; trigger2 and trigger3 leaving
// at the first arrival; trigger4 waiting for an emptied (not a routed)
// squad 18, trigger5 for an engaged squad 21 with a missing marker, trigger6
// for an emptied squad 26; a missing controller that stops trigger4 to
// trigger6; and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// Plays most of the mission as one long run in which each scoped block starts from the squads
// moved, emptied or engaged by the blocks before it, so their order matters. A block stages an
// arrival, a death or an attack, lets time pass and reads the recorded orders by sender, squad and
// code. Two shorter tests begin with a fresh fixture, one to add the marker that set-up withholds
// from squad 36, one to reload.
TRIGGER_TEST_MISSION(map05, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger6"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

constexpr int32_t kAdvance = 0, kOnward = 1, kWatch = 2, kGone = -2;
// Entry n is trigger n's position, so entry 0 is a filler. Neighbours stand 3000 units apart,
// which keeps a soldier placed 80 units from one trigger far from the others.
const Vec3 kAt[7] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {0, 3000, 0}, {3000, 3000, 0}, {6000, 3000, 0}};
const Vec3 kMarker34(-3000, 3000, 5), kMarker35(-3000, 6000, 0);

class Map05 : public ::testing::Test, public TriggerWorld {
 protected:
  // Squads 34 and 35 hold markers; squad 36 has none.
  void SetUp() override {
    Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 37, kAt[4]}, {5, 38, kAt[5]}, {6, 39, kAt[6]}}, {3});
    Member(34, kMarker34);
    Member(35, kMarker35);
  }
  // Reads the newest order to each squad, so older ones to another point do not matter. All three
  // squads must have an order already, as back() on an empty vector is undefined.
  void ExpectThree(int32_t n, const Vec3& base) {
    ExpectPoint(Orders(laid[n], 15, 126).back().point, base);
    ExpectPoint(Orders(laid[n], 16, 126).back().point, Off(base, 40, 40));
    ExpectPoint(Orders(laid[n], 17, 126).back().point, Off(base, -40, -40));
  }
};

TEST_F(Map05, TheEdgeCasesOfTheMissionOnOneTimeline) {
  {
    SCOPED_TRACE("trigger1 calls 15 to 17, trigger2 19 and 20, trigger3 21, every 0.7 s");
    // At one run every 0.7 s, 0.9 s holds two orders if the first comes within 0.2 s; a third
    // would need at least 1.4 s.
    Advance(0.9f);
    ASSERT_EQ(Orders(laid[1], 15, 126).size(), 2u);
    ExpectThree(1, kAt[1]);
    ExpectPoint(Orders(laid[2], 20, 126).back().point, Off(kAt[2], 40, 40));
    ExpectPoint(Orders(laid[3], 21, 126).back().point, kAt[3]);
  }
  {
    SCOPED_TRACE("squad 17 arrives: from the next tick on the three go to squad 34's marker");
    MoveMember(17, 1, Off(kAt[1], -80, 0));
    ASSERT_TRUE(RunUntil([&] { return Index(1) == kOnward; }, 0.8f));
    // Clearing here starts the count at the tick after the arrival: one order in that tick, then
    // two more in 1.45 s, since 2 x 0.7 = 1.4.
    sent.clear();
    host.Tick(kTick);
    ASSERT_EQ(Orders(laid[1], 15, 126).size(), 1u);
    ExpectThree(1, kMarker34);
    MoveMember(34, 0, Vec3(9000, 9000, 0));
    Advance(1.45f);
    EXPECT_EQ(Orders(laid[1], 15, 126).size(), 3u);
    ExpectThree(1, kMarker34);  // the marker was taken once
  }
  {
    SCOPED_TRACE("a soldier of squad 20 within 80 units: trigger2 leaves, and nothing more comes from it");
    MoveMember(20, 1, Off(kAt[2], 0, 80));
    ASSERT_TRUE(RunUntil([&] { return T(2) == nullptr; }, 0.8f));
    const size_t given = Orders(laid[2], TriggerWorld::kAnyone, 126).size();
    MoveMember(21, 0, Off(kAt[3], 5, 5));
    ASSERT_TRUE(RunUntil([&] { return T(3) == nullptr; }, 0.8f));
    Advance(2.0f);
    EXPECT_EQ(Orders(laid[2], TriggerWorld::kAnyone, 126).size(), given);
    EXPECT_EQ(Index(2), kGone);
  }
  {
    SCOPED_TRACE("a routed squad 18 with members does not start trigger4; an emptied one does");
    // The state says routed but the members stay. Half a second is longer than the 0.2 s the
    // emptied squad gets below, so a wrong start would show.
    gs::OrderState::Set(*Sign(18), -1);
    Advance(0.5f);
    EXPECT_EQ(Index(4), kWatch);
    Kill(18);
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kAdvance; }, 0.2f));
    ExpectPoint(T(4)->Points[0], kMarker35);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[4], 20, 126).empty(); }, 0.2f));
    ExpectPoint(Orders(laid[4], 19, 126)[0].point, kMarker35);
    ExpectPoint(Orders(laid[4], 20, 126)[0].point, Off(kMarker35, 40, 40));
  }
  {
    SCOPED_TRACE("squad 21 engaged, squad 36 has no marker: squad 23 goes to trigger5 itself");
    Attacked(21, 3);
    ASSERT_TRUE(RunUntil([&] { return Index(5) == kAdvance; }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[5], 23, 126).empty(); }, 0.2f));
    ExpectPoint(Orders(laid[5], 25, 126)[0].point, kAt[5]);
    ExpectPoint(Orders(laid[5], 22, 126)[0].point, Off(kAt[5], 40, 40));
    ExpectPoint(Orders(laid[5], 23, 126)[0].point, kAt[5]);
  }
  {
    SCOPED_TRACE("squad 26 emptied: trigger6 calls 27 and 29; a missing controller stops it");
    Kill(26);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[6], 29, 126).empty(); }, 0.3f));
    ExpectPoint(Orders(laid[6], 27, 126)[0].point, kAt[6]);
    ExpectPoint(Orders(laid[6], 29, 126)[0].point, Off(kAt[6], 40, 40));
    // Squad 29 is one that trigger6 commands; losing its controller drops that trigger's index to
    // -1 and leaves trigger5's as it was.
    host.Destroy(29);
    Advance(1.05f);
    EXPECT_EQ(Index(6), -1);
    EXPECT_EQ(Index(5), kAdvance);
  }
}

TEST_F(Map05, Trigger5SendsSquad23OnToSquad36sMarker) {
  const Vec3 marker36(-6000, 3000, 0);
  Member(36, marker36);
  Attacked(21, 3);
  ASSERT_TRUE(RunUntil([&] { return !Orders(laid[5], 23, 126).empty(); }, 0.3f));
  ExpectPoint(Orders(laid[5], 23, 126)[0].point, marker36);
  ExpectPoint(Orders(laid[5], 25, 126)[0].point, kAt[5]);
  ExpectPoint(Orders(laid[5], 22, 126)[0].point, Off(kAt[5], 40, 40));
  // Moving the marker between the first and second order tells a stored point from one looked up
  // again at each run.
  MoveMember(36, 0, Vec3(9000, 9000, 0));
  ASSERT_TRUE(RunUntil([&] { return Orders(laid[5], 23, 126).size() == 2; }, 1.1f));
  ExpectPoint(Orders(laid[5], 23, 126)[1].point, marker36);  // the marker was taken once
}

TEST_F(Map05, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  const auto saved = ReloadAtRandomMoments(1805, 16, {15, 16, 17, 18, 19, 21, 26}, {kAt[1], kAt[2], kAt[3]}, 3);
  // Asking for trigger1 and trigger6 on both sides of their change of routine keeps the test from
  // passing on reloads that all fell in one phase.
  ExpectSavedIn(saved, {{"trigger1", kAdvance},
                         {"trigger1", kOnward}, {"trigger4", kWatch}, {"trigger6", kAdvance}, {"trigger6", kWatch}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
