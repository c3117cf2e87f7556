// map04's seven triggers on the fake host with the real squad controller:
// trigger1's win and loss (again and again in one run, a squad empty from
// the start, a missing controller), the patrol of squads 20 and 19 between
// trigger2 and trigger3, squad 34's marker and trigger4 (an arrival that
// hands on to the escort on the next tick, code 0 that sends a squad back),
// the reserves of trigger5 to trigger7 sent to the flag's position taken
// once, and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map04, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger6"},
                     {"trigger7"})

namespace triggers_test {
namespace {

constexpr int32_t kEnd = 0, kAdvance = 0, kEscort = 1, kPatrol = 0, kWatch = 2;
const Vec3 kAt[8] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {0, 3000, 0}, {3000, 3000, 0}, {6000, 3000, 0},
                     {0, 6000, 0}};
const Vec3 kMarker(-3000, 3000, 0);

TEST(Map04End, SquadOneOrTwoAtTheTriggerWinsBothEmptiedLose) {
  struct Case {
    std::vector<int32_t> alive;    // of squads 1 and 2
    std::vector<int32_t> arriving;  // squads with their soldiers within 80
    int32_t missing;               // controller removed, -1 none
    int32_t exit;
  };
  const Case cases[] = {
      {{1, 2}, {}, -1, 0},     {{1, 2}, {2}, -1, 6},   {{1, 2}, {1, 2}, -1, 6}, {{2}, {}, -1, 0},
      {{}, {}, -1, 5},         {{}, {}, 1, 0},         {{}, {}, 2, 0},          {{1}, {}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("alive " + ::testing::PrintToString(c.alive) + ", arriving " + ::testing::PrintToString(c.arriving) +
                 ", missing " + std::to_string(c.missing));
    TriggerWorld w;
    w.Lay({{1, 31, kAt[1]}}, {});
    for (int32_t g : c.alive) w.Squad(g, 3, Vec3(-6000, -6000.0f - 300.0f * static_cast<float>(g), 0));
    w.Rebirth();
    for (int32_t g : c.arriving) {
      for (int32_t i = 0; i < 3; ++i) w.MoveMember(g, i, Vec3(10.0f * static_cast<float>(i), 79, 0));
    }
    if (c.missing >= 0) w.host.Destroy(static_cast<uint32_t>(c.missing));
    w.Advance(1.2f);
    EXPECT_EQ(w.host.exitCode, c.exit);
    EXPECT_EQ(w.Index(1), kEnd) << "the trigger goes on";
  }
  TriggerWorld w;
  w.Lay({{1, 31, kAt[1]}}, {2});
  w.Advance(1.0f);
  EXPECT_EQ(w.host.exitCode, 0) << "squad 1 empty from the start";
  w.Kill(2);
  w.Advance(0.55f);
  EXPECT_EQ(w.host.exitCode, 5) << "and squad 2 gone too";
}

class Map04 : public ::testing::Test, public TriggerWorld {
 protected:
  // trigger2 and trigger3 lead squads 32 and 33; squad 34's first member marks the escort's goal.
  void SetUp() override {
    Lay({{2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 35, kAt[4]}, {5, 36, kAt[5]}, {6, 37, kAt[6]}, {7, 38, kAt[7]}}, {3});
    Member(34, kMarker);
  }
};

TEST_F(Map04, ThePatrolsTurnAtTheirPointsAndAtTrigger4) {
  {
    SCOPED_TRACE("squads 20 and 19 are called to trigger2 and trigger3 every 0.7 s");
    Advance(1.5f);
    ASSERT_EQ(Orders(laid[2], 20, 126).size(), 2u);
    EXPECT_NEAR(Orders(laid[2], 20, 126)[1].time - Orders(laid[2], 20, 126)[0].time, 0.7f, kTick);
    ExpectPoint(Orders(laid[2], 20, 126)[0].point, kAt[2]);
    ExpectPoint(Orders(laid[3], 19, 126)[0].point, kAt[3]);
  }
  {
    SCOPED_TRACE("squad 20 arrives: the escort follows on the next tick to squad 34's marker");
    MoveMember(20, 0, Off(kAt[2], 40, 0));
    ASSERT_TRUE(RunUntil([&] { return Index(2) == kEscort; }, 0.8f));
    const float handOver = host.gameTime - kTick;
    sent.clear();
    host.Tick(kTick);
    ASSERT_EQ(Orders(laid[2], 20, 126).size(), 1u);
    EXPECT_NEAR(Orders(laid[2], 20, 126)[0].time - handOver, kTick, 1e-4f);
    ExpectPoint(Orders(laid[2], 20, 126)[0].point, kMarker);
    Kill(34);
    ASSERT_TRUE(RunUntil([&] { return Orders(laid[2], 20, 126).size() == 2u; }, 0.8f));
    ExpectPoint(Orders(laid[2], 20, 126)[1].point, kAt[2]);  // no marker: its own position
  }
  {
    SCOPED_TRACE("squad 20 reaches trigger4: code 0 to squad 32's first member sends it back to its walk");
    MoveMember(20, 0, Off(kAt[4], 0, 80));
    ASSERT_TRUE(RunUntil([&] { return Index(2) == kAdvance; }, 0.7f));
    const std::vector<Sent> signals = Orders(laid[4], laid[2], 0);
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_TRUE(signals[0].delivered);
    EXPECT_NEAR(T(2)->NextThink - host.gameTime, 0.01f - kTick, kTick);
    EXPECT_TRUE(Orders(laid[4], laid[3], 0).empty());
    ExpectPoint(T(2)->Points[0], Vec3(0, 0, 0));
  }
  {
    SCOPED_TRACE("squad 19 reaches trigger4 too: the first arriving soldier decides the signal");
    MoveMember(19, 0, Off(kAt[4], 0, -80));
    sent.clear();
    Advance(0.65f);
    const size_t to32 = Orders(laid[4], laid[2], 0).size(), to33 = Orders(laid[4], laid[3], 0).size();
    EXPECT_EQ(to32 + to33, 1u) << "one signal a run";
    EXPECT_EQ(to33, 1u) << "squad 19's soldiers have lower ids than squad 20's";
  }
}

TEST_F(Map04, ReservesGoWhereTheWatchedSquadWasFoundEngaged) {
  struct Case {
    int32_t trigger, watched;
    std::vector<std::pair<int32_t, float>> reserves;  // squad, offset on both axes
  };
  const Case cases[] = {{5, 21, {{25, 40}, {22, -40}}}, {6, 18, {{17, 40}}}, {7, 23, {{24, 40}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger));
    EXPECT_EQ(Index(c.trigger), kWatch);
    const Vec3 flag = OpponentFlag(c.watched);
    Attacked(c.watched, 3);
    ASSERT_TRUE(RunUntil([&] { return Index(c.trigger) == kAdvance; }, 0.2f));
    ExpectPoint(T(c.trigger)->Points[0], flag);
    MoveMember(c.watched, 0, Vec3(-2000, 5000, 0));
    Advance(2.1f);
    for (const auto& [g, offset] : c.reserves) {
      const std::vector<Sent> moves = Orders(laid[c.trigger], static_cast<uint32_t>(g), 126);
      ASSERT_GE(moves.size(), 2u) << g;
      ExpectPoint(moves.back().point, Off(flag, offset, offset));
    }
  }
  host.Destroy(25);
  Advance(1.1f);
  EXPECT_EQ(Index(5), -1) << "a missing controller stops trigger5";
  EXPECT_EQ(Index(6), kAdvance);
}

TEST_F(Map04, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  const auto saved = ReloadAtRandomMoments(1805, 20, {18, 19, 20, 21, 23}, {kAt[2], kAt[3], kAt[4]}, 3);
  ExpectSavedIn(saved, {{"trigger2", kAdvance}, {"trigger4", kPatrol}, {"trigger5", kWatch}, {"trigger5", kAdvance}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
