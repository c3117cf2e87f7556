#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/services/Log.h"
#include "platform/clock.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/GridNavigation.h"

namespace {

// A clock that advances by a fixed step at every reading: each search or
// forget then costs exactly that step.
uint64_t gClockNow = 0;
uint64_t gClockStep = 0;
uint64_t SteppedClock() { return gClockNow += gClockStep; }

void QuietLog(const char*) {}

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogConsoleHook = QuietLog;
    gClockStep = 0;
    platform::SetClockSource(SteppedClock);
    PathSearchDebt = 0.0f;
  }
  void TearDown() override {
    platform::SetClockSource(nullptr);
    MoveTreeFree(root_);
    FreeGroupRouteState();
    PathSearchDebt = 0.0f;
    BuildBlockedCells(0, 0, 0, 0, nullptr);
    LogConsoleHook = nullptr;
  }
  // A map of size x size units with square cells of `cell` units, free but
  // for the given rectangles; the tree is deep enough to follow them.
  void Map(float size, int32_t cells, std::vector<tools::BlockedRect> blocked, int depth = 8) {
    MoveTreeFree(root_);
    const std::vector<uint8_t> body = tools::BuildMoveTreeBody(size, size, depth, tools::BlockedRects(std::move(blocked)));
    root_ = LoadMoveTreeChunk(body.data(), body.size());
    BuildBlockedCells(size, size, cells, cells, root_);
  }
  static Vec3 Centre(int32_t column, int32_t row) {
    return Vec3((column + 0.5f) * GridCellWidth, (row + 0.5f) * GridCellHeight, 0.0f);
  }
  static bool Blocked(int32_t column, int32_t row) { return IsBlockedCell(Centre(column, row)); }
  static int BlockedCount() {
    int n = 0;
    for (int32_t r = 0; r < GridCellsY; ++r)
      for (int32_t c = 0; c < GridCellsX; ++c) n += Blocked(c, r);
    return n;
  }

  MoveTreeNode* root_ = nullptr;
};

TEST_F(NavigationTest, ColumnsFollowTheWorldWidth) {
  struct Case {
    int32_t width;
    int32_t columns;
    float cellWidth;
  } cases[] = {{2000, 100, 20.0f}, {2010, 100, 20.1f}, {4000, 200, 20.0f}, {19, 0, 0.0f}, {0, 0, 0.0f}};
  for (const Case& c : cases) {
    BuildBlockedCells(static_cast<float>(c.width), static_cast<float>(c.width), c.width / kGridCellUnits,
                      c.width / kGridCellUnits, nullptr);
    EXPECT_EQ(GridCellsX, c.columns) << c.width;
    EXPECT_FLOAT_EQ(GridCellWidth, c.cellWidth) << c.width;
    EXPECT_EQ(BlockedCells.size(), static_cast<size_t>(c.columns * c.columns / 32 + 1)) << c.width;
  }
}

TEST_F(NavigationTest, WithoutATreeEveryCellIsBlocked) {
  BuildBlockedCells(200, 200, 10, 10, nullptr);
  EXPECT_EQ(BlockedCount(), 100);
}

TEST_F(NavigationTest, EachOfTheFiveSamplePointsBlocksItsCell) {
  // 8 x 8 cells of 20 units. Cell (2, 2) starts at (40, 40); its samples are
  // (40, 40), (58, 40), (58, 58), (40, 58) and (50, 50). A small block around
  // one of them blocks that cell alone.
  const Vec3 samples[5] = {Vec3(40, 40, 0), Vec3(58, 40, 0), Vec3(58, 58, 0), Vec3(40, 58, 0), Vec3(50, 50, 0)};
  for (const Vec3& s : samples) {
    Map(160, 8, {{s.x - 0.5f, s.y - 0.5f, s.x + 0.5f, s.y + 0.5f}}, 10);
    EXPECT_TRUE(Blocked(2, 2)) << s.x << ", " << s.y;
    EXPECT_EQ(BlockedCount(), 1) << s.x << ", " << s.y;
  }
  // A block that none of the samples meets leaves the cell free.
  Map(160, 8, {{44.5f, 44.5f, 45.5f, 45.5f}}, 10);
  EXPECT_EQ(BlockedCount(), 0);
}

