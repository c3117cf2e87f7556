// map19's three triggers on the fake host with the real squad controller:
// trigger1 and trigger2 keeping the allied squads 3 to 12 at their places,
// each ordered every 0.7 s; trigger3 deciding at its one look at squad 17
// (engaged: squad 29 called every second; idle, emptied or without a
// controller: a pause for good), and running every tick without an order
// while a soldier of squad 29 is near; a missing controller passed over;
// and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// The mission has only these three triggers; a test may lay just one of them, as the later ones do
// with trigger3 or trigger2 alone.
TRIGGER_TEST_MISSION(map19, {"trigger1"}, {"trigger2"}, {"trigger3"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

// Trigger1 and trigger2 change between two routines, so a test that stops at some moment can find
// either one installed.
constexpr int32_t kRoutineA = 0, kRoutineB = 1;
// Trigger3 begins in the last of these, kWatch, and leaves it at its first think for one of the
// other two.
constexpr int32_t kAdvance = 0, kPause = 1, kWatch = 2;
const Vec3 kAt[4] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}};

class Map19 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override {
    Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  }
};

TEST_F(Map19, TheAlliesAreKeptAndTrigger3LooksOnce) {
  {
    SCOPED_TRACE("trigger1 and trigger2 order each of squads 3 to 12 every 0.7 s");
    // Orders at 0.1, 0.8 and 1.5 s for the first squads, but only at 0.2 and 0.9 s for those
    // ordered 0.1 s later, so two is the number each squad is sure to reach.
    Advance(1.55f);
    struct Place {
      int32_t trigger;
      uint32_t squad;
      // Added to both x and y of the trigger's position.
      float offset;
    };
    for (const Place& p : {Place{1, 3, 0}, Place{1, 4, 30}, Place{1, 5, 0}, Place{1, 6, 30}, Place{2, 7, 0},
                           Place{2, 8, 30}, Place{2, 9, -30}, Place{2, 10, 0}, Place{2, 11, 30}, Place{2, 12, -30}}) {
      SCOPED_TRACE("squad " + std::to_string(p.squad));
      const std::vector<Sent> moves = Orders(laid[p.trigger], p.squad, 126);
      ASSERT_GE(moves.size(), 2u);
      EXPECT_NEAR(moves[1].time - moves[0].time, 0.7f, kTick);
      ExpectPoint(moves.back().point, Off(kAt[p.trigger], p.offset, p.offset));
    }
    EXPECT_NEAR(Orders(laid[1], 5, 126)[0].time - Orders(laid[1], 3, 126)[0].time, 0.1f, kTick);
  }
  {
    SCOPED_TRACE("squad 17 was idle at trigger3's look: squad 17 engaged later changes nothing");
    EXPECT_EQ(Index(3), kPause);
    // The attack comes after the look, so it must not bring trigger3 out of its pause.
    Attacked(17, 0);
    Advance(3.0f);
    EXPECT_EQ(Index(3), kPause);
    EXPECT_TRUE(Orders(laid[3], TriggerWorld::kAnyone, 126).empty());
    EXPECT_LE(T(3)->NextThink - host.gameTime, 0.5f) << "the pause renews its think time";
  }
  {
    SCOPED_TRACE("an engaged ally is left alone until it is idle again");
    Attacked(4, 20);
    sent.clear();
    // Two periods of 0.7 s, which gives squad 3 exactly two orders while squad 4, kept by the same
    // trigger, gets none.
    Advance(1.4f);
    EXPECT_TRUE(Orders(laid[1], 4, 126).empty());
    EXPECT_EQ(Orders(laid[1], 3, 126).size(), 2u);
  }
  EXPECT_EQ(host.exitCode, 0) << "no trigger of map19 ends the mission";
}

