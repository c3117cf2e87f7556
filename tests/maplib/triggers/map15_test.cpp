// map15's three triggers on the fake host with the real squad controller:
// trigger1 waiting for squad 15, then its cycle of 2.3 s (squad 23 called,
// squads 18 to 21 set on the player's squads 0 and 1 while idle, the reserve
// marching to a marker read at every pass), squad 23 set free at its first
// arrival only and the cycle then 2.2 s; trigger2 and trigger3 bringing
// their groups once given squads are beaten and looking only every 5 s
// while a member stands near; what missing controllers change; the flag the
// set-up clears; and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// Drives map15's triggers through one long timeline and several small worlds, judging them by the
// orders logged in `sent`, the routine index and the flag byte. The index names the routine that
// runs next, so it has already moved on when a routine's orders appear. In the timeline each block
// depends on the one before: squads stay engaged, emptied or routed, and `sent` is cleared where a
// block must count new orders alone. Orders of code 126 are checked by their point, those of code
// 127 by their squad, and code 0 is the one that sets a squad free.
TRIGGER_TEST_MISSION(map15, {"trigger1"}, {"trigger2"}, {"trigger3"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;
using maplib::trigger::FlagByte;
using maplib::trigger::RememberedWord;

// trigger1's row, and the row of trigger2 and trigger3.
constexpr int32_t kArrival = 0, kAttackA = 1, kAttackB = 2, kReserve = 3, kWatch1 = 5;
constexpr int32_t kAdvance = 0, kWatch = 2;
const Vec3 kAt[4] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}};
const Vec3 kMarker34(-3000, 3000, 5);

class Map15 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override {
    Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}}, {0, 1});
    // Squad 34 gets one member, whose position is the marker the reserve marches to. Worlds built
    // without this line have no marker.
    Member(34, kMarker34);
  }
  // The three of a group round trigger n, as last ordered.
  void ExpectGroup(int32_t n, uint32_t a, uint32_t b, uint32_t c) {
    ASSERT_FALSE(Orders(laid[n], c, 126).empty());
    ExpectPoint(Orders(laid[n], a, 126).back().point, kAt[n]);
    ExpectPoint(Orders(laid[n], b, 126).back().point, Off(kAt[n], 20, 0));
    // The group stands apart: a on the trigger, b 20 units along x, c at 40 and 20. For trigger2
    // at x 3000 that gives 3000, 3020 and 3040.
    ExpectPoint(Orders(laid[n], c, 126).back().point, Off(kAt[n], 40, 20));
  }
};

