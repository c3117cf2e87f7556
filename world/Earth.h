// Earth: the landscape of a running mission. A regular grid of cells over
// the x-y plane (z is up) with a height at every grid vertex, a terrain type,
// a texture tile and an amount of water per cell. It answers the ground
// queries (height, water depth, slope normals, ray onto the ground), builds
// the triangle lists of the visible cells with the water surface and hands
// them to the render component's deferred lists, lets water spread on one
// tick in five, changes cell types with their junction tiles, and reads and
// writes the Mesh and Tiles chunk bodies of the mission file.
//
// The game makes one Earth per mission and reaches it through TheEarth. It
// owns its cells and draw lists (MemAlloc blocks, allocated once per loaded
// grid, so Build allocates nothing). Readers check every size against the
// bytes present and keep the previous grid when they refuse. Point queries
// treat non-finite and far-away coordinates as outside the grid. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/components/CoreLinkTable.h"
#include "world/VecMath.h"

// ---- Limits and fixed values ----

inline constexpr float kOffGridHeight = -100.0f;   // the height of every point outside the grid
inline constexpr int32_t kTerrainTypes = 5;        // types 0 to 4
inline constexpr int32_t kTerrainLayers = 4;       // layer textures, each an atlas of 4 x 4 tiles
inline constexpr size_t kLayerNameSize = 28;       // a layer texture name in the Tiles chunk
inline constexpr int32_t kMaxCellsPerSide = 4096;  // a Mesh chunk with more (or fewer than 1) is refused
inline constexpr int32_t kJunctionTileCount = 14;  // junction tiles of one (From, To) pair
inline constexpr int32_t kNoJunction = -1;
inline constexpr int32_t kReservedTileRecords = 5;
inline constexpr size_t kReservedTileRecordBytes = 20;

// The 16-bit indices of the draw lists address 65 536 vertices: 4 a cell in
// a layer list, 6 a cell in the water list.
inline constexpr int32_t kMaxLayerListCells = 16384;
inline constexpr int32_t kMaxWaterListCells = 10922;

// Chunk bodies.
inline constexpr size_t kMeshHeaderBytes = 20;
inline constexpr size_t kMeshCellBytes = 20;
inline constexpr size_t kTilesBodyBytes = 428;

// The water's flow runs when the countdown falls below 0: every tick takes
// kWaterFlowTickCost off, a step adds kWaterFlowStepBudget back.
inline constexpr int32_t kWaterFlowTickCost = 200;
inline constexpr int32_t kWaterFlowStepBudget = 1000;
inline constexpr int16_t kWaterFlowAmount = 20;  // hundredths of a world unit moved to one neighbour

// Bits of a cell's Tile word.
inline constexpr uint32_t kTileNumberMask = 63;   // bits 0-5: column (0-1), row (2-3), layer (4-5)
inline constexpr int kTileTurnShift = 14;         // bits 14-15: quarter turns

// The camera's insets from the map edges (left, top, right, bottom).
inline constexpr int32_t kCameraMargins[4] = {247, 247, 280, 247};

// The first tile and the variant count of a terrain type's plain tiles.
struct TypeTileRange {
  int32_t first = 0;
  int32_t count = 0;
};

// One cell, carrying the data of its first grid vertex (i, j).
struct TerrainCell {
  uint32_t Tile;    // see the kTile* bits
  int32_t Type;     // 0 to 4
  int32_t Visible;  // not 0: drawn; bit 0 also lets its water be drawn
  Vec3 Position;    // (i * CellSizeX, j * CellSizeY, height of vertex (i, j))
  Vec3 Normal;      // unit normal of vertex (i, j)
  int16_t Water;    // hundredths of a world unit: > 0 water, 0 dry, < 0 a shore mark
};

// The 256 junction shapes by neighbour mask: low 6 bits the shape 1 to 14,
// bits 6-7 the quarter turns.
extern const uint8_t JunctionShapes[256];

// The flow's countdown: 0 at program start, never reset between missions.
extern int32_t WaterFlowCountdown;

class Earth {
 public:
  // Empty terrain with the fixed water material; logs the two banners.
  Earth();
  virtual ~Earth();
  Earth(const Earth&) = delete;
  Earth& operator=(const Earth&) = delete;

