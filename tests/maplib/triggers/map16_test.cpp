// map16's four triggers on the fake host with the real squad controller:
// the two routines in turn that order each squad every 0.7 s, trigger2
// removed only by a soldier of its first three squads within 30 units (not
// by one of them at its own far point, nor by another squad) and silent
// from then on, trigger4 sending the reserve once squad 12 or 13 is beaten,
// setting it free on arrival and leaving; what missing controllers change;
// and save and load at random moments.
#include <algorithm>

#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// Follows map16's triggers by the last point each squad was sent to and by the time between
// orders. One test takes a single world through a fixed sequence in which trigger2 and then
// trigger4 are removed, so its blocks depend on their order. The table test gives each case its
// own world with one trigger. Orders are looked up by the handle kept in `laid`, which still works
// after the trigger itself is gone.
TRIGGER_TEST_MISSION(map16, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

constexpr int32_t kRoutineA = 0, kRoutineB = 1;
// The value -2 is what Index gives for a trigger that no longer exists, as the end of the timeline
// checks for trigger4.
constexpr int32_t kAdvance = 0, kWatch = 2, kGone = -2;
const Vec3 kAt[5] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {0, 3000, 0}};

// A squad and its offset from the trigger in x and y; the expected point is worked out from the
// trigger's position, so the same offsets serve any place.
struct Place {
  uint32_t squad;
  float dx, dy;
};

class Map16 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override { Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 34, kAt[4]}}, {0, 12, 13}); }
  // Each squad was last sent to its place round trigger n.
  void ExpectPlaces(int32_t n, std::initializer_list<Place> places) {
    for (const Place& p : places) {
      SCOPED_TRACE("squad " + std::to_string(p.squad));
      const std::vector<Sent> moves = Orders(laid[n], p.squad, 126);
      ASSERT_FALSE(moves.empty());
      // Only the latest order counts here, since the same squad is sent again every 0.7 s.
      ExpectPoint(moves.back().point, Off(kAt[n], p.dx, p.dy));
    }
  }
};

TEST_F(Map16, TheEdgeCasesOfTheMissionOnOneTimeline) {
  {
    SCOPED_TRACE("trigger1 to trigger3 order each squad every 0.7 s, routine B 0.1 s after A");
    // Routine A runs at 0.1, 0.8 and 1.5 s and routine B at 0.2 and 0.9 s, with its next run due
    // at 1.6 s. That gives squad 23 exactly three orders and squad 18 at least two.
    Advance(1.55f);
    ExpectPlaces(1, {{23, 0, 0}, {28, 30, 30}, {18, 0, 0}, {27, 30, 30}});
    ExpectPlaces(2, {{15, 0, 0}, {16, 80, 80}, {17, -80, -80}, {19, 0, 0}, {20, 160, 160}});
    ExpectPlaces(3, {{21, 0, 0}, {22, 80, 80}, {24, -80, -80}, {25, 0, 0}, {26, 160, 160}});
    const std::vector<Sent> a = Orders(laid[1], 23, 126), b = Orders(laid[1], 18, 126);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_GE(b.size(), 2u);
    EXPECT_NEAR(a[0].time, kStartTime + 0.1f, kTick);
    for (size_t i = 1; i < a.size(); ++i) EXPECT_NEAR(a[i].time - a[i - 1].time, 0.7f, kTick);
    EXPECT_NEAR(b[0].time - a[0].time, 0.1f, kTick);
    EXPECT_NEAR(b[1].time - b[0].time, 0.7f, kTick);
    EXPECT_EQ(Index(4), kWatch);
  }
  {
    SCOPED_TRACE("an engaged squad is left alone until it is idle again");
    Attacked(28, 0);
    sent.clear();
    // Two periods of 0.7 s: squad 23 gets two orders in that time, so the silence towards squad 28
    // is not a stopped trigger.
    Advance(1.4f);
    EXPECT_TRUE(Orders(laid[1], 28, 126).empty());
    EXPECT_EQ(Orders(laid[1], 23, 126).size(), 2u);
  }
  {
    SCOPED_TRACE("trigger2 stays while squad 16 stands at its own point 113 away, or squad 19 at the trigger");
    // Three near misses at once. Squad 16 at 80, 80 is about 113 units away, squad 19 is on the
    // spot but is not one of the squads that count, and squad 15 is half a unit beyond the limit
    // of 30.
    MoveMember(16, 0, Off(kAt[2], 80, 80));
    MoveMember(19, 0, kAt[2]);
    MoveMember(15, 0, Off(kAt[2], 30.5f, 0));
    Advance(2.0f);
    EXPECT_NE(T(2), nullptr);
  }
  {
    SCOPED_TRACE("a soldier of squad 17 30 units away: trigger2 leaves in routine A with no order in that run");
    // Exactly 30 units, so the limit is inclusive, and a single soldier is enough.
    MoveMember(17, 1, Off(kAt[2], 0, -30));
    bool gone = false;
    for (int tick = 0; tick < 200 && !gone; ++tick) {
      // Counted anew before each tick, so that in the tick of the removal the comparison shows
      // whether that very run still gave an order.
      const size_t before = Orders(laid[2], TriggerWorld::kAnyone, 126).size();
      host.Tick(kTick);
      gone = T(2) == nullptr;
      if (gone) {
        EXPECT_EQ(Orders(laid[2], TriggerWorld::kAnyone, 126).size(), before);
      }
    }
    ASSERT_TRUE(gone);
    EXPECT_NE(std::find(host.destroyed.begin(), host.destroyed.end(), laid[2]), host.destroyed.end());
    // Removes the orders given before trigger2 left; what follows must come from triggers still
    // running.
    sent.clear();
    Advance(2.0f);
    EXPECT_TRUE(Orders(laid[2], 19, 126).empty()) << "squads 19 and 20 get no further orders from it";
    EXPECT_TRUE(Orders(laid[2], 20, 126).empty());
    EXPECT_FALSE(Orders(laid[3], 25, 126).empty()) << "trigger3 goes on";
  }
  {
    SCOPED_TRACE("squad 13 routed: trigger4 sends squad 29 every second");
    EXPECT_EQ(Index(4), kWatch);
    gs::OrderState::Set(*Sign(13), -1);
    // Trigger4 notices the rout within 0.2 s, much sooner than the one second between its later
    // orders.
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kAdvance; }, 0.2f));
    sent.clear();
    Advance(2.05f);
    ExpectCalls(laid[4], 29, 2, 1.0f, kAt[4]);
  }
  {
    SCOPED_TRACE("squad 29 arrives: set free with code 0, and trigger4 leaves");
    // Again the limit itself, here 80 units. The pass that notices it is at most a second away,
    // hence 1.1 s below.
    MoveMember(29, 1, Off(kAt[4], 80, 0));
    ASSERT_TRUE(RunUntil([&] { return T(4) == nullptr; }, 1.1f));
    const std::vector<Sent> freed = Orders(laid[4], 29, 0);
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_FALSE(freed[0].hasB);
    EXPECT_TRUE(freed[0].delivered);
    EXPECT_EQ(Index(4), kGone);
  }
  EXPECT_EQ(host.exitCode, 0) << "no trigger of map16 ends the mission";
  EXPECT_TRUE(Index(1) == kRoutineA || Index(1) == kRoutineB) << "trigger1 keeps its squads for good";
}

