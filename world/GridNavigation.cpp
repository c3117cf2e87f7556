#include "world/GridNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/services/Log.h"
#include "core/services/Clock.h"
#include "world/Earth.h"

// The number of bits set (the processors the game runs on need not count
// them in one instruction).
inline uint32_t BitCount(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<uint32_t>((x * 0x0101010101010101ull) >> 56);
}

// A table in one of two forms over the bounding box of the cells the search
// queued. The cost form (searches asked for directly, tables made by hand)
// holds the cells present as one bit each, row by row, and their costs in
// that order; a cell's cost is found by counting the bits in front of its
// own. The step form (the tables kept for walking units) holds, four bits a
// cell, only what a step needs: whether the cell was queued and which
// neighbour, if any, a unit there steps to; its costs come from the same
// search made again when someone asks for them.
struct GridCostTable {
  int32_t column0 = 0, row0 = 0, columns = 0, rows = 0;  // the box
  size_t cells = 0;                                       // queued
  // Cost form.
  std::vector<uint64_t> present;
  std::vector<uint32_t> before;  // bits set in the words before each word
  std::vector<float> costs;
  // Step form: per cell kStepAbsent, kStepNone or kStepTo + i for neighbour
  // i of the step order; the search it came from, on grid generation grid.
  bool stepForm = false;
  std::vector<uint8_t> steps;  // two cells a byte, the first in the low half
  int32_t seedColumn = 0, seedRow = 0, goalColumn = 0, goalRow = 0;
  uint32_t grid = 0;
  mutable std::shared_ptr<const GridCostTable> costForm;  // made on the first cost asked for

  static constexpr uint8_t kStepAbsent = 0, kStepNone = 1, kStepTo = 2;
  static_assert(kStepAbsent == GridStepView::kAbsentCode);

  size_t Size() const { return cells; }
  bool Local(int32_t column, int32_t row, size_t& local) const {
    const uint32_t x = static_cast<uint32_t>(column - column0), y = static_cast<uint32_t>(row - row0);
    if (x >= static_cast<uint32_t>(columns) || y >= static_cast<uint32_t>(rows)) return false;
    local = static_cast<size_t>(y) * static_cast<size_t>(columns) + x;
    return true;
  }
  bool Lookup(int32_t column, int32_t row, float& cost) const;
  uint8_t StepAt(int32_t column, int32_t row) const {
    size_t local = 0;
    if (!Local(column, row, local)) return kStepAbsent;
    return static_cast<uint8_t>((steps[local / 2] >> (4 * (local % 2))) & 0x0F);
  }
};

namespace {

// The live table of every pair of seed and goal cells, for the units whose
// search would start and end in the same cells. A table takes its entry out
// when its last holder lets it go. Defined before the cache, so that it is
// still there when the cache's tables go at the program's end.
std::unordered_map<uint64_t, std::weak_ptr<const GridCostTable>> SharedTables;

struct ReleaseTable {
  uint64_t key;
  bool shared;
  void operator()(const GridCostTable* table) const {
    if (shared) {
      auto entry = SharedTables.find(key);
      if (entry != SharedTables.end() && entry->second.expired()) SharedTables.erase(entry);
    }
    delete table;
  }
};

}  // namespace

int32_t GridCellsX = 0, GridCellsY = 0;
float GridWorldWidth = 0.0f, GridWorldHeight = 0.0f;
float GridCellWidth = 0.0f, GridCellHeight = 0.0f;
std::vector<uint32_t> BlockedCells;
std::vector<uint32_t> VisitedCells;
GridPathTables GridPathCache;

GridCostMap* GridPathTables::Find(uint32_t id) const {
  if (id < byId_.size()) return byId_[id].map;
  if (id < kIndexedPathIds) return nullptr;
  const auto at = tables_.find(id);
  return at == tables_.end() ? nullptr : const_cast<GridCostMap*>(&at->second);
}

