#include <algorithm>

#include "fuzz/SavedEntities.h"
#include "fuzz/Seeds.h"
#include "tools/content/Missions.h"
#include "tools/world/MissionFileWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"

namespace {

// Small seeds: libFuzzer's inputs grow to the largest seed, and a mission
// file's time goes with its size.
constexpr int32_t kSeedMembers = 2;
constexpr int32_t kSeedMoveTreeDepth = 4;
constexpr size_t kSeedProps = 4;
constexpr int32_t kSeedCells = 8;

std::string Mission(bool withControllers, bool withTree) {
  tools::MissionFileWriter file;
  Earth earth;
  tools::MakeTerrain(earth, tools::PondTerrain(8, 50.0f, 120));
  file.Chunk(ChunkId::Mesh, tools::MeshBody(earth));
  file.Chunk(ChunkId::Tiles, tools::TilesBody(earth));
  file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(200.0f, 200.0f, 300.0f)));
  file.Chunk(ChunkId::Objects, fuzz::ObjectsBody(fuzz::LinkedMissions().front(), withControllers));
  if (withTree) {
    file.Chunk(ChunkId::MoveTree,
               tools::BuildMoveTreeBody(400, 400, 4, tools::BlockedRects({{100, 100, 180, 150}})));
  }
  return fuzz::ForMission(0, file.Data());
}

// The demo's battle of the mission, made by its linked library's programs,
// with every squad of it cut to a few members, on a flat, dry landscape of a
// few cells as wide as the demo's.
std::string DemoMission(size_t index, const tools::content::DemoMission& demo) {
  const fuzz::LinkedMission& mission = fuzz::LinkedMissions()[index];
  std::string error;
  if (demo.name != mission.name) fuzz::RefuseSeed(mission.name, "the demo's missions are in another order");
  fuzz::MakeGame();
  const std::vector<std::string> programs = tools::LibraryPrograms(mission.exports, error);
  auto spec = tools::content::DemoBattle(demo, programs, error);
  if (!spec) fuzz::RefuseSeed(mission.name, error);
  spec->linked = &mission.exports;
  spec->moveTreeDepth = std::min(spec->moveTreeDepth, kSeedMoveTreeDepth);
  for (tools::BattleSquad& squad : spec->squads) squad.count = std::min(squad.count, kSeedMembers);
  const float extent = static_cast<float>(spec->terrain.cellsX) * spec->terrain.cellSize;
  spec->terrain = tools::TerrainSpec{};
  spec->terrain.cellsX = spec->terrain.cellsY = kSeedCells;
  spec->terrain.cellSize = extent / kSeedCells;
  if (spec->props.size() > kSeedProps) spec->props.resize(kSeedProps);
  delete TheEarth;
  TheEarth = new Earth();
  const auto battle = tools::WriteBattle(*spec, error);
  fuzz::CloseWorld();
  if (!battle) fuzz::RefuseSeed(mission.name, error);
  return fuzz::ForMission(index, battle->bytes);
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("mission.map", Mission(true, true));
  seed("no controllers.map", Mission(false, false));
  const std::vector<tools::content::DemoMission> demos = tools::content::DemoMissions();
  for (size_t m = 0; m < demos.size() && m < LinkedMissions().size(); ++m)
    seed(demos[m].name + " battle.map", DemoMission(m, demos[m]));
}
