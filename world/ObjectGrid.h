// ObjectGrid: the spatial index of a running mission's entities, a coarse
// grid (17 x 17 in a mission) whose cells list the entities in them, so that
// searches look at one cell and its eight neighbours and drawing skips what
// the camera cannot see. It owns the records filed in it: Remove, Clear,
// FreeAll and the destructor free them; Detach hands one back unfreed. Cells have 500 entries allocated by
// Create, so filing never allocates. Callers read cells, counts and
// visibility directly, skipping null entries. A point outside the map (NaN
// included) is filed in the nearest edge cell. Each cell also counts the
// buildings filed in it (an entity's kind is set before it is filed and a
// building keeps it), so that the searches for roofs pass over the cells
// without any.
//
// For the walkers' blocking probe the grid also keeps an index of its
// entries by a copy of their ground positions, in buckets a few soldiers
// wide, so that a probe reads the copies near its point instead of every
// record of nine cells, and opens only the records of those that stand
// near enough. Each entry lies in the bucket of its anchor, where its
// record stood when the index was made, and its copy follows the record:
// the host's own move of a record (between BeginMove and EndMove) brings
// the copy to where the record went, so that, while the index stands, every
// copy is the record's position but that of the record in its move, which
// stays where the move started until EndMove. A copy is only as good as
// the caller's promises: ForgetPositions says any record may have been
// written (a program ran), and once the probes since have scanned as many
// entries by hand as the index holds, the copies are taken from the records
// again and the index stands again, or is made again when a record went
// further than kRebuildSlack from its anchor (or a record left out as no
// number may have come back). The slack, the furthest any copy lies from its
// anchor, widens the buckets a search opens.
// Filing and taking out drop the index: it holds places in the cells.
// Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "world/Entity.h"
#include "world/VecMath.h"

inline constexpr int32_t kObjectGridCellCapacity = 500;  // entries of a cell (re-filing fills them all)
inline constexpr int32_t kObjectGridInsertLimit = 499;   // Insert files no more than this many
inline constexpr int32_t kMissionGridCells = 17;         // cells per side in a mission
inline constexpr int32_t kNearbyCells = 9;               // a cell and its eight neighbours
// A host move longer than this (or from a point that is no number) forgets
// the index rather than widen the slack of every probe.
inline constexpr float kPositionSlackLimit = 20.0f;
// Copies held against the records stand while none is further than this
// from its record: the probes' square grows by the slack.
inline constexpr float kRebuildSlack = 2.0f;
// The index's buckets are at least this wide, and at most this many a side:
// a probe's square, some 44 wide while the slack is small, then spans at
// most two buckets a side.
inline constexpr float kPositionBucketSide = 48.0f;
inline constexpr int32_t kMaxPositionBuckets = 256;

// An entry of the position index: its place in the grid and the record
// filed there (the index goes whenever the cells' entries move). The copy
// of its ground position is kept apart, with the other entries' copies,
// so that the square test reads only the copies.
struct NearEntry {
  Entity* entity;
  int32_t cell, index;
};
struct NearPoint {
  float x, y;
};
// A probe's bucket runs are tested this many copies at a time.
inline constexpr int32_t kNearTestBatch = 64;
// The buckets a search opens reach this much further than its square, and
// a share of the coordinates' size more, for the rounding of coordinates.
inline constexpr float kCopyMargin = 1.0f;
inline constexpr float kCopyMarginShare = 1.0f / 65536.0f;

// Visibility marks written by the camera's visible-cell pass.
struct CellVisibility {
  enum : int32_t { Hidden = 0, Seen = 1, NextToSeen = 2 };
};

class ObjectGrid {
 public:
  enum class InsertResult : int32_t {
    Filed = 0,         // the grid now holds (owns) the entity
    AlreadyFiled = 1,  // the entity was among its cell's entries already
    CellFull = 2,      // refused: the caller keeps the record and must free it
  };

  ObjectGrid() = default;
  virtual ~ObjectGrid();
  ObjectGrid(const ObjectGrid&) = delete;
  ObjectGrid& operator=(const ObjectGrid&) = delete;