// The caller may change the table through the reference: its view reads
// the map from then on.
GridCostMap& GridPathTables::operator[](uint32_t id) {
  GridCostMap* held = Find(id);
  GridCostMap& table = held != nullptr ? *held : Assign(id, GridCostMap());
  if (id < byId_.size()) byId_[id].view.form = GridStepView::Other;
  return table;
}

namespace {

GridStepView ViewOf(const GridCostMap& map);

}  // namespace

// Map nodes stay where they are until erased, so the index may point at them.
GridCostMap& GridPathTables::Assign(uint32_t id, GridCostMap table) {
  GridCostMap& held = tables_.insert_or_assign(id, std::move(table)).first->second;
  if (id < kIndexedPathIds) {
    if (id >= byId_.size()) byId_.resize(std::max<size_t>(id + 1, 2 * byId_.size()));
    byId_[id] = {&held, ViewOf(held)};
  }
  return held;
}

void GridPathTables::erase(uint32_t id) {
  if (id < byId_.size()) byId_[id] = {};
  tables_.erase(id);
}

void GridPathTables::clear() {
  tables_.clear();
  byId_.clear();
}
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
// Metered by amount of work, a request (a search, a shared table or a
// forget) is one unit, and each cell its flood queued one more.
constexpr uint64_t kRequestWork = 1;
// The ring search of MoveOutOfBlockedCell: five degrees a candidate.
constexpr float kRingAngleStep = 0.0872639f;
constexpr float kRingFullTurn = 6.28f;

int32_t FreeCellCount = 0;
// The cells the move tree blocks, and those the water blocks (as the
// terrain held it at the last marking); BlockedCells is both together.
std::vector<uint32_t> TreeBlockedCells;
std::vector<uint32_t> WaterCells;
bool WaterMarked = false;    // since the grid was built
uint32_t WaterMarkedAt = 0;  // the terrain's WetChanges at the last marking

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

// The square root in double precision rounded to float. Below 2^24 the
// square is exact as a float and the float root is the same number (a root
// rounded twice, through 53 bits, lands where one rounding does), and it
// costs less.
float CellDistance(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
  const int64_t dx = c0 - c1, dy = r0 - r1, square = dx * dx + dy * dy;
  if (square < (int64_t{1} << 24)) return std::sqrt(static_cast<float>(square));
  return static_cast<float>(std::sqrt(static_cast<double>(square)));
}

// ---- What the running search queued, and its queue ----

// A cell the running search queued: the queue entry with its distance to
// the goal cell, which its own expansion needs again.
struct QueuedCell {
  int32_t column, row;
  float cost;
  int32_t steps;
  float distance;
};

// Every cell the running search queued, in queue order, and the box around
// them.
std::vector<QueuedCell> Queued;
int32_t BoxColumn0, BoxColumn1, BoxRow0, BoxRow1;
// The words of VisitedCells that the last search may have marked.
size_t MarkedWord0 = 0, MarkedWord1 = 0;
// Every cell a flood has queued so far: the work a search is charged for
// when a harness meters work by its amount.
uint64_t FloodedCells = 0;

void StartQueued() {
  Queued.clear();
  BoxColumn0 = BoxRow0 = INT32_MAX;
  BoxColumn1 = BoxRow1 = INT32_MIN;
}

inline void AddToBox(int32_t column, int32_t row) {
  BoxColumn0 = std::min(BoxColumn0, column);
  BoxColumn1 = std::max(BoxColumn1, column);
  BoxRow0 = std::min(BoxRow0, row);
  BoxRow1 = std::max(BoxRow1, row);
}

// The queue: a binary min-heap on cost, with the moves of the classic array
// heap (root 0, children 2i + 1 and 2i + 2), kept one place further on so
// that two children always share a cache line. Its entries are small (the
// cost and the place in Queued), so a move copies little.
struct HeapEntry {
  float cost;
  uint32_t queued;
};
std::vector<HeapEntry> Heap(2);  // Heap[0] is unused