TEST_F(NavigationTest, ALeafThatIsNotFreeBlocks) {
  tools::MoveTreeWriter w;
  w.Node(0, 0, 100, 100, MoveTreeState::Divided, true);
  w.Node(0, 0, 50, 50, MoveTreeState::Free, false);
  w.Node(0, 50, 50, 100, 7, false);  // an unknown state
  w.Node(50, 0, 100, 50, MoveTreeState::Free, false);
  w.Node(50, 50, 100, 100, MoveTreeState::Free, false);
  w.Waypoints({});
  root_ = LoadMoveTreeChunk(w.Body().data(), w.Body().size());
  BuildBlockedCells(100, 100, 5, 5, root_);
  EXPECT_FALSE(Blocked(0, 0));
  EXPECT_TRUE(Blocked(0, 4));
  EXPECT_TRUE(Blocked(1, 3));
  EXPECT_FALSE(Blocked(3, 3));
}

TEST_F(NavigationTest, PointsOutsideTheGridAreBlocked) {
  Map(200, 10, {});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vec3& p : {Vec3(-0.5f, 10, 0), Vec3(10, -0.5f, 0), Vec3(200, 10, 0), Vec3(10, 200, 0),
                        Vec3(nan, 10, 0), Vec3(10, nan, 0), Vec3(1e30f, 10, 0), Vec3(-1e30f, 10, 0)}) {
    EXPECT_TRUE(IsBlockedCell(p)) << p.x << ", " << p.y;
    int32_t c, r;
    EXPECT_FALSE(GridCellOf(p, c, r));
  }
  EXPECT_FALSE(IsBlockedCell(Vec3(199.9f, 0, 0)));
}

TEST_F(NavigationTest, SearchCostsFollowTheBias) {
  Map(400, 20, {});
  const GridCostMap table = GridPathSearch(Centre(5, 5), Centre(10, 5));
  ASSERT_FALSE(table.Empty());
  struct Case {
    int32_t column, row;
    float cost;
  } cases[] = {
      {10, 5, 0.0f},                                         // the seed
      {9, 5, 0.04f},                                         // a move toward the unit
      {5, 5, 0.2f},                                          // five of them reach the unit
      {11, 5, 12.0f},                                        // a move away
      {10, 6, 4.0f + 8.0f * (std::sqrt(26.0f) - 5.0f)},      // a move across
  };
  for (const Case& c : cases) {
    float cost = -1;
    ASSERT_TRUE(table.Cost(c.column, c.row, cost)) << c.column << ", " << c.row;
    EXPECT_NEAR(cost, c.cost, 1e-4f) << c.column << ", " << c.row;
  }
  float cost;
  EXPECT_FALSE(table.Cost(0, 19, cost));  // far behind: never queued
  EXPECT_FALSE(table.Cost(-1, 5, cost));
}

TEST_F(NavigationTest, APathLeadsAroundAWall) {
  // 16 x 16 cells of 20 units; a wall from the bottom edge up to y = 240
  // between the unit and its destination.
  Map(320, 16, {{160, 0, 180, 240}}, 4);
  const Vec3 destination(270, 50, 0);
  Vec3 position(50, 50, 0);
  ASSERT_TRUE(Blocked(8, 5));
  std::set<std::pair<int32_t, int32_t>> visited;
  int32_t column = 0, row = 0, highestRow = 0;
  bool arrived = false;
  for (int step = 0; step < 5000 && !arrived; ++step) {
    Vec3 direction;
    GridPathDirection(direction, position, destination, 41);
    ASSERT_TRUE(GridCellOf(position, column, row));
    if (direction.z == kGridNoStep) {
      int32_t dc, dr;
      GridCellOf(destination, dc, dr);
      arrived = column == dc && row == dr;
      break;
    }
    ASSERT_EQ(direction.z, kGridStepFollow) << "at " << position.x << ", " << position.y;
    EXPECT_NEAR(std::hypot(direction.x, direction.y), 1.0f, 1e-5f);
    position.x += direction.x;
    position.y += direction.y;
    ASSERT_FALSE(IsBlockedCell(position)) << "walked into " << position.x << ", " << position.y;
    visited.insert({column, row});
    highestRow = std::max(highestRow, row);
  }
  EXPECT_TRUE(arrived);
  EXPECT_GE(highestRow, 12) << "the walk went round the wall's top";
  EXPECT_EQ(GridPathCache.count(41), 1u);
}

