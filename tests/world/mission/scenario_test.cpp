// Generated missions played pass by pass as the mission loop plays them
// (Game::RenderFrame, then Game::Tick) on the recording render: the test
// library's soldiers walk to their points around a lake, two squads pass
// each other, a mortar's balls bounce and hurt, an approaching enemy is
// announced and its soldiers appear, messages expire; and the real infantry
// of a mission library walks, fires and falls on the same tick.
#include <cmath>
#include <set>

#include "SimulationFixture.h"
#include "tests/support/MissionDriver.h"
#include "world/EnemyDetection.h"

namespace mission_test {
namespace {

using mission_driver::MissionDriver;

const tools::BlockedRect kLake{900.0f, 700.0f, 1100.0f, 1300.0f};

class ScenarioTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    recording_render::SetResult("gfxSeenByCamera", 1);  // the camera sees the whole map
  }
  void TearDown() override {
    EndGame();
    driver_.reset();
    SimulationTest::TearDown();
  }

  void WriteMission(const std::vector<Army>& armies, std::vector<tools::BlockedRect> blocked = {kLake}) {
    WriteArmies(armies, std::move(blocked));
  }
  // The mission started on the driver's clock, with the models in the store;
  // one pass, after which every squad without a walker may walk.
  void Start() {
    LoadModels();
    driver_ = std::make_unique<MissionDriver>(0.06);
    ASSERT_TRUE(StartGame()) << log_.All();
    game().Resume();
    driver_->Pass();
  }
  MissionDriver& drive() { return *driver_; }

  // Orders the squad through its controller as the player's click does: the
  // mouse ray, here straight down onto the point.
  void Order(uint32_t squad, float x, float y) {
    Entity* flag = ObjectById(squad);
    ASSERT_NE(flag, nullptr);
    const Vec3 origin(x, y, 800.0f), down(0.0f, 0.0f, -1.0f);
    flag->Command(flag, 128, reinterpret_cast<intptr_t>(&origin), reinterpret_cast<intptr_t>(&down));
  }
  std::vector<Entity*> Soldiers(uint32_t squad) {
    std::vector<Entity*> out;
    for (int32_t i = 0; i < game().groupLists.Size(squad); ++i)
      if (Entity* e = ObjectById(static_cast<uint32_t>(game().groupLists.Member(squad, i)))) out.push_back(e);
    return out;
  }
  static int32_t WalkOvers(const Entity* e) { return EntityField<int32_t>(*e, tm::kWalkOverCountOffset); }
  // Where the soldiers stand and how they walk, for a failure's message.
  static std::string Where(const std::vector<Entity*>& soldiers) {
    std::string text;
    for (const Entity* e : soldiers) {
      const Vec3 p = EntityPosition(*e);
      text += testing::PrintToString(p.x) + "," + testing::PrintToString(p.y) + " mode " +
              std::to_string(e->MovementMode) + " path " + std::to_string(e->PathState) + " walk-overs " +
              std::to_string(WalkOvers(e)) + "\n";
    }
    return text;
  }
  static bool Drawn(const Entity* e) {
    const Vec3 p = EntityPosition(*e);
    for (const recording_render::Call* c : recording_render::CallsTo("gfxfakeSetWorldMatrix"))
      if (c->matrix && c->matrix->m[12] == p.x && c->matrix->m[13] == p.y) return true;
    return false;
  }

  std::unique_ptr<MissionDriver> driver_;
};

TEST_F(ScenarioTest, SoldiersWalkToTheirPointAroundTheLake) {
  WriteMission({{1, 10, 300.0f, 1000.0f}});
  Start();
  const Vec3 target(1700.0f, 1000.0f, 0.0f);
  Order(1, target.x, target.y);
  const std::vector<Entity*> squad = Soldiers(1);
  ASSERT_EQ(squad.size(), 10u);
  for (const Entity* e : squad) ASSERT_EQ(+e->MovementMode, MovementMode::Walk);
  float farthestOff = 0.0f;
  bool inTheLake = false;
  ASSERT_TRUE(drive().RunUntil([&] {
    bool all = true;
    for (const Entity* e : squad) {
      const Vec3 p = EntityPosition(*e);
      inTheLake = inTheLake || (p.x > kLake.x0 && p.x < kLake.x1 && p.y > kLake.y0 && p.y < kLake.y1);
      farthestOff = std::max(farthestOff, std::fabs(p.y - 1000.0f));
      all = all && WalkOvers(e) > 0;
    }
    return all;
  }, 3000)) << Where(squad);
  for (const Entity* e : squad) {
    EXPECT_LT(GroundDistance(e, target), 2.0f);
    EXPECT_EQ(WalkOvers(e), 1);
    EXPECT_EQ(EntityField<int32_t>(*e, tm::kWalkOverModeOffset), MovementMode::Still);
  }
  EXPECT_FALSE(inTheLake);
  EXPECT_GT(farthestOff, 300.0f);  // around one end of the lake
}