// Puts the entry into the hole at place hole of the heap and moves it up
// while its parent costs more: a push when the hole is one past the end.
inline void HeapSiftUp(HeapEntry* heap, size_t hole, HeapEntry entry) {
  while (hole > 0) {
    const size_t parent = (hole - 1) / 2;
    if (!(heap[parent].cost > entry.cost)) break;
    heap[hole] = heap[parent];
    hole = parent;
  }
  heap[hole] = entry;
}

// Takes the top of the heap of n + 1 entries. The hole it leaves moves down
// to a leaf, each time to the child of lower cost (the second on equal
// costs); the last entry fills it and moves up while its parent costs more.
inline uint32_t HeapPop(HeapEntry* heap, size_t n) {
  const HeapEntry top = heap[0];
  if (n == 0) return top.queued;
  const HeapEntry last = heap[n];
  size_t hole = 0;
  // While both children exist the choice is a comparison, not a branch: it
  // goes either way as often as not.
  for (size_t first = 1; first + 1 < n; first = 2 * hole + 1) {
    const size_t child = first + static_cast<size_t>(!(heap[first].cost < heap[first + 1].cost));
    heap[hole] = heap[child];
    hole = child;
  }
  if (2 * hole + 1 < n) {  // a last, single child
    heap[hole] = heap[2 * hole + 1];
    hole = 2 * hole + 1;
  }
  HeapSiftUp(heap, hole, last);
  return top.queued;
}

// The flood from the seed cell (free) toward the goal cell, both inside the
// grid; false when the goal cell was never reached. What it queued is left
// in Queued. The neighbours are looked at in kNeighbourOrder: (-1, 0),
// (0, +1), (+1, 0), (0, -1). Only the seed could be blocked, and it is not,
// so no cell taken from the queue is. Everything the loop reads often is
// held in locals, which its stores cannot touch.
bool Flood(int32_t seedColumn, int32_t seedRow, int32_t goalColumn, int32_t goalRow) {
  if (MarkedWord1 > MarkedWord0)
    std::fill(VisitedCells.begin() + static_cast<ptrdiff_t>(MarkedWord0),
              VisitedCells.begin() + static_cast<ptrdiff_t>(MarkedWord1), 0u);
  StartQueued();
  const int32_t columns = GridCellsX, rows = GridCellsY;
  uint32_t* const visited = VisitedCells.data();
  const uint32_t* const blocked = BlockedCells.data();
  HeapEntry* heap = Heap.data() + 1;  // heap[i] is the queue's entry i
  size_t size = 0;
  int32_t column0 = INT32_MAX, column1 = INT32_MIN, row0 = INT32_MAX, row1 = INT32_MIN;

  auto visit = [&](int32_t column, int32_t row, uint32_t k, float cost, int32_t steps, float distance) {
    if (Heap.size() < size + 2) {
      Heap.resize(2 * Heap.size());
      heap = Heap.data() + 1;
    }
    HeapSiftUp(heap, size++, {cost, static_cast<uint32_t>(Queued.size())});
    visited[k / 32] |= 1u << (k % 32);
    Queued.push_back({column, row, cost, steps, distance});
    column0 = std::min(column0, column);
    column1 = std::max(column1, column);
    row0 = std::min(row0, row);
    row1 = std::max(row1, row);
  };
  // Neighbour (column, row), cell index k, of c, unless it is queued
  // already or blocked: a move costs 4, plus 8 per cell it goes away from
  // the unit, but never less than 0.04.
  auto reach = [&](const QueuedCell& c, int32_t column, int32_t row, uint32_t k) {
    if (((visited[k / 32] | blocked[k / 32]) >> (k % 32)) & 1u) return;
    const float hn = CellDistance(column, row, goalColumn, goalRow);
    const float base = kStepBase;
    float bias = kApproachBias * (hn - c.distance);
    if (base + bias <= 0.0f) bias = -kLeastStepShare * base;
    visit(column, row, k, c.cost + base + bias, c.steps + 1, hn);
  };

  visit(seedColumn, seedRow, static_cast<uint32_t>(seedRow * columns + seedColumn), 0.0f, 0,
        CellDistance(seedColumn, seedRow, goalColumn, goalRow));
  int32_t stopStep = kNoStopStep;
  bool found = false;
  while (size > 0) {
    const QueuedCell c = Queued[HeapPop(heap, --size)];
    if (c.column == goalColumn && c.row == goalRow) {
      found = true;
      stopStep = c.steps + kStepsAfterGoal;
    }
    if (c.steps == stopStep) break;
    const auto k = static_cast<uint32_t>(c.row * columns + c.column);
    if (c.column > 0) reach(c, c.column - 1, c.row, k - 1);
    if (c.row + 1 < rows) reach(c, c.column, c.row + 1, k + static_cast<uint32_t>(columns));
    if (c.column + 1 < columns) reach(c, c.column + 1, c.row, k + 1);
    if (c.row > 0) reach(c, c.column, c.row - 1, k - static_cast<uint32_t>(columns));
  }
  FloodedCells += Queued.size();
  BoxColumn0 = column0, BoxColumn1 = column1, BoxRow0 = row0, BoxRow1 = row1;
  MarkedWord0 = static_cast<size_t>(row0 * columns + column0) / 32;
  MarkedWord1 = static_cast<size_t>(row1 * columns + column1) / 32 + 1;
  if (!found) StartQueued();
  return found;
}

