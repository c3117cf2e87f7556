// map14's three triggers on the fake host with the real squad controller:
// the groups kept at their triggers (no order while a soldier of the group
// stands within 200 units, the idle ones sent back in their order when none
// does), the reserve called from the first look at which the watched squad
// was engaged and kept called, trigger3's wait for four squads destroyed or
// routed with all four controllers present, and save and load at random
// moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// Runs map14's triggers tick by tick and reads back the orders they sent, their current routine
// and their flag byte. The fixture lays all three triggers in one world. In the long trigger1 test
// each block starts from the state the block before it left, so the blocks cannot be reordered or
// run alone. The two table-driven tests build a fresh TriggerWorld for each case, so no flag or
// emptied squad carries over. Time limits are slightly longer than the interval under test, to
// leave room for whole ticks.
TRIGGER_TEST_MISSION(map14, {"trigger1"}, {"trigger2"}, {"trigger3"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

constexpr int32_t kAdvance = 0, kWatch = 2;
const Vec3 kAt[4] = {{}, {0, 3000, 0}, {3000, 3000, 0}, {6000, 3000, 0}};

class Map14 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override { Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}}, {0, 3}); }
  // The squads trigger n sent somewhere, in the order of its orders since `from`.
  std::vector<uint32_t> Sent(int32_t n, size_t from = 0) const {
    std::vector<uint32_t> out;
    // The type needs its namespace here because the method Sent hides the struct of the same name
    // inside the class.
    const std::vector<triggers_test::Sent> moves = Orders(laid[n], TriggerWorld::kAnyone, 126);
    // Passing an earlier Sent(n).size() as `from` leaves just the orders given since then; with
    // nothing new the loop does not run and the list stays empty.
    for (size_t i = from; i < moves.size(); ++i) out.push_back(moves[i].to);
    return out;
  }
  bool Flag(int32_t n) const { return maplib::trigger::FlagByte::Get(*T(n)) != 0; }
};

using Squads = std::vector<uint32_t>;

TEST_F(Map14, Trigger1KeepsItsGroupAndCallsItsReserveOnceSquad15WasEngaged) {
  {
    SCOPED_TRACE("the wait and the advance by turns: the group to the trigger every 3 s, no reserve");
    EXPECT_EQ(Index(1), kWatch);
    EXPECT_NEAR(+T(1)->NextThink, kStartTime + 0.1f, 1e-5f);
    // The first look is at 0.1 s, the orders follow at 1.6 s and 4.6 s and the next are due at 7.6
    // s, so 7 s hold exactly two rounds of four squads.
    Advance(7.0f);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Sent(1), (Squads{16, 17, 15, 18, 16, 17, 15, 18}));
    const std::vector<triggers_test::Sent> to16 = Orders(laid[1], 16, 126);
    EXPECT_NEAR(to16[0].time, kStartTime + 0.1f + 1.5f, 2 * kTick);
    EXPECT_NEAR(to16[1].time - to16[0].time, 3.0f, 2 * kTick);
    for (const triggers_test::Sent& s : Orders(laid[1], TriggerWorld::kAnyone, 126)) ExpectPoint(s.point, kAt[1]);
    EXPECT_FALSE(Flag(1));
  }
  {
    SCOPED_TRACE("squad 15 chasing at a look: the flag is set, 15 is passed over and 24 comes, every 1.5 s");
    // Squad 15 is engaged for one look and released as soon as the flag is up. The later orders to
    // squad 24 therefore come from the flag and not from what squad 15 is doing at that time.
    gs::TargetSquad::Set(*Sign(15), 3);
    ASSERT_TRUE(RunUntil([&] { return Flag(1); }, 3.1f));
    gs::TargetSquad::Set(*Sign(15), -1);
    const size_t before = Sent(1).size();
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 24, 126).empty(); }, 1.6f));
    EXPECT_EQ(Sent(1, before), (Squads{16, 17, 15, 18, 24})) << "15 is idle again by the time of the orders";
    // The first order to squad 24 has already gone out; two more follow 1.5 s and 3.0 s later,
    // which makes the three counted below.
    Advance(3.05f);
    EXPECT_EQ(Orders(laid[1], 24, 126).size(), 3u) << "it stays in the advance";
    EXPECT_EQ(Index(1), kAdvance);
    EXPECT_TRUE(Flag(1)) << "set for good";
  }
  {
    SCOPED_TRACE("a soldier of squad 18 within 200: a look on every tick, no order, no reserve");
    // The limit is inclusive: 200 units hold the orders back, while 201 further down let them go.
    MoveMember(18, 1, Off(kAt[1], 0, 200));
    // Lets the think already scheduled come due, so that `last` is the time the trigger then
    // leaves unchanged. As that time is in the past, the trigger runs again on every tick.
    Advance(1.6f);
    const size_t before = Sent(1).size();
    const float last = T(1)->NextThink;
    Advance(3.0f);
    EXPECT_EQ(Sent(1).size(), before);
    EXPECT_EQ(+T(1)->NextThink, last) << "no new think time";
    EXPECT_LE(+T(1)->NextThink, host.gameTime);
    MoveMember(18, 1, Off(kAt[1], 0, 201));
    // A single tick is enough because the think time is already overdue; a trigger that had
    // scheduled a new wait would fail here.
    host.Tick(kTick);
    EXPECT_EQ(Sent(1, before), (Squads{16, 17, 15, 18, 24})) << "at once when it leaves";
  }
  {
    SCOPED_TRACE("soldiers of the reserve or of another group near the trigger do not hold the orders back");
    MoveMember(24, 0, kAt[1]);
    MoveMember(20, 0, Off(kAt[1], 10, 0));
    const size_t before = Sent(1).size();
    // One round of the 1.5 s advance fits in, so exactly five orders are added.
    Advance(1.6f);
    EXPECT_EQ(Sent(1).size(), before + 5);
  }
  EXPECT_EQ(host.exitCode, 0);
}

