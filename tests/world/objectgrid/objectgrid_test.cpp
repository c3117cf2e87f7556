#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/services/Memory.h"
#include "world/ObjectGrid.h"

namespace {

constexpr float kWorld = 3400.0f;  // 17 cells of 200 units

// A record the grid may own: a zeroed MemAlloc block standing at (x, y).
Entity* NewEntity(float x, float y) {
  auto* e = static_cast<Entity*>(MemAlloc(kEntityRecordBytes));
  std::memset(e, 0, kEntityRecordBytes);
  SetEntityPosition(*e, Vec3(x, y, 0.0f));
  return e;
}

// Where a cell's centre is.
Vec3 CentreOf(int32_t cell) {
  return Vec3((cell % 17 + 0.5f) * 200.0f, (cell / 17 + 0.5f) * 200.0f, 0.0f);
}

class ObjectGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks_ = CurrentBlocks;
    grid.Create(kMissionGridCells, kMissionGridCells);
    grid.SetWorldSize(kWorld, kWorld);
  }
  void TearDown() override {
    grid.FreeAll();
    EXPECT_EQ(CurrentBlocks, blocks_) << "every record the grid held is freed";
  }
  Entity* Filed(float x, float y) {
    Entity* e = NewEntity(x, y);
    EXPECT_EQ(grid.Insert(e), ObjectGrid::InsertResult::Filed);
    return e;
  }
  // A building standing at the centre of the cell, filed as a building.
  Entity* FiledBuilding(int32_t cell) {
    Entity* e = NewEntity(CentreOf(cell).x, CentreOf(cell).y);
    e->Kind = EntityKind::Building;
    EXPECT_EQ(grid.Insert(e), ObjectGrid::InsertResult::Filed);
    return e;
  }
  ObjectGrid grid;

 private:
  int32_t blocks_ = 0;
};

TEST_F(ObjectGridTest, NeighbourTable) {
  struct Case {
    int32_t cell, direction, neighbour;
  } cases[] = {
      // Cell 17 is x 0, y 1.
      {17, 0, -1}, {17, 1, 0}, {17, 2, 1}, {17, 3, 18}, {17, 4, 35}, {17, 5, 34}, {17, 6, -1}, {17, 7, -1},
      // Cell 0 is the corner at the origin.
      {0, 0, -1}, {0, 1, -1}, {0, 2, -1}, {0, 3, 1}, {0, 4, 18}, {0, 5, 17}, {0, 6, -1}, {0, 7, -1},
      // Cell 288 is the far corner.
      {288, 0, 270}, {288, 1, 271}, {288, 3, -1}, {288, 4, -1}, {288, 5, -1}, {288, 7, 287},
      // Cell 16 ends row 0: no wrapping into the next row.
      {16, 3, -1}, {16, 4, -1}, {16, 6, 32},
      // Not a cell, not a direction.
      {-1, 3, -1}, {289, 7, -1}, {20, 8, -1}, {20, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.NeighbourCell(c.cell, c.direction), c.neighbour) << c.cell << " dir " << c.direction;
  }
}

// The cell first, then its neighbours in direction order, for a cell inside,
// on an edge and in a corner.
TEST_F(ObjectGridTest, NearbyCellsListTheCellAndItsNeighboursInDirectionOrder) {
  struct Case {
    int32_t cell;
    std::vector<int32_t> nearby;
  } cases[] = {
      {20, {20, 2, 3, 4, 21, 38, 37, 36, 19}},
      {17, {17, 0, 1, 18, 35, 34}},
      {16, {16, 33, 32, 15}},
      {288, {288, 270, 271, 287}},
      {280, {280, 262, 263, 264, 281, 279}},
      {-1, {}},
      {289, {}},
  };
  for (const Case& c : cases) {
    int32_t nearby[kNearbyCells];
    const int32_t count = grid.NearbyCells(c.cell, nearby);
    EXPECT_EQ(std::vector<int32_t>(nearby, nearby + count), c.nearby) << c.cell;
  }
}

