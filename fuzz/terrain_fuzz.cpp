// Terrain chunk bodies: a Mesh body and a Tiles body read from any bytes (the
// first word says where the one ends and the other begins), then the grid
// used as a mission uses it: normals, draw lists, water flow, ground
// queries and terrain changes, and written and read back.
#include <vector>

#include "core/services/Memory.h"
#include "fuzz/FuzzTarget.h"
#include "tests/support/RecordingEntryPoints.h"
#include "world/Earth.h"

namespace {

void UseGrid(Earth& earth, fuzz::Choices& choices) {
  earth.UpdateNormals();
  earth.ClearVisible();
  const float w = static_cast<float>(earth.WorldWidth), h = static_cast<float>(earth.WorldHeight);
  earth.MarkVisible(0.0f, 0.0f, w, h);
  earth.Build();
  earth.Draw();
  for (int step = 0; step < 3; ++step) earth.FlowStep();
  for (float x : {-1.0f, 0.0f, w * 0.5f, w - 0.5f, w + 1.0f}) {
    for (float y : {-1.0f, 0.0f, h * 0.5f, h + 1.0f}) {
      earth.HeightAt(x, y);
      earth.DepthAt(x, y);
      Vec3 normal;
      earth.PlaneNormalAt(normal, x, y, 1.0f);
    }
  }
  Vec3 ground;
  earth.RayToGround(ground, Vec3(w * 0.5f, h * 0.5f, 1000.0f), Vec3(0.3f, 0.2f, -1.0f));
  float low = 0.0f, high = 0.0f;
  earth.HeightRange(0.0f, 0.0f, w, h, low, high);
  // A few terrain changes where the choices say, as a mission program asks for them.
  for (int change = 0; change < 4; ++change) {
    const CellCoord cell{choices.Byte() % (earth.CellsX + 2) - 1, choices.Byte() % (earth.CellsY + 2) - 1};
    earth.ChangeTerrain(cell, choices.Byte() % (kTerrainTypes + 1));
  }
  earth.Build();
  earth.Draw();
  for (int k = 0; k < kTerrainLayers; ++k)
    if (earth.LayerVertexCount[k] < 0 || earth.LayerVertexCount[k] > kMaxLayerListCells * 4) __builtin_trap();
  if (earth.WaterVertexCount > kMaxWaterListCells * 6) __builtin_trap();
}

// What the writer makes of the grid, the reader must take again.
void ReadBack(const Earth& earth) {
  std::vector<uint8_t> mesh, tiles;
  earth.SaveCells(mesh);
  earth.SaveLayers(tiles);
  Earth again;
  if (again.LoadCells(mesh.data(), mesh.size()) != 1 || again.CellCount() != earth.CellCount()) __builtin_trap();
  if (again.LoadLayers(tiles.data(), tiles.size()) != 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (recording_render::Install(), true);
  (void)installed;
  const int32_t blocks = CurrentBlocks;
  fuzz::Choices choices(data, size);
  const size_t meshBytes = choices.Word();
  // The last bytes choose the terrain changes; the rest are the two bodies.
  const size_t bodies = choices.size() > 12 ? choices.size() - 12 : 0;
  const size_t split = meshBytes < bodies ? meshBytes : bodies;
  fuzz::Choices changes(choices.data() + bodies, choices.size() - bodies);
  {
    Earth earth;
    const bool cells = earth.LoadCells(choices.data(), split) == 1;
    const bool layers = earth.LoadLayers(choices.data() + split, bodies - split) == 1;
    if (cells != (earth.CellCount() > 0)) __builtin_trap();
    fuzz::Verdict(cells && layers);
    if (cells) UseGrid(earth, changes);
    if (cells && layers) ReadBack(earth);
  }
  recording_render::Reset();
  if (CurrentBlocks != blocks) __builtin_trap();  // the grid and its lists freed
  return 0;
}
