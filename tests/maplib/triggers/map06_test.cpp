// map06's five triggers on the fake host with the real squad controller:
// groups held at their points from the start, a squad that chased an enemy
// sent back once the chase is over, trigger5 starting when squad 15 is
// engaged, the fields trigger4's set-up leaves, a missing controller that
// stops a trigger, and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map06, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"})

namespace triggers_test {
namespace {

using maplib::trigger::FlagByte;
using maplib::trigger::RememberedWord;

constexpr int32_t kAdvance = 0, kWatch = 2;
const Vec3 kAt[6] = {{}, {0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {0, 3000, 0}, {3000, 3000, 0}};

class Map06 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override {
    Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 34, kAt[4]}, {5, 35, kAt[5]}}, {3});
  }
};

TEST_F(Map06, GroupsAreHeldAtTheirPointsAndAChaserComesBack) {
  {
    SCOPED_TRACE("every second each group is sent to its place round its trigger");
    Advance(1.15f);
    struct Place {
      int32_t trigger;
      uint32_t squad;
      float offset;
    };
    for (const Place& p : {Place{1, 15, 0}, Place{1, 16, 30}, Place{1, 17, 60}, Place{2, 19, 0}, Place{2, 20, 30},
                           Place{3, 22, 0}, Place{3, 23, 30}, Place{4, 25, 0}, Place{4, 26, 30}, Place{4, 28, 60}}) {
      const std::vector<Sent> moves = Orders(laid[p.trigger], p.squad, 126);
      ASSERT_EQ(moves.size(), 2u) << p.squad;
      ExpectPoint(moves[1].point, Off(kAt[p.trigger], p.offset, p.offset));
    }
    EXPECT_EQ(Index(5), kWatch);
  }
  {
    SCOPED_TRACE("squad 15 answers an attack: it is left alone, and trigger5 starts sending squad 18");
    Attacked(15, 3);
    sent.clear();
    Advance(2.05f);
    EXPECT_TRUE(Orders(laid[1], 15, 126).empty());
    EXPECT_EQ(Orders(laid[1], 16, 126).size(), 2u);
    EXPECT_EQ(Index(5), kAdvance);
    ASSERT_FALSE(Orders(laid[5], 18, 126).empty());
    ExpectPoint(Orders(laid[5], 18, 126)[0].point, kAt[5]);
  }
  {
    SCOPED_TRACE("the attacker is wiped out: squad 15 is idle again and sent back at the next run");
    Kill(3);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[1], 15, 126).empty(); }, 1.1f));
    ExpectPoint(Orders(laid[1], 15, 126)[0].point, kAt[1]);
  }
  {
    SCOPED_TRACE("a missing controller stops the trigger after that run");
    host.Destroy(23);
    Advance(1.05f);
    EXPECT_EQ(Index(3), -1);
    EXPECT_EQ(Index(2), kAdvance);
  }
}

TEST(Map06SetUp, Trigger4KeepsTheFieldsTheOthersClear) {
  for (const char* program : {"trigger1", "trigger4"}) {
    SCOPED_TRACE(program);
    TriggerWorld w;
    Entity* t = w.PlaceOverFields(program, 77, 9);
    ASSERT_NE(t, nullptr);
    const bool keeps = std::string(program) == "trigger4";
    EXPECT_EQ(RememberedWord::Get(*t), keeps ? 77 : 0);
    EXPECT_EQ(+FlagByte::Get(*t), keeps ? 9 : 0);
  }
}

TEST_F(Map06, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1806, 8, {16, 19, 22, 25}, {kAt[1], kAt[4]}, 3);
  Attacked(15, 3);  // trigger5 starts half-way
  saved.merge(ReloadAtRandomMoments(1807, 8, {15, 16, 19, 22, 25}, {kAt[1], kAt[4]}, 3));
  ExpectSavedIn(saved, {{"trigger4", kAdvance}, {"trigger5", kWatch}, {"trigger5", kAdvance}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
