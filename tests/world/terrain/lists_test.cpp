// The terrain's draw lists, their hand-over to the render component, the
// water surface and the water flow.
#include <array>
#include <cmath>
#include <cstdio>

#include "tests/world/terrain/TerrainFixture.h"

namespace {

// Follows the terrain from its cells to what the renderer receives, then checks how its water
// moves. Build turns the visible cells into one indexed quad list for each texture layer and one
// plain triangle list for the water; Draw then passes on the lists that are not empty, so it has
// to come after Build. The recording renderer keeps the calls, and the tests read them back.
// FlowStep works on the Water values of the cells alone, where a positive value is water and a
// negative one a shore mark. The constant below is the inset that keeps texture coordinates inside
// their tile of the atlas.
constexpr float kE = 1.0f / 256;

// Packs a tile as the cells store it: two bits each for column and row of a 4 x 4 atlas, then the
// layer, then the quarter turns. Column 1, row 2, layer 1 without a turn is 1 + 8 + 16 = 25.
// Nothing is masked, so a column or row above 3 would spill into the next field.
uint32_t TileWord(uint32_t column, uint32_t row, uint32_t layer, uint32_t turn) {
  return column | (row << 2) | (layer << 4) | (turn << kTileTurnShift);
}

// Compares position and texture coordinates only; tests that care about the normal check it
// themselves.
void ExpectVertex(const ModelVertex& v, const Vec3& p, float u, float vv, const char* what) {
  EXPECT_FLOAT_EQ(v.position.x, p.x) << what;
  EXPECT_FLOAT_EQ(v.position.y, p.y) << what;
  EXPECT_FLOAT_EQ(v.position.z, p.z) << what;
  EXPECT_FLOAT_EQ(v.u, u) << what;
  EXPECT_FLOAT_EQ(v.v, vv) << what;
}

// A 3 x 2 grid of 10-unit cells, heights i + 10 j, three cells drawn.
class ListsTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    tools::TerrainSpec spec;
    spec.cellsX = 3;
    spec.cellsY = 2;
    spec.cellSize = 10.0f;
    // The six heights are all different, 0 to 2 and 10 to 12, so a corner taken from the wrong
    // vertex shows up in z.
    spec.height = [](int32_t i, int32_t j) { return static_cast<float>(i + 10 * j); };
    spec.visible = 0;
    spec.tile = [](int32_t, int32_t) { return 0u; };
    Make(spec);
    earth->ClampedCell(0, 0)->Tile = TileWord(1, 2, 1, 0);
    earth->ClampedCell(1, 0)->Tile = TileWord(0, 0, 1, 1);
    earth->ClampedCell(2, 0)->Tile = TileWord(3, 3, 0, 0);
    // Only row 0 is drawn. Two of its cells have tiles in layer 1 and one in layer 0, which gives
    // the 8 and 4 vertices that the tests expect.
    for (int32_t i = 0; i < 3; ++i) earth->ClampedCell(i, 0)->Visible = 1;
    std::snprintf(earth->LayerTextureNames[0], kLayerNameSize, "ground0.tga");
    std::snprintf(earth->LayerTextureNames[1], kLayerNameSize, "ground1.tga");
    earth->LayerMaterials[0].mode = 0;
  }
  Vec3 P(int32_t i, int32_t j) const { return earth->ClampedCell(i, j)->Position; }
};

