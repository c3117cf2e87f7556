// Terrain types: reading a cell's type, neighbour masks, and changing a cell
// with its junction tiles, refused wherever the tables cannot serve.
#include <functional>
#include <string>

#include "tests/world/terrain/TerrainFixture.h"

namespace {

// The demo's tables: plain tiles 2T and 2T + 1; junction tiles of (0, 1) from
// 16, (0, 2) from 32, (0, 3) from 48, no other pair.
class TypesTest : public TerrainTest {
 protected:
  Earth& Types(std::function<int32_t(int32_t, int32_t)> type, int32_t cells = 6) {
    tools::TerrainSpec spec = tools::FlatTerrain(cells, 10.0f, 0.0f);
    spec.type = std::move(type);
    spec.tile = [](int32_t, int32_t) { return 63u; };  // a marker no change draws
    Make(spec);
    tools::SetDemoLayers(*earth);
    return *earth;
  }
  static std::function<int32_t(int32_t, int32_t)> All(int32_t t) {
    return [t](int32_t, int32_t) { return t; };
  }
  std::vector<int32_t> Snapshot() const {
    std::vector<int32_t> s;
    for (int32_t n = 0; n < earth->CellCount(); ++n) {
      s.push_back(earth->Cells[n].Type);
      s.push_back(static_cast<int32_t>(earth->Cells[n].Tile));
    }
    return s;
  }
  uint32_t TileOf(int32_t i, int32_t j) const { return earth->ClampedCell(i, j)->Tile; }
};

TEST_F(TypesTest, TypeAtIsMinusOneOutsideTheGrid) {
  Types([](int32_t i, int32_t j) { return (i + j) % 5; });
  EXPECT_EQ(earth->TypeAt({3, 1}), 4);
  EXPECT_EQ(earth->TypeAt({-1, 0}), -1);
  EXPECT_EQ(earth->TypeAt({6, 0}), -1);
  EXPECT_EQ(earth->TypeAt({0, 6}), -1);
}

TEST_F(TypesTest, NeighbourMasks) {
  Types(All(0));
  EXPECT_EQ(earth->NeighbourMask(2, 2, 1, 0), 255) << "eight neighbours of type B";
  EXPECT_EQ(JunctionShapes[255] & 63, 10);
  EXPECT_EQ(JunctionShapes[255] >> 6, 0) << "shape 10, no turn";
  EXPECT_EQ(earth->NeighbourMask(0, 0, 1, 0), 8 | 16 | 32) << "the corner never sets bits 0, 1, 2, 6, 7";
  EXPECT_EQ(earth->NeighbourMask(5, 5, 1, 0), 1 | 2 | 128);
  earth->ClampedCell(3, 2)->Type = 1;  // (+1, 0) of (2, 2): bit 3, of type A
  EXPECT_EQ(earth->NeighbourMask(2, 2, 1, 0), 255 - 8);
  earth->ClampedCell(1, 3)->Type = 2;  // (-1, +1): bit 6, neither A nor B
  EXPECT_EQ(earth->NeighbourMask(2, 2, 1, 0), 255);
  EXPECT_EQ(earth->NeighbourMask(2, 2, 1, 2), 255) << "type 0 neighbours are neither";
}

TEST_F(TypesTest, AChangeLaysJunctionTilesAroundTheNewType) {
  Types(All(0));
  ASSERT_EQ(earth->ChangeTerrain({2, 2}, 1), 1);
  EXPECT_EQ(earth->TypeAt({2, 2}), 1);
  // Field (To) with grass (From) all round: shape 10 of the pair (0, 1).
  EXPECT_EQ(TileOf(2, 2), 16u + 10 - 1);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j)
      if (i != 2 || j != 2) {
        EXPECT_LE(TileOf(i, j), 1u) << "grass of the block gets a plain grass tile";
      }
  EXPECT_EQ(TileOf(4, 4), 63u) << "outside the block nothing changes";
  std::string expected = "Changing terrain at 2,2=0 to type=1\nNeighbours:\n";
  for (int n = 0; n < 8; ++n) expected += "#" + std::to_string(n) + ":0\n";
  expected += "\nFrom=0,To=1\nthis=0,Corner=239\n";
  EXPECT_EQ(log.All().substr(0, expected.size()), expected);

  log.Clear();
  ASSERT_EQ(earth->ChangeTerrain({3, 2}, 1), 1);
  // Each field cell now has the other on one side: shape 11, turned twice on
  // the left cell (its field neighbour is at +x), not turned on the right one.
  EXPECT_EQ(TileOf(2, 2), (16u + 11 - 1) | (2u << kTileTurnShift));
  EXPECT_EQ(TileOf(3, 2), 16u + 11 - 1);
  // The lists are rebuilt: junction tiles lie in layer 1.
  EXPECT_EQ(earth->LayerVertexCount[1], 8);
}

// Tile tables read from a damaged Tiles chunk may hold any first tile: the
// tile numbers wrap into the 64 of the layers instead of overflowing.
TEST_F(TypesTest, TileNumbersAtTheEndOfTheRangeWrap) {
  Types(All(1));
  for (TypeTileRange& range : earth->TypeTiles) range = TypeTileRange{INT32_MAX, 2};
  for (auto& row : earth->JunctionTiles)
    for (int32_t& first : row) first = INT32_MAX;
  ASSERT_EQ(earth->ChangeTerrain({2, 2}, 0), 1);
  // INT32_MAX is 63 in the low six bits: the plain tiles are 63 and 0, the
  // junction tiles 63 + shape - 1 wrapped.
  EXPECT_LE(TileOf(2, 2), 63u);
  EXPECT_EQ(TileOf(1, 2) & kTileNumberMask, (63u + (JunctionShapes[earth->NeighbourMask(1, 2, 1, 0)] & 63) - 1) & 63);
}