// BuildingsNear holds for the cells whose NearbyCells count a building, as
// buildings are filed, move, go and the grid is cleared; trees never count.
TEST_F(ObjectGridTest, BuildingsNearFollowsTheBuildingsOfTheNearbyCells) {
  auto expectNear = [&](std::vector<int32_t> holding, const char* when) {
    for (int32_t cell = -1; cell <= grid.CellCount(); ++cell) {
      int32_t nearby[kNearbyCells];
      const int32_t count = grid.NearbyCells(cell, nearby);
      bool near = false;
      for (int32_t n = 0; n < count; ++n) {
        near = near || std::find(holding.begin(), holding.end(), nearby[n]) != holding.end();
      }
      EXPECT_EQ(grid.BuildingsNear(cell), near) << when << ": cell " << cell;
    }
  };
  Entity* house = FiledBuilding(40);
  Entity* corner = FiledBuilding(0);
  Filed(CentreOf(200).x, CentreOf(200).y)->Kind = EntityKind::Tree;
  expectNear({40, 0}, "filed");
  SetEntityPosition(*house, CentreOf(43));
  grid.Rebucket();
  expectNear({43, 0}, "moved");
  EXPECT_TRUE(grid.Detach(corner));
  MemFree(corner);
  expectNear({43}, "taken out");
  grid.Clear();
  expectNear({}, "cleared");
}

// NearbyOrder orders every cell of NearbyCells' list as the list does, on
// the inside, the edges and the corners, and puts every other cell after.
TEST_F(ObjectGridTest, NearbyOrderOrdersTheCellsAsNearbyCellsLists) {
  for (int32_t cell = -1; cell <= grid.CellCount(); ++cell) {
    int32_t nearby[kNearbyCells];
    const int32_t count = grid.NearbyCells(cell, nearby);
    std::vector<bool> listed(grid.CellCount(), false);
    int32_t previous = -1;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t order = grid.NearbyOrder(cell, nearby[k]);
      EXPECT_GT(order, previous) << cell << " " << nearby[k];
      EXPECT_LT(order, kNearbyCells) << cell << " " << nearby[k];
      previous = order;
      listed[nearby[k]] = true;
    }
    for (int32_t other = -1; other <= grid.CellCount(); ++other) {
      if (other >= 0 && other < grid.CellCount() && listed[other]) continue;
      EXPECT_EQ(grid.NearbyOrder(cell, other), kNearbyCells) << cell << " " << other;
    }
  }
}

// The entries the index visits around a point, and those a pass over every
// record finds: in the square of half side `half`, and nearer than
// `radius` (by the distance test the probes make on a record) but `skip`.
using Places = std::vector<std::pair<int32_t, int32_t>>;
Places IndexedNear(const ObjectGrid& grid, float x, float y, float half, float radius, const Entity* skip) {
  Places visited;
  grid.ForEachNear(x, y, half, [&](const NearEntry& n) {
    EXPECT_EQ(n.entity, grid.cells[n.cell][n.index]);
    visited.push_back({n.cell, n.index});
  });
  grid.ForEachWithin(x, y, radius, skip, [&](const NearEntry& n) {
    EXPECT_EQ(n.entity, grid.cells[n.cell][n.index]);
    visited.push_back({-1 - n.cell, n.index});
  });
  std::sort(visited.begin(), visited.end());
  return visited;
}
Places EveryRecordNear(const ObjectGrid& grid, float x, float y, float half, float radius, const Entity* skip) {
  Places wanted;
  for (int32_t c = 0; c < grid.CellCount(); ++c) {
    for (int32_t i = 0; i < grid.counts[c]; ++i) {
      const Entity* e = grid.cells[c][i];
      const Vec3 p = EntityPosition(*e);
      if (std::fabs(p.x - x) <= half && std::fabs(p.y - y) <= half) wanted.push_back({c, i});
      const float dx = p.x - x, dy = p.y - y;
      if (e != skip && dx * dx + dy * dy < radius * radius) wanted.push_back({-1 - c, i});
    }
  }
  std::sort(wanted.begin(), wanted.end());
  return wanted;
}

