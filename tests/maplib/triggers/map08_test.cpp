// map08's four triggers on the fake host with the real squad controller and
// map08's support call: squads up to 18 and squads 22 and 23 arm nobody;
// an attack on squad 19 arms trigger2 with its own position, on 20, 21 and
// 24 trigger1, trigger3 and trigger4 with the attacked squad's flag;
// trigger2 never ends the mission before it is armed, and loses it in the
// first run after with a soldier of squad 15 or 16 within 120 units. The
// fields the set-ups clear or leave; save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map08, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"})

namespace triggers_test {
namespace {

using maplib::trigger::FlagByte;
using maplib::trigger::RememberedWord;

constexpr int32_t kMain = 0;
const Vec3 kAt[5] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {0, 3000, 0}};

class Map08 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override { Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 34, kAt[4]}}, {3}); }
};

TEST_F(Map08, TheEdgeCasesOfTheMissionOnOneTimeline) {
  {
    SCOPED_TRACE("squads 15 and 16 beside trigger2 before it is armed; attacks on 18, 22 and 23 arm nobody");
    MoveMember(15, 0, Off(kAt[2], 20, 0));
    MoveMember(16, 0, Off(kAt[2], 0, 20));
    for (int32_t g : {15, 18, 22, 23}) Attacked(g, 3);
    Advance(3.0f);
    EXPECT_EQ(host.exitCode, 0);
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(T(n)->Think, nullptr) << n;
    EXPECT_TRUE(Orders(TriggerWorld::kAnyone, TriggerWorld::kAnyone, 0).empty());
    MoveMember(15, 0, OpponentRow(15));
    MoveMember(16, 0, OpponentRow(16));
  }
  {
    SCOPED_TRACE("squad 19 attacked: trigger2 is armed with its own position and launches 15 and 16");
    Attacked(19, 3);
    ASSERT_EQ(Orders(19, laid[2], 0).size(), 1u);
    ExpectPoint(Orders(19, laid[2], 0)[0].point, kAt[2]);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 16, 126).empty(); }, 0.05f));
    ExpectPoint(Orders(laid[2], 15, 126)[0].point, kAt[2]);
    ExpectPoint(Orders(laid[2], 16, 126)[0].point, kAt[2]);
    Advance(1.5f);
    EXPECT_EQ(host.exitCode, 0);
  }
  {
    SCOPED_TRACE("attacks on 20, 21 and 24 send 19, 22 and 23 to the attacked squads' flags");
    struct Call {
      int32_t attacked, trigger;
      uint32_t reserve;
    };
    for (const Call& c : {Call{20, 1, 19}, Call{21, 3, 22}, Call{24, 4, 23}}) {
      Attacked(c.attacked, 3);
      ASSERT_TRUE(RunUntil([&] { return !Orders(laid[c.trigger], c.reserve, 126).empty(); }, 0.05f)) << c.attacked;
      ExpectPoint(Orders(laid[c.trigger], c.reserve, 126)[0].point, OpponentFlag(c.attacked));
    }
    EXPECT_EQ(host.exitCode, 0);
  }
  {
    SCOPED_TRACE("a soldier of squad 16 at 120 units: lost in trigger2's next run");
    MoveMember(16, 1, Off(kAt[2], 0, -120));
    ASSERT_TRUE(RunUntil([&] { return host.exitCode != 0; }, 1.05f));
    EXPECT_EQ(host.exitCode, 5);
    EXPECT_EQ(Index(2), kMain) << "the trigger goes on";
  }
}

TEST(Map08SetUp, Trigger2KeepsTheFlagByteTheOthersClearIt) {
  for (const char* program : {"trigger1", "trigger2", "trigger3", "trigger4"}) {
    SCOPED_TRACE(program);
    TriggerWorld w;
    Entity* t = w.PlaceOverFields(program, 77, 9);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(RememberedWord::Get(*t), 77) << "armed triggers leave +433";
    EXPECT_EQ(+FlagByte::Get(*t), std::string(program) == "trigger2" ? 9 : 0);
    EXPECT_EQ(t->Think, nullptr);
  }
}

TEST_F(Map08, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  const auto saved = ReloadAtRandomMoments(1812, 16, {19, 20, 21, 22, 24}, {kAt[1], kAt[3]}, 3);
  ExpectSavedIn(saved, {{"trigger1", -1}, {"trigger3", kMain}, {"trigger4", kMain}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
