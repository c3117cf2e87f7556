// A generated mission of map18's library on the game's own host: the
// player's gun squad (the gun, its four crew and the horse it made) is freed,
// ordered at an opponent's squad of line soldiers 600 away, and fires; its
// ball flies under the host's ballistic motion and its Touch brings a
// soldier's hit points down.
#include "LibraryMission.h"

namespace mission_test {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t kGunSquad = 0, kTargetSquad = 15, kCrew = 4, kSoldiers = 9;
constexpr float kGunX = 500.0f, kGunY = 1000.0f, kTargetX = 1100.0f;

class LibraryArtilleryTest : public Map18MissionTest {
 protected:
  // The gun faces away from the target (its muzzle points the other way),
  // the crew beside it, the soldiers in a block of three files.
  std::vector<tools::ProgramEntity> Battery() {
    std::vector<tools::ProgramEntity> list;
    list.push_back(Placed("canon", kGunSquad, kGunX, kGunY, kPi));
    for (int32_t k = 0; k < kCrew; ++k)
      list.push_back(Placed("canon_handler", kGunSquad, kGunX + 20.0f * static_cast<float>(k), kGunY - 40.0f));
    for (int32_t k = 0; k < kSoldiers; ++k) {
      const float x = kTargetX + 20.0f * static_cast<float>(k / 3), y = kGunY - 20.0f + 20.0f * static_cast<float>(k % 3);
      list.push_back(Placed("trooperus", kTargetSquad, x, y, kPi));
    }
    return list;
  }
  // The soldiers' hit points together.
  int32_t TargetHitPoints() {
    int32_t total = 0;
    for (size_t i = 1 + kCrew; i < ids_.size(); ++i) {
      const Entity* e = ObjectById(ids_[i]);
      total += e != nullptr ? e->HitPoints : 0;
    }
    return total;
  }
};

TEST_F(LibraryArtilleryTest, AGunOrderedAtAnEnemySquadFiresAndHits) {
  Start(Battery());
  ASSERT_EQ(game().groupLists.Size(kGunSquad), 1 + kCrew);
  ASSERT_EQ(game().groupLists.Size(kTargetSquad), kSoldiers);
  const Entity* gun = ObjectById(ids_[0]);
  ASSERT_NE(gun, nullptr);
  ASSERT_EQ(gun->UnitClass, 30);
  const int32_t before = TargetHitPoints();

  Entity* sign = Sign(kGunSquad);
  ASSERT_NE(sign->Select, nullptr);
  sign->Select(sign);
  sign->Command(sign, 0, 0, 0);  // free: the gun deploys
  for (int i = 0; i < 50; ++i) Pass();
  Attack(kGunSquad, kTargetSquad, 128);
  ASSERT_TRUE(RunUntil([&] { return messages_.Count("Ядром огонь!..") >= 1; }, 20000)) << messages_.All();
  ASSERT_TRUE(RunUntil([&] { return TargetHitPoints() < before; }, 20000))
      << "no soldier was hit\n" << messages_.All();
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

}  // namespace
}  // namespace mission_test
