#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/services/Log.h"
#include "platform/clock.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/Earth.h"
#include "world/GridNavigation.h"

namespace {

// A clock that advances by a fixed step at every reading: each search or
// forget then costs exactly that step.
uint64_t gClockNow = 0;
uint64_t gClockStep = 0;
uint64_t SteppedClock() { return gClockNow += gClockStep; }

void QuietLog(const char*) {}

// The search exactly as the rules give it, written plainly: the queue a
// binary heap in an array, popped by moving the hole down to a leaf (to the
// second child on equal costs) and the last entry up; costs in a map.
std::map<int32_t, float> PlainSearch(const Vec3& unit, const Vec3& destination) {
  struct Entry {
    int32_t column, row;
    float cost;
    int32_t steps;
  };
  std::map<int32_t, float> table;
  int32_t sc, sr, gc, gr;
  if (!GridCellOf(destination, sc, sr) || !GridCellOf(unit, gc, gr)) return table;
  auto blocked = [](int32_t c, int32_t r) {
    return c < 0 || r < 0 || c >= GridCellsX || r >= GridCellsY ||
           ((BlockedCells[size_t(r * GridCellsX + c) / 32] >> ((r * GridCellsX + c) % 32)) & 1u);
  };
  if (blocked(sc, sr)) return table;
  auto distance = [&](int32_t c, int32_t r) {
    const double dx = c - gc, dy = r - gr;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
  };
  std::vector<Entry> heap;
  auto push = [&](Entry e) {
    heap.push_back(e);
    size_t hole = heap.size() - 1;
    while (hole > 0 && heap[(hole - 1) / 2].cost > e.cost) heap[hole] = heap[(hole - 1) / 2], hole = (hole - 1) / 2;
    heap[hole] = e;
    table[e.row * GridCellsX + e.column] = e.cost;
  };
  auto pop = [&] {
    const Entry top = heap.front(), last = heap.back();
    heap.pop_back();
    if (heap.empty()) return top;
    size_t hole = 0;
    while (2 * hole + 1 < heap.size()) {
      size_t child = 2 * hole + 1;
      if (child + 1 < heap.size() && !(heap[child].cost < heap[child + 1].cost)) ++child;
      heap[hole] = heap[child], hole = child;
    }
    while (hole > 0 && heap[(hole - 1) / 2].cost > last.cost) heap[hole] = heap[(hole - 1) / 2], hole = (hole - 1) / 2;
    heap[hole] = last;
    return top;
  };
  push({sc, sr, 0.0f, 0});
  int32_t stop = 10000;
  bool found = false;
  const int32_t order[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  while (!heap.empty()) {
    const Entry c = pop();
    if (c.column == gc && c.row == gr) found = true, stop = c.steps + 4;
    if (c.steps == stop) break;
    for (const auto& d : order) {
      const int32_t n = c.column + d[0], m = c.row + d[1];
      if (blocked(n, m) || table.count(m * GridCellsX + n)) continue;
      float bias = 8.0f * (distance(n, m) - distance(c.column, c.row));
      if (4.0f + bias <= 0.0f) bias = -0.99f * 4.0f;
      push({n, m, c.cost + 4.0f + bias, c.steps + 1});
    }
  }
  if (!found) table.clear();
  return table;
}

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
    platform::SetWorkUnitNanos(0);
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

// Water blocks like the tree's blocked leaves: a terrain cell of 40 units
// holding water blocks the four grid cells of 20 on it, and so does ground
// below the water level. The water the flow takes elsewhere blocks where it
// comes to once FollowWater looks, and the kept tables go with the change;
// while nothing changes they stay.
TEST_F(NavigationTest, TheTerrainsWaterBlocksWhereverItFlows) {
  Earth earth;
  tools::TerrainSpec spec = tools::FlatTerrain(8, 40.0f, 5.0f);
  spec.water = [](int32_t i, int32_t j) -> int16_t { return i == 2 && j == 2 ? 200 : 0; };
  spec.height = [](int32_t i, int32_t j) { return i == 6 && j == 6 ? -3.0f : 5.0f; };
  ASSERT_TRUE(tools::MakeTerrain(earth, spec));
  Map(320, 16, {});
  EXPECT_EQ(BlockedCount(), 0) << "the tree blocks nothing";
  MarkWaterCells(earth);
  for (int32_t c : {4, 5})
    for (int32_t r : {4, 5}) EXPECT_TRUE(Blocked(c, r)) << "the wet cell " << c << ", " << r;
  EXPECT_TRUE(Blocked(12, 12)) << "below the water level";
  EXPECT_FALSE(Blocked(6, 4)) << "a dry neighbour, before the water comes";
  EXPECT_FALSE(Blocked(3, 4));

  Vec3 out;
  GridPathDirection(out, Centre(0, 0), Centre(15, 0), 7);
  ASSERT_EQ(GridPathCache.count(7), 1u);
  FollowWater(earth);
  EXPECT_EQ(GridPathCache.count(7), 1u) << "nothing flowed: the tables stay";

  // The water, 2 above the ground, runs into the neighbours.
  earth.FlowStep();
  ASSERT_GT(earth.ClampedCell(3, 2)->Water, 0);
  EXPECT_FALSE(Blocked(6, 4)) << "not before the navigation follows";
  FollowWater(earth);
  EXPECT_TRUE(Blocked(6, 4));
  EXPECT_TRUE(Blocked(7, 5));
  EXPECT_EQ(GridPathCache.count(7), 0u) << "searched on the old water";

  // Drained, the cell is free again.
  earth.ClampedCell(3, 2)->Water = 0;
  ++earth.WetChanges;
  FollowWater(earth);
  EXPECT_FALSE(Blocked(6, 4));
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

// Generated maps with walls and blocks, searches between random cells: the
// table holds exactly the cells and costs of the plain search, equal costs
// taken in the heap's order included, and a unit's kept table steps from
// each of those cells as those costs say.
TEST_F(NavigationTest, TablesAreThoseOfThePlainSearchOnGeneratedMaps) {
  uint32_t x = 2024;
  auto next = [&x](uint32_t n) { return x = x * 1103515245u + 12345u, (x >> 8) % n; };
  int compared = 0, withPath = 0;
  for (int map = 0; map < 12; ++map) {
    std::vector<tools::BlockedRect> blocks;
    for (int b = 0; b < 6 + map; ++b) {
      const float x0 = float(next(560)), y0 = float(next(560));
      const bool wall = next(2) == 0;
      blocks.push_back({x0, y0, x0 + (wall ? 20.0f + float(next(300)) : 20.0f), y0 + (wall ? 20.0f : 20.0f + float(next(300)))});
    }
    Map(640, 32, blocks, 7);
    for (int search = 0; search < 8; ++search) {
      const Vec3 unit = Centre(int32_t(next(32)), int32_t(next(32)));
      const Vec3 destination = Centre(int32_t(next(32)), int32_t(next(32)));
      const std::map<int32_t, float> expected = PlainSearch(unit, destination);
      const GridCostMap table = GridPathSearch(unit, destination);
      ASSERT_EQ(table.Size(), expected.size()) << "map " << map << ", search " << search;
      for (const auto& [cell, cost] : expected) {
        float got = -1;
        ASSERT_TRUE(table.Cost(cell % GridCellsX, cell / GridCellsX, got)) << "map " << map << ", cell " << cell;
        ASSERT_EQ(got, cost) << "map " << map << ", cell " << cell;
      }
      ++compared;
      withPath += !expected.empty();
      // A unit's kept table steps from every cell as the costs say: to the
      // cheapest free neighbour cheaper than the cell, the first of (-1, 0),
      // (0, +1), (+1, 0), (0, -1) on equal costs.
      const uint32_t id = uint32_t(1000 + map * 8 + search);
      Vec3 out;
      GridPathDirection(out, unit, destination, id);
      for (const auto& [cell, own] : expected) {
        const int32_t c = cell % GridCellsX, r = cell / GridCellsX;
        const int32_t order[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        float best = 100000.0f;
        int chosen = -1;
        for (int i = 0; i < 4; ++i) {
          const auto n = expected.find((r + order[i][1]) * GridCellsX + c + order[i][0]);
          if (c + order[i][0] < 0 || c + order[i][0] >= GridCellsX || n == expected.end()) continue;
          if (n->second < own && n->second < best) best = n->second, chosen = i;
        }
        GridPathDirection(out, Centre(c, r), destination, id);
        if (chosen < 0) {
          ASSERT_EQ(out.z, kGridNoStep) << "map " << map << ", cell " << c << ", " << r;
        } else {
          ASSERT_EQ(out.z, kGridStepFollow) << "map " << map << ", cell " << c << ", " << r;
          ASSERT_NEAR(out.x, float(order[chosen][0]), 1e-5f) << "map " << map << ", cell " << c << ", " << r;
          ASSERT_NEAR(out.y, float(order[chosen][1]), 1e-5f) << "map " << map << ", cell " << c << ", " << r;
        }
      }
      ForgetPath(id);
    }
  }
  EXPECT_EQ(compared, 96);
  EXPECT_GT(withPath, 40) << "most searches find their unit";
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

// Units whose own and destination cells are the same share one table: the
// second steps as a search of its own would have it, the table lives on
// when the first forgets it, and one kept from before a new grid is never
// handed to a unit on the new one.
TEST_F(NavigationTest, ASharedTableOutlivesOneOfItsUnits) {
  Map(400, 20, {{200, 0, 220, 300}});  // a wall at column 10 up to row 14
  const Vec3 destination = Centre(15, 3);
  const Vec3 first(50, 62, 0), second(58, 70, 0);  // both in cell (2, 3)
  Vec3 out1, out2;
  GridPathDirection(out1, first, destination, 1);
  GridPathDirection(out2, second, destination, 2);
  ASSERT_EQ(out2.z, kGridStepFollow);
  const GridCostMap own = GridPathSearch(second, destination);
  ASSERT_FALSE(own.Empty());
  ASSERT_EQ(GridPathCache.at(2).Size(), own.Size());
  ForgetPath(1);
  EXPECT_EQ(GridPathCache.count(1), 0u);
  // Walk the second unit along its kept table to the destination.
  Vec3 position = second;
  int32_t column = 0, row = 0;
  for (int step = 0; step < 4000; ++step) {
    Vec3 out;
    GridPathDirection(out, position, destination, 2);
    if (out.z != kGridStepFollow) break;
    position.x += out.x, position.y += out.y;
  }
  ASSERT_TRUE(GridCellOf(position, column, row));
  EXPECT_EQ(column, 15);
  EXPECT_EQ(row, 3);
  for (int32_t r = 0; r < GridCellsY; ++r)
    for (int32_t c = 0; c < GridCellsX; ++c) {
      float a = -1, b = -1;
      ASSERT_EQ(GridPathCache.at(2).Cost(c, r, a), own.Cost(c, r, b)) << c << ", " << r;
      ASSERT_EQ(a, b) << c << ", " << r;
    }
  // A copy held across a new grid: the next unit in those cells gets a
  // table of the new grid, which has no wall.
  const GridCostMap kept = GridPathCache.at(2);
  Map(400, 20, {});
  GridPathDirection(out1, first, destination, 3);
  const GridCostMap fresh = GridPathSearch(first, destination);
  EXPECT_EQ(GridPathCache.at(3).Size(), fresh.Size());
  EXPECT_NE(fresh.Size(), kept.Size());
  float cost;
  ASSERT_TRUE(GridPathCache.at(3).Cost(10, 3, cost)) << "the wall's cell is free now";
}

// A unit's step read through the view kept beside its id (and the code it
// keeps of the cell it asked from last) is the step its table gives when
// read through the map (a table handed out by reference is read so): units
// searched around two walls, asked from every cell of the map in an order
// that comes back to cells already asked and passes between neighbours of
// one row and of one column, from cells outside its table's box and from
// outside the grid; and a view is dropped with its table.
TEST_F(NavigationTest, AStepThroughTheViewIsTheStepOfTheTable) {
  Map(600, 30, {{200, 0, 220, 420}, {400, 180, 420, 600}});
  const Vec3 destination = Centre(27, 26);
  const Vec3 units[] = {Centre(2, 3), Centre(12, 25), Centre(25, 4), Centre(27, 25)};
  constexpr uint32_t kMapRead = 100;  // ids read through the map: copies handed out by reference
  for (uint32_t u = 0; u < 4; ++u) {
    Vec3 out;
    GridPathDirection(out, units[u], destination, u + 1);
    ASSERT_NE(out.z, kGridNoPath) << "unit " << u;
    GridPathCache[kMapRead + u] = GridPathCache.at(u + 1);
  }
  std::vector<Vec3> points;
  for (int32_t r = 0; r < GridCellsY; ++r)
    for (int32_t c = 0; c < GridCellsX; ++c) points.push_back(Centre(r % 2 == 0 ? c : GridCellsX - 1 - c, r));
  for (int32_t c = 0; c < GridCellsX; c += 3)
    for (int32_t r = 0; r < GridCellsY; ++r) points.push_back(Centre(c, r));
  for (int32_t k = 0; k < 200; ++k) points.push_back(Vec3(3.0f * k + 0.5f, 600.0f - 2.9f * k, 0.0f));
  points.push_back(Vec3(-5, 40, 0));
  points.push_back(Vec3(40, 700, 0));
  for (uint32_t u = 0; u < 4; ++u) {
    for (size_t k = 0; k < points.size(); ++k) {
      const Vec3& at = points[k];
      for (int twice = 0; twice < 2; ++twice) {
        Vec3 viewed, mapped;
        GridPathDirection(viewed, at, destination, u + 1);
        GridPathDirection(mapped, at, destination, kMapRead + u);
        ASSERT_EQ(viewed.x, mapped.x) << "unit " << u << " at " << at.x << ", " << at.y;
        ASSERT_EQ(viewed.y, mapped.y) << "unit " << u << " at " << at.x << ", " << at.y;
        ASSERT_EQ(viewed.z, mapped.z) << "unit " << u << " at " << at.x << ", " << at.y;
      }
    }
  }
  ForgetPath(1);
  Vec3 out;
  gClockStep = 20'000'000;  // the next search would spend the budget: none is made
  PathSearchDebt = kPathSearchDebtLimit;
  GridPathDirection(out, units[0], destination, 1);
  EXPECT_EQ(out.z, kGridNoSearch) << "the forgotten table's view is gone with it";
}

// Hand-made tables filled in two rounds, and copies that go on apart.
TEST_F(NavigationTest, HandMadeTablesGrowAndCopiesKeepTheirOwnCells) {
  Map(200, 10, {});
  GridCostMap table;
  table.Add(5 * 10 + 5, 10.0f);
  table.Add(0, 1.0f);
  table.Finish();
  const GridCostMap copy = table;
  table.Add(9 * 10 + 9, 7.0f);
  table.Add(5 * 10 + 4, 3.0f);
  table.Finish();
  struct Case {
    int32_t column, row;
    bool inTable, inCopy;
    float cost;
  } cases[] = {{5, 5, true, true, 10.0f}, {0, 0, true, true, 1.0f}, {9, 9, true, false, 7.0f},
               {4, 5, true, false, 3.0f}, {1, 0, false, false, 0.0f}};
  for (const Case& c : cases) {
    float cost = -1;
    EXPECT_EQ(table.Cost(c.column, c.row, cost), c.inTable) << c.column << ", " << c.row;
    if (c.inTable) {
      EXPECT_EQ(cost, c.cost);
    }
    EXPECT_EQ(copy.Cost(c.column, c.row, cost), c.inCopy) << c.column << ", " << c.row;
  }
  EXPECT_EQ(table.Size(), 4u);
  EXPECT_EQ(copy.Size(), 2u);
  table.Clear();
  EXPECT_TRUE(table.Empty());
  EXPECT_FALSE(copy.Empty());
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

TEST_F(NavigationTest, AFixedWorkCostChargesTheCellsAFloodQueued) {
  Map(400, 20, {{100, 40, 120, 300}});
  gClockStep = 6'000'000;  // the clock alone would charge 6 ms a request
  platform::SetWorkUnitNanos(1000);
  const Vec3 unit = Centre(2, 8), target = Centre(15, 10);
  const auto cells = static_cast<float>(PlainSearch(unit, target).size());
  ASSERT_GT(cells, 20.0f);
  Vec3 out;
  GridPathDirection(out, unit, target, 1);
  EXPECT_EQ(out.z, kGridStepFollow);
  EXPECT_NEAR(PathSearchDebt, (1.0f + cells) * 1e-6f, 1e-8f);
  // A unit in the same two cells shares the table: the request alone.
  GridPathDirection(out, Vec3(unit.x + 3.0f, unit.y, 0.0f), target, 2);
  EXPECT_NEAR(PathSearchDebt, (2.0f + cells) * 1e-6f, 1e-8f);
  ForgetPath(1);
  EXPECT_NEAR(PathSearchDebt, (3.0f + cells) * 1e-6f, 1e-8f);

  // At a cost that makes the request and one cell reach the limit, the next
  // search waits.
  platform::SetWorkUnitNanos(5'000'000);
  PathSearchDebt = 0.0f;
  GridPathDirection(out, unit, Centre(16, 2), 3);
  EXPECT_EQ(out.z, kGridStepFollow);
  EXPECT_GE(PathSearchDebt, kPathSearchDebtLimit);
  GridPathDirection(out, unit, Centre(17, 3), 4);
  EXPECT_EQ(out.z, kGridNoSearch);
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
