// Grid navigation: steers one walking unit around obstacles on a grid of
// cells of about 20 by 20 world units, marked blocked from the move tree at
// mission start (five sample points per cell) and from the terrain's water
// while the mission runs. A unit's first request floods
// the grid from its target until its own cell is reached; the cost table is
// kept per entity id until ForgetPath and later steps only compare the four
// neighbours. The flood depends only on the cells it starts and ends in, so
// units whose two cells are the same share one table. Search time is metered
// in PathSearchDebt, paid back by 0.01 s a tick; at 0.01 or more no new
// search is made. A harness that fixes the cost of a unit of work
// (platform::SetWorkUnitNanos) is charged by the amount instead: one unit a
// request and one a cell its flood queued. A point outside the grid (NaN included) lies in no cell and
// counts as blocked. Program-wide data, one mission at a time, main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/MoveTree.h"
#include "world/VecMath.h"

class Earth;

inline constexpr int32_t kGridCellUnits = 20;          // the mission's grid: world size / 20 cells
inline constexpr float kPathSearchDebtLimit = 0.01f;   // no new search at or above this debt
inline constexpr float kPathSearchRepayPerTick = 0.01f;
inline constexpr int64_t kMaxGridCells = int64_t(1) << 24;  // a larger grid is refused

// The z of GridPathDirection's out vector.
inline constexpr float kGridStepFollow = 0.0f;   // (x, y) is the unit direction to follow
inline constexpr float kGridNoSearch = 1.0f;     // the search budget is spent; ask again later
inline constexpr float kGridNoPath = -1.0f;      // a new search found no path to the unit's cell
inline constexpr float kGridNoStep = 2.0f;       // the kept table gives no usable step

struct GridCostTable;  // the compact table itself (GridNavigation.cpp)

// The cost of every cell a search queued, by cell. Copies share one table:
// units whose searches start and end in the same cells hold the same one,
// which goes when its last holder does. The tables kept for walking units
// hold only where a unit in each cell steps; the first cost asked of one
// makes its search again (on the same grid; none after a new grid).
class GridCostMap {
 public:
  bool Empty() const { return Size() == 0; }
  size_t Size() const;
  // The cost of cell (column, row); false when the table has none for it.
  bool Cost(int32_t column, int32_t row, float& cost) const;

  // Filling by hand: cells in any order, each once; then Finish.
  void Add(int32_t cell, float cost) { pending_.emplace_back(cell, cost); }
  void Finish();
  void Clear();

 private:
  friend struct GridCostMapAccess;
  std::shared_ptr<const GridCostTable> table_;     // null: no cells
  std::vector<std::pair<int32_t, float>> pending_;  // added since the last Finish
};

// One entry of the search's queue, a binary min-heap on cost.
struct GridQueueEntry {
  int32_t column, row;
  float cost;
  int32_t steps;  // moves from the search's seed cell
};

extern int32_t GridCellsX, GridCellsY;
extern float GridWorldWidth, GridWorldHeight;
extern float GridCellWidth, GridCellHeight;
extern std::vector<uint32_t> BlockedCells;  // one bit per cell, 1 = blocked
extern std::vector<uint32_t> VisitedCells;  // one bit per cell, 1 = queued by the running search
// The kept tables by entity id: a map whose lookups by id, every step of
// every walking unit, go through an index by id (for ids below
// kIndexedPathIds) instead of the hash.
inline constexpr uint32_t kIndexedPathIds = 1u << 20;

// What a walker's step reads of its kept table, held beside the index by id
// so that a step finds its cell's code without going through the map's node
// and the table's own record: where the table's step codes lie and its box.
struct GridStepView {
  enum : uint8_t {
    Absent,  // no table, or an empty one: the next request searches
    Steps,   // a table of step codes, read through the view
    Other,   // any other table (or one a caller may have changed): read the map
  };
  const uint8_t* steps = nullptr;  // two cells a byte, the first in the low half
  int32_t column0 = 0, row0 = 0, columns = 0, rows = 0;
  uint8_t form = Absent;
  // The code of the cell asked for last: a walker asks from the same cell
  // for many ticks, and the codes never change while the table is held.
  uint8_t lastCode = 0;
  int32_t lastColumn = -1, lastRow = -1;
  static constexpr uint8_t kAbsentCode = 0;  // the code of a cell the search never queued
  // The step code of a cell (GridCostTable's), absent outside the box.
  uint8_t StepAt(int32_t column, int32_t row) {
    if (column == lastColumn && row == lastRow) return lastCode;
    const uint32_t x = static_cast<uint32_t>(column - column0), y = static_cast<uint32_t>(row - row0);
    uint8_t code = kAbsentCode;
    if (x < static_cast<uint32_t>(columns) && y < static_cast<uint32_t>(rows)) {
      const size_t local = static_cast<size_t>(y) * static_cast<size_t>(columns) + x;
      code = static_cast<uint8_t>((steps[local / 2] >> (4 * (local % 2))) & 0x0F);
    }
    lastColumn = column;
    lastRow = row;
    lastCode = code;
    return code;
  }
};