TEST_F(Map14, Trigger2CallsSquad23OnceSquad22IsEmptyOrEngaged) {
  Advance(10.0f);
  // Looks at 0.1, 4.7 and 9.3 s alternate with orders at 2.2 and 6.8 s; the next orders are due at
  // 11.4 s, so 10 s contain two.
  ASSERT_EQ(Orders(laid[2], 20, 126).size(), 2u);
  const std::vector<triggers_test::Sent> to20 = Orders(laid[2], 20, 126);
  EXPECT_NEAR(to20[0].time, kStartTime + 0.1f + 2.1f, 2 * kTick);
  EXPECT_NEAR(to20[1].time - to20[0].time, 4.6f, 2 * kTick) << "2.5 s after the orders, then 2.1 s after the look";
  EXPECT_TRUE(Orders(laid[2], 23, 126).empty());
  Kill(22);
  // At 10 s the next look is due at 13.9 s and the orders after it at 16.0 s, so 6.2 s cover the
  // whole way from the kill to the first call.
  ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 23, 126).empty(); }, 6.2f));
  EXPECT_TRUE(Flag(2));
  const size_t before = Sent(2).size();
  // With the flag set the trigger stays in its advance, where one round comes every 2.5 s.
  Advance(2.6f);
  EXPECT_EQ(Sent(2, before), (Squads{20, 21, 19, 22, 23})) << "an empty squad's idle controller is still told";
}

TEST(Map14Reserve, TheWatchedSquadSetsTheFlagOnlyWhenEngagedOrForTrigger2Empty) {
  enum class State { Idle, Chasing, Answering, Empty, Routed };
  struct Case {
    int32_t trigger, watched;
    State state;
    bool flag;
  };
  // An emptied squad is the one state in which the triggers differ: it raises trigger2's flag for
  // squad 22 but not trigger1's for squad 15. A routed squad raises neither.
  const Case cases[] = {
      {1, 15, State::Idle, false},  {1, 15, State::Chasing, true}, {1, 15, State::Answering, true},
      {1, 15, State::Empty, false}, {1, 15, State::Routed, false}, {2, 22, State::Idle, false},
      {2, 22, State::Chasing, true}, {2, 22, State::Empty, true},   {2, 22, State::Routed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + ", state " + std::to_string(static_cast<int>(c.state)));
    TriggerWorld w;
    w.Lay({{c.trigger, 31, kAt[1]}}, {0, 3});
    switch (c.state) {
      case State::Idle: break;
      case State::Chasing: gs::TargetSquad::Set(*w.Sign(c.watched), 3); break;
      case State::Answering: gs::AttackerSquad::Set(*w.Sign(c.watched), 3); break;
      case State::Empty: w.Kill(c.watched); break;
      case State::Routed: gs::OrderState::Set(*w.Sign(c.watched), -1); break;
    }
    // Just past the first look at 0.1 s. That look moves on to the advance whether or not it sets
    // the flag, hence the same index for all cases.
    w.Advance(0.11f);
    EXPECT_EQ(maplib::trigger::FlagByte::Get(*w.T(c.trigger)) != 0, c.flag);
    EXPECT_EQ(w.Index(c.trigger), kAdvance);
  }
}