// The position index visits each entry whose copy lies in the square, or
// within the radius, once, and no other: entries on bucket borders, piled
// on one point, off the map (in the edge buckets), or no number (never), on
// a map that is small, large (wider buckets) or of no size (one bucket);
// again after the host moved a third of them (their copies then lie away
// from the buckets they were put in).
TEST_F(ObjectGridTest, ThePositionIndexVisitsExactlyTheEntriesInTheSquare) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float world : {kWorld, 20000.0f, 0.0f}) {
    SCOPED_TRACE(world);
    grid.SetWorldSize(world, world);
    const float side = world > 0.0f ? world : kWorld;
    uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFF; };
    for (int32_t n = 0; n < 400; ++n) {
      float x = static_cast<float>(next()) / 65536.0f * side * 1.2f - side * 0.1f;
      float y = static_cast<float>(next()) / 65536.0f * side * 1.2f - side * 0.1f;
      if (n % 10 == 1) x = 16.0f * static_cast<float>(next() % 64);  // on a border
      if (n % 10 == 2) x = y = 500.0f;                                // a pile
      if (n % 50 == 3) y = nan;
      if (n % 10 == 4) x = 503.0f, y = 504.0f;  // 5 from the pile, on the circle of that radius
      Filed(x, y);
    }
    // One the host takes 13 over a bucket's border, away from where the
    // index put it.
    Entity* across = Filed(47.0f, 1500.0f);
    grid.NoteScanned(1 << 20);
    ASSERT_TRUE(grid.PositionIndexReady());
    const float points[][2] = {{500, 500}, {0, 0},     {-50, 3000},  {side, side},
                               {1024, 48}, {side / 2, -300}, {80, 1500}};
    for (int moved = 0; moved < 2; ++moved) {
      SCOPED_TRACE(moved ? "after the host's moves" : "as made");
      const Entity* skip = grid.cells[grid.CellIndex(Vec3(500, 500, 0))][0];
      for (const auto& q : points) {
        for (float half : {0.0f, 5.0f, 21.5f, 64.0f, 700.0f}) {
          EXPECT_EQ(IndexedNear(grid, q[0], q[1], half, half, skip), EveryRecordNear(grid, q[0], q[1], half, half, skip))
              << q[0] << ", " << q[1] << " half " << half;
        }
      }
      for (int32_t c = 0; c < grid.CellCount() && moved == 0; ++c) {
        for (int32_t i = 0; i < grid.counts[c]; i += 3) {
          Entity* e = grid.cells[c][i];
          if (e == across) continue;
          const Vec3 p = EntityPosition(*e);
          grid.BeginMove(e);
          SetEntityPosition(*e, Vec3(p.x + 0.5f * static_cast<float>(i % 7) - 1.0f, p.y - 0.25f * static_cast<float>(i % 5), p.z));
          grid.EndMove();
        }
      }
      if (moved == 0) {
        grid.BeginMove(across);
        SetEntityPosition(*across, Vec3(60.0f, 1500.0f, 0.0f));
        grid.EndMove();
      }
      ASSERT_TRUE(grid.PositionIndexReady()) << "moves of a few units leave it standing";
    }
    grid.Clear();
  }
}

// Whether the index finds every record at the very point it stands, as the
// blocking probe relies on: the copies are the records' positions.
bool EveryRecordFoundWhereItStands(ObjectGrid& grid) {
  for (int32_t c = 0; c < grid.CellCount(); ++c) {
    for (int32_t i = 0; i < grid.counts[c]; ++i) {
      const Vec3 p = EntityPosition(*grid.cells[c][i]);
      if (std::isnan(p.x) || std::isnan(p.y)) continue;
      bool found = false;
      grid.ForEachNear(p.x, p.y, 0.0f, [&](const NearEntry& n) { found = found || (n.cell == c && n.index == i); });
      if (!found) return false;
    }
  }
  return true;
}

// After records were written (a program ran) the index is not used until
// the scans by hand have read as many entries as it holds; then its copies
// are the records' positions again and it stands with a slack that covers
// how far any record went, or is made anew when one went far or one left out
// as no number came back; a host move after that brings the copy along and
// widens the slack by its own length on top of it. A host move far from
// where the index put the record, or of one left out as no number to a
// number, leaves the index waiting for the scans again.
TEST_F(ObjectGridTest, ThePositionIndexStandsAgainOnlyWithASlackThatCoversEveryRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float dx;         // how far the written record goes in x
    bool toNumber;    // the record left out as no number comes back to one
    float slackAbove; // the slack afterwards is at least this
  } cases[] = {{"nothing moved", 0.0f, false, 0.0f},
               {"one went a little", 1.5f, false, 1.5f},
               {"one went far", 50.0f, false, 0.0f},
               {"one came back to a number", 0.0f, true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entity*> filed;
    for (int32_t n = 0; n < 60; ++n) filed.push_back(Filed(100.0f + 37.0f * n, 300.0f + 11.0f * (n % 7)));
    Entity* lost = c.toNumber ? Filed(nan, 900.0f) : nullptr;
    grid.NoteScanned(1 << 20);
    ASSERT_TRUE(grid.PositionIndexReady());
    grid.ForgetPositions();
    Vec3 p = EntityPosition(*filed[20]);
    SetEntityPosition(*filed[20], Vec3(p.x + c.dx, p.y, p.z));
    if (lost != nullptr) SetEntityPosition(*lost, Vec3(1000.0f, 900.0f, 0.0f));
    EXPECT_FALSE(grid.PositionIndexReady()) << "not before the scans by hand read the entries";
    grid.NoteScanned(grid.counts[0] + 61);
    ASSERT_TRUE(grid.PositionIndexReady());
    EXPECT_GE(grid.PositionSlack(), c.slackAbove);
    EXPECT_LE(grid.PositionSlack(), kRebuildSlack);
    EXPECT_TRUE(EveryRecordFoundWhereItStands(grid));
    const float before = grid.PositionSlack();
    grid.BeginMove(filed[20]);  // on from where the program put it
    p = EntityPosition(*filed[20]);
    SetEntityPosition(*filed[20], Vec3(p.x + 3.0f, p.y, p.z));
    grid.EndMove();
    EXPECT_GE(grid.PositionSlack(), before + 3.0f);
    EXPECT_TRUE(grid.PositionIndexReady());
    EXPECT_TRUE(EveryRecordFoundWhereItStands(grid));
    grid.BeginMove(filed[21]);
    p = EntityPosition(*filed[21]);
    SetEntityPosition(*filed[21], Vec3(p.x, p.y + kPositionSlackLimit + 1.0f, p.z));
    grid.EndMove();
    EXPECT_FALSE(grid.PositionIndexReady()) << "a move further than a probe is wide";
    grid.Clear();
  }
}