TEST_F(TypesTest, ACellAmongItsNewTypeTakesItsOldTypeAsTheOther) {
  // Grass all round a field cell turned grass: grass has junctions toward
  // field, so grass is From and the whole block gets plain grass tiles.
  Types([](int32_t i, int32_t j) { return i == 2 && j == 2 ? 1 : 0; });
  ASSERT_EQ(earth->ChangeTerrain({2, 2}, 0), 1);
  EXPECT_TRUE(log.Has("From=0,To=1\n"));
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) EXPECT_LE(TileOf(i, j), 1u);
  // Field all round a grass cell turned field: field has none toward grass,
  // so grass is From; no grass is left, and the block gets plain field tiles.
  Types([](int32_t i, int32_t j) { return i == 2 && j == 2 ? 0 : 1; });
  ASSERT_EQ(earth->ChangeTerrain({2, 2}, 1), 1);
  EXPECT_TRUE(log.Has("From=0,To=1\n"));
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) {
      EXPECT_GE(TileOf(i, j), 2u);
      EXPECT_LE(TileOf(i, j), 3u);
    }
}

TEST_F(TypesTest, AThirdTypeNearbyKeepsTheFromTilesButTheChangeStands) {
  Types([](int32_t i, int32_t j) { return i == 4 && j == 4 ? 3 : 0; });
  ASSERT_EQ(earth->ChangeTerrain({2, 2}, 1), 1);
  EXPECT_TRUE(log.Has("Impossible to change Terrain (fatal)\n"));
  EXPECT_EQ(earth->TypeAt({2, 2}), 1);
  EXPECT_EQ(TileOf(2, 2), 16u + 10 - 1);
  EXPECT_EQ(TileOf(1, 1), 63u) << "a From cell keeps its tile";
}

TEST_F(TypesTest, ACornerCellChangesWithinTheGrid) {
  Types(All(0));
  ASSERT_EQ(earth->ChangeTerrain({0, 0}, 2), 1);
  EXPECT_EQ(earth->TypeAt({0, 0}), 2);
  // Its grass neighbours are at +x, +x+y, +y: mask 56.
  EXPECT_EQ(TileOf(0, 0), static_cast<uint32_t>(earth->JunctionTile(0, 2, 56)));
  EXPECT_EQ(TileOf(2, 2), 63u);
}

struct Refusal {
  const char* name;
  std::function<int32_t(int32_t, int32_t)> types;
  CellCoord cell;
  int32_t type;
  std::function<void(Earth&)> damage;  // applied after the tables are set
  const char* message;
};

TEST_F(TypesTest, RefusedChangesLeaveEveryCellAsItWas) {
  const Refusal cases[] = {
      {"the same type", All(0), {2, 2}, 0, nullptr, "Not need to change\n"},
      {"a third type among the neighbours",
       [](int32_t i, int32_t j) { return i == 1 && j == 1 ? 1 : i == 3 && j == 3 ? 2 : 0; }, {2, 2}, 1, nullptr,
       "Changing to 1,found 0&2\n"},
      {"a pair without junction tiles", All(0), {2, 2}, 4, nullptr, "No Junction from 0 to 4\n"},
      {"the cell's own type differs from its neighbours'",
       [](int32_t i, int32_t j) { return i == 2 && j == 2 ? 2 : 0; }, {2, 2}, 1, nullptr, "Too many types 2 1 0\n"},
      {"neighbours all of the new type, and no junctions with the old one",
       [](int32_t i, int32_t j) { return i == 2 && j == 2 ? 0 : 4; }, {2, 2}, 4, nullptr,
       "No Junction from 0 to 4\n"},
      {"a new type above 4", All(0), {2, 2}, 5, nullptr, "type 5 is not a terrain type"},
      {"a negative new type", All(0), {2, 2}, -1, nullptr, "type -1 is not a terrain type"},
      {"a stored type outside 0 to 4", All(0), {2, 2}, 1, [](Earth& e) { e.ClampedCell(2, 2)->Type = 7; },
       "cell 2,2 has type 7"},
      {"a neighbour's stored type outside 0 to 4", All(0), {2, 2}, 1,
       [](Earth& e) { e.ClampedCell(1, 1)->Type = 9; }, "a neighbour has type 9"},
      {"a type without plain tiles", All(0), {2, 2}, 1, [](Earth& e) { e.TypeTiles[1].count = 0; },
       "type 1 has no plain tiles"},
  };
  for (const Refusal& c : cases) {
    Types(c.types);
    if (c.damage) c.damage(*earth);
    const std::vector<int32_t> before = Snapshot();
    EXPECT_EQ(earth->ChangeTerrain(c.cell, c.type), -1) << c.name;
    EXPECT_TRUE(log.Has(c.message)) << c.name << ": " << log.All();
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
  earth = std::make_unique<Earth>();
  EXPECT_EQ(earth->ChangeTerrain({0, 0}, 1), -1) << "a terrain without cells";
  EXPECT_TRUE(log.Has("no cells to change at 0,0"));
}

TEST_F(TypesTest, CoordinatesOutsideTheGridAreClampedAndLoggedAsPassed) {
  Types(All(0));
  ASSERT_EQ(earth->ChangeTerrain({-3, 9}, 1), 1);
  EXPECT_TRUE(log.Has("Changing terrain at -3,9=0 to type=1\n"));
  EXPECT_EQ(earth->TypeAt({0, 5}), 1);
}

}  // namespace