  // Frees any previous content (entities included), then allocates cellsX by
  // cellsY empty cells (negative sizes count as 0).
  void Create(int32_t cellsX, int32_t cellsY);
  void SetWorldSize(float width, float height);

  InsertResult Insert(Entity* entity);
  // Takes the entity out of the grid and frees its record, found or not.
  void Remove(Entity* entity);
  // Takes the entity out of the grid without freeing it (the host frees a
  // destroyed record at the end of the tick); false when it was filed nowhere.
  bool Detach(Entity* entity);
  // The cell under the point (x and y), clamped into the grid; -1 only when
  // the grid has no cells.
  int32_t CellIndex(const Vec3& point) const {
    if (cellsX <= 0 || cellsY <= 0) return -1;
    return ClampedCell(point.x, worldWidth, cellsX) + ClampedCell(point.y, worldHeight, cellsY) * cellsX;
  }
  // The neighbour in direction 0 to 7 (0 (-1,-1), 1 (0,-1), 2 (+1,-1),
  // 3 (+1,0), 4 (+1,+1), 5 (0,+1), 6 (-1,+1), 7 (-1,0)); -1 outside the grid.
  int32_t NeighbourCell(int32_t cell, int32_t direction) const;
  // The cell itself and then its neighbours 0 to 7 that exist, in that
  // order, into cells; how many (0 for no such cell). The searches that
  // look at a point's surroundings go through these.
  int32_t NearbyCells(int32_t cell, int32_t (&nearby)[kNearbyCells]) const;
  // Where `other` comes in NearbyCells(cell), as a number that orders as
  // that list does (0 for the cell itself, then up by direction);
  // kNearbyCells when it is not among them.
  int32_t NearbyOrder(int32_t cell, int32_t other) const {
    // By the step from the cell to the other: 0 itself, 1 + direction for a neighbour.
    static constexpr int8_t kOrderOfStep[3][3] = {{1, 2, 3}, {8, 0, 4}, {7, 6, 5}};
    if (cell == other && cell >= 0 && cell < CellCount()) return 0;
    if (cell < 0 || cell >= CellCount() || other < 0 || other >= CellCount()) return kNearbyCells;
    const int32_t dx = other % cellsX - cell % cellsX, dy = other / cellsX - cell / cellsX;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return kNearbyCells;
    return kOrderOfStep[dy + 1][dx + 1];
  }
  // Whether any of NearbyCells(cell) counts a building.
  bool BuildingsNear(int32_t cell) const {
    return cell >= 0 && cell < CellCount() && buildingsNear_[static_cast<size_t>(cell)] != 0;
  }
  // The cell's world rectangle; false (outputs untouched) for no such cell.
  bool CellBounds(int32_t cell, float& x0, float& y0, float& x1, float& y1) const;
  // Frees every filed entity; the cells stay, empty.
  void Clear();
  // Moves each entity whose point has left its cell into the cell under its
  // point, unless that cell is full.
  void Rebucket();
  // Frees every filed entity and the cells; the grid has 0 x 0 cells.
  void FreeAll();

  int32_t CellCount() const { return cellsX * cellsY; }

  // The index is stale: the records may have been written anywhere.
  void ForgetPositions();
  // The host moves one record itself (no program runs in between): an
  // index made meanwhile takes it where it started, and EndMove brings its
  // copy to where it went.
  void BeginMove(const Entity* entity) {
    moving_ = entity;
    if (entity == nullptr) return;
    movingFromX_ = entity->Transform.m[12];
    movingFromY_ = entity->Transform.m[13];
  }
  void EndMove();
  // No copy lies further than this from its anchor, in x or y.
  float PositionSlack() const { return slack_; }
  // Whether the index stands: once the scans by hand since the last
  // ForgetPositions (NoteScanned) read as many entries as there are, its
  // copies are taken from the records again, or it is made anew.
  bool PositionIndexReady();
  void NoteScanned(int32_t entries) { scanned_ += entries; }
  // Every entry whose copy lies in the square of half side `half` around
  // (x, y), once each, as visit(entry); the index must stand.
  template <class Visit>
  void ForEachNear(float x, float y, float half, Visit&& visit) const;
  // Every entry but those of `skip` whose copy lies nearer than `radius` to
  // (x, y) in the ground plane, by the same float arithmetic as a distance
  // test on the record's own position ((x' - x)^2 + (y' - y)^2 < radius^2),
  // once each, as visit(entry); the index must stand.
  template <class Visit>
  void ForEachWithin(float x, float y, float radius, const Entity* skip, Visit&& visit) const;