// The compact table of the cells in Queued (each once), within the box.
std::unique_ptr<GridCostTable> BuildTable() {
  auto table = std::make_unique<GridCostTable>();
  if (Queued.empty()) return table;
  GridCostTable& t = *table;
  t.column0 = BoxColumn0;
  t.row0 = BoxRow0;
  t.columns = BoxColumn1 - BoxColumn0 + 1;
  t.rows = BoxRow1 - BoxRow0 + 1;
  const size_t boxCells = static_cast<size_t>(t.columns) * static_cast<size_t>(t.rows);
  t.present.assign((boxCells + 63) / 64, 0);
  auto local = [&t](const QueuedCell& q) {
    return static_cast<size_t>(q.row - t.row0) * static_cast<size_t>(t.columns) + static_cast<size_t>(q.column - t.column0);
  };
  for (const QueuedCell& q : Queued) t.present[local(q) / 64] |= uint64_t{1} << (local(q) % 64);
  t.before.resize(t.present.size());
  uint32_t count = 0;
  for (size_t w = 0; w < t.present.size(); ++w) {
    t.before[w] = count;
    count += BitCount(t.present[w]);
  }
  t.costs.resize(count);
  t.cells = count;
  for (const QueuedCell& q : Queued) {
    const size_t at = local(q);
    t.costs[t.before[at / 64] + BitCount(t.present[at / 64] & ((uint64_t{1} << (at % 64)) - 1))] = q.cost;
  }
  return table;
}

// The step form of the cells in Queued: for each, the neighbour a unit there
// steps to, by GridPathDirection's rule (a queued, free neighbour cheaper
// than the cell itself, the cheapest, the first of the step order on equal
// costs, none at 100000 or more).
std::vector<float> BoxCosts;  // scratch: the costs over the box, NaN where none
uint32_t GridGeneration = 0;  // one more at every new grid or change of its blocked cells

// Every kept table goes: the blocked cells they were searched on change.
void ForgetAllTables() {
  GridPathCache.clear();  // its tables take their entries out of SharedTables
  SharedTables.clear();
  ++GridGeneration;
}

// The five sample points of cell (i, j): its low corner, the points 0.9 of
// a cell along each side, and its middle.
constexpr int32_t kCellSamples = 5;
void CellSamples(int32_t i, int32_t j, Vec3 (&samples)[kCellSamples]) {
  const float x = static_cast<float>(i) * GridWorldWidth / static_cast<float>(GridCellsX);
  const float y = static_cast<float>(j) * GridWorldHeight / static_cast<float>(GridCellsY);
  const float w = GridCellWidth, h = GridCellHeight;
  samples[0] = Vec3(x, y, 0.0f);
  samples[1] = Vec3(x + 0.9f * w, y, 0.0f);
  samples[2] = Vec3(x + 0.9f * w, y + 0.9f * h, 0.0f);
  samples[3] = Vec3(x, y + 0.9f * h, 0.0f);
  samples[4] = Vec3(x + 0.5f * w, y + 0.5f * h, 0.0f);
}

