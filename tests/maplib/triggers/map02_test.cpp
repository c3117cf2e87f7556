// map02's two triggers on the fake host with the real squad controller:
// which squad each watch looks at from the set-up and from a stored watch,
// a squad busy at the first look, the reserves sent every second (a squad
// already there is sent again, a busy one is left), a missing controller
// that stops the trigger, and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map02, {"trigger1"}, {"trigger2"})

namespace triggers_test {
namespace {

// Rows: AdvanceThink, RestThink, then the watches (trigger1: 20 to 23,
// trigger2: 15 to 19).
constexpr int32_t kAdvance = 0, kFirstWatch = 2;
const Vec3 kAt[3] = {{}, {0, 0, 0}, {3000, 0, 0}};

int32_t WatchOf(int32_t trigger, int32_t squad) { return kFirstWatch + squad - (trigger == 1 ? 20 : 15); }

class Map02 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override { Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}}, {3}); }
};

TEST(Map02Watch, EachTriggerLooksAtItsFirstSquadOnceThenAtTheNextForGood) {
  struct Case {
    int32_t busy;  // engaged before the first look, -1 none
    int32_t watch1, watch2;  // the squads watched after 0.5 s, -1: the orders run
  };
  const Case cases[] = {{-1, 21, 16}, {20, -1, 16}, {21, -1, 16}, {22, 21, 16}, {15, 21, -1}, {17, 21, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE("squad " + std::to_string(c.busy) + " busy");
    TriggerWorld w;
    w.Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}}, {3});
    if (c.busy >= 0) w.Attacked(c.busy, 3);
    w.Advance(0.5f);
    EXPECT_EQ(w.Index(1), c.watch1 < 0 ? kAdvance : WatchOf(1, c.watch1));
    EXPECT_EQ(w.Index(2), c.watch2 < 0 ? kAdvance : WatchOf(2, c.watch2));
  }
}

TEST_F(Map02, AStoredWatchRunsItsChainAndTheReservesComeEverySecond) {
  {
    SCOPED_TRACE("a mission file stores trigger1 at watch 23 and trigger2 at watch 18");
    T(1)->Think = TableOf("trigger1")->Think.functions[WatchOf(1, 23)];
    T(2)->Think = TableOf("trigger2")->Think.functions[WatchOf(2, 18)];
    Reload();
    std::vector<int32_t> seen1{Index(1)}, seen2{Index(2)};
    for (int tick = 0; tick < 64; ++tick) {
      host.Tick(kTick);
      if (Index(1) != seen1.back()) seen1.push_back(Index(1));
      if (Index(2) != seen2.back()) seen2.push_back(Index(2));
    }
    EXPECT_EQ(seen1, (std::vector<int32_t>{WatchOf(1, 23), WatchOf(1, 20), WatchOf(1, 21)}));
    EXPECT_EQ(seen2, (std::vector<int32_t>{WatchOf(2, 18), WatchOf(2, 19), WatchOf(2, 15), WatchOf(2, 16)}));
  }
  {
    SCOPED_TRACE("squad 21 engaged: 26, 27 and 28 go to the point every second; one there is sent again");
    Attacked(21, 3);
    ASSERT_TRUE(RunUntil([&] { return Index(1) == kAdvance; }, 0.05f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 28, 126).empty(); }, 0.05f));
    ExpectPoint(Orders(laid[1], 26, 126)[0].point, kAt[1]);
    ExpectPoint(Orders(laid[1], 27, 126)[0].point, Off(kAt[1], 30, 30));
    ExpectPoint(Orders(laid[1], 28, 126)[0].point, Off(kAt[1], 60, 60));
    MoveMember(26, 0, kAt[1]);
    MoveMember(26, 1, Off(kAt[1], 10, 0));
    Attacked(27, 3);
    sent.clear();
    Advance(2.05f);
    ASSERT_EQ(Orders(laid[1], 26, 126).size(), 2u);
    ExpectPoint(Orders(laid[1], 26, 126)[1].point, kAt[1]);
    EXPECT_TRUE(Orders(laid[1], 27, 126).empty()) << "busy";
    EXPECT_EQ(Orders(laid[1], 28, 126).size(), 2u);
  }
  {
    SCOPED_TRACE("squad 16 engaged: 24 and 25 go to trigger2");
    Attacked(16, 3);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 25, 126).empty(); }, 0.1f));
    ExpectPoint(Orders(laid[2], 24, 126)[0].point, kAt[2]);
    ExpectPoint(Orders(laid[2], 25, 126)[0].point, Off(kAt[2], 30, 30));
  }
  {
    SCOPED_TRACE("a missing controller in the orders stops the trigger after that run");
    host.Destroy(25);
    sent.clear();
    Advance(1.05f);
    EXPECT_EQ(Index(2), -1);
    EXPECT_EQ(Orders(laid[2], 24, 126).size(), 1u) << "the run gives its other orders";
    Advance(2.0f);
    EXPECT_EQ(Orders(laid[2], 24, 126).size(), 1u);
    EXPECT_EQ(Index(1), kAdvance);
  }
}

TEST_F(Map02, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  const auto saved = ReloadAtRandomMoments(1805, 24, {15, 16, 20, 21, 24, 26}, {kAt[1], kAt[2]}, 3);
  ExpectSavedIn(saved, {{"trigger1", kAdvance}, {"trigger1", WatchOf(1, 21)}, {"trigger2", WatchOf(2, 16)}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
