#include "fuzz/SavedEntities.h"
#include "fuzz/Seeds.h"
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

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("mission.map", Mission(true, true));
  seed("no controllers.map", Mission(false, false));
}
