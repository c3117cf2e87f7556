/*
 * Floods the grid from the destination's cell towards a unit's cell and keeps the cost of each
 * cell reached; a unit then finds its way by stepping to cheaper neighbours. Navigator::Direction
 * searches only when it holds no filled table for the unit and the time debt allows it, and Repay
 * lowers that debt. The visited bits and the queue are shared by all searches and reset by each,
 * so only one search can run at a time.
 */
#include "ReferenceNavigation.h"

#include <algorithm>
#include <cmath>

#include "core/services/Clock.h"

namespace reference {
namespace {

struct Step {
  int32_t dx, dy;
};
// The order settles ties: Direction takes a neighbour only if it is strictly cheaper than the best
// so far, so the first of two equal ones wins.
constexpr Step kNeighbourOrder[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

std::vector<uint32_t> visited;
std::vector<GridQueueEntry> queue;

bool InsideGrid(int32_t column, int32_t row) {
  return column >= 0 && column < GridCellsX && row >= 0 && row < GridCellsY;
}
int32_t CellIndexOf(int32_t column, int32_t row) { return row * GridCellsX + column; }
bool TestBit(const std::vector<uint32_t>& bits, int32_t k) {
  return (bits[static_cast<size_t>(k) / 32] >> (k % 32)) & 1u;
}
// Cells outside the grid count as blocked. The bounds test comes first because TestBit does not
// check its index.
bool CellBlocked(int32_t column, int32_t row) {
  return !InsideGrid(column, row) || TestBit(BlockedCells, CellIndexOf(column, row));
}
float CellDistance(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
  const double dx = c0 - c1, dy = r0 - r1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

void Push(const GridQueueEntry& entry) {
  queue.push_back(entry);
  size_t hole = queue.size() - 1;
  while (hole > 0) {
    const size_t parent = (hole - 1) / 2;
    if (!(queue[parent].cost > entry.cost)) break;
    queue[hole] = queue[parent];
    hole = parent;
  }
  queue[hole] = entry;
}

// Needs a filled queue. The hole sinks to a leaf along the cheaper children, the right one on a
// tie, and the last entry then rises from there. This decides which of several equal costs leaves
// first, and so can change the table.
GridQueueEntry Pop() {
  const GridQueueEntry top = queue.front();
  const GridQueueEntry last = queue.back();
  queue.pop_back();
  const size_t n = queue.size();
  if (n == 0) return top;
  size_t hole = 0;
  for (;;) {
    const size_t first = 2 * hole + 1;
    if (first >= n) break;
    size_t child = first;
    if (first + 1 < n && !(queue[first].cost < queue[first + 1].cost)) child = first + 1;
    queue[hole] = queue[child];
    hole = child;
  }
  while (hole > 0) {
    const size_t parent = (hole - 1) / 2;
    if (!(queue[parent].cost > last.cost)) break;
    queue[hole] = queue[parent];
    hole = parent;
  }
  queue[hole] = last;
  return top;
}

// A cell is marked when it is queued, not when it is popped, so it enters the table once and keeps
// its first cost.
void Visit(Table& table, const GridQueueEntry& entry) {
  Push(entry);
  const int32_t k = CellIndexOf(entry.column, entry.row);
  visited[static_cast<size_t>(k) / 32] |= 1u << (k % 32);
  table.emplace_back(k, entry.cost);
}

}  // namespace

Table Search(const Vec3& unitPosition, const Vec3& destination) {
  Table table;
  visited.assign(BlockedCells.size(), 0u);
  queue.clear();
  int32_t seedColumn, seedRow, goalColumn, goalRow;
  if (!GridCellOf(destination, seedColumn, seedRow) || CellBlocked(seedColumn, seedRow)) return table;
  if (!GridCellOf(unitPosition, goalColumn, goalRow)) return table;
  Visit(table, {seedColumn, seedRow, 0.0f, 0});
  int32_t stopStep = 10000;
  bool found = false;
  while (!queue.empty()) {
    const GridQueueEntry c = Pop();
    if (c.column == goalColumn && c.row == goalRow) {
      found = true;
      // The flood goes on past the unit's cell until an entry exactly four steps further is
      // popped: found at step 12, it stops at 16. This leaves costs for cells around the unit too.
      stopStep = c.steps + 4;
    }
    if (c.steps == stopStep) break;
    if (CellBlocked(c.column, c.row)) continue;
    const float ho = CellDistance(c.column, c.row, goalColumn, goalRow);
    for (const Step& step : kNeighbourOrder) {
      const int32_t column = c.column + step.dx, row = c.row + step.dy;
      if (!InsideGrid(column, row)) continue;
      const int32_t k = CellIndexOf(column, row);
      if (TestBit(visited, k) || TestBit(BlockedCells, k)) continue;
      const float hn = CellDistance(column, row, goalColumn, goalRow);
      const float base = 4.0f;
      float bias = 8.0f * (hn - ho);
      // Keeps each step's cost above zero. Straight towards the unit the bias is -8, which would
      // make the step -4; it becomes -3.96 and the step costs 0.04. Straight away from the unit a
      // step costs 12.
      if (base + bias <= 0.0f) bias = -0.99f * base;
      Visit(table, {column, row, c.cost + base + bias, c.steps + 1});
    }
  }
  queue.clear();
  if (!found) table.clear();
  std::sort(table.begin(), table.end(),
            [](const std::pair<int32_t, float>& a, const std::pair<int32_t, float>& b) { return a.first < b.first; });
  return table;
}

bool Cost(const Table& table, int32_t column, int32_t row, float& cost) {
  // Without this test a column of -1 would read the end of the row before: on a grid 200 wide,
  // column -1 of row 2 gives index 399, the last cell of row 1.
  if (!InsideGrid(column, row)) return false;
  const int32_t k = CellIndexOf(column, row);
  auto at = std::lower_bound(table.begin(), table.end(), k,
                             [](const std::pair<int32_t, float>& e, int32_t cell) { return e.first < cell; });
  if (at == table.end() || at->first != k) return false;
  cost = at->second;
  return true;
}

Vec3& Navigator::Direction(Vec3& out, const Vec3& u, const Vec3& d, uint32_t id) {
  auto kept = cache.find(id);
  bool fresh = false;
  // An empty table counts as none, so a unit without a path searches again on each call that the
  // debt allows.
  if (kept == cache.end() || kept->second.empty()) {
    if (debt >= kPathSearchDebtLimit) {
      out = Vec3(0.0f, 0.0f, kGridNoSearch);
      return out;
    }
    uint32_t stamp;
    ReadTimestamp(&stamp);
    Table table = Search(u, d);
    kept = cache.insert_or_assign(id, std::move(table)).first;
    debt += static_cast<float>(TimestampDelta(&stamp)) / CpuHz;
    fresh = true;
  }
  const Table& table = kept->second;
  int32_t column, row;
  float own;
  if (!GridCellOf(u, column, row) || !Cost(table, column, row, own)) {
    out = Vec3(0.0f, 0.0f, fresh ? kGridNoPath : kGridNoStep);
    return out;
  }
  float best = 100000.0f;
  bool chosen = false;
  int32_t bestColumn = 0, bestRow = 0;
  for (const Step& step : kNeighbourOrder) {
    const int32_t c = column + step.dx, r = row + step.dy;
    float cost;
    // BlockedCells is tested again because a kept table may be older than the present grid.
    if (!Cost(table, c, r, cost) || !(cost < own) || CellBlocked(c, r) || !(cost < best)) continue;
    best = cost;
    bestColumn = c;
    bestRow = r;
    chosen = true;
  }
  if (!chosen) {
    out = Vec3(0.0f, 0.0f, kGridNoStep);
    return out;
  }
  const Vec3 toward((static_cast<float>(bestColumn) + 0.5f) * GridCellWidth - u.x,
                    (static_cast<float>(bestRow) + 0.5f) * GridCellHeight - u.y, 0.0f);
  Vec3Normalize(out, toward);
  // z carries the outcome, not a height, and is set after normalizing so that x and y keep unit
  // length.
  out.z = kGridStepFollow;
  return out;
}

// Stops at zero, so idle ticks save up no credit for later searches.
void Navigator::Repay() { debt = std::max(0.0f, debt - kPathSearchRepayPerTick); }

}  // namespace reference