class GridPathTables {
 public:
  size_t size() const { return tables_.size(); }
  bool empty() const { return tables_.empty(); }
  size_t count(uint32_t id) const { return Find(id) != nullptr ? 1 : 0; }
  const GridCostMap& at(uint32_t id) const { return tables_.at(id); }
  GridCostMap& operator[](uint32_t id);
  // The entity's table, or null when it has none.
  GridCostMap* Find(uint32_t id) const;
  // The view of the entity's table, for ids below kIndexedPathIds; null for
  // the others.
  GridStepView* View(uint32_t id) { return id < byId_.size() ? &byId_[id].view : nullptr; }
  GridCostMap& Assign(uint32_t id, GridCostMap table);
  void erase(uint32_t id);
  void clear();

 private:
  std::unordered_map<uint32_t, GridCostMap> tables_;
  struct Held {
    GridCostMap* map = nullptr;  // null where none
    GridStepView view;
  };
  std::vector<Held> byId_;  // by id; grows with the ids held
};

extern GridPathTables GridPathCache;
extern float PathSearchDebt;  // processor seconds of searches not yet paid back

// Rebuilds the grid for a mission: empties the cache, sizes the bitmaps for
// columns x rows cells over width x height, and marks a cell blocked when any
// of its five sample points lies in no leaf or in a leaf that is not free.
// Without a tree every cell is blocked; a size of 0 (or an unusable one)
// gives a grid without cells.
void BuildBlockedCells(float worldWidth, float worldHeight, int32_t columns, int32_t rows,
                       const MoveTreeNode* root);

// Water blocks a cell as a blocked leaf does: a cell is blocked, besides,
// when any of its five sample points lies in a terrain cell holding water or
// on ground below the terrain's water level. The water flows once the
// mission runs, so MarkWaterCells marks the cells anew from the terrain as
// it is (the kept tables go when a cell changes), and FollowWater does so
// whenever the terrain's water has come or gone somewhere since. Both give
// true when the blocked cells changed.
bool MarkWaterCells(const Earth& earth);
bool FollowWater(const Earth& earth);

// trunc(cells * p / extent) when that lies in 0 to cells - 1. The range is
// tested in floating point first, so neither a huge nor a NaN coordinate
// reaches the integer conversion. Inline: every walker asks a few times a tick.
inline bool GridAxisCell(float p, float extent, int32_t cells, int32_t& cell) {
  if (cells <= 0 || !(extent > 0.0f)) return false;
  const float f = static_cast<float>(cells) * p / extent;
  if (!(f >= 0.0f && f < static_cast<float>(cells))) return false;
  cell = static_cast<int32_t>(f);
  return true;
}

// The cell of a point; false when it lies outside the grid.
inline bool GridCellOf(const Vec3& point, int32_t& column, int32_t& row) {
  int32_t c, r;
  if (!GridAxisCell(point.x, GridWorldWidth, GridCellsX, c) || !GridAxisCell(point.y, GridWorldHeight, GridCellsY, r)) {
    return false;
  }
  column = c;
  row = r;
  return true;
}
// A point's grid cell, worked out once for the several questions a walker's
// step asks about the same point.
struct GridSpot {
  bool inside = false;  // in the grid; column and row mean nothing otherwise
  int32_t column = 0, row = 0;
};
inline GridSpot GridSpotOf(const Vec3& point) {
  GridSpot spot;
  spot.inside = GridCellOf(point, spot.column, spot.row);
  return spot;
}
inline bool SameGridCell(const GridSpot& a, const GridSpot& b) {
  return a.inside && b.inside && a.column == b.column && a.row == b.row;
}
// Whether the cell (inside the grid) is blocked.
inline bool GridCellBlocked(int32_t column, int32_t row) {
  const uint32_t k = static_cast<uint32_t>(row * GridCellsX + column);
  return (BlockedCells[k / 32] >> (k % 32)) & 1u;
}
// Whether the spot's cell is blocked; true outside the grid.
inline bool IsBlockedSpot(const GridSpot& spot) { return !spot.inside || GridCellBlocked(spot.column, spot.row); }
// Whether the point's cell is blocked; true outside the grid.
inline bool IsBlockedCell(const Vec3& point) { return IsBlockedSpot(GridSpotOf(point)); }

// Floods from the destination's cell toward the unit's; an empty table when
// the destination's cell is blocked or the unit's cell cannot be reached.
GridCostMap GridPathSearch(const Vec3& unitPosition, const Vec3& destination);

// The direction of the unit's next step toward its destination, with the
// outcome in out.z (kGridStepFollow, kGridNoSearch, kGridNoPath, kGridNoStep).
Vec3& GridPathDirection(Vec3& out, const Vec3& unitPosition, const Vec3& destination, uint32_t entityId);
// The same, with the unit position's spot already worked out.
Vec3& GridPathDirection(Vec3& out, const Vec3& unitPosition, const GridSpot& unitSpot, const Vec3& destination,
                        uint32_t entityId);
// Drops the entity's kept table (metered like a search).
void ForgetPath(uint32_t entityId);
// The tick's pay-back: the debt drops by 0.01, never below 0.
void RepayPathSearchDebt();

// Moves a point standing in a blocked cell to the first free cell inside the
// map found on rings around it (z unchanged). True when the point is (now) in
// a free cell; false, and the point unchanged, when no free cell lies within
// the map's diagonal of it.
bool MoveOutOfBlockedCell(Vec3& point);