// While the index stands, a record left out as no number that the host
// brings to a number is not in it: the index waits for the scans again.
// One the host takes to no number is near no probe, and the index stands.
TEST_F(ObjectGridTest, AHostMoveFromOrToNoNumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Entity* lost = Filed(nan, 900.0f);
  Entity* going = Filed(500.0f, 500.0f);
  grid.NoteScanned(1 << 20);
  ASSERT_TRUE(grid.PositionIndexReady());
  grid.BeginMove(going);
  SetEntityPosition(*going, Vec3(nan, 500.0f, 0.0f));
  grid.EndMove();
  EXPECT_TRUE(grid.PositionIndexReady());
  int32_t near = 0;
  grid.ForEachWithin(500.0f, 500.0f, 50.0f, nullptr, [&](const NearEntry&) { ++near; });
  EXPECT_EQ(near, 0);
  grid.BeginMove(lost);
  SetEntityPosition(*lost, Vec3(1000.0f, 900.0f, 0.0f));
  grid.EndMove();
  EXPECT_FALSE(grid.PositionIndexReady());
}

// Each cell counts its buildings as entries come and go.
TEST_F(ObjectGridTest, CellsCountTheBuildingsFiledInThem) {
  Entity* a = FiledBuilding(40);
  Entity* b = FiledBuilding(40);
  Entity* tree = Filed(CentreOf(40).x, CentreOf(40).y);
  tree->Kind = EntityKind::Tree;
  EXPECT_EQ(grid.Insert(a), ObjectGrid::InsertResult::AlreadyFiled);
  EXPECT_EQ(grid.buildings[40], 2);
  SetEntityPosition(*b, CentreOf(41));
  SetEntityPosition(*tree, CentreOf(41));
  grid.Rebucket();
  EXPECT_EQ(grid.buildings[40], 1);
  EXPECT_EQ(grid.buildings[41], 1);
  EXPECT_TRUE(grid.Detach(a));
  EXPECT_EQ(grid.buildings[40], 0);
  MemFree(a);
  grid.Remove(tree);
  EXPECT_EQ(grid.buildings[41], 1);
  FiledBuilding(7);
  grid.Clear();
  for (int32_t count : grid.buildings) EXPECT_EQ(count, 0);
}

TEST_F(ObjectGridTest, PointsMapToCellsClampedAtTheEdges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, y;
    int32_t cell;
  } cases[] = {
      {0, 0, 0},          {199.9f, 0, 0},      {200, 0, 1},       {kWorld, 0, 16},  // the far edge: last column
      {kWorld + 500, 0, 16}, {-50, 0, 0},      {-5000, 250, 17},  {0, kWorld, 272},
      {1e30f, 1e30f, 288}, {nan, 0, 0},        {0, nan, 0},       {-1e30f, nan, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.CellIndex(Vec3(c.x, c.y, 0)), c.cell) << c.x << ", " << c.y;
  }
}

