// map01's four triggers on the fake host with the real squad controller:
// the edge cases as one timeline (trigger1 nudging squad 15 whether it
// fights or not, the hand-over once it breaks, a busy squad 16 left where
// it is while squad 18 is sent on, arrivals that throw squads on the lowest
// player's squad, an arrival with no player's squad left, which runs the
// routine on every tick), what a missing controller does, and save and load
// at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map01, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

constexpr int32_t kAdvance = 0, kNudge = 1, kWatch = 2;
const Vec3 kAt[5] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {0, 3000, 0}};

class Map01 : public ::testing::Test, public TriggerWorld {
 protected:
  // The player's squads 3 and 5; 0 to 2 are empty, so squad 3 is the target.
  void SetUp() override { Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 34, kAt[4]}}, {3, 5}); }
};

TEST_F(Map01, TheEdgeCasesOfTheMissionOnOneTimeline) {
  {
    SCOPED_TRACE("trigger1 nudges squad 15 about every 0.6 s, engaged or not; the others wait");
    Advance(1.5f);
    Attacked(15, 3);
    ASSERT_FALSE(gs::AttackerSquad::Get(*Sign(15)) == -1);
    Advance(1.5f);
    const std::vector<Sent> nudges = Orders(laid[1], 15, 126);
    ASSERT_EQ(nudges.size(), 5u);
    EXPECT_NEAR(nudges[0].time, kStartTime + 0.2f, kTick);
    for (size_t i = 1; i < nudges.size(); ++i) EXPECT_NEAR(nudges[i].time - nudges[i - 1].time, 0.6f, kTick);
    ExpectPoint(nudges.back().point, kAt[1]);
    for (int32_t n : {2, 3, 4}) EXPECT_EQ(Index(n), kWatch) << n;
    EXPECT_TRUE(Orders(laid[1], 16, 126).empty());
  }
  {
    SCOPED_TRACE("squad 15 breaks: 16 and 18 gather, a busy 16 stays while 18 is still sent to (+60, +60)");
    gs::OrderState::Set(*Sign(15), -1);
    ASSERT_TRUE(RunUntil([&] { return Index(1) == kAdvance; }, 0.7f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 18, 126).empty(); }, 0.1f));
    ExpectPoint(Orders(laid[1], 16, 126)[0].point, Off(kAt[1], 30, 30));
    ExpectPoint(Orders(laid[1], 18, 126)[0].point, Off(kAt[1], 60, 60));
    sent.clear();
    Attacked(16, 5);
    Advance(2.5f);
    EXPECT_TRUE(Orders(laid[1], 16, 126).empty());
    ASSERT_EQ(Orders(laid[1], 18, 126).size(), 2u);
    ExpectPoint(Orders(laid[1], 18, 126)[1].point, Off(kAt[1], 60, 60));
  }
  {
    SCOPED_TRACE("squad 18 arrives (80 units counts, 81 does not): 16 and 18 attack squad 3, and again a second later");
    sent.clear();
    MoveMember(18, 1, Off(kAt[1], 0, -81));
    Advance(1.1f);
    EXPECT_TRUE(Orders(laid[1], 18, 127).empty()) << "81 units away";
    sent.clear();
    MoveMember(18, 1, Off(kAt[1], 0, -80));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 18, 127).empty(); }, 1.1f));
    EXPECT_EQ(Orders(laid[1], 16, 127).size(), 1u) << "attacks need no idle controller";
    EXPECT_EQ(Orders(laid[1], 18, 127)[0].squad, 3);
    EXPECT_NEAR(T(1)->NextThink - (host.gameTime - kTick), 1.0f, 1e-3f);
    Advance(1.05f);
    EXPECT_EQ(Orders(laid[1], 18, 127).size(), 2u);
    EXPECT_TRUE(Orders(laid[1], 18, 126).empty());
  }
  {
    SCOPED_TRACE("squad 16 emptied: trigger2 calls squad 20, which attacks on arrival");
    Kill(16);
    ASSERT_TRUE(RunUntil([&] { return Index(2) == kAdvance; }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 20, 126).empty(); }, 0.1f));
    ExpectPoint(Orders(laid[2], 20, 126)[0].point, kAt[2]);
    MoveMember(20, 0, Off(kAt[2], 50, 50));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 20, 127).empty(); }, 1.1f));
    EXPECT_EQ(Orders(laid[2], 20, 127)[0].squad, 3);
  }
  {
    SCOPED_TRACE("squad 20 emptied: trigger3 calls 17 and 19 to its very point");
    Kill(20);
    ASSERT_TRUE(RunUntil([&] { return Index(3) == kAdvance; }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[3], 19, 126).empty(); }, 0.1f));
    ExpectPoint(Orders(laid[3], 17, 126)[0].point, kAt[3]);
    ExpectPoint(Orders(laid[3], 19, 126)[0].point, kAt[3]);
    MoveMember(17, 0, kAt[3]);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[3], 19, 127).empty(); }, 1.1f));
    EXPECT_EQ(Orders(laid[3], 17, 127).size(), 1u);
  }
  {
    SCOPED_TRACE("squad 17 emptied: trigger4 calls squad 21");
    Kill(17);
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kAdvance; }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[4], 21, 126).empty(); }, 0.1f));
    ExpectPoint(Orders(laid[4], 21, 126)[0].point, kAt[4]);
  }
  {
    SCOPED_TRACE("no player's squad 0 to 6 left: an arrival runs the routine on every tick with no order");
    Kill(3);
    Kill(5);
    Squad(7, 1, Vec3(-6000, -9000, 0));  // squad 7 is never a target
    MoveMember(21, 0, Off(kAt[4], -10, 10));
    Advance(1.1f);
    sent.clear();
    for (int tick = 0; tick < 8; ++tick) {
      host.Tick(kTick);
      EXPECT_LE(+T(4)->NextThink, host.gameTime) << "the think time is left in the past";
    }
    EXPECT_TRUE(Orders(laid[4], TriggerWorld::kAnyone, 127).empty());
    EXPECT_TRUE(Orders(laid[4], TriggerWorld::kAnyone, 126).empty());
    EXPECT_EQ(Index(4), kAdvance);
  }
  EXPECT_EQ(LogText().find("hasn't found"), std::string::npos) << LogText();
}