TEST_F(NavigationTest, EqualNeighboursAreTakenInTheFixedOrder) {
  Map(200, 10, {});
  // A hand-made table around a unit in cell (5, 5) with cost 10.
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<int32_t, int32_t>, float>> costs;
    Vec3 expected;
  } cases[] = {
      {"all four equal: (-1, 0) first", {{{4, 5}, 3}, {{5, 6}, 3}, {{6, 5}, 3}, {{5, 4}, 3}}, Vec3(-1, 0, 0)},
      {"without (-1, 0): (0, +1)", {{{5, 6}, 3}, {{6, 5}, 3}, {{5, 4}, 3}}, Vec3(0, 1, 0)},
      {"then (+1, 0)", {{{6, 5}, 3}, {{5, 4}, 3}}, Vec3(1, 0, 0)},
      {"a cheaper later one wins", {{{4, 5}, 3}, {{5, 4}, 2}}, Vec3(0, -1, 0)},
      {"none cheaper than the unit's cell", {{{4, 5}, 10}, {{5, 6}, 11}}, Vec3(0, 0, kGridNoStep)},
  };
  for (const Case& c : cases) {
    GridCostMap table;
    table.Add(5 * GridCellsX + 5, 10.0f);
    for (const auto& [cell, cost] : c.costs) table.Add(cell.second * GridCellsX + cell.first, cost);
    table.Finish();
    GridPathCache[7] = table;
    Vec3 out;
    GridPathDirection(out, Centre(5, 5), Centre(0, 0), 7);
    EXPECT_NEAR(out.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(out.y, c.expected.y, 1e-6f) << c.name;
    EXPECT_EQ(out.z, c.expected.z) << c.name;
  }
}

TEST_F(NavigationTest, ABlockedNeighbourIsNeverChosen) {
  Map(200, 10, {{80, 100, 100, 120}});  // cell (4, 5)
  ASSERT_TRUE(Blocked(4, 5));
  GridCostMap table;
  table.Add(5 * 10 + 5, 10.0f);
  table.Add(5 * 10 + 4, 1.0f);
  table.Add(4 * 10 + 5, 3.0f);
  table.Finish();
  GridPathCache[8] = table;
  Vec3 out;
  GridPathDirection(out, Centre(5, 5), Centre(0, 0), 8);
  EXPECT_EQ(out.z, kGridStepFollow);
  EXPECT_NEAR(out.y, -1.0f, 1e-6f);
}

TEST_F(NavigationTest, StatusCodesOfTheEdgeCases) {
  Map(200, 10, {{100, 100, 120, 120}});  // cell (5, 5) blocked
  Vec3 out;
  // The destination's cell is blocked: the first request finds no path.
  GridPathDirection(out, Centre(1, 1), Centre(5, 5), 1);
  EXPECT_EQ(out.z, kGridNoPath);
  EXPECT_TRUE(GridPathCache.at(1).Empty());
  // An empty table is searched again: still no path, and fresh again.
  GridPathDirection(out, Centre(1, 1), Centre(5, 5), 1);
  EXPECT_EQ(out.z, kGridNoPath);
  // A unit standing in its destination's cell: cost 0, nothing cheaper.
  GridPathDirection(out, Centre(2, 2), Vec3(45, 45, 0), 2);
  EXPECT_EQ(out.z, kGridNoStep);
  // A unit outside the grid can never be reached.
  GridPathDirection(out, Vec3(-50, 10, 0), Centre(2, 2), 3);
  EXPECT_EQ(out.z, kGridNoPath);
}

TEST_F(NavigationTest, AKeptTableServesANewTargetUntilForgotten) {
  Map(400, 20, {});
  Vec3 out;
  GridPathDirection(out, Centre(5, 5), Centre(10, 5), 9);
  EXPECT_NEAR(out.x, 1.0f, 1e-6f);
  // The target is now behind the unit; the kept table still leads east.
  GridPathDirection(out, Centre(5, 5), Centre(0, 5), 9);
  EXPECT_NEAR(out.x, 1.0f, 1e-6f);
  ForgetPath(9);
  EXPECT_EQ(GridPathCache.count(9), 0u);
  GridPathDirection(out, Centre(5, 5), Centre(0, 5), 9);
  EXPECT_NEAR(out.x, -1.0f, 1e-6f);
  ForgetPath(12345);  // an id without a table: nothing
}

