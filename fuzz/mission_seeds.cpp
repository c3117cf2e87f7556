#include <cstdio>
#include <cstdlib>

#include "fuzz/SavedEntities.h"
#include "fuzz/Seeds.h"
#include "tools/content/Missions.h"
#include "tools/world/MissionFileWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"

namespace {

std::string Mission(bool withControllers, bool withTree) {
  tools::MissionFileWriter file;
  Earth earth;
  tools::MakeTerrain(earth, tools::PondTerrain(8, 50.0f, 120));
  file.Chunk(ChunkId::Mesh, tools::MeshBody(earth));
  file.Chunk(ChunkId::Tiles, tools::TilesBody(earth));
  file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(200.0f, 200.0f, 300.0f)));
  file.Chunk(ChunkId::Objects, fuzz::ObjectsBody(withControllers));
  if (withTree) {
    file.Chunk(ChunkId::MoveTree,
               tools::BuildMoveTreeBody(400, 400, 4, tools::BlockedRects({{100, 100, 180, 150}})));
  }
  return fuzz::Bytes(file.Data());
}

// A seed that cannot be made is a fault of the writers, never an empty seed.
[[noreturn]] void Refuse(const std::string& error) {
  std::fprintf(stderr, "the demo battle: %s\n", error.c_str());
  std::abort();
}

// The demo's battle of the first mission, made by the linked library's programs.
std::string DemoMission() {
  const tools::content::DemoMission first = tools::content::DemoMissions().front();
  static const MissionLibraryExports linked = fakehost::LinkedLibrary();
  std::string error;
  fuzz::MakeGame();
  const std::vector<std::string> programs = tools::LibraryPrograms(linked, error);
  auto spec = tools::content::DemoBattle(first, programs, error);
  if (!spec) Refuse(error);
  spec->linked = &linked;
  delete TheEarth;
  TheEarth = new Earth();
  const auto battle = tools::WriteBattle(*spec, error);
  fuzz::CloseWorld();
  if (!battle) Refuse(error);
  return fuzz::Bytes(battle->bytes);
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("mission.map", Mission(true, true));
  seed("no controllers.map", Mission(false, false));
  seed("demo battle.map", DemoMission());
}