TEST_F(Map15, TheEdgeCasesOfTheMissionOnOneTimeline) {
  {
    SCOPED_TRACE("nothing is beaten or engaged: every trigger waits and orders nothing");
    Advance(1.5f);
    EXPECT_EQ(Index(1), kWatch1);
    EXPECT_EQ(Index(2), kWatch);
    EXPECT_EQ(Index(3), kWatch);
    for (int32_t n = 1; n <= 3; ++n) {
      EXPECT_TRUE(Orders(laid[n], TriggerWorld::kAnyone, 126).empty()) << n;
      EXPECT_TRUE(Orders(laid[n], TriggerWorld::kAnyone, 127).empty()) << n;
    }
  }
  {
    SCOPED_TRACE("squad 15 engaged: squad 23 called, 18 and 20 set on squads 0 and 1, 19 and 21 busy left alone");
    // These two must be engaged before squad 15 starts the cycle; otherwise the first attack
    // routines would find them idle and give them targets.
    Attacked(19, 1);  // squads 19 and 21 answer attackers of their own
    Attacked(21, 0);
    Attacked(15, 0);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 23, 126).empty(); }, 0.3f));
    const float start = Orders(laid[1], 23, 126)[0].time;
    // The arrival has just run and called squad 23, so the index already shows the routine due 0.1
    // s later.
    EXPECT_EQ(Index(1), kAttackA);
    ASSERT_TRUE(RunUntil([&] { return Index(1) == kAttackB; }, 0.11f));
    ASSERT_TRUE(RunUntil([&] { return Index(1) == kReserve; }, 0.11f));
    // About 0.2 s of the cycle have passed; 2.15 s more reach 2.35 s, just beyond the second call
    // at 2.3 s and short of the second march of the reserve at 2.6 s.
    Advance(2.15f);
    ExpectCalls(laid[1], 23, 2, 2.3f, kAt[1]);
    const std::vector<Sent> by18 = Orders(laid[1], 18, 127), by20 = Orders(laid[1], 20, 127);
    ASSERT_EQ(by18.size(), 1u) << "once set on its target a squad is no longer idle";
    ASSERT_EQ(by20.size(), 1u);
    EXPECT_EQ(by18[0].squad, 0);
    EXPECT_EQ(by20[0].squad, 1);
    // Measured from the call of squad 23, the routines follow in steps of 0.1 s: attack A at 0.1,
    // attack B at 0.2, the reserve at 0.3. A wait of 2.0 s completes the cycle of 2.3 s.
    EXPECT_NEAR(by18[0].time - start, 0.1f, kTick);
    EXPECT_NEAR(by20[0].time - start, 0.2f, kTick);
    EXPECT_TRUE(Orders(laid[1], 19, 127).empty()) << "a squad still fighting keeps its own target";
    EXPECT_TRUE(Orders(laid[1], 21, 127).empty()) << "in either attack routine";
    const std::vector<Sent> to29 = Orders(laid[1], 29, 126);
    ASSERT_EQ(to29.size(), 1u);
    EXPECT_NEAR(to29[0].time - start, 0.3f, kTick);
    ExpectPoint(to29[0].point, kMarker34);
  }
  {
    SCOPED_TRACE("squad 23 arrives: set free once, the flag is 1, and the cycle leaves out the arrival");
    // A distance of exactly 80 counts as arrived, and one soldier of the squad is enough.
    MoveMember(23, 1, Off(kAt[1], 0, -80));
    // The arrival is checked once per cycle, so up to 2.3 s can pass before the soldier is
    // noticed.
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 23, 0).empty(); }, 2.4f));
    EXPECT_EQ(+FlagByte::Get(*T(1)), 1);
    EXPECT_FALSE(Orders(laid[1], 23, 0)[0].hasB);
    sent.clear();
    bool arrivalAgain = false;
    // Ticks are run one by one because Advance would show the index at the end only, and a return
    // to the arrival in between would go unnoticed.
    for (int tick = 0; tick < static_cast<int>(5.0f / kTick); ++tick) {
      host.Tick(kTick);
      arrivalAgain = arrivalAgain || Index(1) == kArrival;
    }
    EXPECT_FALSE(arrivalAgain);
    EXPECT_TRUE(Orders(laid[1], 23, 0).empty()) << "the code 0 goes out at the first arrival only";
    EXPECT_TRUE(Orders(laid[1], 23, 126).empty());
    // Counted from the arrival, the reserve marches at 0.3, 2.5 and 4.7 s, which gives three calls
    // in 5 s. Leaving out the arrival's step of 0.1 s shortens the cycle to 2.2 s.
    ExpectCalls(laid[1], 29, 3, 2.2f, kMarker34);
  }
  {
    SCOPED_TRACE("the reserve follows its marker at every pass, and goes to the trigger once it is gone");
    const Vec3 moved(-4000, 2000, 0);
    MoveMember(34, 0, moved);
    // Cleared so that element [0] below is the first order given after the marker moved, not an
    // older one to the former place.
    sent.clear();
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 29, 126).empty(); }, 2.3f));
    ExpectPoint(Orders(laid[1], 29, 126)[0].point, moved);
    Kill(34);
    sent.clear();
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 29, 126).empty(); }, 2.3f));
    ExpectPoint(Orders(laid[1], 29, 126)[0].point, kAt[1]);
  }
  {
    SCOPED_TRACE("squad 19 emptied: trigger2 calls 22, 25 and 26 every second; trigger3 still waits");
    Kill(19);
    ASSERT_TRUE(RunUntil([&] { return Index(2) == kAdvance; }, 0.6f));
    sent.clear();
    Advance(2.05f);
    ExpectCalls(laid[2], 22, 2, 1.0f, kAt[2]);
    ExpectGroup(2, 22, 25, 26);
    // Trigger3 depends on squad 22, which has only been called so far and is not beaten.
    EXPECT_EQ(Index(3), kWatch);
  }
  {
    SCOPED_TRACE("a soldier of squad 26 within 80: trigger2 looks only every 5 s and orders nothing");
    MoveMember(26, 1, Off(kAt[2], 80, 0));
    // The trigger passes once a second while it is calling, so the soldier is seen within 1.1 s. A
    // think time more than 4 s ahead shows that the long interval was chosen.
    ASSERT_TRUE(RunUntil([&] { return T(2)->NextThink - host.gameTime > 4.0f; }, 1.1f));
    EXPECT_NEAR(T(2)->NextThink - host.gameTime, 5.0f, 2 * kTick);
    sent.clear();
    // Long enough for two of the 5 s looks, both of which must stay silent.
    Advance(10.0f);
    EXPECT_TRUE(Orders(laid[2], TriggerWorld::kAnyone, 126).empty());
    EXPECT_EQ(Index(2), kAdvance);
    // Takes the soldier out of range again. The next look can be almost 5 s away, hence the limit
    // of 5.1 s below.
    MoveMember(26, 1, OpponentRow(26));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 22, 126).empty(); }, 5.1f)) << "called again once it left";
  }
  {
    SCOPED_TRACE("squad 22 routed: trigger3 calls 24, 27 and 28");
    gs::OrderState::Set(*Sign(22), -1);
    ASSERT_TRUE(RunUntil([&] { return Index(3) == kAdvance; }, 0.6f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[3], 28, 126).empty(); }, 0.6f));
    ExpectGroup(3, 24, 27, 28);
  }
  EXPECT_EQ(host.exitCode, 0) << "no trigger of map15 ends the mission";
  // A negative index means the trigger has stopped, so zero or more shows that it is still
  // running.
  for (int32_t n = 1; n <= 3; ++n) EXPECT_GE(Index(n), 0) << "none stops: trigger" << n;
}