TEST_F(NavigationTest, TheDebtThrottlesSearchesUnderAFixedClock) {
  Map(400, 20, {});
  gClockStep = 6'000'000;  // every search and forget takes 6 ms
  Vec3 out;
  GridPathDirection(out, Centre(2, 2), Centre(10, 2), 1);
  EXPECT_EQ(out.z, kGridStepFollow);
  EXPECT_NEAR(PathSearchDebt, 0.006f, 1e-6f);
  GridPathDirection(out, Centre(2, 4), Centre(10, 4), 2);  // 0.006 < 0.01: searched
  EXPECT_EQ(out.z, kGridStepFollow);
  EXPECT_NEAR(PathSearchDebt, 0.012f, 1e-6f);
  GridPathDirection(out, Centre(2, 6), Centre(10, 6), 3);
  EXPECT_EQ(out.z, kGridNoSearch);  // postponed
  EXPECT_EQ(GridPathCache.count(3), 0u);
  GridPathDirection(out, Centre(2, 2), Centre(10, 2), 1);
  EXPECT_EQ(out.z, kGridStepFollow);  // a unit with a table is still steered
  EXPECT_NEAR(PathSearchDebt, 0.012f, 1e-6f);  // at no cost

  RepayPathSearchDebt();  // one tick
  EXPECT_NEAR(PathSearchDebt, 0.002f, 1e-6f);
  GridPathDirection(out, Centre(2, 6), Centre(10, 6), 3);
  EXPECT_EQ(out.z, kGridStepFollow);
  EXPECT_NEAR(PathSearchDebt, 0.008f, 1e-6f);
  ForgetPath(3);
  EXPECT_NEAR(PathSearchDebt, 0.014f, 1e-6f);  // forgetting is metered too
  for (int tick = 0; tick < 5; ++tick) RepayPathSearchDebt();
  EXPECT_EQ(PathSearchDebt, 0.0f);  // never below 0
}

TEST_F(NavigationTest, MoveOutOfBlockedCell) {
  Map(320, 16, {{160, 0, 180, 240}}, 4);
  Vec3 free(50, 50, 7);
  EXPECT_TRUE(MoveOutOfBlockedCell(free));
  EXPECT_EQ(free.x, 50.0f);
  EXPECT_EQ(free.y, 50.0f);

  Vec3 inWall(170, 100, 7);
  ASSERT_TRUE(IsBlockedCell(inWall));
  EXPECT_TRUE(MoveOutOfBlockedCell(inWall));
  EXPECT_FALSE(IsBlockedCell(inWall));
  EXPECT_EQ(inWall.z, 7.0f);
  EXPECT_LT(std::hypot(inWall.x - 170, inWall.y - 100), 40.0f) << "found on a near ring";
}

TEST_F(NavigationTest, MoveOutEndsWhenNoCellIsFree) {
  // No move tree: every cell is blocked, and the search must end.
  BuildBlockedCells(4000, 4000, 200, 200, nullptr);
  Vec3 p(2000, 2000, 1);
  EXPECT_FALSE(MoveOutOfBlockedCell(p));
  EXPECT_EQ(p.x, 2000.0f);
  // A grid without cells (a world narrower than 20 units).
  BuildBlockedCells(10, 10, 10 / kGridCellUnits, 10 / kGridCellUnits, nullptr);
  EXPECT_TRUE(IsBlockedCell(Vec3(5, 5, 0)));
  EXPECT_FALSE(MoveOutOfBlockedCell(p));
  Vec3 out;
  GridPathDirection(out, Vec3(1, 1, 0), Vec3(5, 5, 0), 4);
  EXPECT_EQ(out.z, kGridNoPath);
  // Free cells that no ring within the map's diagonal reaches.
  Map(320, 16, {{0, 0, 300, 320}}, 6);
  Vec3 far(-1e6f, -1e6f, 0);
  EXPECT_FALSE(MoveOutOfBlockedCell(far));
  Vec3 nan(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  EXPECT_FALSE(MoveOutOfBlockedCell(nan));
}

TEST_F(NavigationTest, MoveOutOnAGridOfFewerThanFourColumns) {
  // Three columns would give a ring step of 0; it is at least one unit.
  Map(60, 3, {{0, 0, 20, 60}}, 4);
  Vec3 p(10, 30, 0);
  ASSERT_TRUE(IsBlockedCell(p));
  EXPECT_TRUE(MoveOutOfBlockedCell(p));
  EXPECT_FALSE(IsBlockedCell(p));
  EXPECT_GE(p.x, 20.0f);
}

}  // namespace