TEST_F(ObjectGridTest, AZeroWorldSizeFilesEverythingInTheFirstCell) {
  grid.SetWorldSize(0.0f, 0.0f);
  EXPECT_EQ(grid.CellIndex(Vec3(100, 100, 0)), 0);
  EXPECT_EQ(grid.CellIndex(Vec3(-100, 5000, 0)), 0);
}

TEST_F(ObjectGridTest, CellBounds) {
  float x0, y0, x1, y1;
  ASSERT_TRUE(grid.CellBounds(18, x0, y0, x1, y1));
  EXPECT_FLOAT_EQ(x0, 200.0f);
  EXPECT_FLOAT_EQ(y0, 200.0f);
  EXPECT_FLOAT_EQ(x1, 400.0f);
  EXPECT_FLOAT_EQ(y1, 400.0f);
  EXPECT_FALSE(grid.CellBounds(289, x0, y0, x1, y1));
  EXPECT_FLOAT_EQ(x0, 200.0f);  // untouched
}

TEST_F(ObjectGridTest, InsertingTwiceFilesOnce) {
  Entity* e = NewEntity(450, 450);
  EXPECT_EQ(grid.Insert(e), ObjectGrid::InsertResult::Filed);
  EXPECT_EQ(grid.Insert(e), ObjectGrid::InsertResult::AlreadyFiled);
  const int32_t cell = grid.CellIndex(Vec3(450, 450, 0));
  EXPECT_EQ(grid.counts[cell], 1);
  EXPECT_EQ(grid.cells[cell][0], e);
}

TEST_F(ObjectGridTest, AFullCellRefusesAndTheCallerKeepsTheRecord) {
  const int32_t cell = grid.CellIndex(CentreOf(40));
  std::vector<Entity*> filed;
  for (int32_t i = 0; i < kObjectGridInsertLimit; ++i) filed.push_back(Filed(CentreOf(40).x, CentreOf(40).y));
  EXPECT_EQ(grid.counts[cell], 499);
  Entity* extra = NewEntity(CentreOf(40).x, CentreOf(40).y);
  EXPECT_EQ(grid.Insert(extra), ObjectGrid::InsertResult::CellFull);
  EXPECT_EQ(grid.counts[cell], 499);
  // An entity the full cell already holds is reported as held, not refused.
  EXPECT_EQ(grid.Insert(filed[100]), ObjectGrid::InsertResult::AlreadyFiled);
  MemFree(extra);  // refused: still ours

  // Re-filing may still bring the cell to 500 entries, and no further.
  Entity* mover = Filed(CentreOf(41).x, CentreOf(41).y);
  Entity* second = Filed(CentreOf(41).x, CentreOf(41).y);
  SetEntityPosition(*mover, CentreOf(40));
  SetEntityPosition(*second, CentreOf(40));
  grid.Rebucket();
  EXPECT_EQ(grid.counts[cell], kObjectGridCellCapacity);
  EXPECT_EQ(grid.counts[cell + 1], 1);
  EXPECT_EQ(grid.cells[cell][499], mover);
  EXPECT_EQ(grid.cells[cell + 1][0], second);  // its target is full: it stays
}

TEST_F(ObjectGridTest, RebucketMovesNeighbouringEntriesThatBothLeft) {
  Entity* a = Filed(CentreOf(100).x, CentreOf(100).y);
  Entity* b = Filed(CentreOf(100).x, CentreOf(100).y);
  Entity* stays = Filed(CentreOf(100).x, CentreOf(100).y);
  SetEntityPosition(*a, CentreOf(5));
  SetEntityPosition(*b, CentreOf(250));
  grid.Rebucket();
  EXPECT_EQ(grid.counts[100], 1);
  EXPECT_EQ(grid.cells[100][0], stays);
  EXPECT_EQ(grid.cells[100][1], nullptr);
  EXPECT_EQ(grid.counts[5], 1);
  EXPECT_EQ(grid.cells[5][0], a);
  EXPECT_EQ(grid.counts[250], 1);
  EXPECT_EQ(grid.cells[250][0], b);
}

TEST_F(ObjectGridTest, RemoveSearchesTheWholeGridAndFreesTheRecord) {
  Entity* a = Filed(CentreOf(3).x, CentreOf(3).y);
  Entity* b = Filed(CentreOf(3).x, CentreOf(3).y);
  Entity* c = Filed(CentreOf(3).x, CentreOf(3).y);
  SetEntityPosition(*b, CentreOf(200));  // moved, not yet re-filed
  const int32_t blocks = CurrentBlocks;
  grid.Remove(b);
  EXPECT_EQ(CurrentBlocks, blocks - 1);
  EXPECT_EQ(grid.counts[3], 2);
  EXPECT_EQ(grid.cells[3][0], a);
  EXPECT_EQ(grid.cells[3][1], c);
  grid.Remove(NewEntity(0, 0));  // held nowhere: freed all the same
  EXPECT_EQ(CurrentBlocks, blocks - 1);
}

