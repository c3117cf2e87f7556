#include "world/ObjectGrid.h"

#include <algorithm>
#include <cmath>

#include "core/services/Memory.h"

ObjectGrid* TheObjectGrid = nullptr;

namespace {

struct Step {
  int32_t dx, dy;
};
// The neighbour directions, numbered as the terrain's neighbour mask bits.
constexpr Step kNeighbourSteps[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                     {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

bool IsBuilding(const Entity* entity) { return entity != nullptr && (entity->Kind & EntityKind::Building) != 0; }

// The entries of the last grid freed, kept for the next grid of its size:
// each mission start makes its grid anew, and a fresh megabyte zeroed page by
// page costs that start more than the rest of it.
std::vector<Entity*>& SpareEntries() {
  static std::vector<Entity*> spare;
  return spare;
}

}  // namespace

ObjectGrid::~ObjectGrid() { FreeAll(); }

void ObjectGrid::Create(int32_t newCellsX, int32_t newCellsY) {
  FreeAll();
  cellsX = std::max(newCellsX, 0);
  cellsY = std::max(newCellsY, 0);
  if (cellsX == 0 || cellsY == 0) cellsX = cellsY = 0;
  const size_t count = static_cast<size_t>(cellsX) * static_cast<size_t>(cellsY);
  // The spare entries are all null already (FreeAll empties every cell
  // first, and no entry past a cell's count ever holds a record), so they are
  // taken as they are: filling them again was most of a fuzz input's time.
  if (SpareEntries().size() == count * kObjectGridCellCapacity) {
    entries_.swap(SpareEntries());
  } else {
    entries_.assign(count * kObjectGridCellCapacity, nullptr);
  }
  cells.resize(count);
  for (size_t c = 0; c < count; ++c) cells[c] = entries_.data() + c * kObjectGridCellCapacity;
  filed_ = 0;
  DropPositions();
  counts.assign(count, 0);
  buildings.assign(count, 0);
  buildingsNear_.assign(count, 0);
  visibility.assign(count, CellVisibility::Hidden);
}

void ObjectGrid::SetWorldSize(float width, float height) {
  worldWidth = width;
  worldHeight = height;
}

void ObjectGrid::Append(int32_t cell, Entity* entity) {
  cells[cell][counts[cell]++] = entity;
  ++filed_;
  if (IsBuilding(entity)) CountBuilding(cell, 1);
  DropPositions();
}

void ObjectGrid::TakeOut(int32_t cell, int32_t index) {
  Entity** list = cells[cell];
  const int32_t count = counts[cell];
  if (IsBuilding(list[index]) && buildings[cell] > 0) CountBuilding(cell, -1);
  std::copy(list + index + 1, list + count, list + index);
  list[count - 1] = nullptr;
  --counts[cell];
  --filed_;
  DropPositions();
}

ObjectGrid::InsertResult ObjectGrid::Insert(Entity* entity) {
  if (entity == nullptr) return InsertResult::CellFull;
  const int32_t cell = CellIndex(EntityPosition(*entity));
  if (cell < 0) return InsertResult::CellFull;
  Entity** list = cells[cell];
  // Looked for before the limit is tested: an entity already in a full cell
  // is held by the grid, and the caller must not free it.
  if (std::find(list, list + counts[cell], entity) != list + counts[cell]) {
    return InsertResult::AlreadyFiled;
  }
  if (counts[cell] >= kObjectGridInsertLimit) return InsertResult::CellFull;
  Append(cell, entity);
  return InsertResult::Filed;
}

bool ObjectGrid::RemoveFrom(int32_t cell, Entity* entity) {
  Entity** list = cells[cell];
  Entity** at = std::find(list, list + counts[cell], entity);
  if (at == list + counts[cell]) return false;
  TakeOut(cell, static_cast<int32_t>(at - list));
  return true;
}

bool ObjectGrid::Detach(Entity* entity) {
  if (entity == nullptr) return false;
  const int32_t home = CellIndex(EntityPosition(*entity));
  if (home >= 0 && RemoveFrom(home, entity)) return true;
  for (int32_t c = 0; c < CellCount(); ++c) {
    if (c != home && RemoveFrom(c, entity)) return true;
  }
  return false;
}

void ObjectGrid::Remove(Entity* entity) {
  if (entity == nullptr) return;
  Detach(entity);
  MemFree(entity);
}

int32_t ObjectGrid::NeighbourCell(int32_t cell, int32_t direction) const {
  if (cell < 0 || cell >= CellCount() || direction < 0 || direction > 7) return -1;
  const int32_t x = cell % cellsX + kNeighbourSteps[direction].dx;
  const int32_t y = cell / cellsX + kNeighbourSteps[direction].dy;
  if (x < 0 || x >= cellsX || y < 0 || y >= cellsY) return -1;
  return x + y * cellsX;
}

// The cell's count and those of the cells it is near (its neighbours are
// near it in turn).
void ObjectGrid::CountBuilding(int32_t cell, int32_t change) {
  buildings[cell] += change;
  int32_t nearby[kNearbyCells];
  const int32_t count = NearbyCells(cell, nearby);
  for (int32_t n = 0; n < count; ++n) buildingsNear_[nearby[n]] += change;
}

int32_t ObjectGrid::NearbyCells(int32_t cell, int32_t (&nearby)[kNearbyCells]) const {
  if (cell < 0 || cell >= CellCount()) return 0;
  const int32_t x = cell % cellsX, y = cell / cellsX;
  int32_t count = 0;
  nearby[count++] = cell;
  if (x > 0 && x < cellsX - 1 && y > 0 && y < cellsY - 1) {
    for (const Step& step : kNeighbourSteps) nearby[count++] = cell + step.dx + step.dy * cellsX;
    return count;
  }
  for (const Step& step : kNeighbourSteps) {
    const int32_t nx = x + step.dx, ny = y + step.dy;
    if (nx >= 0 && nx < cellsX && ny >= 0 && ny < cellsY) nearby[count++] = nx + ny * cellsX;
  }
  return count;
}

bool ObjectGrid::CellBounds(int32_t cell, float& x0, float& y0, float& x1, float& y1) const {
  if (cell < 0 || cell >= CellCount()) return false;
  const float x = static_cast<float>(cell % cellsX), y = static_cast<float>(cell / cellsX);
  const float nx = static_cast<float>(cellsX), ny = static_cast<float>(cellsY);
  x0 = x * worldWidth / nx;
  y0 = y * worldHeight / ny;
  x1 = (x + 1.0f) * worldWidth / nx;
  y1 = (y + 1.0f) * worldHeight / ny;
  return true;
}

void ObjectGrid::FreeEntities() {
  for (int32_t c = 0; c < CellCount(); ++c) {
    for (int32_t i = 0; i < counts[c]; ++i) {
      if (cells[c][i] != nullptr) MemFree(cells[c][i]);
      cells[c][i] = nullptr;
    }
    counts[c] = 0;
    buildings[c] = 0;
    buildingsNear_[c] = 0;
  }
  filed_ = 0;
  DropPositions();
}

void ObjectGrid::Clear() { FreeEntities(); }

void ObjectGrid::Rebucket() {
  for (int32_t c = CellCount() - 1; c >= 0; --c) {
    int32_t i = 0;
    while (i < counts[c]) {
      Entity* entity = cells[c][i];
      const int32_t target = entity != nullptr ? CellIndex(EntityPosition(*entity)) : c;
      if (target != c && counts[target] < kObjectGridCellCapacity) {
        Append(target, entity);
        TakeOut(c, i);  // the next entry moves into place i and is examined next
      } else {
        ++i;
      }
    }
  }
}

void ObjectGrid::ForgetPositions() {
  stale_ = true;
  scanned_ = 0;
}

void ObjectGrid::DropPositions() {
  indexed_ = false;
  stale_ = false;
  scanned_ = 0;
  slack_ = 0.0f;
}

// Its copies come to where the record went, and the slack widens to them.
// Far from its anchor (more than a probe is wide), or back from no number
// when it was left out, the index is stale instead. A record in no entry
// was left out or is filed nowhere.
void ObjectGrid::EndMove() {
  const Entity* entity = moving_;
  moving_ = nullptr;
  if (entity == nullptr || !indexed_ || stale_) return;
  const float x = entity->Transform.m[12], y = entity->Transform.m[13];
  bool found = false;
  for (size_t k = SlotOf(entity); slots_[k].stamp == stamp_; k = (k + 1) & (slots_.size() - 1)) {
    if (slots_[k].entity != entity) continue;
    found = true;
    const size_t at = static_cast<size_t>(slots_[k].entry);
    points_[at] = {x, y};
    const float furthest = std::max(std::fabs(x - anchors_[at].x), std::fabs(y - anchors_[at].y));
    if (furthest <= kPositionSlackLimit) {
      slack_ = std::max(slack_, furthest);
    } else if (std::isfinite(x) && std::isfinite(y)) {
      ForgetPositions();  // one that is no number now is near no probe
      return;
    }
  }
  const bool fromNoNumber = std::isnan(movingFromX_) || std::isnan(movingFromY_);
  if (!found && fromNoNumber && std::isfinite(x) && std::isfinite(y)) ForgetPositions();
}

bool ObjectGrid::PositionIndexReady() {
  if (indexed_ && !stale_) return true;
  if (scanned_ < filed_) return false;
  if (!indexed_ || !CopiesHold()) BuildPositionIndex();
  stale_ = false;
  return true;
}

// A record that is no number now is near no probe, whatever its anchor: it
// does not count. A record in its move counts where it started, as a
// making takes it: EndMove brings its copy on.
bool ObjectGrid::CopiesHold() {
  if (leftOut_ != 0) return false;
  float furthest = 0.0f;
  for (size_t k = 0; k < near_.size(); ++k) {
    const Entity* entity = near_[k].entity;
    const bool moving = entity == moving_;
    const float x = moving ? movingFromX_ : entity->Transform.m[12], y = moving ? movingFromY_ : entity->Transform.m[13];
    points_[k] = {x, y};
    const float dx = std::fabs(x - anchors_[k].x), dy = std::fabs(y - anchors_[k].y);
    if (dx > furthest) furthest = dx;
    if (dy > furthest) furthest = dy;
  }
  if (!(furthest <= kRebuildSlack)) return false;
  slack_ = furthest;
  return true;
}

void ObjectGrid::NoteEntry(const Entity* entity, int32_t entry) {
  size_t k = SlotOf(entity);
  while (slots_[k].stamp == stamp_) k = (k + 1) & (slots_.size() - 1);
  slots_[k] = {entity, entry, stamp_};
}

namespace {

// Buckets of at least kPositionBucketSide, at most kMaxPositionBuckets of them.
void BucketsOver(float extent, int32_t& buckets, float& side) {
  side = kPositionBucketSide;
  buckets = 1;
  if (!(extent > 0.0f) || !std::isfinite(extent)) return;
  side = std::max(kPositionBucketSide, extent / static_cast<float>(kMaxPositionBuckets));
  buckets = std::clamp(static_cast<int32_t>(std::ceil(extent / side)), 1, kMaxPositionBuckets);
}

}  // namespace

// Every entry sorted into its bucket by counting: a pass that counts the
// buckets' entries, their ends, and the entries put in place from the last
// back, so that each bucket keeps them in grid order and its end becomes
// its start. An entry whose copy is no number is left out: no probe comes
// near it.
void ObjectGrid::BuildPositionIndex() {
  int32_t columns = 1, rows = 1;
  BucketsOver(worldWidth, columns, bucketWidth_);
  BucketsOver(worldHeight, rows, bucketHeight_);
  const size_t buckets = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  starts_.assign(buckets + 1, 0);
  bucketColumns_ = columns;
  bucketRows_ = rows;
  perBucketWidth_ = 1.0f / bucketWidth_;
  perBucketHeight_ = 1.0f / bucketHeight_;
  placing_.clear();
  leftOut_ = 0;
  for (int32_t c = 0; c < CellCount(); ++c) {
    Entity* const* const list = cells[c];
    for (int32_t i = 0, count = counts[c]; i < count; ++i) {
      Entity* entity = list[i];
      if (entity == nullptr) continue;
      const float x = entity == moving_ ? movingFromX_ : entity->Transform.m[12];
      const float y = entity == moving_ ? movingFromY_ : entity->Transform.m[13];
      if (std::isnan(x) || std::isnan(y)) {
        ++leftOut_;
        continue;
      }
      const int32_t bucket = BucketRow(y) * bucketColumns_ + BucketColumn(x);
      ++starts_[static_cast<size_t>(bucket)];
      placing_.push_back({{entity, c, i}, {x, y}, bucket});
    }
  }
  for (size_t b = 1; b < buckets; ++b) starts_[b] += starts_[b - 1];
  const size_t entries = placing_.size();
  starts_[buckets] = static_cast<int32_t>(entries);
  near_.resize(entries);
  points_.resize(entries);
  anchors_.resize(entries);
  size_t slots = 16;
  int32_t shift = 60;
  while (slots < 2 * entries) {
    slots *= 2;
    --shift;
  }
  if (slots_.size() != slots || ++stamp_ == 0) {
    slots_.assign(slots, EntrySlot{});
    slotShift_ = shift;
    stamp_ = 1;
  }
  for (size_t k = entries; k-- > 0;) {
    const Placing& placing = placing_[k];
    const int32_t at = --starts_[static_cast<size_t>(placing.bucket)];
    near_[static_cast<size_t>(at)] = placing.entry;
    points_[static_cast<size_t>(at)] = placing.point;
    anchors_[static_cast<size_t>(at)] = placing.point;
    NoteEntry(placing.entry.entity, at);
  }
  indexed_ = true;
  stale_ = false;
  slack_ = 0.0f;
}

void ObjectGrid::FreeAll() {
  FreeEntities();
  cells.clear();
  counts.clear();
  buildings.clear();
  buildingsNear_.clear();
  visibility.clear();
  if (!entries_.empty()) entries_.swap(SpareEntries());
  entries_.clear();
  entries_.shrink_to_fit();
  cellsX = cellsY = 0;
}