TEST_F(ScenarioTest, TwoSquadsPassEachOtherAndBothArrive) {
  WriteMission({{1, 6, 300.0f, 500.0f}, {20, 6, 1700.0f, 500.0f}}, {});
  Start();
  Order(1, 1700.0f, 520.0f);  // head on along the middle row
  Order(20, 300.0f, 520.0f);
  std::vector<Entity*> all = Soldiers(1);
  for (Entity* e : Soldiers(20)) all.push_back(e);
  ASSERT_EQ(all.size(), 12u);
  std::set<int32_t> states;
  ASSERT_TRUE(drive().RunUntil([&] {
    bool done = true;
    for (const Entity* e : all) {
      states.insert(+e->PathState);
      done = done && WalkOvers(e) > 0;
    }
    return done;
  }, 4000)) << Where(all);
  EXPECT_TRUE(states.count(PathState::DetourLeft) || states.count(PathState::DetourRight));
  for (const Entity* e : Soldiers(1)) EXPECT_LT(GroundDistance(e, Vec3(1700.0f, 520.0f, 0.0f)), 2.0f);
  for (const Entity* e : Soldiers(20)) EXPECT_LT(GroundDistance(e, Vec3(300.0f, 520.0f, 0.0f)), 2.0f);
}

TEST_F(ScenarioTest, TheMortarsBallsBounceHurtAndVanish) {
  WriteMission({{20, 1, 700.0f, 600.0f}}, {});
  Start();
  Entity* target = Soldiers(20).at(0);
  const Vec3 at = EntityPosition(*target);
  // A mortar 55 west of the soldier: its balls (20 forward, 10 up) land on him.
  Entity* record = AllocateRecord();
  SetEntityPosition(*record, Vec3(at.x - 54.6f, at.y, 0.0f));
  Entity* mortar = CreateObject(tm::kMortar, record);
  ASSERT_NE(mortar, nullptr);
  mortar->Points[1] = Vec3(20.0f, 0.0f, 10.0f);
  mortar->Group = 1;
  std::set<uint32_t> balls, gone;
  int32_t mostBounces = 0;
  auto watch = [&] {
    for (int32_t i = 0; i < EntityTable.count; ++i) {
      const Entity* e = EntityTable.pairs[i].entity;
      if (e == nullptr || std::strcmp(e->ProgramName, tm::kBall) != 0) continue;
      balls.insert(+e->Id);
      mostBounces = std::max(mostBounces, EntityField<int32_t>(*e, tm::kBounceCountOffset));
    }
    for (uint32_t id : balls)
      if (ObjectById(id) == nullptr) gone.insert(id);
  };
  ASSERT_TRUE(drive().RunUntil([&] {
    watch();
    return target->Dead != 0 && gone.size() >= 2;
  }, 3000)) << "hit points " << target->HitPoints << ", balls gone " << gone.size() << " of " << balls.size();
  EXPECT_EQ(+target->HitPoints, tm::kSoldierHitPoints - 2 * tm::kBallDamage);
  EXPECT_EQ(game().groupLists.Size(20), 0);  // the dead leave their squad
  EXPECT_EQ(mostBounces, tm::kBallBounces - 1);  // the third bounce removes the ball
  const std::string hit = "Ядро попало в " + std::to_string(target->Id);
  bool shown = false;
  for (int32_t k = 0; k < game().messageCount; ++k) shown = shown || hit == game().messageLines[k];
  EXPECT_TRUE(shown);
  // Every ball the mortar fired falls, bounces three times and is gone; the
  // messages expire 0.25 of game time after they came.
  ASSERT_TRUE(drive().RunUntil([&] { return game().messageCount == 0; }, 500));
}

TEST_F(ScenarioTest, AnApproachingEnemyIsAnnouncedAndItsSoldiersAppear) {
  WriteMission({{1, 4, 300.0f, 1000.0f}, {20, 4, 1700.0f, 1600.0f}}, {});
  Start();
  const std::vector<Entity*> enemies = Soldiers(20);
  ASSERT_EQ(enemies.size(), 4u);
  drive().Passes(3);
  for (const Entity* e : enemies) EXPECT_FALSE(Drawn(e));
  for (const Entity* e : Soldiers(1)) EXPECT_TRUE(Drawn(e));
  EXPECT_EQ(game().seenTicks[20], 0);

  // The enemy squad marches toward the player's flag, its own flag with it.
  Order(20, 400.0f, 1000.0f);
  Entity* flag = ObjectById(20);
  flag->Points[0] = Vec3(400.0f, 1000.0f, 0.0f);
  flag->TargetKind = TargetKind::ToPoint;
  flag->Speed = kFastSoldier;
  flag->ArrivalDistance = 50.0f;
  flag->MovementMode = MovementMode::Walk;
  ASSERT_TRUE(drive().RunUntil([&] { return game().reportedEnemy == 20; }, 3000));
  const float announced = GameTime;
  flag->Command(flag, tm::kStop, 0, 0);  // stand, so that the next frame draws them where they are
  const float distance = Vec3Length(Vec3(EntityPosition(*flag).x - 300.0f, EntityPosition(*flag).y - 1000.0f, 0.0f));
  EXPECT_LE(distance, kNoContactDistance + 10.0f);
  EXPECT_EQ(game().seenTicks[20], kSeenTicks);
  EXPECT_STREQ(game().messageLines[game().messageCount - 1], kEnemyFoundText);
  drive().Pass();
  for (const Entity* e : enemies) EXPECT_TRUE(Drawn(e));
  ASSERT_TRUE(drive().RunUntil([&] { return game().messageCount == 0; }, 500));
  EXPECT_GT(GameTime, announced + 0.25f);
}