// Water the terrain marks at the point: its cell holds water, or the ground
// lies below the water level.
bool Wet(const Earth& earth, const Vec3& p) {
  if (earth.CellCount() == 0) return false;
  const CellCoord cell = earth.PointCell(p.x, p.y);
  const TerrainCell* c = earth.ClampedCell(cell.x, cell.y);
  return (c != nullptr && c->Water > 0) || earth.DepthAt(p.x, p.y) > 0.0f;
}

// BlockedCells from the move tree's cells and the water's; the free ones counted.
void CombineBlockedCells() {
  BlockedCells = TreeBlockedCells;
  for (size_t w = 0; w < BlockedCells.size(); ++w) BlockedCells[w] |= WaterCells[w];
  FreeCellCount = 0;
  for (int32_t k = 0; k < GridCellsX * GridCellsY; ++k) FreeCellCount += !TestBit(BlockedCells, k);
}

std::unique_ptr<GridCostTable> BuildStepTable(int32_t seedColumn, int32_t seedRow, int32_t goalColumn,
                                              int32_t goalRow) {
  auto table = std::make_unique<GridCostTable>();
  GridCostTable& t = *table;
  t.stepForm = true;
  t.seedColumn = seedColumn, t.seedRow = seedRow, t.goalColumn = goalColumn, t.goalRow = goalRow;
  t.grid = GridGeneration;
  if (Queued.empty()) return table;
  t.column0 = BoxColumn0;
  t.row0 = BoxRow0;
  t.columns = BoxColumn1 - BoxColumn0 + 1;
  t.rows = BoxRow1 - BoxRow0 + 1;
  const size_t boxCells = static_cast<size_t>(t.columns) * static_cast<size_t>(t.rows);
  BoxCosts.assign(boxCells, std::numeric_limits<float>::quiet_NaN());
  for (const QueuedCell& q : Queued) {
    size_t local = 0;
    t.Local(q.column, q.row, local);
    BoxCosts[local] = q.cost;
  }
  t.cells = Queued.size();
  t.steps.assign((boxCells + 1) / 2, 0);
  // The neighbours in the step order as steps through the box; a cell the
  // search queued is never blocked, so only costs decide.
  const ptrdiff_t width = t.columns;
  const ptrdiff_t offsets[4] = {-1, width, 1, -width};
  for (const QueuedCell& q : Queued) {
    const int32_t x = q.column - t.column0, y = q.row - t.row0;
    const size_t local = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    const bool inside[4] = {x > 0, y + 1 < t.rows, x + 1 < t.columns, y > 0};
    const float own = BoxCosts[local];
    float best = kNoBestCost;
    uint8_t code = GridCostTable::kStepNone;
    for (uint8_t i = 0; i < 4; ++i) {
      if (!inside[i]) continue;
      const float cost = BoxCosts[static_cast<size_t>(static_cast<ptrdiff_t>(local) + offsets[i])];
      if (!(cost < own) || !(cost < best)) continue;  // NaN (not queued) fails both
      best = cost;
      code = static_cast<uint8_t>(GridCostTable::kStepTo + i);
    }
    t.steps[local / 2] |= static_cast<uint8_t>(code << (4 * (local % 2)));
  }
  return table;
}