TEST(Map16Missing, AMissingControllerGetsNoOrderAndTrigger4WaitsForBoth) {
  struct Case {
    int32_t trigger;
    int32_t missing;  // controller removed, -1 none
    int32_t beaten;   // squad emptied, -1 none
    int32_t index;    // after 1.5 s
    std::vector<Place> ordered;
  };
  // In the last rows trigger4 needs both controllers: with squad 12 emptied and its own controller
  // gone it still waits, although an emptied squad 12 alone is enough to start it.
  const Case cases[] = {
      {1, 28, -1, kRoutineA, {{23, 0, 0}, {18, 0, 0}, {27, 30, 30}}},
      {2, 16, -1, kRoutineA, {{15, 0, 0}, {17, -80, -80}, {20, 160, 160}}},
      {4, -1, 12, kAdvance, {{29, 0, 0}}},
      {4, -1, 13, kAdvance, {{29, 0, 0}}},
      {4, 12, 13, kWatch, {}},
      {4, 13, 12, kWatch, {}},
      {4, 12, 12, kWatch, {}},
      {4, -1, -1, kWatch, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + " without " + std::to_string(c.missing) + ", squad " +
                 std::to_string(c.beaten) + " emptied");
    TriggerWorld w;
    w.Lay({{c.trigger, 31, kAt[1]}}, {0, 12, 13});
    // The value -1 has to be skipped, since the cast would turn it into a huge entity number.
    if (c.missing >= 0) w.host.Destroy(static_cast<uint32_t>(c.missing));
    if (c.beaten >= 0) w.Kill(c.beaten);
    w.Advance(1.5f);
    const int32_t index = w.Index(c.trigger);
    // The two routines take turns every fraction of a second, so a case that expects kRoutineA
    // accepts either. The rows of trigger4 must match exactly.
    EXPECT_TRUE(index == c.index || (c.index == kRoutineA && index == kRoutineB)) << index;
    for (const Place& p : c.ordered) {
      const std::vector<Sent> moves = w.Orders(w.laid[c.trigger], p.squad, 126);
      ASSERT_FALSE(moves.empty()) << p.squad;
      // Each case lays its trigger at kAt[1], whatever its number, so the offsets are taken from
      // there.
      ExpectPoint(moves.back().point, Off(kAt[1], p.dx, p.dy));
    }
    if (c.missing >= 0) {
      EXPECT_TRUE(w.Orders(w.laid[c.trigger], c.missing, 126).empty());
    }
    if (c.ordered.empty()) {
      EXPECT_TRUE(w.Orders(w.laid[c.trigger], TriggerWorld::kAnyone, 126).empty());
    }
    EXPECT_EQ(w.LogText().find("trigger"), std::string::npos) << w.LogText();
  }
}

TEST_F(Map16, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1813, 10, {12, 13, 23, 28, 29}, {kAt[1], kAt[3], kAt[4]}, 0);
  // Goes on in the world the first run left, with other squads and places, and adds its saved
  // states to the same collection.
  saved.merge(ReloadAtRandomMoments(1816, 10, {13, 15, 16, 21, 29}, {kAt[2], kAt[3], kAt[4]}, 0));
  ExpectSavedIn(saved, {{"trigger1", kRoutineA}, {"trigger1", kRoutineB}, {"trigger3", kRoutineB},
                        {"trigger4", kWatch}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