  // ---- Ground queries ----
  // Height of the ground; kOffGridHeight outside the grid (and for NaN).
  // Inline, with the cell conversions: every step of every walker asks.
  float HeightAt(float x, float y) const;
  float HeightAtPoint(const Vec3& point) const { return HeightAt(point.x, point.y); }
  // max(0, WaterLevel - HeightAt(x, y)).
  float DepthAt(float x, float y) const;
  // Unit normal of triangle 0 ((i,j), (i,j+1), (i+1,j+1)) or 1 ((i,j),
  // (i+1,j), (i+1,j+1)) of cell (i, j); (0, 0, 1) off the inner grid.
  void TriangleNormal(Vec3& out, int32_t i, int32_t j, int32_t which) const;
  // Unit normal of vertex (i, j): the sum of its six triangles, normalized.
  void CellNormal(Vec3& out, int32_t i, int32_t j) const;
  // Recomputes Position x, y and Normal of every cell.
  void UpdateNormals();
  // Unit normal of the plane through (x, y), (x + step, y), (x, y + step) on the ground.
  void PlaneNormalAt(Vec3& out, float x, float y, float step) const;
  // Tilts rows 0 to 2 of a transform (row 0 forward) to the slope under its
  // position; row 3 is kept.
  void AlignToSlope(Matrix4& transform, float halfLength) const;
  // The first point of the ray, in steps of one world unit, at or below the
  // ground. The march ends after the map's diagonal plus the origin's height
  // above kOffGridHeight steps, so a level or rising ray ends too; a zero or
  // non-finite direction gives the origin.
  void RayToGround(Vec3& out, const Vec3& origin, const Vec3& direction) const;
  // The cell under a world point, truncating toward zero. A point outside the
  // grid (non-finite or far away included) gives a coordinate outside it (-1,
  // CellsX or CellsY), never an overflowed one.
  CellCoord PointCell(float x, float y) const {
    if (Cells == nullptr) return {-1, -1};
    return {PointIndex(x, CellSizeX, CellsX), PointIndex(y, CellSizeY, CellsY)};
  }
  // The cell along one axis of a point query: -1 or n outside, never an
  // overflowed conversion.
  static int32_t PointIndex(float v, float size, int32_t n) {
    if (n <= 0 || !(size > 0.0f)) return -1;
    const float f = v / size;
    if (!(f > -1.0f)) return -1;  // NaN included
    if (f >= static_cast<float>(n)) return n;
    return static_cast<int32_t>(f);
  }

  // ---- Visible cells ----
  // Both rectangle operations take the cells under the world rectangle with
  // one cell of margin on every side, clamped into the grid.
  void HeightRange(float x0, float y0, float x1, float y1, float& low, float& high) const;
  void ClearVisible();
  void MarkVisible(float x0, float y0, float x1, float y1);

  // ---- Drawing ----
  // Rebuilds the layer and water lists from the visible cells. A list takes
  // no more cells than its 16-bit indices address (kMaxLayerListCells,
  // kMaxWaterListCells); the cells beyond are left out of that list.
  void Build();
  // Hands the lists to the deferred lists (layers, then the water).
  void Draw() const;
  // The water surface's height at vertex (i, j) (indices clamped); kOffGridHeight when dry.
  float WaterCornerHeight(int32_t i, int32_t j) const;

  // ---- Water flow ----
  // Once a tick: runs FlowStep on one call in five (WaterFlowCountdown).
  void Tick();
  // One step of the water flow.
  void FlowStep();

  // ---- Chunk bodies ----
  // The Mesh chunk body: 1 when read. 0, logged, with the previous grid kept,
  // for cells per side outside 1 to kMaxCellsPerSide, a cell size that is not
  // finite or not above 0 once the world size is truncated, fewer bytes than
  // the cell records need, or no memory.
  int32_t LoadCells(const void* body, size_t size);
  // Appends the Mesh chunk body of the current grid (the cell sizes in use).
  void SaveCells(std::vector<uint8_t>& out) const;
  // The Tiles chunk body (kTilesBodyBytes): 1 when read, then the layer
  // textures are loaded; 0, logged, with nothing changed, when it is short.
  int32_t LoadLayers(const void* body, size_t size);
  void SaveLayers(std::vector<uint8_t>& out) const;

