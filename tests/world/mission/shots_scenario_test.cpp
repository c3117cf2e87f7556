// A mission library's shots under the game's own entity update: its
// ballistic flight reports the ground to a ball, which rolls on and is gone
// 2 s after, and a shell bursts on its fuse and brings down a gun-team horse
// standing within its radius, while one beyond it stands. And a generated
// mission played pass by pass: the computer's gun with its crew and horse,
// loaded from the mission file, picks an enemy line, fires and hits it.
#include <cmath>

#include "SimulationFixture.h"
#include "maplib/GunFields.h"
#include "tests/support/FakeHost.h"
#include "tests/support/MissionDriver.h"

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

// The mission's objects as the library's own programs leave them: made on
// the fake host with the same library and saved as an Objects body, so the
// game loads exactly what the programs save (the gun's horse linked to it,
// the squads' member lists in file order).
std::vector<uint8_t> GunMissionObjects(const std::string& library, float enemyX) {
  fakehost::LoadedLibrary lib(OSTREL_TEST_GAME_DIR, library);
  EXPECT_TRUE(lib.ok()) << lib.error();
  if (!lib.ok()) return {};
  fakehost::FakeHost host(lib.exports());
  host.Connect();
  auto at = [](float x, float y, float facingX) {
    return [=](Entity& e) {
      Matrix4 m;
      MatrixIdentity(m);
      m.m[0] = facingX;
      m.m[5] = facingX;
      m.m[12] = x;
      m.m[13] = y;
      e.Transform = m;
    };
  };
  for (int32_t g = 0; g < kSquadCount; ++g) host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
  // The enemy stands ahead of the gun's facing: the gun turns to it.
  Entity* gun = host.Place("canon", [&](Entity& e) {
    at(1000.0f, 1000.0f, 1.0f)(e);
    e.Group = 20;
    e.HitPoints = 100;
  });
  EXPECT_NE(gun, nullptr);
  if (gun == nullptr) return {};
  gun->ControlState = 2;  // deployed, as a mission file leaves a gun in battle
  for (int i = 0; i < 3; ++i) {
    Entity* crew = host.Place("canon_handler", [&](Entity& e) {
      at(1000.0f - 30.0f, 960.0f + 40.0f * static_cast<float>(i), 1.0f)(e);
      e.Group = 20;
    });
    EXPECT_NE(crew, nullptr);
  }
  for (int i = 0; i < 8; ++i) {
    Entity* soldier = host.Place("trooperf", [&](Entity& e) {
      at(enemyX + 40.0f * static_cast<float>(i % 4), 960.0f + 40.0f * static_cast<float>(i / 4), 1.0f)(e);
      e.Group = 3;
    });
    EXPECT_NE(soldier, nullptr);
  }
  host.Tick(0.0f);  // the horse enters
  fakehost::MemoryStream body;
  host.SaveObjects(body);
  host.Disconnect();
  return body.bytes;
}

class GunScenarioTest : public SimulationTest {
 protected:
  void TearDown() override {
    EndGame();
    driver_.reset();
    SimulationTest::TearDown();
  }
  std::unique_ptr<mission_driver::MissionDriver> driver_;
};

TEST_F(GunScenarioTest, TheComputersGunPicksTheEnemyFiresAndHits) {
  const std::string library = "maps/1805_2.so";  // guns, crews, shots and line infantry
  InstallLibrary(std::string(OSTREL_TEST_GAME_DIR) + "/" + library);
  const std::vector<uint8_t> objects = GunMissionObjects(library, 1650.0f);
  ASSERT_FALSE(objects.empty());
  tools::MissionFileWriter file;
  file.Chunk(ChunkId::Mesh, MeshBody(60, 40.0f));
  file.Chunk(ChunkId::Tiles, TilesBody());
  file.Chunk(ChunkId::Objects, objects);
  file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(2400.0f, 2400.0f, 6, tools::BlockedRects({})));
  WriteMap(file);
  driver_ = std::make_unique<mission_driver::MissionDriver>(0.03);
  ASSERT_TRUE(StartGame()) << log_.All();
  game().Resume();
  ASSERT_GE(game().groupLists.Size(20), 4) << "the gun and its crew";
  const uint32_t gunId = static_cast<uint32_t>(game().groupLists.Member(20, 0));
  ASSERT_NE(ObjectById(gunId), nullptr);
  EXPECT_STREQ(ObjectById(gunId)->ProgramName, "canon");
  std::vector<uint32_t> enemies;
  for (int32_t i = 0; i < game().groupLists.Size(3); ++i) enemies.push_back(game().groupLists.Member(3, i));
  ASSERT_EQ(enemies.size(), 8u);

  bool fired = false;
  auto hurt = [&] {
    for (uint32_t id : enemies) {
      const Entity* e = ObjectById(id);
      if (e == nullptr || e->Dead != 0 || e->HitPoints < 17) return true;
    }
    return false;
  };
  ASSERT_TRUE(driver_->RunUntil([&] {
    const Entity* gun = ObjectById(gunId);
    fired = fired || (gun != nullptr && maplib::gun::Loaded::Get(*gun) == 0);
    return fired && hurt();
  }, 6000)) << (fired ? "fired but hit nothing" : "never fired") << "\n" << log_.All();
  EXPECT_NE(ObjectById(gunId)->TargetId, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace mission_test