TEST_F(ObjectGridTest, DetachHandsTheRecordBackUnfreed) {
  Entity* a = Filed(CentreOf(3).x, CentreOf(3).y);
  Entity* b = Filed(CentreOf(3).x, CentreOf(3).y);
  SetEntityPosition(*b, CentreOf(200));  // moved, not yet re-filed
  const int32_t blocks = CurrentBlocks;
  EXPECT_TRUE(grid.Detach(b));
  EXPECT_EQ(CurrentBlocks, blocks);
  EXPECT_EQ(grid.counts[3], 1);
  EXPECT_EQ(grid.cells[3][0], a);
  EXPECT_FALSE(grid.Detach(b));  // held nowhere now
  EXPECT_FALSE(grid.Detach(nullptr));
  MemFree(b);
}

TEST_F(ObjectGridTest, ClearFreesTheEntitiesAndKeepsTheCells) {
  for (int i = 0; i < 20; ++i) Filed(static_cast<float>(i) * 150.0f, 1000.0f);
  const int32_t blocks = CurrentBlocks;
  grid.Clear();
  EXPECT_EQ(CurrentBlocks, blocks - 20);
  EXPECT_EQ(grid.CellCount(), 289);
  for (int32_t count : grid.counts) EXPECT_EQ(count, 0);
  Filed(10, 10);
}

// The next grid of the size takes the entries of the last one freed as they
// are: every one of them must be empty, whatever was filed, moved, taken out
// or detached in the last grid.
TEST_F(ObjectGridTest, TheNextGridOfTheSizeStartsWithEveryEntryEmpty) {
  for (int32_t i = 0; i < kObjectGridInsertLimit; ++i) Filed(CentreOf(40).x, CentreOf(40).y);
  Entity* mover = Filed(CentreOf(41).x, CentreOf(41).y);
  SetEntityPosition(*mover, CentreOf(40));
  Entity* a = Filed(CentreOf(100).x, CentreOf(100).y);
  Filed(CentreOf(100).x, CentreOf(100).y);
  SetEntityPosition(*a, CentreOf(5));
  grid.Rebucket();  // the cell of 40 full, an entry out of 100 into 5
  Entity* held = Filed(CentreOf(7).x, CentreOf(7).y);
  Filed(CentreOf(7).x, CentreOf(7).y);
  ASSERT_TRUE(grid.Detach(held));
  MemFree(held);
  grid.FreeAll();
  ObjectGrid next;
  next.Create(kMissionGridCells, kMissionGridCells);  // takes what grid left
  ASSERT_EQ(next.CellCount(), kMissionGridCells * kMissionGridCells);
  for (int32_t c = 0; c < next.CellCount(); ++c)
    for (int32_t i = 0; i < kObjectGridCellCapacity; ++i) ASSERT_EQ(next.cells[c][i], nullptr) << c << " " << i;
}

TEST(ObjectGrid, AGridWithoutCellsRefusesEverything) {
  ObjectGrid grid;
  Entity* e = NewEntity(1, 1);
  EXPECT_EQ(grid.CellIndex(Vec3(1, 1, 0)), -1);
  EXPECT_EQ(grid.Insert(e), ObjectGrid::InsertResult::CellFull);
  EXPECT_EQ(grid.NeighbourCell(0, 3), -1);
  grid.Rebucket();
  grid.Remove(e);  // frees it
  grid.Create(-3, 5);
  EXPECT_EQ(grid.CellCount(), 0);
}

TEST(ObjectGrid, DestroyingTheGridFreesWhatItHolds) {
  const int32_t blocks = CurrentBlocks;
  {
    ObjectGrid grid;
    grid.Create(4, 4);
    grid.SetWorldSize(100, 100);
    for (int i = 0; i < 10; ++i) grid.Insert(NewEntity(static_cast<float>(i) * 10.0f, 50.0f));
    grid.Create(2, 2);  // re-creating frees the content too
    EXPECT_EQ(CurrentBlocks, blocks);
    for (int i = 0; i < 3; ++i) grid.Insert(NewEntity(10, 10));
  }
  EXPECT_EQ(CurrentBlocks, blocks);
}

}  // namespace