TEST_F(ListsTest, EachVisibleCellIsAQuadInItsTilesLayer) {
  earth->Build();
  EXPECT_EQ(earth->LayerVertexCount[0], 4);
  EXPECT_EQ(earth->LayerVertexCount[1], 8);
  EXPECT_EQ(earth->LayerVertexCount[2], 0);
  const ModelVertex* v = earth->LayerVertices[1];
  // Tile column 1, row 2, no turn: atlas corners 0 to 3 on cell corners 0 to 3.
  const float u0 = 0.25f + kE, u1 = 0.5f - kE, v0 = 0.5f + kE, v1 = 0.75f - kE;
  ExpectVertex(v[0], P(0, 0), u0, v0, "corner 0");
  ExpectVertex(v[1], P(1, 0), u1, v0, "corner 1");
  ExpectVertex(v[2], P(1, 1), u1, v1, "corner 2");
  ExpectVertex(v[3], P(0, 1), u0, v1, "corner 3");
  // A quarter turn puts atlas corner (q + 1) mod 4 on corner q.
  ExpectVertex(v[4], P(1, 0), 0.25f - kE, kE, "turned corner 0 has atlas corner 1");
  ExpectVertex(v[5], P(2, 0), 0.25f - kE, 0.25f - kE, "turned corner 1 has atlas corner 2");
  ExpectVertex(v[6], P(2, 1), kE, 0.25f - kE, "turned corner 2 has atlas corner 3");
  ExpectVertex(v[7], P(1, 1), kE, kE, "turned corner 3 has atlas corner 0");
  // Each quad is split along the diagonal from corner 0 to corner 2, and the second quad repeats
  // the pattern with 4 added.
  const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(earth->LayerIndices[1][k], expected[k]);
  // The last column's cell is a degenerate quad: corners 1 and 2 on its own vertex.
  const ModelVertex* last = earth->LayerVertices[0];
  ExpectVertex(last[0], P(2, 0), 0.75f + kE, 0.75f + kE, "last column corner 0");
  ExpectVertex(last[1], P(2, 0), 1.0f - kE, 0.75f + kE, "corner 1 falls on the cell's vertex");
  ExpectVertex(last[2], P(2, 0), 1.0f - kE, 1.0f - kE, "corner 2 likewise");
  ExpectVertex(last[3], P(2, 1), 0.75f + kE, 1.0f - kE, "corner 3 is the vertex above");
  EXPECT_FLOAT_EQ(last[0].normal.z, earth->ClampedCell(2, 0)->Normal.z);
}

TEST_F(ListsTest, WaterIsDrawnOnlyWhereBitZeroOfVisibleIsSet) {
  earth->ClampedCell(1, 0)->Water = 50;
  earth->ClampedCell(0, 0)->Water = 20;
  // The value 2 is not zero, so the ground quad stays and layer 1 keeps its 8 vertices, but bit 0
  // is clear and the 20 units of water are left out.
  earth->ClampedCell(0, 0)->Visible = 2;  // drawn, but its water is not
  earth->Build();
  EXPECT_EQ(earth->LayerVertexCount[1], 8);
  ASSERT_EQ(earth->WaterVertexCount, 6);
  const ModelVertex* w = earth->WaterVertices;
  // Cell (1, 0): s0 = 1/12, t0 = 0 + 0.002 (j mod 3 is 0), s1 = 2/12 - e, t1 = 1/12 - e.
  const float s0 = 1.0f / 12, t0 = 0.002f, s1 = 1.0f / 12 + 1.0f / 12 - kE, t1 = 1.0f / 12 - kE;
  // The water list has no indices, so the two triangles repeat corners 0 and 2, and a cell takes
  // six vertices instead of four.
  const int32_t corners[6][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 0}, {2, 1}, {1, 1}};
  const float uv[6][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t0}, {s1, t1}, {s0, t1}};
  for (int q = 0; q < 6; ++q) {
    const Vec3 p = P(corners[q][0], corners[q][1]);
    ExpectVertex(w[q], Vec3(p.x, p.y, earth->WaterCornerHeight(corners[q][0], corners[q][1])), uv[q][0], uv[q][1],
                 "a water vertex");
    EXPECT_EQ(w[q].normal.z, 1.0f);
  }
  // Water is stored in hundredths of a height unit: 50 adds 0.5 to the vertex height of 1.
  EXPECT_FLOAT_EQ(w[0].position.z, 1.0f + 0.5f) << "the cell's own vertex: its height plus its water";
}

