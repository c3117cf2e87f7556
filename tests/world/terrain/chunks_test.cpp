// The Mesh and Tiles chunk bodies: read, written back, and refused when
// damaged, with the previous state kept.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/world/terrain/TerrainFixture.h"
#include "world/ByteReader.h"

namespace {

// Builds Mesh and Tiles bodies byte by byte, gives them to an Earth through LoadCells and
// LoadLayers, and compares both the loaded fields and the bytes that SaveCells and SaveLayers
// write back. Bodies laid out by hand keep reader and writer honest, since a mistake shared by
// both would pass a plain round trip. Damaged bodies are loaded over a good terrain, to show that
// a refusal returns 0, logs its reason and leaves the old state alone. The last test joins the
// terrain writer and the reader on a whole landscape.
struct Record {
  float height;
  int32_t water;
  uint32_t tile;
  int32_t type, visible;
};

// A Mesh body laid out by hand, independent of the game's writer.
std::vector<uint8_t> MeshOf(int32_t cx, int32_t cy, float sx, float sy, float level, const std::vector<Record>& cells) {
  // The header is five values of 4 bytes, 20 in all, and each cell adds another 20, so a 4 x 4
  // mesh takes 20 + 16 x 20 = 340 bytes. The cell list is not checked against cx and cy, which
  // lets the tests build bodies whose sizes disagree.
  std::vector<uint8_t> body;
  BytesAppend(body, cx);
  BytesAppend(body, cy);
  BytesAppend(body, sx);
  BytesAppend(body, sy);
  BytesAppend(body, level);
  for (const Record& r : cells) {
    BytesAppend(body, r.height);
    BytesAppend(body, r.water);
    BytesAppend(body, r.tile);
    BytesAppend(body, r.type);
    BytesAppend(body, r.visible);
  }
  return body;
}

std::vector<Record> Numbered(int32_t count) {
  std::vector<Record> cells;
  // Values differ from cell to cell so that a swapped row or field shows up. Record 0 has water -4
  // and record 5 has water 11, type 0 and visible 1, so negative water is covered too.
  for (int32_t n = 0; n < count; ++n)
    cells.push_back({static_cast<float>(n), n * 3 - 4, static_cast<uint32_t>(n) | (1u << 14), n % 5, n % 2});
  return cells;
}

TEST_F(TerrainTest, AMeshIsReadRowByRowAndWrittenBackAlike) {
  earth = std::make_unique<Earth>();
  const std::vector<uint8_t> body = MeshOf(3, 2, 40.0f, 25.0f, 1.5f, Numbered(6));
  ASSERT_EQ(earth->LoadCells(body.data(), body.size()), 1);
  EXPECT_EQ(earth->CellsX, 3);
  EXPECT_EQ(earth->CellsY, 2);
  EXPECT_EQ(earth->WorldWidth, 120);
  EXPECT_EQ(earth->WorldHeight, 50);
  EXPECT_EQ(earth->WaterLevel, 1.5f);
  EXPECT_EQ(earth->TerrainChanged, 1);
  // Records run along x first: record 3 is the start of the second row, cell (0, 1), not the
  // fourth cell of a column.
  const int32_t order[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (int32_t n = 0; n < 6; ++n) {
    const TerrainCell& c = *earth->ClampedCell(order[n][0], order[n][1]);
    EXPECT_EQ(c.Position.z, static_cast<float>(n)) << "record " << n;
    EXPECT_EQ(c.Water, n * 3 - 4);
    EXPECT_EQ(c.Tile, static_cast<uint32_t>(n) | (1u << 14));
    EXPECT_EQ(c.Type, n % 5);
    EXPECT_EQ(c.Visible, n % 2);
    EXPECT_EQ(c.Position.x, 0.0f) << "positions wait for UpdateNormals";
  }
  std::vector<uint8_t> written;
  earth->SaveCells(written);
  // Equal bytes are possible here because the sizes divide exactly, 120 / 3 = 40 and 50 / 2 = 25,
  // and the water values fit in 16 bits.
  EXPECT_EQ(written, body);
}

TEST_F(TerrainTest, TheCellSizeInUseComesFromTheWholeWorldSize) {
  // The world width is cells times stored size, truncated to a whole number, and the size in use
  // is that width divided by the cells again. As a float 40.3 lies slightly under its written
  // value, so 100 cells give 4029 and 40.29; 0.015 gives 1.5, cut to 1, and so 0.01.
  const struct {
    float stored;
    int32_t width;
    float inUse;
  } cases[] = {{40.5f, 4050, 40.5f}, {40.3f, 4029, 40.29f}, {40.0f, 4000, 40.0f}, {0.015f, 1, 0.01f}};
  for (const auto& c : cases) {
    earth = std::make_unique<Earth>();
    const std::vector<uint8_t> body = MeshOf(100, 1, c.stored, 10.0f, 0.0f, Numbered(100));
    ASSERT_EQ(earth->LoadCells(body.data(), body.size()), 1) << c.stored;
    EXPECT_EQ(earth->WorldWidth, c.width) << c.stored;
    EXPECT_FLOAT_EQ(earth->CellSizeX, c.inUse) << c.stored;
  }
}

TEST_F(TerrainTest, StoredWaterKeepsItsLowSixteenBits) {
  earth = std::make_unique<Earth>();
  std::vector<Record> cells = Numbered(3);
  // 65537 is 65536 + 1 and keeps only the 1; 40000 has the sign bit of a 16-bit number set and
  // reads as 40000 - 65536 = -25536; -3 fits and stays.
  cells[0].water = 65537;
  cells[1].water = 40000;
  cells[2].water = -3;
  const std::vector<uint8_t> body = MeshOf(3, 1, 10.0f, 10.0f, 0.0f, cells);
  ASSERT_EQ(earth->LoadCells(body.data(), body.size()), 1);
  EXPECT_EQ(earth->ClampedCell(0, 0)->Water, 1);
  EXPECT_EQ(earth->ClampedCell(1, 0)->Water, -25536);
  EXPECT_EQ(earth->ClampedCell(2, 0)->Water, -3);
  std::vector<uint8_t> written;
  earth->SaveCells(written);
  ByteReader in(written.data(), written.size());
  // Skips the header, the first cell and the height of the second, 20 + 20 + 4 = 44 bytes, to
  // stand on the second cell's water.
  ASSERT_TRUE(in.Seek(kMeshHeaderBytes + kMeshCellBytes + 4));
  int32_t water = 0;
  in.Get(water);
  EXPECT_EQ(water, -25536) << "written sign-extended";
}

TEST_F(TerrainTest, ADamagedMeshIsRefusedAndThePreviousGridKept) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<uint8_t> cut = MeshOf(4, 4, 10, 10, 0, Numbered(16));
  // One byte short is enough for a refusal, and the message gives both sizes, 340 and 339.
  cut.pop_back();
  // The cases go through the checks in turn: header, sides, world size, then length. 3e38 is a
  // finite float, but two such cells are far beyond a whole-number world height. 4096 x 4096 has
  // permitted sides and fails only because no cell bytes follow.
  const struct {
    std::vector<uint8_t> body;
    const char* message;
  } cases[] = {
      {std::vector<uint8_t>(19, 0), "shorter than its header"},
      {MeshOf(0, 5, 10, 10, 0, {}), "not 1 to 4096 a side"},
      {MeshOf(5, -2, 10, 10, 0, {}), "not 1 to 4096 a side"},
      {MeshOf(4097, 1, 10, 10, 0, {}), "not 1 to 4096 a side"},
      {MeshOf(2, 2, kNaN, 10, 0, Numbered(4)), "no usable world size"},
      {MeshOf(2, 2, 10, kInf, 0, Numbered(4)), "no usable world size"},
      {MeshOf(2, 2, 0, 10, 0, Numbered(4)), "no usable world size"},
      {MeshOf(2, 2, -40, 10, 0, Numbered(4)), "no usable world size"},
      {MeshOf(100, 1, 0.005f, 10, 0, Numbered(100)), "no usable world size"},  // 0.5 units: truncated to 0
      {MeshOf(2, 2, 10, 3e38f, 0, Numbered(4)), "no usable world size"},
      {cut, "need 340 bytes, the mesh holds 339"},
      {MeshOf(4096, 4096, 10, 10, 0, {}), "need"},
  };
  for (const auto& c : cases) {
    // A new terrain for each case, so that one bad load cannot hide behind another. Make also
    // empties the log, so the messages found below come from this load alone.
    Make(tools::SlopedTerrain(5, 10.0f, 1.0f));
    ASSERT_EQ(earth->LoadCells(c.body.data(), c.body.size()), 0) << c.message;
    EXPECT_TRUE(log.Has(c.message)) << log.All();
    EXPECT_TRUE(log.Has("Earth::LoadCells(): "));
    EXPECT_EQ(earth->CellsX, 5);
    EXPECT_EQ(earth->WorldWidth, 50);
    // The slope rises by 1 per unit along x, so the height at x 25 is 25; a grid partly
    // overwritten before the refusal would give another value.
    EXPECT_FLOAT_EQ(earth->HeightAt(25, 5), 25.0f) << "the grid is untouched";
  }
  Make(tools::FlatTerrain(2, 10.0f, 0.0f));
  // A null body is refused even though a size comes with it.
  EXPECT_EQ(earth->LoadCells(nullptr, 100), 0);
}

// A Tiles body laid out by hand.
std::vector<uint8_t> TilesOf(const std::string& firstName, const std::string& templateName) {
  // The layout is four names of 28 bytes, nine colour floats at 112, the power at 148, the flags
  // at 152, a 32-byte template name at 156, five tile ranges at 188 and a 5 x 5 junction table at
  // 228. Starting from zeros ends every name shorter than its field.
  std::vector<uint8_t> body(kTilesBodyBytes, 0);
  const char* names[4] = {firstName.c_str(), "layer1.tga", "layer2.tga", "layer3.tga"};
  // A name that fills its field is copied without a terminator, which the test of full-length
  // names relies on.
  for (int k = 0; k < 4; ++k) std::memcpy(&body[28 * k], names[k], std::min<size_t>(std::strlen(names[k]), 28));
  const float colours[9] = {0.9f, 0.8f, 0.7f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  std::memcpy(&body[112], colours, sizeof colours);
  const float power = 3.5f;
  std::memcpy(&body[148], &power, 4);
  const uint32_t flags = 6;
  std::memcpy(&body[152], &flags, 4);
  std::memcpy(&body[156], templateName.data(), std::min<size_t>(templateName.size(), 32));
  for (int32_t t = 0; t < 5; ++t) {
    const int32_t range[2] = {t * 3, 3};
    std::memcpy(&body[188 + 8 * t], range, 8);
  }
  for (int32_t f = 0; f < 5; ++f)
    for (int32_t to = 0; to < 5; ++to) {
      // Rows are the type come from and columns the type gone to, so entry [2][3] is 16 + 2 x 5 +
      // 3 = 29. A type has no junction with itself, marked by -1.
      const int32_t first = f == to ? -1 : 16 + f * 5 + to;
      std::memcpy(&body[228 + 20 * f + 4 * to], &first, 4);
    }
  // The last 100 bytes get a varied pattern, so that the comparison after saving shows they are
  // kept and not written as zeros.
  for (size_t n = 328; n < kTilesBodyBytes; ++n) body[n] = static_cast<uint8_t>(n * 7);
  return body;
}

TEST_F(TerrainTest, TilesAreReadIntoTheLayersAndWrittenBackAlike) {
  earth = std::make_unique<Earth>();
  const std::vector<uint8_t> body = TilesOf("grass.tga", "template.tga");
  // Drops earlier calls, so that the textures listed below are those asked for by this load.
  recording_render::ClearCalls();
  ASSERT_EQ(earth->LoadLayers(body.data(), body.size()), 1);
  EXPECT_STREQ(earth->LayerTextureNames[0], "grass.tga");
  EXPECT_STREQ(earth->LayerTextureNames[3], "layer3.tga");
  const RenderMaterial& m = earth->MaterialTemplate.material;
  // The two sizes, the fourth diffuse part and the emissive colour have no place in the body; the
  // loader has to fill them in itself.
  EXPECT_EQ(m.size, 80u);
  EXPECT_EQ(m.rampSize, 16u);
  EXPECT_FLOAT_EQ(m.diffuse[0], 0.9f);
  EXPECT_FLOAT_EQ(m.specular[1], 0.2f);
  EXPECT_FLOAT_EQ(m.ambient[2], 0.6f);
  EXPECT_EQ(m.diffuse[3], 0.0f);
  EXPECT_EQ(m.emissive[0], 0.0f);
  EXPECT_FLOAT_EQ(m.power, 3.5f);
  EXPECT_EQ(earth->MaterialTemplate.mode, 6);
  EXPECT_STREQ(earth->MaterialTemplate.texture, "template.tga");
  EXPECT_EQ(earth->TypeTiles[4].first, 12);
  EXPECT_EQ(earth->TypeTiles[4].count, 3);
  EXPECT_EQ(earth->JunctionTiles[2][3], 16 + 13) << "From major";
  EXPECT_EQ(earth->JunctionTiles[3][3], -1);
  // Each layer material takes its colours from the template but its texture from the layer's own
  // name.
  for (int k = 0; k < 4; ++k) {
    EXPECT_STREQ(earth->LayerMaterials[k].texture, earth->LayerTextureNames[k]);
    EXPECT_FLOAT_EQ(earth->LayerMaterials[k].material.diffuse[1], 0.8f);
  }
  // The four layer textures are asked for (and missing here: no archives).
  std::vector<std::string> asked;
  for (const auto* call : recording_render::CallsTo("gfxGetTextureBPP")) asked.push_back(call->texts[0]);
  EXPECT_EQ(asked, (std::vector<std::string>{"grass.tga", "layer1.tga", "layer2.tga", "layer3.tga"}));
  std::vector<uint8_t> written;
  earth->SaveLayers(written);
  EXPECT_EQ(written, body);
}

TEST_F(TerrainTest, NamesThatFillTheirFieldsAreTerminated) {
  earth = std::make_unique<Earth>();
  const std::vector<uint8_t> body = TilesOf(std::string(28, 'a'), std::string(32, 'b'));
  ASSERT_EQ(earth->LoadLayers(body.data(), body.size()), 1);
  // The last byte of the field is given up for the terminator: 28 letters come back as 27, and the
  // template's 32 as 31.
  EXPECT_EQ(std::string(earth->LayerTextureNames[0]), std::string(27, 'a'));
  EXPECT_EQ(std::string(earth->LayerMaterials[0].texture), std::string(27, 'a'));
  EXPECT_EQ(std::string(earth->MaterialTemplate.texture), std::string(31, 'b'));
}

TEST_F(TerrainTest, AShortTilesBodyIsRefusedWithNothingChanged) {
  earth = std::make_unique<Earth>();
  const std::vector<uint8_t> good = TilesOf("grass.tga", "t.tga");
  ASSERT_EQ(earth->LoadLayers(good.data(), good.size()), 1);
  // Different names from the good body, so that a partial load would show as other.tga in the
  // first layer.
  std::vector<uint8_t> shorter = TilesOf("other.tga", "u.tga");
  shorter.pop_back();
  EXPECT_EQ(earth->LoadLayers(shorter.data(), shorter.size()), 0);
  EXPECT_TRUE(log.Has("Earth::LoadLayers(): the tiles are 427 bytes, not 428\n"));
  EXPECT_STREQ(earth->LayerTextureNames[0], "grass.tga");
  EXPECT_EQ(earth->LoadLayers(nullptr, kTilesBodyBytes), 0);
}

TEST_F(TerrainTest, TheWritersTerrainIsReadBackByTheGame) {
  Earth& made = Make(tools::DemoLandscape(48, 40.0f));
  tools::SetDemoLayers(made);
  const std::vector<uint8_t> mesh = tools::MeshBody(made), tiles = tools::TilesBody(made);
  EXPECT_EQ(mesh.size(), kMeshHeaderBytes + 48 * 48 * kMeshCellBytes);
  EXPECT_EQ(tiles.size(), kTilesBodyBytes);
  Earth read;
  ASSERT_EQ(read.LoadCells(mesh.data(), mesh.size()), 1);
  ASSERT_EQ(read.LoadLayers(tiles.data(), tiles.size()), 1);
  // Loading leaves x and y of the positions unset; they are worked out here, as in the terrain
  // made by the writer.
  read.UpdateNormals();
  int32_t wet = 0, types[kTerrainTypes] = {};
  for (int32_t n = 0; n < read.CellCount(); ++n) {
    EXPECT_EQ(read.Cells[n].Position.z, made.Cells[n].Position.z);
    EXPECT_EQ(read.Cells[n].Tile, made.Cells[n].Tile);
    wet += read.Cells[n].Water > 0;
    // The clamp keeps an unexpected type from counting outside the array.
    ++types[std::clamp(read.Cells[n].Type, 0, kTerrainTypes - 1)];
  }
  // The grid is 48 x 48, so more than 48 wet cells means more than one per row on average.
  EXPECT_GT(wet, 48) << "a river runs through the landscape";
  EXPECT_GT(types[0], 0);
  EXPECT_GT(types[1], 0);
  EXPECT_GT(types[2], 0);
  EXPECT_STREQ(read.LayerTextureNames[2], "terrain2.tga");
  EXPECT_EQ(tools::MeshBody(read), mesh) << "the same bytes once more";
  // A second terrain built from the same settings must give the same bytes, so the writer may not
  // depend on state left by the first.
  Earth again;
  ASSERT_TRUE(tools::MakeTerrain(again, tools::DemoLandscape(48, 40.0f)));
  EXPECT_EQ(tools::MeshBody(again), mesh) << "the writer is deterministic";
}

}  // namespace
