// The ground queries of the terrain: heights, cells of points, normals,
// slopes, the ray onto the ground and the visible-cell rectangles.
#include <cmath>
#include <limits>

#include "tests/world/terrain/TerrainFixture.h"

namespace {

// Checks the terrain's ground queries against answers worked out by hand, on small grids whose
// round cell sizes keep the arithmetic short. Each test first builds its terrain through the
// fixture and then queries the Earth it gets back; only the empty terrain is put in place by hand.
// One rule runs through the height, depth and ray tests: off the map the ground counts as
// kOffGridHeight, -100. NaN, infinity and huge coordinates stand beside ordinary ones because C++
// does not define the conversion of such floats to an integer cell number.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Vertex heights of a 3 x 3 grid of 10-unit cells, rows j = 0 to 2; no two
// triangles of a cell share a plane.
const std::vector<std::vector<float>> kBumpy = {{0, 10, 20}, {4, 30, 6}, {9, 1, 2}};

struct HeightCase {
  float x, y, height;
  const char* why;
};

// The diagonal of a cell splits it into two planes, chosen by comparing the offsets fx and fy
// inside the cell. At (2, 7) the corners are 0, 4 and 30, which gives 0 + 4 * 0.7 + 26 * 0.2 = 8.
// At (7, 2) they are 0, 10 and 30, which gives 0 + 10 * 0.7 + 20 * 0.2 = 11.
TEST_F(TerrainTest, HeightsAtPointsFollowTheCellTriangles) {
  Earth& e = Grid(kBumpy, 10.0f);
  const HeightCase cases[] = {
      {2, 7, 8.0f, "fx <= fy: the triangle (i,j) (i,j+1) (i+1,j+1)"},
      {7, 2, 11.0f, "fx > fy: the triangle (i,j) (i+1,j) (i+1,j+1)"},
      {5, 5, 15.0f, "on the diagonal both planes agree"},
      {0, 0, 0.0f, "a grid vertex"},
      {15, 12, 17.2f, "cell (1,1), fx 5 > fy 2"},
      {-0.5f, 5, 0.7f, "less than a cell left of the map: the first cell's plane extended"},
      {5, -0.5f, 4.0f, "less than a cell below the map likewise"},
      {25, 5, 20.0f, "the last column has its vertex's height"},
      {5, 25, 9.0f, "the last row likewise"},
      {29.9f, 29.9f, 2.0f, "the last cell"},
      {30, 5, kOffGridHeight, "WorldWidth is outside"},
      {5, 30, kOffGridHeight, "WorldHeight is outside"},
      {-10, 5, kOffGridHeight, "a whole cell left of the map"},
      {kNaN, 5, kOffGridHeight, "NaN"},
      {5, kNaN, kOffGridHeight, "NaN"},
      {1e30f, 5, kOffGridHeight, "far away: no overflowed cell"},
      {-1e30f, 5, kOffGridHeight, "far away on the other side"},
      {5, kInf, kOffGridHeight, "infinity"},
  };
  for (const HeightCase& c : cases) {
    EXPECT_NEAR(e.HeightAt(c.x, c.y), c.height, 1e-4f) << c.x << "," << c.y << ": " << c.why;
    // The z of 99 is far from the expected heights, so equality here shows that only x and y
    // count.
    EXPECT_EQ(e.HeightAtPoint(Vec3(c.x, c.y, 99)), e.HeightAt(c.x, c.y));
  }
}

TEST_F(TerrainTest, AnEmptyTerrainIsOffTheGridEverywhere) {
  // Takes the place of the fixture's terrain and never gets cells, so the calls below all run with
  // a cell count of zero.
  earth = std::make_unique<Earth>();
  EXPECT_TRUE(log.Has("-=-=-=-=-=-=-=-=  Earth Init  =-=-=-=-=-=-=-=-=-=-\n"));
  EXPECT_TRUE(log.Has("-=-=-=-=-=  Earth Init Complete =-=-=-=-=-\n"));
  EXPECT_EQ(earth->HeightAt(0, 0), kOffGridHeight);
  EXPECT_EQ(earth->TypeAt({0, 0}), -1);
  EXPECT_EQ(earth->CellCount(), 0);
  earth->UpdateNormals();
  earth->Build();
  earth->FlowStep();
  earth->Draw();
  EXPECT_EQ(recording_render::CountOf("gfxfakeITriangleListD3D"), 0u);
  EXPECT_EQ(recording_render::CountOf("gfxfakeTriangleListD3D"), 0u);
  // Both start at 0, which differs from the expected -100, so the query has to write them even
  // when there is no cell to look at.
  float low = 0, high = 0;
  earth->HeightRange(0, 0, 100, 100, low, high);
  EXPECT_EQ(low, kOffGridHeight);
  EXPECT_EQ(high, kOffGridHeight);
}

// On this 4 x 4 grid the result stays within -1 to 4, one step past either edge. Truncation makes
// -9.9 / 10 cell 0, while -10 / 10 is already -1; NaN counts as the low side.
TEST_F(TerrainTest, PointCellsTruncateTowardZeroAndSaturateOutside) {
  Earth& e = Make(tools::FlatTerrain(4, 10.0f, 0.0f));
  const struct {
    float x, y;
    int32_t i, j;
  } cases[] = {{0, 0, 0, 0},     {39.9f, 15, 3, 1}, {-0.5f, -9.9f, 0, 0}, {-10, 5, -1, 0},
               {40, 5, 4, 0},    {5, 1e30f, 0, 4},  {kNaN, 5, -1, 0},     {-kInf, kInf, -1, 4}};
  for (const auto& c : cases) {
    const CellCoord cell = e.PointCell(c.x, c.y);
    EXPECT_EQ(cell.x, c.i) << c.x;
    EXPECT_EQ(cell.y, c.j) << c.y;
  }
}

// With the water level at 7, the ground at x = 10 is 5 high and leaves a depth of 2. At x = 20 the
// ground is 10 high, and the depth stops at 0 instead of going negative.
TEST_F(TerrainTest, DepthIsTheWaterAboveTheGround) {
  tools::TerrainSpec spec = tools::SlopedTerrain(4, 10.0f, 0.5f);  // heights 0, 5, 10, 15
  spec.waterLevel = 7.0f;
  Earth& e = Make(spec);
  EXPECT_FLOAT_EQ(e.DepthAt(0, 5), 7.0f);
  EXPECT_FLOAT_EQ(e.DepthAt(10, 5), 2.0f);
  EXPECT_FLOAT_EQ(e.DepthAt(20, 5), 0.0f) << "ground above the water level";
  EXPECT_FLOAT_EQ(e.DepthAt(-50, 5), 107.0f) << "off the map: WaterLevel + 100";
}

void ExpectVec(const Vec3& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-5f) << what;
  EXPECT_NEAR(v.y, y, 1e-5f) << what;
  EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST_F(TerrainTest, AFlatGridHasUprightNormals) {
  Earth& e = Make(tools::FlatTerrain(5, 20.0f, 12.0f));
  for (int32_t j = 0; j < 5; ++j)
    for (int32_t i = 0; i < 5; ++i) {
      ExpectVec(e.ClampedCell(i, j)->Normal, 0, 0, 1, "every vertex normal");
      EXPECT_FLOAT_EQ(e.ClampedCell(i, j)->Position.x, 20.0f * i);
      EXPECT_FLOAT_EQ(e.ClampedCell(i, j)->Position.y, 20.0f * j);
    }
  Vec3 n;
  e.PlaneNormalAt(n, 30, 30, 30);
  ExpectVec(n, 0, 0, 1, "the plane normal away from the edges");
}

TEST_F(TerrainTest, ASlopeTiltsTheNormalsAgainstIt) {
  const float slope = 0.5f;
  Earth& e = Make(tools::SlopedTerrain(6, 10.0f, slope));
  // The plane z = 0.5 x has the normal (-0.5, 0, 1) before scaling; k, about 0.894, brings it to
  // length 1.
  const float k = 1.0f / std::sqrt(1.0f + slope * slope);
  Vec3 n;
  e.CellNormal(n, 2, 2);
  ExpectVec(n, -slope * k, 0, k, "an inner vertex");
  for (int which = 0; which < 2; ++which) {
    e.TriangleNormal(n, 1, 3, which);
    ExpectVec(n, -slope * k, 0, k, "both triangles of an inner cell");
  }
  // Column 5 is the last of six, so there is no vertex at i + 1 to span a triangle with, and the
  // answer is straight up rather than tilted.
  e.TriangleNormal(n, 5, 2, 0);
  ExpectVec(n, 0, 0, 1, "a triangle of the last column");
  e.TriangleNormal(n, -1, 2, 1);
  ExpectVec(n, 0, 0, 1, "a triangle off the grid");
  e.PlaneNormalAt(n, 12, 12, 10);
  ExpectVec(n, -slope * k, 0, k, "the plane through three ground points");
}

TEST_F(TerrainTest, AlignToSlopeTiltsTheAxesAndKeepsThePosition) {
  Earth& e = Make(tools::SlopedTerrain(10, 10.0f, 0.5f));
  Matrix4 t;
  MatrixIdentity(t);  // forward along +x, up the slope
  t.m[12] = 50;
  t.m[13] = 50;
  // The ground at x = 50 is 25 high, so a z that is still 7 afterwards shows that the matrix is
  // only turned, not dropped onto the terrain.
  t.m[14] = 7;
  e.AlignToSlope(t, 20.0f);
  const float k = 1.0f / std::sqrt(1.25f);
  ExpectVec(Vec3(t.m[0], t.m[1], t.m[2]), k, 0, 0.5f * k, "row 0 climbs with the slope");
  ExpectVec(Vec3(t.m[4], t.m[5], t.m[6]), 0, 1, 0, "row 1 stays level");
  ExpectVec(Vec3(t.m[8], t.m[9], t.m[10]), -0.5f * k, 0, k, "row 2 is the slope's normal");
  ExpectVec(Vec3(t.m[12], t.m[13], t.m[14]), 50, 50, 7, "row 3 is not touched");
}

TEST_F(TerrainTest, RaysEndOnTheGroundOrAfterTheirBound) {
  Earth& e = Make(tools::FlatTerrain(10, 10.0f, 5.0f));
  Vec3 hit;
  e.RayToGround(hit, Vec3(20, 30, 50), Vec3(0, 0, -2));
  ExpectVec(hit, 20, 30, 5, "straight down, one unit a step");
  // The direction has length 5, so a unit step moves by (0.6, 0, -0.8). From 45 down to 5 takes
  // about 50 steps and ends near x = 40; rounding may cost one more step, hence the range for z
  // instead of an exact value.
  e.RayToGround(hit, Vec3(10, 10, 45), Vec3(3, 0, -4));
  EXPECT_LE(hit.z, 5.0f);
  EXPECT_GT(hit.z, 5.0f - 1.0f) << "the first point at or below the ground";
  EXPECT_NEAR(hit.x, 10 + (45 - hit.z) * 0.75f, 1e-3f);
  e.RayToGround(hit, Vec3(10, 10, 2), Vec3(1, 0, 0));
  ExpectVec(hit, 10, 10, 2, "an origin under the ground is its own answer");

  // A level ray stays above the flat ground until it leaves the map; off the
  // map the ground is at -100, so it marches the whole bound: the diagonal
  // (141) plus the height above -100 (160).
  e.RayToGround(hit, Vec3(50, 50, 60), Vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(hit.z, 60.0f);
  // The bound is ceil(141.4 + 160) = 302 steps of one unit, so the ray ends near y = 352.
  EXPECT_NEAR(hit.y, 50.0f + std::ceil(std::hypot(100.0f, 100.0f) + 160.0f), 1.0f);
  e.RayToGround(hit, Vec3(50, 50, 60), Vec3(0, 0, 1));
  EXPECT_NEAR(hit.z, 60.0f + std::ceil(std::hypot(100.0f, 100.0f) + 160.0f), 1.0f) << "a rising ray ends";
  // None of these can be scaled to unit length, so the march must not begin.
  for (const Vec3& d : {Vec3(0, 0, 0), Vec3(kNaN, 0, -1), Vec3(kInf, 0, 0)}) {
    e.RayToGround(hit, Vec3(1, 2, 3), d);
    ExpectVec(hit, 1, 2, 3, "no direction: the origin");
  }
  // At 1e30 neighbouring floats lie far more than 1 apart, so a unit step leaves z unchanged and
  // the ground is never reached. Returning at all is the real check here.
  e.RayToGround(hit, Vec3(50, 50, 1e30f), Vec3(0, 0, -1));  // ends however far it would have to go
  EXPECT_EQ(hit.x, 50.0f);
}

TEST_F(TerrainTest, RectanglesTakeOneCellOfMarginClampedIntoTheGrid) {
  Earth& e = Grid({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}, 10.0f);
  float low = 0, high = 0;
  e.HeightRange(15, 15, 15, 15, low, high);  // cell (1,1) and its neighbours
  EXPECT_EQ(low, 1.0f);
  EXPECT_EQ(high, 11.0f);
  // The margin is applied before the swap: 35 is cell 3, less 1 is 2, and 5 is cell 0, plus 1 is
  // 1. The range is therefore 1 to 2, narrower than the same rectangle given the right way round.
  e.HeightRange(35, 35, 5, 5, low, high);  // reversed ends are swapped: cells 1 to 2
  EXPECT_EQ(low, 6.0f);
  EXPECT_EQ(high, 11.0f);
  e.HeightRange(-1e30f, kNaN, 1e30f, 1e30f, low, high);
  EXPECT_EQ(low, 1.0f);
  EXPECT_EQ(high, 16.0f);

  // Marks from building the grid would be counted too, so they are cleared first.
  e.ClearVisible();
  e.MarkVisible(5, 5, 5, 5);
  int32_t marked = 0;
  for (int32_t n = 0; n < e.CellCount(); ++n) marked += e.Cells[n].Visible;
  EXPECT_EQ(marked, 4) << "cells 0 and 1 in both directions";
  EXPECT_EQ(e.ClampedCell(1, 1)->Visible, 1);
  EXPECT_EQ(e.ClampedCell(2, 0)->Visible, 0);
  e.ClearVisible();
  for (int32_t n = 0; n < e.CellCount(); ++n) EXPECT_EQ(e.Cells[n].Visible, 0);
}

}  // namespace