// ---- The real infantry of a mission library ----

class InfantryScenarioTest : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    InstallLibrary(std::string(OSTREL_TEST_GAME_DIR) + "/maps/1805_2.so");  // its trooperf and troopera
  }
  // A soldier of the program made as a program makes one.
  Entity* Enlist(const char* program, uint32_t squad, float x, float y, float facing) {
    Entity* record = AllocateRecord();
    record->Transform = Facing(x, y, facing);
    Entity* made = CreateObject(program, record);
    if (made == nullptr) {
      MemFree(record);
      return nullptr;
    }
    made->Group = squad;
    return made;
  }
};

TEST_F(InfantryScenarioTest, LineInfantryMarchesUpFiresAndFalls) {
  tools::MissionFileWriter file;
  file.Chunk(ChunkId::Mesh, MeshBody(50, 40.0f));
  file.Chunk(ChunkId::Tiles, TilesBody());
  file.Chunk(ChunkId::Objects, tools::ObjectsWriter(10.0f).Body());  // past the first volley pause
  file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(2000.0f, 2000.0f, 6, tools::BlockedRects({})));
  WriteMap(file);
  driver_ = std::make_unique<MissionDriver>(0.06);
  ASSERT_TRUE(StartGame()) << log_.All();
  game().Resume();

  std::vector<Entity*> french, austrians;
  for (int i = 0; i < 4; ++i) {
    french.push_back(Enlist("trooperf", 1, 500.0f, 900.0f + 30.0f * static_cast<float>(i), 0.0f));
    austrians.push_back(Enlist("troopera", 20, 1050.0f, 900.0f + 30.0f * static_cast<float>(i), 3.14159265f));
  }
  for (Entity* e : french) ASSERT_NE(e, nullptr) << log_.All();
  for (Entity* e : austrians) ASSERT_NE(e, nullptr);
  drive().Pass();  // they enter the world

  // The French march to 200 paces from the Austrian line, as their squad
  // would order them (order 0 with the destination in b).
  for (int i = 0; i < 4; ++i) {
    const Vec3 to(850.0f, 900.0f + 30.0f * static_cast<float>(i), 0.0f);
    french[i]->Command(french[i], 0, 0, reinterpret_cast<intptr_t>(&to));
    EXPECT_EQ(+french[i]->MovementMode, MovementMode::Walk);
  }
  ASSERT_TRUE(drive().RunUntil([&] {
    for (const Entity* e : french)
      if (e->MovementMode != MovementMode::Still) return false;
    return true;
  }, 2000));
  for (const Entity* e : french) EXPECT_NEAR(EntityPosition(*e).x, 850.0f, 6.0f);

  // Both lines engage the soldier across from them and fire until men fall.
  std::vector<uint32_t> ids;
  for (int i = 0; i < 4; ++i) {
    french[i]->TargetId = austrians[i]->Id;
    austrians[i]->TargetId = french[i]->Id;
    ids.push_back(+french[i]->Id);
    ids.push_back(+austrians[i]->Id);
  }
  for (Entity* e : french) e->Command(e, 6, 0, 0);
  for (Entity* e : austrians) e->Command(e, 6, 0, 0);
  bool hurt = false, fell = false;
  auto losses = [] {
    int32_t n = 0;
    for (int32_t k = 0; k < kMissionStatsValues - 1; k += 2) n += MissionStats[k];
    return n;
  };
  ASSERT_TRUE(drive().RunUntil([&] {
    for (uint32_t id : ids) {
      const Entity* e = ObjectById(id);
      if (e == nullptr) continue;
      hurt = hurt || (e->HitPoints < 17 && e->Dead == 0);
      fell = fell || e->Dead != 0;
    }
    return losses() > 0;
  }, 6000)) << "no soldier fell";
  EXPECT_TRUE(hurt);
  EXPECT_TRUE(fell);  // a death animation ran before the removal
  int32_t removed = 0;
  for (uint32_t id : ids) removed += ObjectById(id) == nullptr;
  EXPECT_EQ(removed, losses());  // the fallen are taken off the field by their own program and counted
  EXPECT_EQ(MissionStats[2] + MissionStats[14], losses());  // both are heavy infantry
}

}  // namespace
}  // namespace mission_test
