// map07's two triggers on the fake host with the real squad controller and
// map07's support call: asleep until an attack on squad 25 or 22 brings the
// first member of squad 31 or 32 that squad's flag position, then the
// reserves every 2 s (a squad answering an attacker without a target of
// its own is sent too, one with a target is not); code 0 without a point
// or another code leaves a trigger asleep, and once armed a later call
// changes nothing. Save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map07, {"trigger1"}, {"trigger2"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

constexpr int32_t kMain = 0;
const Vec3 kAt[3] = {{}, {0, 0, 0}, {3000, 0, 0}};

class Map07 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override { Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}}, {3, 5}); }
};

TEST_F(Map07, ReservesAnswerTheFirstCallForHelpForTheRestOfTheMission) {
  {
    SCOPED_TRACE("asleep: no think, and code 0 without a point or another code changes nothing");
    Advance(3.0f);
    const Vec3 point(1, 2, 3);
    T(1)->Command(T(1), 0, 0, 0);
    T(1)->Command(T(1), 4, 0, reinterpret_cast<intptr_t>(&point));
    Advance(1.0f);
    EXPECT_EQ(T(1)->Think, nullptr);
    EXPECT_EQ(T(2)->Think, nullptr);
    EXPECT_TRUE(Orders(laid[1], TriggerWorld::kAnyone, 126).empty());
  }
  {
    SCOPED_TRACE("squad 25 attacked: trigger1 gets its flag position and sends 23 and 24 there every 2 s");
    Attacked(25, 3);
    const std::vector<Sent> calls = Orders(25, laid[1], 0);
    ASSERT_EQ(calls.size(), 1u);
    ExpectPoint(calls[0].point, OpponentFlag(25));
    EXPECT_EQ(Index(1), kMain);
    Attacked(23, 3);  // answering, but no target of its own
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 24, 126).empty(); }, 0.05f));
    ExpectPoint(Orders(laid[1], 23, 126)[0].point, OpponentFlag(25));
    ExpectPoint(Orders(laid[1], 24, 126)[0].point, OpponentFlag(25));
    Advance(4.1f);
    ASSERT_EQ(Orders(laid[1], 23, 126).size(), 3u);
    EXPECT_NEAR(Orders(laid[1], 23, 126)[2].time - Orders(laid[1], 23, 126)[1].time, 2.0f, kTick);
  }
  {
    SCOPED_TRACE("a second call finds no Command: the first point stays");
    MoveMember(25, 0, Vec3(-1000, 1000, 0));
    Attacked(25, 5);
    ASSERT_FALSE(Orders(25, laid[1], 0).empty());
    EXPECT_FALSE(Orders(25, laid[1], 0).back().delivered);
    ExpectPoint(T(1)->Points[0], OpponentFlag(25));
  }
  {
    SCOPED_TRACE("squad 22 attacked: trigger2 sends 25 and 28, but not while 28 has a target of its own");
    gs::TargetSquad::Set(*Sign(28), 3);
    Attacked(22, 3);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 25, 126).empty(); }, 0.05f));
    ExpectPoint(Orders(laid[2], 25, 126)[0].point, OpponentFlag(22));
    EXPECT_TRUE(Orders(laid[2], 28, 126).empty());
    gs::TargetSquad::Set(*Sign(28), -1);
    Advance(2.05f);
    ASSERT_EQ(Orders(laid[2], 28, 126).size(), 1u);
    ExpectPoint(Orders(laid[2], 28, 126)[0].point, OpponentFlag(22));
  }
}

TEST_F(Map07, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1812, 8, {23, 24, 25, 28}, {kAt[1], kAt[2]}, 3);
  Attacked(22, 3);  // trigger2 is armed half-way
  saved.merge(ReloadAtRandomMoments(1813, 8, {22, 23, 24, 25, 28}, {kAt[1], kAt[2]}, 3));
  ExpectSavedIn(saved, {{"trigger1", -1}, {"trigger1", kMain}, {"trigger2", -1}, {"trigger2", kMain}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
