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
// without any. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "world/Entity.h"
#include "world/VecMath.h"

inline constexpr int32_t kObjectGridCellCapacity = 500;  // entries of a cell (re-filing fills them all)
inline constexpr int32_t kObjectGridInsertLimit = 499;   // Insert files no more than this many
inline constexpr int32_t kMissionGridCells = 17;         // cells per side in a mission
inline constexpr int32_t kNearbyCells = 9;               // a cell and its eight neighbours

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
  int32_t CellIndex(const Vec3& point) const;
  // The neighbour in direction 0 to 7 (0 (-1,-1), 1 (0,-1), 2 (+1,-1),
  // 3 (+1,0), 4 (+1,+1), 5 (0,+1), 6 (-1,+1), 7 (-1,0)); -1 outside the grid.
  int32_t NeighbourCell(int32_t cell, int32_t direction) const;
  // The cell itself and then its neighbours 0 to 7 that exist, in that
  // order, into cells; how many (0 for no such cell). The searches that
  // look at a point's surroundings go through these.
  int32_t NearbyCells(int32_t cell, int32_t (&nearby)[kNearbyCells]) const;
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

  int32_t cellsX = 0, cellsY = 0;
  float worldWidth = 0.0f, worldHeight = 0.0f;
  std::vector<Entity**> cells;      // cells[c]: kObjectGridCellCapacity entries
  std::vector<int32_t> counts;      // entries used in each cell
  std::vector<int32_t> buildings;   // of them, entries of the kind Building
  std::vector<int32_t> visibility;  // a CellVisibility mark per cell

 private:
  int32_t Column(float x) const;
  int32_t Row(float y) const;
  void Append(int32_t cell, Entity* entity);
  void TakeOut(int32_t cell, int32_t index);
  bool RemoveFrom(int32_t cell, Entity* entity);
  void FreeEntities();

  std::vector<Entity*> entries_;  // the storage behind cells
};

// The mission's grid; made by the world reset.
extern ObjectGrid* TheObjectGrid;