  int32_t cellsX = 0, cellsY = 0;
  float worldWidth = 0.0f, worldHeight = 0.0f;
  std::vector<Entity**> cells;      // cells[c]: kObjectGridCellCapacity entries
  std::vector<int32_t> counts;      // entries used in each cell
  std::vector<int32_t> buildings;   // of them, entries of the kind Building
  std::vector<int32_t> visibility;  // a CellVisibility mark per cell

 private:
  // trunc(cells * p / extent) clamped into 0 to cells - 1. The comparison is
  // made in floating point, so a huge or NaN coordinate never reaches the
  // integer conversion, and an extent of 0 never divides.
  static int32_t ClampedCell(float p, float extent, int32_t cells) {
    if (!(extent > 0.0f)) return 0;
    const float f = static_cast<float>(cells) * p / extent;
    if (!(f >= 0.0f)) return 0;  // negative or NaN
    if (f >= static_cast<float>(cells)) return cells - 1;
    return static_cast<int32_t>(f);
  }
  void Append(int32_t cell, Entity* entity);
  void TakeOut(int32_t cell, int32_t index);
  bool RemoveFrom(int32_t cell, Entity* entity);
  void FreeEntities();
  void CountBuilding(int32_t cell, int32_t change);
  void BuildPositionIndex();
  // The index is gone: the cells' entries moved.
  void DropPositions();
  // The copies taken from the records again; whether every record lies
  // within kRebuildSlack of its anchor (the slack becomes the furthest).
  bool CopiesHold();
  // Every entry whose copy passes inside(point, entry), among the buckets
  // of the square of half side `reach` around (x, y) and those the slack
  // adds, as visit(entry).
  template <class Inside, class Visit>
  void ForEachInBuckets(float x, float y, float reach, Inside&& inside, Visit&& visit) const;
  // Where the entries of a record lie in near_: slots by the record's
  // address, probed in turn, a slot holding an entry only when its stamp
  // is that of the last making (a record filed twice has two).
  struct EntrySlot {
    const Entity* entity = nullptr;
    int32_t entry = 0;
    uint32_t stamp = 0;
  };
  size_t SlotOf(const Entity* entity) const {
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(entity));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> slotShift_);
  }
  void NoteEntry(const Entity* entity, int32_t entry);
  // trunc(p * perSide) clamped into 0 to buckets - 1. Any order-keeping
  // function of the coordinate would do: a probe takes every bucket between
  // those of its square's edges.
  static int32_t ClampedBucket(float p, float perSide, int32_t buckets) {
    const float f = p * perSide;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(buckets)) return buckets - 1;
    return static_cast<int32_t>(f);
  }
  int32_t BucketColumn(float x) const { return ClampedBucket(x, perBucketWidth_, bucketColumns_); }
  int32_t BucketRow(float y) const { return ClampedBucket(y, perBucketHeight_, bucketRows_); }

  std::vector<Entity*> entries_;  // the storage behind cells
  std::vector<int32_t> buildingsNear_;  // buildings in NearbyCells(c), for each cell c
  int32_t filed_ = 0;             // entries in all cells
  bool indexed_ = false;
  bool stale_ = false;  // a program may have written the records since
  int32_t scanned_ = 0;
  float slack_ = 0.0f;
  int32_t leftOut_ = 0;    // entries left out as no number
  int32_t bucketColumns_ = 1, bucketRows_ = 1;
  float bucketWidth_ = kPositionBucketSide, bucketHeight_ = kPositionBucketSide;
  float perBucketWidth_ = 1.0f / kPositionBucketSide, perBucketHeight_ = 1.0f / kPositionBucketSide;
  // The position index: the entries sorted by bucket, row by row and
  // column by column, so that the buckets of one row of a probe's square
  // lie together in near_, from starts_[row * bucketColumns_ + first
  // column] to the start of the bucket after its last column (starts_ has
  // one more entry, the end). A probe reads one run a row.
  std::vector<int32_t> starts_;
  struct Placing {
    NearEntry entry;
    NearPoint point;
    int32_t bucket;
  };
  std::vector<Placing> placing_;  // scratch of a making, in grid order
  std::vector<NearEntry> near_;
  std::vector<NearPoint> points_;   // the copies, in the order of near_
  std::vector<NearPoint> anchors_;  // the anchors, in the order of near_
  std::vector<EntrySlot> slots_;    // a power of two of them, at least twice the entries
  uint32_t stamp_ = 0;
  int32_t slotShift_ = 60;  // 64 less the bits of the slots' count
  const Entity* moving_ = nullptr;  // between BeginMove and EndMove
  float movingFromX_ = 0.0f, movingFromY_ = 0.0f;
};

