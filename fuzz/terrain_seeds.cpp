#include "fuzz/Seeds.h"
#include "tools/world/TerrainWriter.h"

namespace {

// The target's input: the Mesh body's length, the Mesh and Tiles bodies,
// then twelve bytes that place four terrain changes.
std::string Input(const tools::TerrainSpec& spec, const std::string& changes, bool wideTiles = false) {
  Earth earth;
  if (!tools::MakeTerrain(earth, spec)) return {};
  if (wideTiles) {  // tile tables at the end of the number range
    for (TypeTileRange& range : earth.TypeTiles) range = TypeTileRange{INT32_MAX, 2};
    for (auto& row : earth.JunctionTiles)
      for (int32_t& first : row) first = INT32_MAX;
  }
  const std::vector<uint8_t> mesh = tools::MeshBody(earth), tiles = tools::TilesBody(earth);
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(mesh.size() >> (8 * i));
  return bytes + fuzz::Bytes(mesh) + fuzz::Bytes(tiles) + changes;
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  const std::string changes("\x03\x03\x01\x04\x04\x02\x00\x00\x03\x08\x02\x00", 12);
  seed("flat", Input(tools::FlatTerrain(4, 40.0f, 2.0f), changes));
  seed("pond", Input(tools::PondTerrain(12, 30.0f, 150), changes));
  seed("landscape", Input(tools::DemoLandscape(16, 40.3f), changes));
  seed("slope", Input(tools::SlopedTerrain(6, 25.0f, 0.3f), std::string(12, '\x05')));
  tools::TerrainSpec field = tools::FlatTerrain(3, 40.0f, 0.0f);
  field.type = [](int32_t, int32_t) { return 1; };
  seed("wide tile numbers", Input(field, std::string("\x02\x02\x00\x00\x00\x05\x00\x00\x05\x00\x00\x05", 12), true));
}