// The seed (destination) and goal (unit) cells of a search; false when the
// search can only give an empty table without flooding.
bool SearchCells(const Vec3& unitPosition, const Vec3& destination, int32_t& seedColumn, int32_t& seedRow,
                 int32_t& goalColumn, int32_t& goalRow) {
  if (!GridCellOf(destination, seedColumn, seedRow) || CellBlocked(seedColumn, seedRow)) return false;
  // A unit outside the grid can never be reached: the flood would only run
  // over the whole free area to find nothing.
  return GridCellOf(unitPosition, goalColumn, goalRow);
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// The same search on the same grid gives the same costs: a step-form table
// finds its costs so, once.
bool GridCostTable::Lookup(int32_t column, int32_t row, float& cost) const {
  if (stepForm) {
    if (!costForm) {
      if (grid != GridGeneration || cells == 0) return false;
      Flood(seedColumn, seedRow, goalColumn, goalRow);
      costForm = BuildTable();
    }
    return costForm->Lookup(column, row, cost);
  }
  size_t local = 0;
  if (!Local(column, row, local)) return false;
  const uint64_t word = present[local / 64], bit = uint64_t{1} << (local % 64);
  if (!(word & bit)) return false;
  cost = costs[before[local / 64] + BitCount(word & (bit - 1))];
  return true;
}

struct GridCostMapAccess {
  static GridCostMap Holding(std::shared_ptr<const GridCostTable> table) {
    GridCostMap map;
    map.table_ = std::move(table);
    return map;
  }
  static const std::shared_ptr<const GridCostTable>& Table(const GridCostMap& map) { return map.table_; }
  static const std::vector<std::pair<int32_t, float>>& Pending(const GridCostMap& map) { return map.pending_; }
};

size_t GridCostMap::Size() const { return (table_ ? table_->Size() : 0) + pending_.size(); }

namespace {

// The view of a table as it is now; it stays right while the table is
// held and not changed (the map's table is never written once made).
GridStepView ViewOf(const GridCostMap& map) {
  GridStepView view;
  if (map.Empty()) return view;
  const GridCostTable* t = GridCostMapAccess::Table(map).get();
  view.form = GridStepView::Other;
  if (t == nullptr || !t->stepForm || !GridCostMapAccess::Pending(map).empty()) return view;
  view.form = GridStepView::Steps;
  view.steps = t->steps.data();
  view.column0 = t->column0;
  view.row0 = t->row0;
  view.columns = t->columns;
  view.rows = t->rows;
  return view;
}

}  // namespace

bool GridCostMap::Cost(int32_t column, int32_t row, float& cost) const {
  return table_ && table_->Lookup(column, row, cost);
}

void GridCostMap::Finish() {
  if (pending_.empty()) return;
  StartQueued();
  auto add = [](int32_t cell, float cost) {
    const int32_t column = GridCellsX > 0 ? cell % GridCellsX : 0, row = GridCellsX > 0 ? cell / GridCellsX : 0;
    Queued.push_back({column, row, cost, 0, 0.0f});
    AddToBox(column, row);
  };
  if (table_) {
    const GridCostTable& t = *table_;
    for (int32_t y = 0; y < t.rows; ++y)
      for (int32_t x = 0; x < t.columns; ++x) {
        float cost;
        if (t.Lookup(t.column0 + x, t.row0 + y, cost)) add(CellIndexOf(t.column0 + x, t.row0 + y), cost);
      }
  }
  for (const auto& [cell, cost] : pending_) add(cell, cost);
  pending_.clear();
  table_ = BuildTable();
  StartQueued();
}

void GridCostMap::Clear() {
  table_.reset();
  pending_.clear();
}

void BuildBlockedCells(float worldWidth, float worldHeight, int32_t columns, int32_t rows,
                       const MoveTreeNode* root) {
  ForgetAllTables();
  const bool usable = Finite(worldWidth) && Finite(worldHeight) && worldWidth > 0.0f &&
                      worldHeight > 0.0f && columns > 0 && rows > 0;
  if (!usable) {
    columns = rows = 0;
  } else if (int64_t(columns) * rows > kMaxGridCells) {
    LogPrintf("BuildBlockedCells(): a grid of %d x %d cells is too large, none is built\n", columns, rows);
    columns = rows = 0;
  }
  const size_t words = static_cast<size_t>(columns) * static_cast<size_t>(rows) / 32 + 1;
  TreeBlockedCells.assign(words, 0);
  WaterCells.assign(words, 0);
  WaterMarked = false;
  VisitedCells.assign(words, 0);
  MarkedWord0 = MarkedWord1 = 0;
  GridWorldWidth = worldWidth;
  GridWorldHeight = worldHeight;
  GridCellsX = columns;
  GridCellsY = rows;
  GridCellWidth = columns > 0 ? worldWidth / static_cast<float>(columns) : 0.0f;
  GridCellHeight = rows > 0 ? worldHeight / static_cast<float>(rows) : 0.0f;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < columns; ++i) {
      Vec3 samples[kCellSamples];
      CellSamples(i, j, samples);
      for (const Vec3& p : samples) {
        const MoveTreeNode* leaf = MoveTreeFindLeaf(root, p);
        if (leaf == nullptr || leaf->state != MoveTreeState::Free) {
          SetBit(TreeBlockedCells, CellIndexOf(i, j));
          break;
        }
      }
    }
  }
  CombineBlockedCells();
}