// What a missing controller does: most runs stop the trigger, trigger1's
// wait nudges first, trigger2 and trigger4 look at a second squad, and
// trigger4 names each missing squad in the log.
TEST(Map01Missing, AControllerThatIsMissingStopsOrRedirects) {
  struct Case {
    int32_t trigger;
    std::vector<int32_t> emptied;  // squads emptied before
    std::vector<int32_t> missing;  // controllers removed before
    int32_t index;                 // the Think after 1.5 s: -1 stopped
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1, {}, {15}, -1, {}},
      {2, {}, {16}, -1, {}},
      {2, {18}, {16}, kAdvance, {}},
      {3, {}, {20}, -1, {}},
      {4, {}, {17}, -1, {"trigger4 hasn't found 17 group\n"}},
      {4, {19}, {17}, kAdvance, {"trigger4 hasn't found 17 group\n"}},
      {4, {}, {17, 19}, -1, {"trigger4 hasn't found 17 group\n", "trigger4 hasn't found 19 group\n"}},
      {4, {17}, {21}, -1, {"trigger4 hasn't found 21 group\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + " without " + ::testing::PrintToString(c.missing));
    TriggerWorld w;
    w.Lay({{c.trigger, 31, kAt[1]}}, {3});
    for (int32_t g : c.emptied) w.Kill(g);
    for (int32_t g : c.missing) w.host.Destroy(static_cast<uint32_t>(g));
    w.Advance(1.5f);
    EXPECT_EQ(w.Index(c.trigger), c.index);
    std::string expected;
    for (const std::string& line : c.lines) expected += line;
    std::string got;
    for (const std::string& line : w.host.log) {
      if (line.find("hasn't found") != std::string::npos && got.find(line) == std::string::npos) got += line;
    }
    EXPECT_EQ(got, expected);
  }
}

TEST_F(Map01, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  const auto saved = ReloadAtRandomMoments(1805, 24, {15, 16, 17, 18, 19, 20, 21}, {kAt[1], kAt[2], kAt[3], kAt[4]}, 3);
  ExpectSavedIn(saved, {{"trigger1", kNudge}, {"trigger1", kWatch}, {"trigger3", kAdvance}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