TEST_F(ListsTest, DrawHandsEveryNonEmptyListToTheDeferredLists) {
  earth->ClampedCell(1, 0)->Water = 50;
  earth->Build();
  // Cleared after Build, so that the sequence below holds nothing but the calls of Draw.
  recording_render::ClearCalls();
  earth->Draw();
  // One material call serves both ground layers, while each layer sets its own texture. The empty
  // layer 2 leaves no trace, and the water comes last with its own material.
  EXPECT_EQ(recording_render::Sequence(),
            "gfxfakeSetWorldMatrix gfxfakeSetMaterial gfxfakeSetAsCurrent gfxfakeITriangleListD3D "
            "gfxfakeSetAsCurrent gfxfakeITriangleListD3D gfxfakeSetMaterial gfxfakeSetAsCurrent "
            "gfxfakeTriangleListD3D");
  const auto lists = recording_render::CallsTo("gfxfakeITriangleListD3D");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->modelVertices.size(), 4u);
  EXPECT_EQ(lists[0]->indices.size(), 6u);
  EXPECT_EQ(lists[1]->modelVertices.size(), 8u);
  EXPECT_EQ(lists[1]->indices.size(), 12u);
  const auto textures = recording_render::CallsTo("gfxfakeSetAsCurrent");
  EXPECT_EQ(textures[0]->texts[0], "ground0.tga");
  EXPECT_EQ(textures[1]->texts[0], "ground1.tga");
  EXPECT_EQ(textures[2]->texts[0], "water.tga");
  const auto* water = recording_render::LastCall("gfxfakeTriangleListD3D");
  EXPECT_EQ(water->modelVertices.size(), 6u);
  EXPECT_EQ(water->ints.back(), 1) << "the water material's flags";
  const auto* material = recording_render::LastCall("gfxfakeSetMaterial");
  ASSERT_TRUE(material->material.has_value());
  EXPECT_EQ(material->material->material.size, 80u);
  EXPECT_FLOAT_EQ(material->material->material.diffuse[0], 0.4f);
  EXPECT_FLOAT_EQ(material->material->material.emissive[2], 0.4f);
  EXPECT_EQ(material->material->material.rampSize, 16u);
  EXPECT_STREQ(material->material->texture, "water.tga");
  const auto* world = recording_render::LastCall("gfxfakeSetWorldMatrix");
  ASSERT_TRUE(world->matrix.has_value());
  // List positions are already world coordinates, so the world matrix must neither scale nor move
  // them.
  EXPECT_EQ(world->matrix->m[0], 1.0f);
  EXPECT_EQ(world->matrix->m[12], 0.0f);
}

TEST_F(TerrainTest, ALayerListTakesNoMoreCellsThanItsIndicesAddress) {
  tools::TerrainSpec spec = tools::FlatTerrain(130, 10.0f, 0.0f);  // 16 900 cells, all on layer 0
  spec.tile = [](int32_t, int32_t) { return 0u; };
  spec.water = [](int32_t, int32_t) -> int16_t { return 10; };
  Make(spec);
  earth->Build();
  EXPECT_EQ(earth->LayerVertexCount[0], kMaxLayerListCells * 4);
  EXPECT_EQ(earth->WaterVertexCount, kMaxWaterListCells * 6);
  const uint16_t* indices = earth->LayerIndices[0];
  // The last index of a cell names its corner 3, so 65535 = 4 * 16384 - 1 means 16384 cells. The
  // grid has 16 900, and the remaining 516 are left out because a 16-bit index could not reach
  // their vertices.
  EXPECT_EQ(indices[kMaxLayerListCells * 6 - 1], 65535) << "the last vertex the indices can name";
  recording_render::ClearCalls();
  earth->Draw();
  EXPECT_EQ(recording_render::LastCall("gfxfakeITriangleListD3D")->indices.size(),
            static_cast<size_t>(kMaxLayerListCells) * 6);
}

struct CornerCase {
  int32_t water[3][3];  // Water of cells (i, j), [j][i]
  int32_t i, j;
  float expected;
  const char* why;
};

// The sign of a vertex's own Water picks the rule: positive uses that value, zero looks at the
// three cells behind, negative at the three ahead. Dry candidates are skipped rather than taken as
// the lowest: in the third case 30, 0 and 10 give 10, so 0.1. With no wet candidate the result is
// kOffGridHeight.
TEST_F(TerrainTest, TheWaterSurfaceAtAVertex) {
  const CornerCase cases[] = {
      {{{0, 0, 0}, {0, 40, 0}, {0, 0, 0}}, 1, 1, 0.4f, "its own water"},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1, 1, kOffGridHeight, "dry, with dry candidates"},
      {{{0, 10, 0}, {30, 0, 0}, {0, 0, 0}}, 1, 1, 0.1f, "dry: the lowest of (i-1,j) (i-1,j-1) (i,j-1)"},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 70}}, 1, 1, kOffGridHeight, "dry: the cells ahead do not count"},
      {{{0, 0, 0}, {0, -5, 20}, {0, 0, 70}}, 1, 1, 0.2f, "a shore mark looks at (i+1,j) (i+1,j+1) (i,j+1)"},
      {{{25, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 0, 0.25f, "indices clamped at the corner"},
  };
  for (const CornerCase& c : cases) {
    tools::TerrainSpec spec = tools::FlatTerrain(3, 10.0f, 0.0f);
    spec.water = [&c](int32_t i, int32_t j) { return static_cast<int16_t>(c.water[j][i]); };
    Make(spec);
    EXPECT_NEAR(earth->WaterCornerHeight(c.i, c.j), c.expected, 1e-6f) << c.why;
  }
}