// A missing controller gets no order; a wait that needs a controller goes
// on waiting, one for an emptied squad does not need it.
TEST(Map15Missing, WaitsWhileAControllerIsMissingExceptForAnEmptiedSquad) {
  struct Case {
    int32_t trigger;
    std::vector<int32_t> missing;  // controllers removed
    std::vector<int32_t> emptied;
    int32_t index;  // after 0.25 s (trigger1) or 1.2 s
  };
  // Trigger1 and trigger3 go on for an emptied squad even without its controller. Trigger2 accepts
  // either squad 18 or squad 19 as emptied, but only while both controllers exist, as its two rows
  // with a missing one show.
  const Case cases[] = {
      {1, {}, {15}, kAttackA},    {1, {15}, {}, kWatch1},      {1, {15}, {15}, kAttackA},
      {2, {}, {19}, kAdvance},    {2, {18}, {19}, kWatch},     {2, {19}, {19}, kWatch},
      {2, {}, {18}, kAdvance},    {2, {}, {}, kWatch},         {3, {}, {22}, kAdvance},
      {3, {22}, {}, kWatch},      {3, {22}, {22}, kAdvance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + " without " + ::testing::PrintToString(c.missing) +
                 ", emptied " + ::testing::PrintToString(c.emptied));
    TriggerWorld w;
    w.Lay({{c.trigger, 31, kAt[1]}}, {0, 1});
    for (int32_t g : c.missing) w.host.Destroy(static_cast<uint32_t>(g));
    for (int32_t g : c.emptied) w.Kill(g);
    // Trigger1 is checked early because its routines follow each other at 0.1 s: at 0.25 s the
    // arrival has run and attack A has not, while a later check would find another index.
    w.Advance(c.trigger == 1 ? 0.25f : 1.2f);
    EXPECT_EQ(w.Index(c.trigger), c.index);
    EXPECT_EQ(w.LogText().find("trigger"), std::string::npos) << w.LogText();
  }
}

