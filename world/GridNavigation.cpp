#include "world/GridNavigation.h"

#include <algorithm>
#include <cmath>

#include "core/services/Log.h"
#include "core/services/Clock.h"

int32_t GridCellsX = 0, GridCellsY = 0;
float GridWorldWidth = 0.0f, GridWorldHeight = 0.0f;
float GridCellWidth = 0.0f, GridCellHeight = 0.0f;
std::vector<uint32_t> BlockedCells;
std::vector<uint32_t> VisitedCells;
std::vector<GridQueueEntry> GridQueue;
std::unordered_map<uint32_t, GridCostMap> GridPathCache;
float PathSearchDebt = 0.0f;

namespace {

struct Step {
  int32_t dx, dy;
};
// The order in which a search and a step look at the four neighbours; it
// decides between equal costs.
constexpr Step kNeighbourOrder[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

constexpr float kStepBase = 4.0f;       // cost of one move, before the bias
constexpr float kApproachBias = 8.0f;   // per cell of approach to the unit
constexpr float kLeastStepShare = 0.99f;  // a move toward the unit costs 1 % of the base
constexpr int32_t kNoStopStep = 10000;
constexpr int32_t kStepsAfterGoal = 4;  // the flood runs on this many steps past the unit's cell
constexpr float kNoBestCost = 100000.0f;
// The ring search of MoveOutOfBlockedCell: five degrees a candidate.
constexpr float kRingAngleStep = 0.0872639f;
constexpr float kRingFullTurn = 6.28f;

int32_t FreeCellCount = 0;

bool InsideGrid(int32_t column, int32_t row) {
  return column >= 0 && column < GridCellsX && row >= 0 && row < GridCellsY;
}

int32_t CellIndexOf(int32_t column, int32_t row) { return row * GridCellsX + column; }

bool TestBit(const std::vector<uint32_t>& bits, int32_t k) {
  return (bits[static_cast<size_t>(k) / 32] >> (k % 32)) & 1u;
}
void SetBit(std::vector<uint32_t>& bits, int32_t k) { bits[static_cast<size_t>(k) / 32] |= 1u << (k % 32); }

// Outside the grid counts as blocked.
bool CellBlocked(int32_t column, int32_t row) {
  return !InsideGrid(column, row) || TestBit(BlockedCells, CellIndexOf(column, row));
}

// trunc(cells * p / extent) when that lies in 0 to cells - 1. The range is
// tested in floating point first, so neither a huge nor a NaN coordinate
// reaches the integer conversion.
bool AxisCell(float p, float extent, int32_t cells, int32_t& cell) {
  if (cells <= 0 || !(extent > 0.0f)) return false;
  const float f = static_cast<float>(cells) * p / extent;
  if (!(f >= 0.0f && f < static_cast<float>(cells))) return false;
  cell = static_cast<int32_t>(f);
  return true;
}

float CellDistance(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
  const double dx = c0 - c1, dy = r0 - r1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// ---- The queue: a binary min-heap on cost in GridQueue ----

void QueuePush(const GridQueueEntry& entry) {
  GridQueue.push_back(entry);
  size_t hole = GridQueue.size() - 1;
  while (hole > 0) {
    const size_t parent = (hole - 1) / 2;
    if (!(GridQueue[parent].cost > entry.cost)) break;
    GridQueue[hole] = GridQueue[parent];
    hole = parent;
  }
  GridQueue[hole] = entry;
}

// Takes the top. The hole it leaves moves down to a leaf, each time to the
// child of lower cost (the second on equal costs); the last entry fills it
// and moves up while its parent costs more.
GridQueueEntry QueuePop() {
  const GridQueueEntry top = GridQueue.front();
  const GridQueueEntry last = GridQueue.back();
  GridQueue.pop_back();
  const size_t n = GridQueue.size();
  if (n == 0) return top;
  size_t hole = 0;
  for (;;) {
    const size_t first = 2 * hole + 1;
    if (first >= n) break;
    size_t child = first;
    if (first + 1 < n && !(GridQueue[first].cost < GridQueue[first + 1].cost)) child = first + 1;
    GridQueue[hole] = GridQueue[child];
    hole = child;
  }
  while (hole > 0) {
    const size_t parent = (hole - 1) / 2;
    if (!(GridQueue[parent].cost > last.cost)) break;
    GridQueue[hole] = GridQueue[parent];
    hole = parent;
  }
  GridQueue[hole] = last;
  return top;
}

void Visit(GridCostMap& table, const GridQueueEntry& entry) {
  QueuePush(entry);
  const int32_t k = CellIndexOf(entry.column, entry.row);
  SetBit(VisitedCells, k);
  table.Add(k, entry.cost);
}

// Every neighbour of c not yet queued gets its cost: a move costs 4, plus 8
// per cell it goes away from the unit, but never less than 0.04.
void Expand(GridCostMap& table, const GridQueueEntry& c, int32_t goalColumn, int32_t goalRow) {
  const float ho = CellDistance(c.column, c.row, goalColumn, goalRow);
  for (const Step& step : kNeighbourOrder) {
    const int32_t column = c.column + step.dx, row = c.row + step.dy;
    if (!InsideGrid(column, row)) continue;
    const int32_t k = CellIndexOf(column, row);
    if (TestBit(VisitedCells, k) || TestBit(BlockedCells, k)) continue;
    const float hn = CellDistance(column, row, goalColumn, goalRow);
    const float base = kStepBase;
    float bias = kApproachBias * (hn - ho);
    if (base + bias <= 0.0f) bias = -kLeastStepShare * base;
    Visit(table, {column, row, c.cost + base + bias, c.steps + 1});
  }
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

bool GridCostMap::Cost(int32_t column, int32_t row, float& cost) const {
  if (!InsideGrid(column, row)) return false;
  const int32_t k = CellIndexOf(column, row);
  auto at = std::lower_bound(costs_.begin(), costs_.end(), k,
                             [](const std::pair<int32_t, float>& e, int32_t cell) { return e.first < cell; });
  if (at == costs_.end() || at->first != k) return false;
  cost = at->second;
  return true;
}

void GridCostMap::Finish() {
  std::sort(costs_.begin(), costs_.end(),
            [](const std::pair<int32_t, float>& a, const std::pair<int32_t, float>& b) { return a.first < b.first; });
}

void BuildBlockedCells(float worldWidth, float worldHeight, int32_t columns, int32_t rows,
                       const MoveTreeNode* root) {
  GridPathCache.clear();
  const bool usable = Finite(worldWidth) && Finite(worldHeight) && worldWidth > 0.0f &&
                      worldHeight > 0.0f && columns > 0 && rows > 0;
  if (!usable) {
    columns = rows = 0;
  } else if (int64_t(columns) * rows > kMaxGridCells) {
    LogPrintf("BuildBlockedCells(): a grid of %d x %d cells is too large, none is built\n", columns, rows);
    columns = rows = 0;
  }
  const size_t words = static_cast<size_t>(columns) * static_cast<size_t>(rows) / 32 + 1;
  BlockedCells.assign(words, 0);
  VisitedCells.assign(words, 0);
  GridQueue.clear();
  GridWorldWidth = worldWidth;
  GridWorldHeight = worldHeight;
  GridCellsX = columns;
  GridCellsY = rows;
  GridCellWidth = columns > 0 ? worldWidth / static_cast<float>(columns) : 0.0f;
  GridCellHeight = rows > 0 ? worldHeight / static_cast<float>(rows) : 0.0f;
  FreeCellCount = 0;
  const float w = GridCellWidth, h = GridCellHeight;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < columns; ++i) {
      const float x = static_cast<float>(i) * worldWidth / static_cast<float>(columns);
      const float y = static_cast<float>(j) * worldHeight / static_cast<float>(rows);
      const Vec3 samples[5] = {Vec3(x, y, 0.0f), Vec3(x + 0.9f * w, y, 0.0f), Vec3(x + 0.9f * w, y + 0.9f * h, 0.0f),
                               Vec3(x, y + 0.9f * h, 0.0f), Vec3(x + 0.5f * w, y + 0.5f * h, 0.0f)};
      bool blocked = false;
      for (const Vec3& p : samples) {
        const MoveTreeNode* leaf = MoveTreeFindLeaf(root, p);
        if (leaf == nullptr || leaf->state != MoveTreeState::Free) {
          blocked = true;
          break;
        }
      }
      if (blocked) {
        SetBit(BlockedCells, CellIndexOf(i, j));
      } else {
        ++FreeCellCount;
      }
    }
  }
}

bool GridCellOf(const Vec3& point, int32_t& column, int32_t& row) {
  int32_t c, r;
  if (!AxisCell(point.x, GridWorldWidth, GridCellsX, c) || !AxisCell(point.y, GridWorldHeight, GridCellsY, r)) {
    return false;
  }
  column = c;
  row = r;
  return true;
}

bool IsBlockedCell(const Vec3& point) {
  int32_t column, row;
  return !GridCellOf(point, column, row) || CellBlocked(column, row);
}

GridCostMap GridPathSearch(const Vec3& unitPosition, const Vec3& destination) {
  GridCostMap table;
  std::fill(VisitedCells.begin(), VisitedCells.end(), 0u);
  GridQueue.clear();
  int32_t seedColumn, seedRow, goalColumn, goalRow;
  if (!GridCellOf(destination, seedColumn, seedRow) || CellBlocked(seedColumn, seedRow)) return table;
  // A unit outside the grid can never be reached: the flood would only run
  // over the whole free area to find nothing.
  if (!GridCellOf(unitPosition, goalColumn, goalRow)) return table;
  Visit(table, {seedColumn, seedRow, 0.0f, 0});
  int32_t stopStep = kNoStopStep;
  bool found = false;
  while (!GridQueue.empty()) {
    const GridQueueEntry c = QueuePop();
    if (c.column == goalColumn && c.row == goalRow) {
      found = true;
      stopStep = c.steps + kStepsAfterGoal;
    }
    if (c.steps == stopStep) break;
    if (CellBlocked(c.column, c.row)) continue;
    Expand(table, c, goalColumn, goalRow);
  }
  GridQueue.clear();
  if (!found) table.Clear();
  table.Finish();
  return table;
}

Vec3& GridPathDirection(Vec3& out, const Vec3& unitPosition, const Vec3& destination, uint32_t entityId) {
  auto kept = GridPathCache.find(entityId);
  bool fresh = false;
  if (kept == GridPathCache.end() || kept->second.Empty()) {
    if (PathSearchDebt >= kPathSearchDebtLimit) {
      out = Vec3(0.0f, 0.0f, kGridNoSearch);
      return out;
    }
    uint32_t stamp;
    ReadTimestamp(&stamp);
    GridCostMap table = GridPathSearch(unitPosition, destination);
    kept = GridPathCache.insert_or_assign(entityId, std::move(table)).first;
    PathSearchDebt += static_cast<float>(TimestampDelta(&stamp)) / CpuHz;
    fresh = true;
  }
  const GridCostMap& table = kept->second;
  int32_t column, row;
  float own;
  if (!GridCellOf(unitPosition, column, row) || !table.Cost(column, row, own)) {
    out = Vec3(0.0f, 0.0f, fresh ? kGridNoPath : kGridNoStep);
    return out;
  }
  float best = kNoBestCost;
  bool chosen = false;
  int32_t bestColumn = 0, bestRow = 0;
  for (const Step& step : kNeighbourOrder) {
    const int32_t c = column + step.dx, r = row + step.dy;
    float cost;
    if (!table.Cost(c, r, cost) || !(cost < own) || CellBlocked(c, r) || !(cost < best)) continue;
    best = cost;
    bestColumn = c;
    bestRow = r;
    chosen = true;
  }
  if (!chosen) {
    out = Vec3(0.0f, 0.0f, kGridNoStep);
    return out;
  }
  const Vec3 centre((static_cast<float>(bestColumn) + 0.5f) * GridCellWidth,
                    (static_cast<float>(bestRow) + 0.5f) * GridCellHeight, 0.0f);
  const Vec3 toward(centre.x - unitPosition.x, centre.y - unitPosition.y, 0.0f);
  Vec3Normalize(out, toward);
  out.z = kGridStepFollow;
  return out;
}

void ForgetPath(uint32_t entityId) {
  uint32_t stamp;
  ReadTimestamp(&stamp);
  GridPathCache.erase(entityId);
  PathSearchDebt += static_cast<float>(TimestampDelta(&stamp)) / CpuHz;
}

void RepayPathSearchDebt() { PathSearchDebt = std::max(0.0f, PathSearchDebt - kPathSearchRepayPerTick); }

bool MoveOutOfBlockedCell(Vec3& point) {
  if (!IsBlockedCell(point)) return true;
  if (FreeCellCount == 0 || !Finite(point.x) || !Finite(point.y)) return false;
  // Past the map's diagonal no ring can reach a cell inside the map.
  const float limit = static_cast<float>(std::hypot(static_cast<double>(GridWorldWidth), static_cast<double>(GridWorldHeight)));
  const float ringStep = static_cast<float>(std::max(1, GridCellsX / 4));
  float angle = 0.0f, radius = 0.0f;
  for (;;) {
    const Vec3 candidate(point.x + static_cast<float>(std::cos(static_cast<double>(angle))) * radius,
                         point.y + static_cast<float>(std::sin(static_cast<double>(angle))) * radius, point.z);
    angle += kRingAngleStep;
    if (angle > kRingFullTurn) {
      angle = 0.0f;
      radius += ringStep;
    }
    const bool insideMap = candidate.x >= 0.0f && candidate.x < GridWorldWidth && candidate.y >= 0.0f &&
                           candidate.y < GridWorldHeight;
    if (insideMap && !IsBlockedCell(candidate)) {
      point.x = candidate.x;
      point.y = candidate.y;
      return true;
    }
    if (radius > limit) return false;
  }
}