// Runs one flow step on a flat 7 x 7 grid at height 0 with the given water
// and vertex heights; the result as [j][i].
using Grid7 = std::array<std::array<int32_t, 7>, 7>;

// Copies the water into a value that can be compared as a whole, so a test also notices changes in
// cells it did not expect to be touched. The terrain must be 7 x 7.
Grid7 WaterOf(const Earth& e) {
  Grid7 out{};
  for (int32_t j = 0; j < 7; ++j)
    for (int32_t i = 0; i < 7; ++i) out[j][i] = e.ClampedCell(i, j)->Water;
  return out;
}

// The cell at (3, 3) gives 20 of its 30 to (2, 2) and is left with 10, too little to give again,
// so its other two neighbours behind only get the mark -10. Nothing appears around (2, 2), because
// its turn in the pass was over before the water arrived.
TEST_F(TerrainTest, ALoneCellOfWaterSpreadsBackAndMarksItsShore) {
  Make(tools::FlatTerrain(7, 10.0f, 0.0f));
  earth->ClampedCell(3, 3)->Water = 30;
  earth->FlowStep();
  Grid7 expected{};
  expected[3][3] = 10;   // 20 moved once: to the first lower neighbour, while it held more than 20
  expected[2][2] = 20;   // (-1, -1)
  expected[3][2] = -10;  // (-1, 0): the shore mark, minus what the cell holds
  expected[2][3] = -10;  // (0, -1)
  EXPECT_EQ(WaterOf(*earth), expected);
}

// A move is always 20 units in these cases. With only 10 the cell gives nothing to level ground,
// but the neighbour at -5 still draws the full 20, which leaves 10 - 20 = -10. That neighbour has
// its turn later in the same pass, so its new water already leaves marks of -20.
TEST_F(TerrainTest, WaterRunsDownToALowerNeighbourEvenWhenLittle) {
  tools::TerrainSpec spec = tools::FlatTerrain(7, 10.0f, 0.0f);
  spec.height = [](int32_t i, int32_t j) { return i == 4 && j == 4 ? -5.0f : 0.0f; };
  Make(spec);
  earth->ClampedCell(3, 3)->Water = 10;
  earth->FlowStep();
  Grid7 expected{};
  expected[2][2] = expected[3][2] = expected[2][3] = -10;  // dry, level: only marked
  expected[3][3] = -10;  // it gave 20 it did not have
  expected[4][4] = 20;   // the lower (+1, +1) neighbour
  expected[4][3] = expected[3][4] = -20;  // the lower cell, processed later, marks its own shore
  EXPECT_EQ(WaterOf(*earth), expected);
}

// With no water on the grid no new marks can follow, so a result of all zeros shows the clearing
// alone. One mark lies on the border, which has to be cleared as well.
TEST_F(TerrainTest, AFlowStepFirstClearsTheShoreMarks) {
  Make(tools::FlatTerrain(7, 10.0f, 0.0f));
  earth->ClampedCell(1, 5)->Water = -12;
  earth->ClampedCell(6, 0)->Water = -3;
  earth->FlowStep();
  EXPECT_EQ(WaterOf(*earth), Grid7{});
}

TEST_F(TerrainTest, TheFlowRunsOnOneTickInFive) {
  Make(tools::FlatTerrain(4, 10.0f, 0.0f));
  // The countdown lives outside the Earth and keeps its value between tests, so it must be set for
  // the first tick to flow.
  WaterFlowCountdown = 0;
  std::vector<int> flowed;
  for (int tick = 1; tick <= 12; ++tick) {
    // Put back before every tick, so a zero afterwards means that the flow ran in this very tick.
    earth->ClampedCell(2, 2)->Water = -7;  // a mark that any flow step clears
    earth->Tick();
    if (earth->ClampedCell(2, 2)->Water == 0) flowed.push_back(tick);
  }
  EXPECT_EQ(flowed, (std::vector<int>{1, 6, 11}));
  // Tick 11 was the last to flow, so this is the countdown one tick later.
  EXPECT_EQ(WaterFlowCountdown, 600);
}

}  // namespace
