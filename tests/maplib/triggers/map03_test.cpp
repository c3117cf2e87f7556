// map03's four triggers on the fake host with the real squad controller:
// trigger1 and trigger2 ordering from the first second, trigger3 and
// trigger4 waiting for an engaged squad and then both ordering squad 22 to
// their own points, what a missing controller does to each (trigger3 says
// so in the log), and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map03, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"})

namespace triggers_test {
namespace {

constexpr int32_t kAdvance = 0, kWatch = 2, kStopped = -1;
const Vec3 kAt[5] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {0, 3000, 0}};

class Map03 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override { Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 34, kAt[4]}}, {3}); }
};

TEST_F(Map03, TheEdgeCasesOfTheMissionOnOneTimeline) {
  {
    SCOPED_TRACE("trigger1 and trigger2 order from the first second; trigger3 and trigger4 wait");
    Advance(0.15f);
    struct Order {
      int32_t trigger;
      uint32_t squad;
      float offset;
    };
    for (const Order& o : {Order{1, 17, 0}, Order{1, 20, 30}, Order{2, 19, 0}, Order{2, 21, 30}}) {
      const std::vector<Sent> moves = Orders(laid[o.trigger], o.squad, 126);
      ASSERT_EQ(moves.size(), 1u) << o.squad;
      EXPECT_NEAR(moves[0].time, kStartTime + 0.1f, kTick);
      ExpectPoint(moves[0].point, Off(kAt[o.trigger], o.offset, o.offset));
    }
    Advance(2.0f);
    EXPECT_EQ(Orders(laid[1], 17, 126).size(), 3u);
    EXPECT_EQ(Index(3), kWatch);
    EXPECT_EQ(Index(4), kWatch);
    EXPECT_TRUE(Orders(TriggerWorld::kAnyone, 22, 126).empty());
  }
  {
    SCOPED_TRACE("squads 16 and 25 engaged: squad 22 is sent to both points, whichever runs last wins");
    Attacked(16, 3);
    Attacked(25, 3);
    ASSERT_TRUE(RunUntil([&] { return Index(3) == kAdvance && Index(4) == kAdvance; }, 0.2f));
    sent.clear();
    Advance(3.05f);
    const std::vector<Sent> to22 = Orders(TriggerWorld::kAnyone, 22, 126);
    ASSERT_EQ(to22.size(), 6u);
    for (const Sent& s : to22) {
      ASSERT_TRUE(s.from == laid[3] || s.from == laid[4]);
      ExpectPoint(s.point, Off(s.from == laid[3] ? kAt[3] : kAt[4], 30, 30));
    }
    ExpectPoint(Orders(laid[3], 21, 126).back().point, kAt[3]);
    ExpectPoint(Orders(laid[4], 23, 126).back().point, kAt[4]);
    EXPECT_EQ(Orders(laid[2], 21, 126).size(), 3u) << "trigger2 orders squad 21 as well";
  }
  EXPECT_EQ(LogText().find("hasn't found"), std::string::npos) << LogText();
}

TEST(Map03Missing, TriggerOneAndTwoGoOnTheOthersStopAndTriggerThreeSaysWhy) {
  struct Case {
    int32_t trigger;
    int32_t engaged;  // squad engaged before, -1 none
    int32_t missing;  // controller removed
    int32_t index;    // the Think after 2.5 s
    const char* line;  // the log line, or empty
    int32_t ordered;  // a squad that still got its order in that run, -1 none
  };
  const Case cases[] = {
      {1, -1, 17, kAdvance, "", 20},
      {2, -1, 21, kAdvance, "", 19},
      {3, -1, 16, kStopped, "trigger3 hasn't found 16 group\n", -1},
      {3, 16, 21, kStopped, "trigger3 hasn't found 21 group\n", 22},
      {3, 16, 22, kStopped, "trigger3 hasn't found 22 group\n", 21},
      {4, -1, 25, kStopped, "", -1},
      {4, 25, 23, kStopped, "", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + " without squad " + std::to_string(c.missing));
    TriggerWorld w;
    w.Lay({{c.trigger, 31, kAt[1]}}, {3});
    if (c.engaged >= 0) w.Attacked(c.engaged, 3);
    w.host.Destroy(static_cast<uint32_t>(c.missing));
    w.Advance(2.5f);
    EXPECT_EQ(w.Index(c.trigger), c.index);
    const std::string log = w.LogText();
    if (c.line[0] != '\0') {
      const size_t at = log.find(c.line);
      EXPECT_NE(at, std::string::npos) << log;
      EXPECT_EQ(log.find(c.line, at + 1), std::string::npos) << "once: the trigger stopped";
    } else {
      EXPECT_EQ(log.find("hasn't found"), std::string::npos) << log;
    }
    if (c.ordered >= 0) {
      EXPECT_FALSE(w.Orders(w.laid[c.trigger], static_cast<uint32_t>(c.ordered), 126).empty());
    }
  }
}

TEST_F(Map03, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  const auto saved = ReloadAtRandomMoments(1805, 16, {16, 17, 19, 21, 22, 25}, {kAt[1], kAt[3]}, 3);
  ExpectSavedIn(saved, {{"trigger1", kAdvance}, {"trigger3", kWatch}, {"trigger4", kAdvance}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