bool MarkWaterCells(const Earth& earth) {
  WaterMarked = true;
  WaterMarkedAt = earth.WetChanges;
  std::vector<uint32_t> water(TreeBlockedCells.size(), 0);
  for (int32_t j = 0; j < GridCellsY; ++j) {
    for (int32_t i = 0; i < GridCellsX; ++i) {
      const int32_t k = CellIndexOf(i, j);
      if (TestBit(TreeBlockedCells, k)) continue;  // blocked either way
      Vec3 samples[kCellSamples];
      CellSamples(i, j, samples);
      for (const Vec3& p : samples) {
        if (Wet(earth, p)) {
          SetBit(water, k);
          break;
        }
      }
    }
  }
  if (water == WaterCells) return false;
  WaterCells = std::move(water);
  ForgetAllTables();
  CombineBlockedCells();
  return true;
}

bool FollowWater(const Earth& earth) {
  return (!WaterMarked || earth.WetChanges != WaterMarkedAt) && MarkWaterCells(earth);
}

GridCostMap GridPathSearch(const Vec3& unitPosition, const Vec3& destination) {
  int32_t seedColumn, seedRow, goalColumn, goalRow;
  if (!SearchCells(unitPosition, destination, seedColumn, seedRow, goalColumn, goalRow)) return GridCostMap();
  Flood(seedColumn, seedRow, goalColumn, goalRow);
  return GridCostMapAccess::Holding(BuildTable());
}

namespace {

// GridPathSearch, but a table already held for the same seed and goal cells
// is shared instead of searched again (it would come out the same).
GridCostMap SharedPathSearch(const Vec3& unitPosition, const Vec3& destination) {
  int32_t seedColumn, seedRow, goalColumn, goalRow;
  if (!SearchCells(unitPosition, destination, seedColumn, seedRow, goalColumn, goalRow)) return GridCostMap();
  const uint64_t key = uint64_t{static_cast<uint32_t>(CellIndexOf(seedColumn, seedRow))} << 32 |
                       static_cast<uint32_t>(CellIndexOf(goalColumn, goalRow));
  auto entry = SharedTables.find(key);
  if (entry != SharedTables.end()) {
    if (std::shared_ptr<const GridCostTable> held = entry->second.lock()) return GridCostMapAccess::Holding(held);
  }
  Flood(seedColumn, seedRow, goalColumn, goalRow);
  std::shared_ptr<const GridCostTable> table(BuildStepTable(seedColumn, seedRow, goalColumn, goalRow).release(),
                                             ReleaseTable{key, true});
  SharedTables.insert_or_assign(key, table);
  return GridCostMapAccess::Holding(std::move(table));
}

}  // namespace

