// Writer of terrains: the Mesh and Tiles chunk bodies of a mission file, for
// test fixtures and the demo content. A terrain is made on an Earth through
// the game's own code (an empty grid read by Earth::LoadCells, then filled,
// its normals computed) and written with Earth::SaveCells and SaveLayers, so
// what is written is what the game reads. The shapes are functions of the
// grid vertex; everything is deterministic. TerrainAtlas paints the layer
// textures that the demo's tile tables refer to.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/texture/TextureWriter.h"
#include "world/Earth.h"

namespace tools {

struct TerrainSpec {
  int32_t cellsX = 16, cellsY = 16;
  float cellSize = 40.0f;
  float waterLevel = 0.0f;
  std::function<float(int32_t i, int32_t j)> height;    // of vertex (i, j); none: 0
  std::function<int32_t(int32_t i, int32_t j)> type;    // of cell (i, j); none: 0
  std::function<int16_t(int32_t i, int32_t j)> water;   // of cell (i, j); none: 0
  std::function<uint32_t(int32_t i, int32_t j)> tile;   // of cell (i, j); none: the plain tile of its type
  int32_t visible = 1;
};

// The grid of the spec on the earth, with the demo's tile tables
// (SetDemoLayers), from which the tiles are chosen unless the spec gives
// them, and positions and normals computed; false when the game's reader
// refuses it (the earth keeps its grid).
bool MakeTerrain(Earth& earth, const TerrainSpec& spec);

// The demo's tile tables: four layer textures of 4 x 4 tiles ("terrain0.tga"
// to "terrain3.tga"), two plain tiles for each of the five types and the
// junction tiles of three pairs. Layer names and materials are set, nothing
// is loaded.
void SetDemoLayers(Earth& earth);
inline constexpr const char* kTerrainTypeNames[kTerrainTypes] = {"grass", "field", "sand", "rock", "mud"};

std::vector<uint8_t> MeshBody(const Earth& earth);
std::vector<uint8_t> TilesBody(const Earth& earth);

// Ready-made shapes.
TerrainSpec FlatTerrain(int32_t cells, float cellSize, float height);
// Rising along x by slope world units per world unit.
TerrainSpec SlopedTerrain(int32_t cells, float cellSize, float slope);
// Flat ground at height 0 with a square pond of the given depth of water
// (hundredths) in the middle.
TerrainSpec PondTerrain(int32_t cells, float cellSize, int16_t water);
// A landscape for the demo: rolling hills, a river valley with water,
// fields, sand banks and rocky crests.
TerrainSpec DemoLandscape(int32_t cells, float cellSize);

// The 256 x 256 texture of layer 0 to 3 for the demo's tile tables (its 16
// tiles of 64 x 64: plain variants and junctions between the types).
Picture TerrainAtlas(const Earth& earth, int32_t layer);

}  // namespace tools