TEST(Map15Missing, Trigger1PassesOverMissingControllersAndSetsNoFlagWithoutSquad23s) {
  TriggerWorld w;
  w.Lay({{1, 31, kAt[1]}}, {0, 1});
  // Opens trigger1's wait, so that the cycle runs and reaches the missing controllers.
  w.Kill(15);
  for (uint32_t g : {18u, 23u}) w.host.Destroy(g);
  // This soldier is well within 80 units and would count as an arrival; without the controller of
  // squad 23 the flag must stay 0 all the same.
  w.MoveMember(23, 0, Off(kAt[1], 10, 10));
  w.Advance(5.0f);
  EXPECT_EQ(+FlagByte::Get(*w.T(1)), 0);
  EXPECT_TRUE(w.Orders(w.laid[1], 23, 0).empty());
  EXPECT_TRUE(w.Orders(w.laid[1], 23, 126).empty());
  EXPECT_TRUE(w.Orders(w.laid[1], 18, 127).empty());
  // Squad 19 shows that the attack routine goes on past the missing squad 18. It gets one order in
  // 5 s because it is no longer idle afterwards.
  EXPECT_EQ(w.Orders(w.laid[1], 19, 127).size(), 1u);
  // No marker in squad 34: the reserve goes to the trigger itself.
  ASSERT_FALSE(w.Orders(w.laid[1], 29, 126).empty());
  ExpectPoint(w.Orders(w.laid[1], 29, 126)[0].point, kAt[1]);
  EXPECT_GE(w.Index(1), 0) << "a missing controller does not stop it";
  bool arrivalAgain = false;
  // One full cycle with the arrival takes 2.3 s, so 2.4 s must show its index at least once.
  for (int tick = 0; tick < static_cast<int>(2.4f / kTick); ++tick) {
    w.host.Tick(kTick);
    arrivalAgain = arrivalAgain || w.Index(1) == kArrival;
  }
  EXPECT_TRUE(arrivalAgain) << "with the flag still 0 the cycle comes back to the arrival";
}

TEST(Map15SetUp, EveryTriggerClearsTheFlagAndTheRememberedWord) {
  for (const char* program : {"trigger1", "trigger2", "trigger3"}) {
    SCOPED_TRACE(program);
    TriggerWorld w;
    Entity* t = w.PlaceOverFields(program, 77, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(RememberedWord::Get(*t), 0);
    // A flag left at 1 would make trigger1 skip its arrival from the start, and squad 23 would
    // never be called or set free.
    EXPECT_EQ(+FlagByte::Get(*t), 0);
    EXPECT_NEAR(t->NextThink - w.host.gameTime, 0.1f, 1e-5f);
  }
}

TEST_F(Map15, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1813, 10, {15, 19, 22, 23, 26}, {kAt[1], kAt[2], kAt[3]}, 0);
  // With squads 15 and 18 emptied, trigger1 and trigger2 can leave their waits, so the second run
  // can save in their later routines. The results of both runs are merged before the check.
  Kill(15);
  Kill(18);
  saved.merge(ReloadAtRandomMoments(1815, 14, {22, 23, 25, 28, 29}, {kAt[1], kAt[2], kAt[3]}, 0));
  ExpectSavedIn(saved, {{"trigger1", kWatch1}, {"trigger1", kArrival}, {"trigger1", kAttackA},
                        {"trigger2", kWatch}, {"trigger2", kAdvance}, {"trigger3", kWatch}, {"trigger3", kAdvance}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