namespace {

// Where a unit in cell (column, row) steps by the table: kStepAbsent when
// the table has no cost for the cell, kStepNone when no neighbour is cheaper
// and free, else kStepTo + the neighbour's place in the step order. A table
// in step form holds the answer; one in cost form compares the four
// neighbours, the first on equal costs.
uint8_t StepOf(const GridCostMap& map, int32_t column, int32_t row) {
  const GridCostTable* t = GridCostMapAccess::Table(map).get();
  if (t && t->stepForm) return t->StepAt(column, row);
  float own;
  if (!map.Cost(column, row, own)) return GridCostTable::kStepAbsent;
  float best = kNoBestCost;
  uint8_t step = GridCostTable::kStepNone;
  for (uint8_t i = 0; i < 4; ++i) {
    const int32_t c = column + kNeighbourOrder[i].dx, r = row + kNeighbourOrder[i].dy;
    float cost;
    if (!map.Cost(c, r, cost) || !(cost < own) || CellBlocked(c, r) || !(cost < best)) continue;
    best = cost;
    step = static_cast<uint8_t>(GridCostTable::kStepTo + i);
  }
  return step;
}

// The direction toward the centre of the cell the step code names.
Vec3& StepDirection(Vec3& out, const Vec3& unitPosition, int32_t column, int32_t row, uint8_t step, bool fresh) {
  if (step == GridCostTable::kStepAbsent || step == GridCostTable::kStepNone) {
    out = Vec3(0.0f, 0.0f, step == GridCostTable::kStepNone ? kGridNoStep : fresh ? kGridNoPath : kGridNoStep);
    return out;
  }
  const int32_t bestColumn = column + kNeighbourOrder[step - GridCostTable::kStepTo].dx;
  const int32_t bestRow = row + kNeighbourOrder[step - GridCostTable::kStepTo].dy;
  const Vec3 centre((static_cast<float>(bestColumn) + 0.5f) * GridCellWidth,
                    (static_cast<float>(bestRow) + 0.5f) * GridCellHeight, 0.0f);
  const Vec3 toward(centre.x - unitPosition.x, centre.y - unitPosition.y, 0.0f);
  Vec3Normalize(out, toward);
  out.z = kGridStepFollow;
  return out;
}

}  // namespace

Vec3& GridPathDirection(Vec3& out, const Vec3& unitPosition, const Vec3& destination, uint32_t entityId) {
  return GridPathDirection(out, unitPosition, GridSpotOf(unitPosition), destination, entityId);
}

Vec3& GridPathDirection(Vec3& out, const Vec3& unitPosition, const GridSpot& unitSpot, const Vec3& destination,
                        uint32_t entityId) {
  const int32_t column = unitSpot.column, row = unitSpot.row;
  GridStepView* view = GridPathCache.View(entityId);
  if (view != nullptr && view->form == GridStepView::Steps) {
    const uint8_t step = unitSpot.inside ? view->StepAt(column, row) : GridStepView::kAbsentCode;
    return StepDirection(out, unitPosition, column, row, step, false);
  }
  GridCostMap* kept = GridPathCache.Find(entityId);
  bool fresh = false;
  if (kept == nullptr || kept->Empty()) {
    if (PathSearchDebt >= kPathSearchDebtLimit) {
      out = Vec3(0.0f, 0.0f, kGridNoSearch);
      return out;
    }
    uint32_t stamp;
    ReadTimestamp(&stamp);
    const uint64_t flooded = FloodedCells;
    GridCostMap table = SharedPathSearch(unitPosition, destination);
    kept = &GridPathCache.Assign(entityId, std::move(table));
    PathSearchDebt += MeteredSeconds(&stamp, kRequestWork + (FloodedCells - flooded));
    fresh = true;
  }
  return StepDirection(out, unitPosition, column, row,
                       unitSpot.inside ? StepOf(*kept, column, row) : GridCostTable::kStepAbsent, fresh);
}

void ForgetPath(uint32_t entityId) {
  uint32_t stamp;
  ReadTimestamp(&stamp);
  GridPathCache.erase(entityId);
  PathSearchDebt += MeteredSeconds(&stamp, kRequestWork);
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