TEST(Map14Trigger3, StartsWhenSquads15To22AreAllDestroyedOrRoutedWithTheirControllers) {
  enum Fate { Stands, Destroyed, Routed, NoController };
  struct Case {
    Fate fates[4];  // squads 15, 16, 21, 22
    bool starts;
  };
  // In the row with NoController all four squads are empty, so the absent controller alone keeps
  // the trigger waiting.
  const Case cases[] = {
      {{Stands, Stands, Stands, Stands}, false},       {{Destroyed, Destroyed, Destroyed, Destroyed}, true},
      {{Routed, Destroyed, Routed, Destroyed}, true},    {{Destroyed, Destroyed, Destroyed, Stands}, false},
      {{Destroyed, Destroyed, NoController, Destroyed}, false}, {{Routed, Routed, Routed, Routed}, true},
  };
  // Same order as `fates`, since both arrays are read with one index.
  constexpr int32_t kFour[4] = {15, 16, 21, 22};
  for (const Case& c : cases) {
    std::string name = "fates";
    for (Fate f : c.fates) name += " " + std::to_string(f);
    SCOPED_TRACE(name);
    TriggerWorld w;
    w.Lay({{3, 33, kAt[3]}}, {0, 3});
    for (int i = 0; i < 4; ++i) {
      const int32_t g = kFour[i];
      if (c.fates[i] == Destroyed) w.Kill(g);
      if (c.fates[i] == Routed) gs::OrderState::Set(*w.Sign(g), -1);
      if (c.fates[i] == NoController) {
        // The squad is emptied as well, so that it would count as destroyed if its controller were
        // there.
        w.Kill(g);
        w.host.Destroy(static_cast<uint32_t>(g));
      }
    }
    w.Advance(3.2f);
    EXPECT_EQ(w.Index(3), c.starts ? kAdvance : kWatch);
    ASSERT_EQ(w.Orders(w.laid[3], 29, 126).size(), c.starts ? 1u : 0u);
    // A trigger still waiting has sent nothing, so the element [0] read below would not exist.
    if (!c.starts) continue;
    ExpectPoint(w.Orders(w.laid[3], 29, 126)[0].point, kAt[3]);
    EXPECT_TRUE(w.Orders(w.laid[3], TriggerWorld::kAnyone, 126).size() == 1u) << "squad 29 alone";
    w.Advance(2.6f);
    EXPECT_EQ(w.Orders(w.laid[3], 29, 126).size(), 2u) << "every 2.5 s, and it stays";
    // Exactly on the 200 unit limit again; 5 s would otherwise bring two more orders.
    w.MoveMember(29, 1, Off(kAt[3], -200, 0));
    w.Advance(5.0f);
    EXPECT_EQ(w.Orders(w.laid[3], 29, 126).size(), 2u) << "not while a soldier of it is within 200";
  }
}

TEST_F(Map14, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1813, 12, {15, 16, 22, 18, 29}, {kAt[1], kAt[2], kAt[3], Vec3(-100, 50, 0)}, 3);
  // Requires that saves were made in both of trigger1's routines and in the waits of the other
  // two, so the reload test cannot pass without having covered them.
  ExpectSavedIn(saved, {{"trigger1", kAdvance}, {"trigger1", kWatch}, {"trigger2", kWatch}, {"trigger3", kWatch}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