// The mission's grid; made by the world reset.
extern ObjectGrid* TheObjectGrid;

// After a program ran (it may write any record): the grid's copies of the
// positions are stale.
inline void ForgetGridPositions() {
  if (TheObjectGrid != nullptr) TheObjectGrid->ForgetPositions();
}

template <class Inside, class Visit>
void ObjectGrid::ForEachInBuckets(float x, float y, float reach, Inside&& inside, Visit&& visit) const {
  // An anchor lies up to the slack beyond its copy, and a margin covers the
  // rounding of coordinates however large.
  const float half = reach + slack_ + kCopyMargin + (std::fabs(x) + std::fabs(y)) * kCopyMarginShare;
  if (!(half >= 0.0f)) return;
  const int32_t x0 = BucketColumn(x - half), x1 = BucketColumn(x + half);
  const int32_t y0 = BucketRow(y - half), y1 = BucketRow(y + half);
  const NearEntry* const entries = near_.data();
  const NearPoint* const points = points_.data();
  // The copies of a run that are inside, found without a branch for each
  // (which side of the line a copy lies on is a coin toss), then visited.
  auto visitRun = [&](int32_t first, int32_t count) {
    int32_t found[kNearTestBatch];
    for (int32_t at = first, end = first + count; at < end; at += kNearTestBatch) {
      const int32_t stop = std::min(end, at + kNearTestBatch);
      int32_t n = 0;
      for (int32_t k = at; k < stop; ++k) {
        found[n] = k;
        n += static_cast<int32_t>(inside(points[k], entries[k]));
      }
      for (int32_t f = 0; f < n; ++f) visit(entries[found[f]]);
    }
  };
  // A square over more buckets than there are entries looks at every entry.
  if (int64_t{x1 - x0 + 1} * (y1 - y0 + 1) > static_cast<int64_t>(near_.size())) {
    visitRun(0, static_cast<int32_t>(near_.size()));
    return;
  }
  for (int32_t row = y0; row <= y1; ++row) {
    const int32_t* const starts = starts_.data() + static_cast<size_t>(row) * bucketColumns_;
    if (starts[x1 + 1] != starts[x0]) visitRun(starts[x0], starts[x1 + 1] - starts[x0]);
  }
}

template <class Visit>
void ObjectGrid::ForEachNear(float x, float y, float half, Visit&& visit) const {
  if (!(half >= 0.0f)) return;
  ForEachInBuckets(
      x, y, half,
      [&](const NearPoint& p, const NearEntry&) { return (std::fabs(p.x - x) <= half) & (std::fabs(p.y - y) <= half); },
      visit);
}

template <class Visit>
void ObjectGrid::ForEachWithin(float x, float y, float radius, const Entity* skip, Visit&& visit) const {
  if (!(radius > 0.0f)) return;
  const float square = radius * radius;
  ForEachInBuckets(
      x, y, radius,
      [&](const NearPoint& p, const NearEntry& e) {
        const float dx = p.x - x, dy = p.y - y;
        return (dx * dx + dy * dy < square) & (e.entity != skip);
      },
      visit);
}
