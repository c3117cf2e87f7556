// A generated mission of map18's library played to its end on the game's own
// host: eight player's squads of three line soldiers, each sent by the
// player at the opponent's squad across from it, against fourteen opponent's
// squads of three (line soldiers across, light infantry behind) that engage
// on their own, with the mission's master trigger in squad 30 counting 14
// and 8 squads. The run ends when the master trigger writes Exit (6 won, 5
// lost); the messages and the loss statistics tell the same story. And a
// line squad sent by a trigger's attack order at a holding squad hurts it.
#include <map>

#include "LibraryMission.h"

namespace mission_test {
namespace {

constexpr int32_t kPlayerSquads = 8, kOpponentSquads = 14, kSoldiers = 3;
constexpr int32_t kFirstOpponent = 15, kMasterTriggerSquad = 30;
constexpr float kPi = 3.14159265f;

struct Soldier {
  const char* program;
  int32_t squad;
};

class LibraryBattleTest : public Map18MissionTest {
 protected:
  // The squads a side in rows facing each other: player's squad i at x 500,
  // opponent's squad 15 + i across at 760 and light infantry between the
  // rows of the player's squads at 820.
  std::vector<tools::ProgramEntity> Armies() {
    std::vector<tools::ProgramEntity> list;
    auto squad = [&](const char* program, int32_t g, float x, float y, float angle) {
      for (int32_t k = 0; k < kSoldiers; ++k) {
        list.push_back(Placed(program, static_cast<uint32_t>(g), x, y + 30.0f * static_cast<float>(k), angle));
        soldiers_.push_back({program, g});
      }
    };
    for (int32_t i = 0; i < kPlayerSquads; ++i) squad("trooperf", i, 500.0f, 150.0f + 230.0f * i, 0.0f);
    for (int32_t i = 0; i < kPlayerSquads; ++i) squad("trooperus", kFirstOpponent + i, 760.0f, 150.0f + 230.0f * i, kPi);
    for (int32_t i = kPlayerSquads; i < kOpponentSquads; ++i)
      squad("egerus", kFirstOpponent + i, 820.0f, 265.0f + 230.0f * (i - kPlayerSquads), kPi);
    list.push_back(Placed("mtrigger", kMasterTriggerSquad, 50.0f, 50.0f));
    return list;
  }
  // Soldiers of the program taken off the field (and so counted).
  int32_t Removed(const char* program) const {
    int32_t n = 0;
    for (size_t i = 0; i < soldiers_.size(); ++i)
      n += std::strcmp(soldiers_[i].program, program) == 0 && ObjectById(ids_[i]) == nullptr;
    return n;
  }
  std::string Standing() {
    std::string text;
    for (int32_t g = 0; g < kFirstOpponent + kOpponentSquads; ++g)
      if (g < kPlayerSquads || g >= kFirstOpponent)
        text += std::to_string(g) + ":" + std::to_string(game().groupLists.Size(g)) + " ";
    return text;
  }

  std::vector<Soldier> soldiers_;
};

TEST_F(LibraryBattleTest, EightSquadsAgainstFourteenEndTheMission) {
  Start(Armies());
  for (int32_t g = 0; g < kPlayerSquads; ++g) ASSERT_EQ(game().groupLists.Size(g), kSoldiers) << g;
  for (int32_t g = kFirstOpponent; g < kFirstOpponent + kOpponentSquads; ++g)
    ASSERT_EQ(game().groupLists.Size(g), kSoldiers) << g;
  ASSERT_EQ(game().groupLists.Size(kMasterTriggerSquad), 1);
  ASSERT_EQ(Exit, 0);

  for (int32_t i = 0; i < kPlayerSquads; ++i) Attack(i, kFirstOpponent + i, 128);
  ASSERT_TRUE(RunUntil([] { return Exit != 0; }, 40000)) << "squads left " << Standing() << "\n" << messages_.All();
  const int32_t exit = Exit;
  ASSERT_TRUE(exit == 5 || exit == 6) << exit;

  // The messages: every order, and the reports that decided.
  for (int32_t i = 0; i < kPlayerSquads; ++i)
    EXPECT_GE(messages_.Count("Отряд #" + std::to_string(i) + " вступил в бой."), 1) << i << "\n" << messages_.All();
  if (exit == 5) {
    for (int32_t i = 0; i < kPlayerSquads; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_GE(messages_.Count("Отряд #" + n + " уничтожен.") + messages_.Count("Отряд #" + n + " впал в панику."), 1)
          << "squad " << n << " neither destroyed nor panicking\n" << messages_.All();
    }
  } else {
    EXPECT_GE(messages_.Count("Отряд противника уничтожен.") + messages_.Count("Отряд противника паникует."),
              kOpponentSquads) << messages_.All();
  }

  // The statistics count every soldier taken off the field by his row:
  // the player's line infantry and the opponent's line and light infantry.
  const int32_t french = Removed("trooperf"), russians = Removed("trooperus"), jaegers = Removed("egerus");
  EXPECT_GT(exit == 5 ? french : russians + jaegers, 0) << "the beaten side lost men";
  EXPECT_EQ(MissionStats[kPlayerStatsOffset + 2], french);
  EXPECT_EQ(MissionStats[kPlayerStatsOffset + 3], -2 * french);
  EXPECT_EQ(MissionStats[2], russians);
  EXPECT_EQ(MissionStats[3], 2 * russians);
  EXPECT_EQ(MissionStats[0], jaegers);
  EXPECT_EQ(MissionStats[1], jaegers);
  for (int32_t k : {4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(MissionStats[k], 0) << k;
  EXPECT_NE(ObjectById(ids_.back()), nullptr) << "the master trigger stays";

  // The first decision stands while the fight goes on.
  for (int i = 0; i < 200; ++i) Pass();
  EXPECT_EQ(Exit, exit);
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

// A trigger's attack order (code 127 with the squad's number) sends a line
// squad at a holding opponent far across the field: the soldiers close in
// near enough for their volleys to do harm, and the opponent loses hit points.
TEST_F(LibraryBattleTest, ATriggersAttackOrderBringsLineInfantryNearEnoughToHurt) {
  std::vector<tools::ProgramEntity> list;
  for (int32_t k = 0; k < kSoldiers; ++k) {
    list.push_back(Placed("trooperf", 0, 300.0f, 900.0f + 30.0f * static_cast<float>(k), 0.0f));
    list.push_back(Placed("trooperus", kFirstOpponent, 1300.0f, 900.0f + 30.0f * static_cast<float>(k), kPi));
  }
  list.push_back(Placed("mtrigger", kMasterTriggerSquad, 50.0f, 50.0f));
  Start(list);
  ASSERT_EQ(game().groupLists.Size(kFirstOpponent), kSoldiers);
  Entity* opponent = Sign(kFirstOpponent);
  ASSERT_NE(opponent, nullptr);
  opponent->Command(opponent, 1, 0, 0);  // it holds: only the attackers move
  std::vector<int32_t> whole;
  for (uint32_t id : Members(kFirstOpponent)) whole.push_back(ObjectById(id)->HitPoints);

  Attack(0, kFirstOpponent, 127);
  auto hurt = [&] {
    const std::vector<uint32_t> now = Members(kFirstOpponent);
    if (now.size() < whole.size()) return true;
    for (size_t i = 0; i < now.size(); ++i) {
      const Entity* e = ObjectById(now[i]);
      if (e != nullptr && e->HitPoints < whole[i]) return true;
    }
    return false;
  };
  EXPECT_TRUE(RunUntil(hurt, 4000)) << "the attack never hurt the opponent\n" << messages_.All();
}

}  // namespace
}  // namespace mission_test