// Each state is set before the first think, since a later change no longer counts.
TEST(Map19FirstLook, Trigger3DecidesOnSquad17AtItsFirstThink) {
  enum class Squad17 { Idle, Answering, Chasing, Emptied, NoController };
  struct Case {
    Squad17 state;
    int32_t index;
  };
  const Case cases[] = {{Squad17::Idle, kPause},     {Squad17::Answering, kAdvance}, {Squad17::Chasing, kAdvance},
                        {Squad17::Emptied, kPause},  {Squad17::NoController, kPause}};
  for (const Case& c : cases) {
    SCOPED_TRACE("squad 17 state " + std::to_string(static_cast<int>(c.state)));
    TriggerWorld w;
    w.Lay({{3, 33, kAt[3]}}, {0});
    EXPECT_EQ(w.Index(3), kWatch);
    switch (c.state) {
      case Squad17::Idle: break;
      case Squad17::Answering: w.Attacked(17, 0); break;
      // Gives squad 17 a target without anyone attacking it, the second way for it to count as
      // engaged.
      case Squad17::Chasing: gs::TargetSquad::Set(*w.Sign(17), 0); break;
      case Squad17::Emptied: w.Kill(17); break;
      // A controller's entity id is its squad number.
      case Squad17::NoController: w.host.Destroy(17); break;
    }
    // Just long enough for the first think at 0.1 s.
    w.Advance(0.15f);
    EXPECT_EQ(w.Index(3), c.index);
    w.Advance(2.0f);
    // The look itself sends no call: one at 0.1 s would be followed by others at 1.1 and 2.1 s and
    // make three by now.
    EXPECT_EQ(w.Orders(w.laid[3], 29, 126).size(), c.index == kAdvance ? 2u : 0u);
    EXPECT_EQ(w.LogText().find("trigger"), std::string::npos) << w.LogText();
  }
}

TEST(Map19Advance, RunsEveryTickWithoutAnOrderWhileSquad29IsNear) {
  TriggerWorld w;
  w.Lay({{3, 33, kAt[3]}}, {0});
  // Engaged before the first think, or trigger3 would choose the pause and never call squad 29.
  w.Attacked(17, 0);
  w.Advance(1.2f);
  ASSERT_EQ(w.Index(3), kAdvance);
  const std::vector<Sent> called = w.Orders(w.laid[3], 29, 126);
  ASSERT_FALSE(called.empty());
  ExpectPoint(called[0].point, kAt[3]);
  // A distance of exactly 80 still counts as near; the 81 used further down does not.
  w.MoveMember(29, 1, Off(kAt[3], 0, 80));
  w.Advance(1.0f);  // the last order's think time passes
  w.sent.clear();
  for (int tick = 0; tick < 64; ++tick) {
    w.host.Tick(kTick);
    EXPECT_LE(+w.T(3)->NextThink, w.host.gameTime) << "no new think time: it runs again on the next tick";
  }
  EXPECT_TRUE(w.Orders(w.laid[3], 29, 126).empty());
  w.MoveMember(29, 1, Off(kAt[3], 0, 81));
  // The think time is already past, so a single tick is enough for the next call.
  w.host.Tick(kTick);
  ASSERT_EQ(w.Orders(w.laid[3], 29, 126).size(), 1u) << "called again at once when it leaves";
  // The second is counted from the start of the tick in which trigger3 ran, and gameTime is one
  // tick further by now.
  EXPECT_NEAR(w.T(3)->NextThink - w.host.gameTime, 1.0f - kTick, 1e-4f);
}

TEST(Map19Missing, AMissingControllerIsPassedOver) {
  TriggerWorld w;
  w.Lay({{2, 32, kAt[2]}}, {7, 8, 9, 10, 11, 12});
  // Squads 8 and 11 each have a neighbour after them, 9 and 12, whose orders must still go out
  // with their own offset of -30: a gap neither ends the run nor shifts the places.
  w.host.Destroy(8);
  w.host.Destroy(11);
  w.Advance(1.55f);
  EXPECT_TRUE(w.Orders(w.laid[2], 8, 126).empty());
  EXPECT_TRUE(w.Orders(w.laid[2], 11, 126).empty());
  ASSERT_EQ(w.Orders(w.laid[2], 9, 126).size(), 3u);
  ExpectPoint(w.Orders(w.laid[2], 9, 126)[0].point, Off(kAt[2], -30, -30));
  ExpectPoint(w.Orders(w.laid[2], 12, 126)[0].point, Off(kAt[2], -30, -30));
  EXPECT_TRUE(w.Index(2) == kRoutineA || w.Index(2) == kRoutineB) << "it goes on";
  EXPECT_EQ(w.LogText().find("trigger"), std::string::npos) << w.LogText();
}

TEST_F(Map19, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1813, 10, {3, 4, 7, 12, 17}, {kAt[1], kAt[2], kAt[3]}, 20);
  // The watch routine is not expected for trigger3, as it lasts only until the first think.
  ExpectSavedIn(saved, {{"trigger1", kRoutineA}, {"trigger1", kRoutineB}, {"trigger2", kRoutineA},
                        {"trigger2", kRoutineB}, {"trigger3", kPause}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