  // ---- Terrain types ----
  // The cell's type; -1 outside the grid.
  int32_t TypeAt(CellCoord cell) const;
  // Changes the cell's type and re-tiles its 3 x 3 block: 1 when done, -1
  // (logged) when refused and nothing changed.
  int32_t ChangeTerrain(CellCoord cell, int32_t type);
  // The mask of the neighbours of (x, y) that have type b; 255 when a
  // neighbour has neither a nor b.
  int32_t NeighbourMask(int32_t x, int32_t y, int32_t a, int32_t b) const;

  // The junction tile word of the pair for a neighbour mask (the pair's
  // first tile plus the shape, with the shape's turn).
  uint32_t JunctionTile(int32_t from, int32_t to, int32_t mask) const;

  // ---- Cells ----
  int32_t CellCount() const { return Cells ? CellsX * CellsY : 0; }
  // Cell (i, j), the indices clamped into the grid; null without cells.
  TerrainCell* ClampedCell(int32_t i, int32_t j);
  const TerrainCell* ClampedCell(int32_t i, int32_t j) const;
  // The height of vertex (i, j), the indices clamped; kOffGridHeight without cells.
  float VertexHeight(int32_t i, int32_t j) const;

  // ---- Fields, in the order of the system's record ----
  char LayerTextureNames[kTerrainLayers][kLayerNameSize] = {};
  MaterialRecord MaterialTemplate{};
  TypeTileRange TypeTiles[kTerrainTypes] = {};
  int32_t JunctionTiles[kTerrainTypes][kTerrainTypes];  // [From][To]; kNoJunction: none
  uint8_t ReservedTileRecords[kReservedTileRecords][kReservedTileRecordBytes] = {};
  MaterialRecord LayerMaterials[kTerrainLayers]{};
  int32_t CameraMargins[4];
  int32_t WorldWidth = 0, WorldHeight = 0;
  int32_t CellsX = 0, CellsY = 0;
  int32_t TerrainChanged = 0;
  float CellSizeX = 0.0f, CellSizeY = 0.0f;
  Matrix4 WorldMatrix;
  TerrainCell* Cells = nullptr;
  int32_t LayerVertexCount[kTerrainLayers] = {};
  ModelVertex* LayerVertices[kTerrainLayers] = {};
  uint16_t* LayerIndices[kTerrainLayers] = {};
  MaterialRecord WaterMaterial{};
  uint16_t WaterVertexCount = 0;
  ModelVertex* WaterVertices = nullptr;
  float WaterLevel = 0.0f;
  // One more whenever a cell comes to hold water or stops holding it (a new
  // grid included): what the navigation follows.
  uint32_t WetChanges = 0;

 private:
  // Sets a cell's water, counting a change of whether it holds any.
  void SetWater(TerrainCell& cell, int32_t water);
  void FreeGrid();
  bool AllocateLists(size_t cells);
  bool InGrid(int32_t i, int32_t j) const { return i >= 0 && j >= 0 && i < CellsX && j < CellsY; }
  void CellRange(float x0, float y0, float x1, float y1, int32_t& i0, int32_t& j0, int32_t& i1,
                 int32_t& j1) const;
  void AppendLayerCell(int32_t i, int32_t j, const TerrainCell& cell);
  void AppendWaterCell(int32_t i, int32_t j);
  uint32_t PlainTile(int32_t type) const;
};

inline float Earth::HeightAt(float x, float y) const {
  const CellCoord c = PointCell(x, y);
  if (!InGrid(c.x, c.y)) return kOffGridHeight;
  const int32_t i = c.x, j = c.y;
  // The point's cell is in the grid, and its far corners are when it is not
  // on the last row or column: the heights are read without clamping.
  const TerrainCell* corner = Cells + static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(CellsX);
  const float h00 = corner->Position.z;
  if (i == CellsX - 1 || j == CellsY - 1) return h00;
  const float fx = x - static_cast<float>(i) * CellSizeX;
  const float fy = y - static_cast<float>(j) * CellSizeY;
  const float h01 = corner[CellsX].Position.z, h10 = corner[1].Position.z, h11 = corner[CellsX + 1].Position.z;
  if (fx <= fy) return h00 + (h11 - h01) * fx / CellSizeX + (h01 - h00) * fy / CellSizeY;
  return h00 + (h10 - h00) * fx / CellSizeX + (h11 - h10) * fy / CellSizeY;
}

// The mission's terrain; null between missions.
extern Earth* TheEarth;
