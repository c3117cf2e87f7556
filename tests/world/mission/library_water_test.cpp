// Walks kept off water on the game's own host: a battle of a real library
// (map01's) on a field with a lake in its middle, written as the content
// builder writes battles, whose water stands above the lake's rim and so
// flows onto the shore once the mission runs. A squad of line infantry and
// one of hussars are sent to the far side, their straight way through the
// lake; at no tick does any of their soldiers or horses stand on a terrain
// cell that holds water, and they arrive beyond it.
#include <cmath>

#include "LibraryMission.h"
#include "tools/world/BattleWriter.h"
#include "world/Earth.h"

namespace mission_test {
namespace {

constexpr int32_t kCells = 48;
constexpr float kCellSize = 40.0f;
constexpr float kLakeX = 960.0f, kLakeY = 960.0f, kLakeRadius = 300.0f;
constexpr float kStartX = 420.0f, kGoalX = 1500.0f;
constexpr int32_t kFoot = 0, kRiders = 1, kFootMembers = 12, kRiderPairs = 6;
constexpr int32_t kMoveOrder = 126;  // a trigger's move to a point
constexpr float kArrived = 40.0f;  // a member this near its place beyond the lake has crossed
constexpr int32_t kMaxPasses = 9000;

// A bowl 18 deep under the lake and ground rising 1.5 a cell beyond its
// rim; the water's surface stands 2 above the rim's height 0, as the demo's
// rivers do, so it runs onto the nearest shore cells.
float LakeHeight(int32_t i, int32_t j) {
  const float d = std::hypot(static_cast<float>(i) * kCellSize - kLakeX, static_cast<float>(j) * kCellSize - kLakeY);
  return d < kLakeRadius ? -18.0f * (1.0f - d / kLakeRadius) : std::min(1.5f * (d - kLakeRadius) / kCellSize, 12.0f);
}

tools::BattleSpec LakeBattle(const std::string& library) {
  tools::BattleSpec spec;
  spec.library = library;
  spec.terrain.cellsX = spec.terrain.cellsY = kCells;
  spec.terrain.cellSize = kCellSize;
  spec.terrain.height = LakeHeight;
  spec.terrain.water = [](int32_t i, int32_t j) -> int16_t {
    const float h = LakeHeight(i, j);
    return h < 0.0f ? static_cast<int16_t>(std::lround((2.0f - h) * 100.0f)) : 0;
  };
  spec.camera = tools::CameraAt(kLakeX, kLakeY, 600.0f);
  tools::BattleSquad foot;
  foot.squad = kFoot;
  foot.program = "trooperf";
  foot.count = kFootMembers;
  foot.x = kStartX;
  foot.y = kLakeY - 60.0f;
  foot.formation = tools::Formation::Block;
  tools::BattleSquad riders;
  riders.squad = kRiders;
  riders.kind = tools::SquadKind::Cavalry;
  riders.program = "f6gusar";
  riders.mount = "horse_6gusar";
  riders.count = kRiderPairs;
  riders.x = kStartX;
  riders.y = kLakeY + 100.0f;
  spec.squads = {foot, riders};
  spec.triggers = {tools::TriggerAt("mtrigger", 30, 40.0f, 40.0f)};
  return spec;
}

class WaterTest : public LibraryMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    UseMission("1805_2");
  }
  // The squads' members (soldiers, horses) standing on a cell with water.
  std::string Wet() {
    std::string text;
    for (int32_t g : {kFoot, kRiders})
      for (uint32_t id : Members(g)) {
        const Entity* e = ObjectById(id);
        if (e == nullptr) continue;
        const Vec3 p = EntityPosition(*e);
        const CellCoord c = TheEarth->PointCell(p.x, p.y);
        const TerrainCell* cell = TheEarth->ClampedCell(c.x, c.y);
        if (cell->Water > 0)
          text += " " + std::to_string(id) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y);
      }
    return text;
  }
  // Members near their own places beyond the lake.
  int32_t Arrived(int32_t squad) {
    int32_t n = 0;
    for (uint32_t id : Members(squad)) {
      const Entity* e = ObjectById(id);
      if (e == nullptr) continue;
      const Vec3 p = EntityPosition(*e);
      n += p.x > kLakeX + kLakeRadius && std::hypot(p.x - e->Points[0].x, p.y - e->Points[0].y) < kArrived;
    }
    return n;
  }
};

TEST_F(WaterTest, SquadsSentAcrossALakeWalkRoundItAndNeverStandInWater) {
  std::string error;
  const auto battle = tools::WriteBattle(LakeBattle(LibraryPath()), error);
  ASSERT_TRUE(battle.has_value()) << error;
  tools::MissionFileWriter file;
  file.Bytes(battle->bytes);
  ASSERT_TRUE(file.Save(folder_ / ("maps/" + std::string(MissionName) + ".map")));
  driver_ = std::make_unique<mission_driver::MissionDriver>(0.06);
  ASSERT_TRUE(StartGame()) << log_.All();
  game().Resume();
  Pass();  // the squads' routes are ready after a tick without walkers
  ASSERT_EQ(game().groupLists.Size(kFoot), kFootMembers);
  ASSERT_EQ(game().groupLists.Size(kRiders), kRiderPairs);
  int32_t wetAtStart = 0;
  for (int32_t n = 0; n < TheEarth->CellCount(); ++n) wetAtStart += TheEarth->Cells[n].Water > 0;

  for (int32_t g : {kFoot, kRiders}) {
    Vec3 goal(kGoalX, kLakeY, 0.0f);
    Entity* sign = Sign(g);
    ASSERT_NE(sign, nullptr);
    sign->Command(sign, kMoveOrder, 0, reinterpret_cast<intptr_t>(&goal));
  }
  std::string wet;
  const bool crossed = RunUntil([&] {
    wet = Wet();
    return !wet.empty() || (Arrived(kFoot) == kFootMembers && Arrived(kRiders) == kRiderPairs);
  }, kMaxPasses);
  EXPECT_EQ(wet, "") << "in water at " << GameTime;

  EXPECT_TRUE(crossed) << Arrived(kFoot) << " soldiers and " << Arrived(kRiders) << " horses arrived";
  int32_t wetNow = 0;
  for (int32_t n = 0; n < TheEarth->CellCount(); ++n) wetNow += TheEarth->Cells[n].Water > 0;
  EXPECT_GT(wetNow, wetAtStart) << "the water flowed onto the shore";
}

}  // namespace
}  // namespace mission_test
