// The commander of map05's library and the peasants of map11's on the game's
// own host: the commander, shot down by a squad of line infantry that sees
// it, loses the mission with no trigger in it and counts its 100
// points among the player's losses; a peasant squad that a line squad fires
// on reports the attack, turns on the attackers as one and fights back.
#include "LibraryMission.h"

namespace mission_test {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t kOwn = 2, kLine = 15;

class LibraryFiguresTest : public LibraryMissionTest {};

TEST_F(LibraryFiguresTest, TheCommandersDeathLosesTheMission) {
  UseMission("1805_6");
  std::vector<tools::ProgramEntity> list = {Placed("ardelon", kOwn, 1000.0f, 1000.0f)};
  for (int32_t i = 0; i < 6; ++i) list.push_back(Placed("trooperf", kLine, 1150.0f, 940.0f + 25.0f * i, kPi));
  Start(list);
  const uint32_t commander = ids_[0];
  ASSERT_NE(ObjectById(commander), nullptr);
  EXPECT_EQ(ObjectById(commander)->Command, nullptr);
  ASSERT_EQ(Exit, 0);
  // The squad sees it and fires, with no order and no trigger.
  const bool over = RunUntil([] { return Exit != 0; }, 20000);
  ASSERT_TRUE(over) << messages_.All();
  EXPECT_EQ(Exit, 5);
  EXPECT_EQ(ObjectById(commander), nullptr);
  EXPECT_EQ(MissionStats[kPlayerStatsOffset + 10], 1) << "the common tally of the others";
  EXPECT_EQ(MissionStats[kPlayerStatsOffset + 11], -100);
  for (int i = 0; i < 50; ++i) Pass();
  EXPECT_EQ(Exit, 5);
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

TEST_F(LibraryFiguresTest, PeasantsFiredOnTurnOnTheirAttackersAndFightBack) {
  UseMission("1812_5");
  const char* programs[] = {"peasant", "peasant2", "peasant3", "peasant", "peasant2", "peasant3"};
  std::vector<tools::ProgramEntity> list;
  for (int32_t i = 0; i < 6; ++i) list.push_back(Placed(programs[i], kLine + 1, 1000.0f, 900.0f + 40.0f * i));
  for (int32_t i = 0; i < 6; ++i) list.push_back(Placed("trooperp", kOwn, 1260.0f, 900.0f + 40.0f * i, kPi));
  Start(list);
  for (int i = 0; i < 50; ++i) Pass();
  for (size_t i = 0; i < 6; ++i) ASSERT_EQ(ObjectById(ids_[i])->ControlState, 8) << "out of a fight";

  Attack(kOwn, kLine + 1, 127);
  // Fired on, the peasants' squad engages them all against the attackers.
  ASSERT_TRUE(RunUntil([&] {
    for (size_t i = 0; i < 6; ++i) {
      const Entity* p = ObjectById(ids_[i]);
      if (p != nullptr && p->Dead == 0 && p->ControlState != 2) return false;
    }
    return true;
  }, 3000)) << messages_.All();
  // And they hurt the attackers back, until one side is gone or it is over.
  ASSERT_TRUE(RunUntil([&] {
    for (size_t i = 6; i < 12; ++i) {
      const Entity* t = ObjectById(ids_[i]);
      if (t == nullptr || t->Dead != 0 || t->HitPoints < 17) return true;
    }
    return false;
  }, 20000)) << messages_.All();
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

}  // namespace
}  // namespace mission_test
