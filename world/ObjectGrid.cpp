#include "world/ObjectGrid.h"

#include <algorithm>

#include "core/services/Memory.h"

ObjectGrid* TheObjectGrid = nullptr;

namespace {

struct Step {
  int32_t dx, dy;
};
// The neighbour directions, numbered as the terrain's neighbour mask bits.
constexpr Step kNeighbourSteps[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                     {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

// trunc(cells * p / extent) clamped into 0 to cells - 1. The comparison is
// made in floating point, so a huge or NaN coordinate never reaches the
// integer conversion, and an extent of 0 never divides.
int32_t ClampedCell(float p, float extent, int32_t cells) {
  if (cells <= 0) return -1;
  if (!(extent > 0.0f)) return 0;
  const float f = static_cast<float>(cells) * p / extent;
  if (!(f >= 0.0f)) return 0;  // negative or NaN
  if (f >= static_cast<float>(cells)) return cells - 1;
  return static_cast<int32_t>(f);
}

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
  if (SpareEntries().size() == count * kObjectGridCellCapacity) entries_.swap(SpareEntries());
  entries_.assign(count * kObjectGridCellCapacity, nullptr);
  cells.resize(count);
  for (size_t c = 0; c < count; ++c) cells[c] = entries_.data() + c * kObjectGridCellCapacity;
  counts.assign(count, 0);
  buildings.assign(count, 0);
  visibility.assign(count, CellVisibility::Hidden);
}

void ObjectGrid::SetWorldSize(float width, float height) {
  worldWidth = width;
  worldHeight = height;
}

int32_t ObjectGrid::Column(float x) const { return ClampedCell(x, worldWidth, cellsX); }
int32_t ObjectGrid::Row(float y) const { return ClampedCell(y, worldHeight, cellsY); }

int32_t ObjectGrid::CellIndex(const Vec3& point) const {
  if (CellCount() == 0) return -1;
  return Column(point.x) + Row(point.y) * cellsX;
}

void ObjectGrid::Append(int32_t cell, Entity* entity) {
  cells[cell][counts[cell]++] = entity;
  if (IsBuilding(entity)) ++buildings[cell];
}

void ObjectGrid::TakeOut(int32_t cell, int32_t index) {
  Entity** list = cells[cell];
  const int32_t count = counts[cell];
  if (IsBuilding(list[index]) && buildings[cell] > 0) --buildings[cell];
  std::copy(list + index + 1, list + count, list + index);
  list[count - 1] = nullptr;
  --counts[cell];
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
  }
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

void ObjectGrid::FreeAll() {
  FreeEntities();
  cells.clear();
  counts.clear();
  buildings.clear();
  visibility.clear();
  if (!entries_.empty()) entries_.swap(SpareEntries());
  entries_.clear();
  entries_.shrink_to_fit();
  cellsX = cellsY = 0;
}
