// A mission library's shots under the game's own entity update: its
// ballistic flight reports the ground to a ball, which rolls on and is gone
// 2 s after, and a shell bursts on its fuse and brings down a gun-team horse
// standing within its radius, while one beyond it stands.
#include <cmath>

#include "SimulationFixture.h"

namespace mission_test {
namespace {

class ShotsScenarioTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    InstallLibrary(std::string(OSTREL_TEST_GAME_DIR) + "/maps/1805_2.so");  // shots and horses
    MakeWorld();
  }
  // A record of the program at a point, made as a program makes one; the
  // setup runs before the host takes it.
  Entity* Make(const char* program, const Vec3& at, const Vec3& velocity = Vec3(0, 0, 0)) {
    Entity* record = AllocateRecord();
    Matrix4 m;
    MatrixIdentity(m);
    m.m[12] = at.x, m.m[13] = at.y, m.m[14] = at.z;
    record->Transform = m;
    record->Velocity = velocity;
    Entity* made = CreateObject(program, record);
    if (made == nullptr) {
      MemFree(record);
      return nullptr;
    }
    made->Group = 3;
    return made;
  }
};

TEST_F(ShotsScenarioTest, ABallMeetsTheGroundRollsOnAndIsGoneTwoSecondsAfter) {
  Entity* ball = Make("ball", Vec3(500, 500, 20), Vec3(2, 0, 0));
  ASSERT_NE(ball, nullptr);
  const uint32_t id = ball->Id;
  const float fired = GameTime;
  ASSERT_TRUE(UpdateUntil([&] { return ObjectById(id) != nullptr && ObjectById(id)->Think != nullptr; }, 500))
      << "no ground contact";
  const float landed = GameTime;
  const Entity* rolling = ObjectById(id);
  EXPECT_NEAR(rolling->NextThink, landed + 2.0f, 0.02f);
  EXPECT_LT(std::fabs(static_cast<Vec3>(rolling->Velocity).x), 2.0f) << "slowed by the ground";
  EXPECT_GT(EntityPosition(*rolling).x, 500.0f);
  ASSERT_TRUE(UpdateUntil([&] { return ObjectById(id) == nullptr; }, 1000));
  EXPECT_NEAR(GameTime - landed, 2.0f, 0.02f);
  EXPECT_GT(landed, fired);
}

TEST_F(ShotsScenarioTest, AShellBurstsOnItsFuseAndBringsDownAHorseInItsRadius) {
  // In a mission id 0 is squad 0's controller, which no search finds.
  ASSERT_NE(Make("Tree", Vec3(10, 10, 0)), nullptr);
  Entity* near = Make("mighty_horse", Vec3(1000, 1000, 0));
  Entity* far = Make("mighty_horse", Vec3(1250, 1000, 0));
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  const uint32_t nearId = near->Id, farId = far->Id;
  Update(1);
  Entity* shell = Make("Grenade", Vec3(1000, 1010, 60), Vec3(0, 0, 0.2f));
  ASSERT_NE(shell, nullptr);
  const uint32_t shellId = shell->Id;
  const float fired = GameTime;
  Update(1);  // it enters the world
  ASSERT_NE(ObjectById(shellId), nullptr);
  ASSERT_TRUE(UpdateUntil([&] { return ObjectById(shellId) == nullptr; }, 200)) << "no burst";
  EXPECT_GE(GameTime - fired, 0.28f);
  EXPECT_LE(GameTime - fired, 0.34f);
  ASSERT_NE(ObjectById(nearId), nullptr);
  EXPECT_NE(ObjectById(nearId)->Dead, 0) << "the shell's damage is above a horse's 10 hit points";
  ASSERT_NE(ObjectById(farId), nullptr);
  EXPECT_EQ(ObjectById(farId)->Dead, 0);
  EXPECT_EQ(ObjectById(farId)->HitPoints, 10);
}

}  // namespace
}  // namespace mission_test
