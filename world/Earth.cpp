/*
 * Loads the terrain grid and its textures from chunk bodies, answers height and slope queries on
 * it, and turns its visible cells into triangle lists for the renderer. Drawing data passes from
 * LoadCells through UpdateNormals, which fills vertex x, y and normals, then MarkVisible, Build
 * and Draw, in that order. Cells is the state they share: Tick changes its water through FlowStep,
 * and the lists show that only after the next Build. Loading a grid replaces the cells and the
 * draw lists together, so Build can rely on their sizes.
 */
#include "world/Earth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/components/EntryPoints.h"
#include "core/components/Texture.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "world/ByteReader.h"

Earth* TheEarth = nullptr;
int32_t WaterFlowCountdown = 0;

namespace {

constexpr const char* kWaterTexture = "water.tga";
constexpr float kAtlasTile = 0.25f;         // a tile's side in its layer texture
constexpr float kAtlasInset = 1.0f / 256;   // keeps the tile's texels off its neighbours
constexpr float kWaterTile = 1.0f / 12;     // the water texture repeats every three cells
constexpr float kWaterShift = 0.002f;
constexpr float kWaterNone = 5000.0f;       // no candidate found yet
constexpr float kWaterScale = 0.01f;        // Water is in hundredths of a world unit
// A ray's march ends after this many steps whatever its bound, so that a
// huge origin or map cannot hold the game up.
constexpr double kMaxRaySteps = 1 << 20;

// Gives null when MemAlloc does. T must be a plain type for which all-zero bytes are a valid
// value, since no constructor runs.
template <class T>
T* AllocateZeroed(size_t count) {
  void* block = MemAlloc(count * sizeof(T));
  if (block != nullptr) std::memset(block, 0, count * sizeof(T));
  return static_cast<T*>(block);
}

// Copies at most targetSize - 1 characters and zeroes the rest, so the target is always terminated
// even when the source fills its whole field. A 28-byte layer name without a terminator keeps its
// first 27 characters. targetSize must be at least 1, or the subtraction wraps.
void CopyName(char* target, size_t targetSize, const char* source, size_t sourceSize) {
  const size_t n = std::min(targetSize - 1, strnlen(source, sourceSize));
  std::memcpy(target, source, n);
  std::memset(target + n, 0, targetSize - n);
}

// A cell index along one axis for the rectangle operations: trunc(f),
// clamped into 0 to n - 1 in floating point first (NaN gives 0).
int32_t ClampIndex(float f, int32_t n) {
  // Written as a negated comparison so that NaN, which fails every comparison, takes this branch
  // too.
  if (!(f >= 0.0f)) return 0;
  // Testing the upper end before the cast matters: converting a float beyond the int32_t range is
  // undefined. n must be at least 1, or the result is negative.
  if (f >= static_cast<float>(n - 1)) return n - 1;
  return static_cast<int32_t>(f);
}

bool DrawEntriesBound() {
  return gfxfakeSetWorldMatrix && gfxfakeSetMaterial && gfxfakeSetAsCurrent && gfxfakeITriangleListD3D &&
         gfxfakeTriangleListD3D;
}

}  // namespace

Earth::Earth() {
  LogPrintf("-=-=-=-=-=-=-=-=  Earth Init  =-=-=-=-=-=-=-=-=-=-\n");
  // The junction table has no initializer in the class, and its empty value is -1 rather than 0,
  // so it is filled here.
  for (auto& row : JunctionTiles) std::fill(std::begin(row), std::end(row), kNoJunction);
  std::copy(std::begin(kCameraMargins), std::end(kCameraMargins), CameraMargins);
  MatrixIdentity(WorldMatrix);
  RenderMaterial& water = WaterMaterial.material;
  water.size = kRenderMaterialSize;
  water.diffuse[0] = water.diffuse[1] = water.diffuse[2] = 0.4f;
  water.emissive[0] = water.emissive[1] = water.emissive[2] = 0.4f;
  water.rampSize = kRenderMaterialRampSize;
  CopyName(WaterMaterial.texture, sizeof WaterMaterial.texture, kWaterTexture, std::strlen(kWaterTexture));
  WaterMaterial.mode = static_cast<int32_t>(kDeferredWater);
  LogPrintf("-=-=-=-=-=  Earth Init Complete =-=-=-=-=-\n");
}

Earth::~Earth() { FreeGrid(); }

// Leaves the pointers null and the list counts at 0, so that Draw submits nothing and CellCount
// gives 0 afterwards. CellsX, CellsY and the world size keep their old values; LoadCells sets them
// after calling this.
void Earth::FreeGrid() {
  MemFree(WaterVertices);
  WaterVertices = nullptr;
  for (int k = 0; k < kTerrainLayers; ++k) {
    MemFree(LayerVertices[k]);
    MemFree(LayerIndices[k]);
    LayerVertices[k] = nullptr;
    LayerIndices[k] = nullptr;
    LayerVertexCount[k] = 0;
  }
  MemFree(Cells);
  Cells = nullptr;
  WaterVertexCount = 0;
}

// ---- Cells ----

const TerrainCell* Earth::ClampedCell(int32_t i, int32_t j) const {
  // The size tests also protect the clamps below, since std::clamp needs its lower bound to be no
  // greater than its upper one.
  if (Cells == nullptr || CellsX <= 0 || CellsY <= 0) return nullptr;
  i = std::clamp(i, 0, CellsX - 1);
  j = std::clamp(j, 0, CellsY - 1);
  // Cells are stored row by row along x: in a grid 100 cells wide, cell (3, 2) is element 203.
  return &Cells[static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(CellsX)];
}

TerrainCell* Earth::ClampedCell(int32_t i, int32_t j) {
  return const_cast<TerrainCell*>(static_cast<const Earth*>(this)->ClampedCell(i, j));
}

float Earth::VertexHeight(int32_t i, int32_t j) const {
  const TerrainCell* cell = ClampedCell(i, j);
  return cell != nullptr ? cell->Position.z : kOffGridHeight;
}

// ---- Ground queries ----

float Earth::DepthAt(float x, float y) const { return std::max(0.0f, WaterLevel - HeightAt(x, y)); }

void Earth::TriangleNormal(Vec3& out, int32_t i, int32_t j, int32_t which) const {
  // Cells of the last column and row have no far vertices to form a triangle with, so they count
  // as upright like those outside.
  if (i < 0 || j < 0 || i >= CellsX - 1 || j >= CellsY - 1 || Cells == nullptr) {
    out = Vec3(0.0f, 0.0f, 1.0f);
    return;
  }
  const float a = CellSizeX, b = CellSizeY;
  const float h00 = VertexHeight(i, j), h01 = VertexHeight(i, j + 1);
  const float h10 = VertexHeight(i + 1, j), h11 = VertexHeight(i + 1, j + 1);
  // Each vector is the cross product of two triangle edges, multiplied out. Its z is the cell
  // area, so with positive cell sizes it points up and has a length above 0. With 10 x 10 cells,
  // h00 and h01 at 0 and h10 and h11 at 10, triangle 0 gives (-100, 0, 100), which leans away from
  // the rise.
  const Vec3 n = which == 0 ? Vec3(b * (h01 - h11), -a * (h01 - h00), a * b)
                            : Vec3(-b * (h10 - h00), a * (h10 - h11), a * b);
  Vec3Normalize(out, n);
}

void Earth::CellNormal(Vec3& out, int32_t i, int32_t j) const {
  // Every triangle beyond the grid is upright, so indices far outside give
  // what the nearest outside index gives, and i - 1 cannot overflow.
  i = std::clamp(i, -1, std::max(CellsX, -1));
  j = std::clamp(j, -1, std::max(CellsY, -1));
  struct Triangle {
    int32_t di, dj, which;
  };
  // The triangles that touch vertex (i, j): both of its own cell, one each of the cells before it
  // in y and in x, and both of the diagonal one. The choice follows the diagonal from (i, j) to (i
  // + 1, j + 1) that splits each cell. Each normal has unit length before the sum, so steep
  // triangles weigh no more than flat ones.
  static constexpr Triangle kAround[6] = {{0, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 1}, {-1, -1, 1}, {-1, -1, 0}};
  Vec3 sum(0.0f, 0.0f, 0.0f);
  for (const Triangle& t : kAround) {
    Vec3 n;
    TriangleNormal(n, i + t.di, j + t.dj, t.which);
    Vec3Add(sum, sum, n);
  }
  Vec3Normalize(out, sum);
}

// Must run after LoadCells and before Build, because loading leaves Position x, y and Normal at
// zero. After a height changes, the normals of the vertices around it are stale until this runs
// again. CellNormal reads heights alone, so the order of the cells does not matter.
void Earth::UpdateNormals() {
  for (int32_t j = 0; j < CellsY && Cells != nullptr; ++j) {
    for (int32_t i = 0; i < CellsX; ++i) {
      TerrainCell& cell = *ClampedCell(i, j);
      cell.Position.x = static_cast<float>(i) * CellSizeX;
      cell.Position.y = static_cast<float>(j) * CellSizeY;
      CellNormal(cell.Normal, i, j);
    }
  }
}

// The cross product of the two ground edges has step squared as its z, so it points up for any
// step other than 0. With step 2 and the ground 2 higher along x it is (-4, 0, 4) before
// normalizing. A sample outside the grid reads -100, which tilts the plane sharply at the map
// edge.
void Earth::PlaneNormalAt(Vec3& out, float x, float y, float step) const {
  const float h0 = HeightAt(x, y), hx = HeightAt(x + step, y), hy = HeightAt(x, y + step);
  Vec3 n;
  Vec3Cross(n, Vec3(step, 0.0f, hx - h0), Vec3(0.0f, step, hy - h0));
  Vec3Normalize(out, n);
}

void Earth::AlignToSlope(Matrix4& t, float halfLength) const {
  float* m = t.m;
  const Vec3 forward(m[0], m[1], m[2]);
  const float px = m[12], py = m[13];
  const float hb = HeightAt(px - halfLength * forward.x, py - halfLength * forward.y);
  const float hf = HeightAt(px + halfLength * forward.x, py + halfLength * forward.y);
  // The nose and tail heights set the pitch, and the old z of the forward row is dropped. With
  // halfLength 5, forward (1, 0, 0), hb 0 and hf 10 this is (5, 0, 5), a climb of 45 degrees.
  Vec3 row0(halfLength * forward.x, halfLength * forward.y, (hf - hb) / 2.0f);
  Vec3 row2(0.0f, 0.0f, 1.0f), row1;
  // Crossing world up with the forward row gives a horizontal side row, so the result pitches but
  // never rolls. The second cross product then replaces up with a vector at right angles to both;
  // in the example above it is (-25, 0, 25).
  Vec3Cross(row1, row2, row0);
  Vec3Cross(row2, row0, row1);
  const Vec3* rows[3] = {&row0, &row1, &row2};
  for (int r = 0; r < 3; ++r) {
    Vec3 n;
    Vec3Normalize(n, *rows[r]);
    m[4 * r + 0] = n.x;
    m[4 * r + 1] = n.y;
    m[4 * r + 2] = n.z;
  }
}

void Earth::RayToGround(Vec3& out, const Vec3& origin, const Vec3& direction) const {
  // Set first so that the early return below already yields the origin.
  out = origin;
  const float length = Vec3Length(direction);
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  Vec3 d;
  Vec3Div(d, direction, length);
  const double diagonal = std::hypot(static_cast<double>(WorldWidth), static_cast<double>(WorldHeight));
  // On a map of 3000 x 4000 an origin at z 200 gets 5000 + 300 steps. That is enough to cross the
  // map, or to fall to the off-grid height.
  double bound = diagonal + (static_cast<double>(origin.z) - kOffGridHeight);
  // A NaN height in the origin fails this test as well and leaves no steps to take.
  if (!(bound > 0.0)) bound = 0.0;
  bound = std::min(bound, kMaxRaySteps);
  Vec3 p = origin;
  // The direction has unit length here, so a step is one world unit, and the point found can lie
  // up to about one unit past the true crossing. Outside the grid the march goes on until the ray
  // drops to -100 or the bound runs out.
  for (double step = 0.0; step < bound && HeightAt(p.x, p.y) < p.z; step += 1.0) Vec3Add(p, p, d);
  out = p;
}

// ---- Visible cells ----

void Earth::CellRange(float x0, float y0, float x1, float y1, int32_t& i0, int32_t& j0, int32_t& i1,
                      int32_t& j1) const {
  // Needs a grid with cells, so callers check CellCount first. With cells 40 wide, x from 100 to
  // 180 becomes 1.5 and 5.5, so columns 1 to 5: the columns 2 to 4 under the rectangle and one
  // more on either side.
  i0 = ClampIndex(x0 / CellSizeX - 1.0f, CellsX);
  i1 = ClampIndex(x1 / CellSizeX + 1.0f, CellsX);
  j0 = ClampIndex(y0 / CellSizeY - 1.0f, CellsY);
  j1 = ClampIndex(y1 / CellSizeY + 1.0f, CellsY);
  if (i0 > i1) std::swap(i0, i1);
  if (j0 > j1) std::swap(j0, j1);
}

void Earth::HeightRange(float x0, float y0, float x1, float y1, float& low, float& high) const {
  low = high = kOffGridHeight;
  if (CellCount() == 0) return;
  int32_t i0, j0, i1, j1;
  CellRange(x0, y0, x1, y1, i0, j0, i1, j1);
  // Starting from a vertex of the range keeps the off-grid value out of the minimum.
  low = high = VertexHeight(i0, j0);
  for (int32_t j = j0; j <= j1; ++j) {
    for (int32_t i = i0; i <= i1; ++i) {
      const float h = VertexHeight(i, j);
      low = std::min(low, h);
      high = std::max(high, h);
    }
  }
}

void Earth::ClearVisible() {
  for (int32_t n = 0; n < CellCount(); ++n) Cells[n].Visible = 0;
}

// Adds to the cells already marked, so several rectangles can be combined; ClearVisible starts a
// new set. The whole word becomes 1, which lets both the ground and the water of the cell be
// drawn.
void Earth::MarkVisible(float x0, float y0, float x1, float y1) {
  if (CellCount() == 0) return;
  int32_t i0, j0, i1, j1;
  CellRange(x0, y0, x1, y1, i0, j0, i1, j1);
  for (int32_t j = j0; j <= j1; ++j)
    for (int32_t i = i0; i <= i1; ++i) ClampedCell(i, j)->Visible = 1;
}

// ---- Draw lists ----

void Earth::AppendLayerCell(int32_t i, int32_t j, const TerrainCell& cell) {
  // Tile word 16422, which is 16384 + 32 + 4 + 2, means column 2, row 1, layer 2 and one quarter
  // turn.
  const int32_t c = static_cast<int32_t>(cell.Tile & 3), r = static_cast<int32_t>((cell.Tile >> 2) & 3);
  const int32_t k = static_cast<int32_t>((cell.Tile >> 4) & 3), turn = static_cast<int32_t>((cell.Tile >> kTileTurnShift) & 3);
  const bool lastColumn = i == CellsX - 1, lastRow = j == CellsY - 1;
  struct Corner {
    int32_t i, j;
  };
  // On the last column or row there is no next vertex, so corners fall together and both triangles
  // have no area. Such a cell still takes its four vertices, which keeps four vertices and six
  // indices per cell throughout the list.
  const Corner corners[4] = {{i, j},
                             {lastColumn ? i : i + 1, j},
                             {lastColumn || lastRow ? i : i + 1, lastColumn || lastRow ? j : j + 1},
                             {i, lastRow ? j : j + 1}};
  // Column 2 runs from 0.5 to 0.75 in the atlas, and the inset narrows that to 0.5039 and 0.7461.
  const float u0 = static_cast<float>(c) * kAtlasTile + kAtlasInset;
  const float u1 = static_cast<float>(c + 1) * kAtlasTile - kAtlasInset;
  const float v0 = static_cast<float>(r) * kAtlasTile + kAtlasInset;
  const float v1 = static_cast<float>(r + 1) * kAtlasTile - kAtlasInset;
  const float atlas[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const int32_t n = LayerVertexCount[k];
  ModelVertex* v = LayerVertices[k] + n;
  for (int q = 0; q < 4; ++q) {
    const TerrainCell& at = *ClampedCell(corners[q].i, corners[q].j);
    v[q].position = at.Position;
    v[q].normal = at.Normal;
    // The turn shifts which atlas corner each vertex gets while the vertices stay put: with a turn
    // of 1 the first vertex takes (u1, v0).
    v[q].u = atlas[(turn + q) % 4][0];
    v[q].v = atlas[(turn + q) % 4][1];
  }
  // Four vertices go with six indices, so a list already holding 8 vertices continues at index 12.
  uint16_t* index = LayerIndices[k] + static_cast<size_t>(n) / 4 * 6;
  const uint16_t base = static_cast<uint16_t>(n);
  // Both triangles share the edge from corner 0 to corner 2, the same diagonal that HeightAt and
  // TriangleNormal use. Splitting the cell the other way would draw a surface that differs from
  // the one the queries report.
  const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
  for (int e = 0; e < 6; ++e) index[e] = static_cast<uint16_t>(base + order[e]);
  LayerVertexCount[k] = n + 4;
}

void Earth::AppendWaterCell(int32_t i, int32_t j) {
  const int32_t i1 = std::min(i + 1, CellsX - 1), j1 = std::min(j + 1, CellsY - 1);
  // The cell's place in its group of three selects its strip of the texture: i = 4 gives 1, so s0
  // is 0.0833 and s1 is 0.1628.
  float s0 = static_cast<float>(i % 3) / 12.0f, t0 = static_cast<float>(j % 3) / 12.0f;
  const float s1 = s0 + kWaterTile - kAtlasInset, t1 = t0 + kWaterTile - kAtlasInset;
  // The far edges are worked out before this shift, so it moves only the near edge of the first
  // cell in each group.
  if (i % 3 == 0) s0 += kWaterShift;
  if (j % 3 == 0) t0 += kWaterShift;
  struct Corner {
    int32_t i, j;
    float u, v;
  };
  const Corner corners[6] = {{i, j, s0, t0},   {i1, j, s1, t0},  {i1, j1, s1, t1},
                             {i, j, s0, t0},   {i1, j1, s1, t1}, {i, j1, s0, t1}};
  ModelVertex* v = WaterVertices + WaterVertexCount;
  for (int q = 0; q < 6; ++q) {
    const TerrainCell& at = *ClampedCell(corners[q].i, corners[q].j);
    // Each corner finds its own surface height, so a dry corner of the quad can take the level of
    // wet cells beside it instead of the ground.
    v[q].position = Vec3(at.Position.x, at.Position.y, WaterCornerHeight(corners[q].i, corners[q].j));
    v[q].normal = Vec3(0.0f, 0.0f, 1.0f);
    v[q].u = corners[q].u;
    v[q].v = corners[q].v;
  }
  // The count stays within 16 bits because Build stops at 10922 cells, which make 65532 vertices.
  WaterVertexCount = static_cast<uint16_t>(WaterVertexCount + 6);
}

void Earth::Build() {
  std::fill(std::begin(LayerVertexCount), std::end(LayerVertexCount), 0);
  WaterVertexCount = 0;
  // One pointer answers for all the lists: LoadCells either allocates every one or frees them all.
  if (LayerVertices[0] == nullptr) return;
  for (int32_t j = 0; j < CellsY; ++j) {
    for (int32_t i = 0; i < CellsX; ++i) {
      const TerrainCell& cell = *ClampedCell(i, j);
      if (cell.Visible == 0) continue;
      const int32_t k = static_cast<int32_t>((cell.Tile >> 4) & 3);
      // The lists may be allocated for fewer cells than this limit, but then they hold one place
      // for every cell of the grid, and a cell is appended at most once per Build.
      if (LayerVertexCount[k] < kMaxLayerListCells * 4) AppendLayerCell(i, j, cell);
      // Shore marks are not 0 either, so a marked dry cell gets a water quad too, which joins the
      // surface to the wet cells ahead of it.
      if ((cell.Visible & 1) != 0 && cell.Water != 0 && WaterVertexCount < kMaxWaterListCells * 6)
        AppendWaterCell(i, j);
    }
  }
}

// A wet cell answers for itself: ground at 10 with Water 150 gives 11.5. Otherwise the lowest
// surface among three neighbours on one side is taken, and with none wet the corner counts as dry.
float Earth::WaterCornerHeight(int32_t i, int32_t j) const {
  const TerrainCell* cell = ClampedCell(i, j);
  if (cell == nullptr) return kOffGridHeight;
  // The neighbours below must be counted from the cell actually read, not from an index outside
  // the grid.
  i = std::clamp(i, 0, CellsX - 1);
  j = std::clamp(j, 0, CellsY - 1);
  const int32_t w = cell->Water;
  if (w > 0) return cell->Position.z + kWaterScale * static_cast<float>(w);
  const int32_t s = w == 0 ? -1 : 1;  // dry: look back; a shore mark: look ahead
  // At the edge a candidate can clamp back to this cell or repeat another one. Neither alters the
  // result, since this cell holds no water here and a minimum ignores repeats.
  const CellCoord candidates[3] = {{i + s, j}, {i + s, j + s}, {i, j + s}};
  float lowest = kWaterNone;
  for (const CellCoord& c : candidates) {
    const TerrainCell& n = *ClampedCell(c.x, c.y);
    if (n.Water > 0) lowest = std::min(lowest, n.Position.z + kWaterScale * static_cast<float>(n.Water));
  }
  return lowest == kWaterNone ? kOffGridHeight : lowest;
}

void Earth::Draw() const {
  if (!DrawEntriesBound()) return;
  gfxfakeSetWorldMatrix(&WorldMatrix);
  // The first layer's material and mode serve all layers, because LoadLayers makes the four alike
  // except for the texture name. The texture itself is set for each layer in the loop.
  gfxfakeSetMaterial(&LayerMaterials[0]);
  const uint32_t flags = static_cast<uint32_t>(LayerMaterials[0].mode);
  for (int k = 0; k < kTerrainLayers; ++k) {
    const int32_t count = LayerVertexCount[k];
    if (count == 0) continue;
    gfxfakeSetAsCurrent(LayerTextureNames[k]);
    gfxfakeITriangleListD3D(LayerVertices[k], LayerIndices[k], count, count / 4 * 6, flags);
  }
  if (WaterVertexCount != 0) {
    gfxfakeSetMaterial(&WaterMaterial);
    gfxfakeSetAsCurrent(kWaterTexture);
    gfxfakeTriangleListD3D(WaterVertices, WaterVertexCount, static_cast<uint32_t>(WaterMaterial.mode));
  }
}

// ---- Water flow ----

void Earth::Tick() {
  WaterFlowCountdown -= kWaterFlowTickCost;
  // Starting from 0, the first call reaches -200, runs a step and leaves 800. The next four calls
  // go down to 0, which is not below 0, and the sixth runs a step again.
  if (WaterFlowCountdown < 0) {
    WaterFlowCountdown += kWaterFlowStepBudget;
    FlowStep();
  }
}

void Earth::SetWater(TerrainCell& cell, int32_t water) {
  const auto value = static_cast<int16_t>(water);
  // Compares the narrowed value, the one that is stored. Going between dry and a shore mark is not
  // counted, as neither holds water.
  if ((cell.Water > 0) != (value > 0)) ++WetChanges;
  cell.Water = value;
}

void Earth::FlowStep() {
  const int32_t count = CellCount();
  // Shore marks last for one step. They are cleared here and set again below around the water as
  // it then stands.
  for (int32_t n = 0; n < count; ++n)
    if (Cells[n].Water < 0) SetWater(Cells[n], 0);
  for (int32_t j = 0; j < CellsY && count != 0; ++j) {
    for (int32_t i = 0; i < CellsX; ++i) {
      TerrainCell& cell = *ClampedCell(i, j);
      if (cell.Water == 0) continue;
      // Taken once, before any water moves, so all the neighbours are compared with the level this
      // cell started from. The grid is updated in place, so water passed to a cell later in the
      // loop can move on within the same step.
      const float level = cell.Position.z + kWaterScale * static_cast<float>(cell.Water);
      for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          TerrainCell& n = *ClampedCell(i + dx, j + dy);
          const float nLevel = n.Water > 0 ? n.Position.z + kWaterScale * static_cast<float>(n.Water) : n.Position.z;
          // Water goes only to a strictly lower surface, so equal levels stay at rest. Ground at
          // 10 with Water 100 stands at 11; a dry neighbour at 10.5 is lower, so 20 moves over,
          // leaving 80 here and 20 there.
          if (nLevel < level && cell.Water > 0 && (cell.Water > kWaterFlowAmount || cell.Position.z > n.Position.z)) {
            SetWater(cell, cell.Water - kWaterFlowAmount);
            // A shore mark is not an amount of water, so it is replaced rather than added to.
            SetWater(n, n.Water < 0 ? kWaterFlowAmount : n.Water + kWaterFlowAmount);
          }
          // These three cells have this vertex as one of their far corners, so their quads must be
          // drawn for the water to reach its edge. The loop has already passed them, so it does
          // not meet the new marks in this step.
          const bool behind = (dx == -1 && dy <= 0) || (dx == 0 && dy == -1);
          if (behind && n.Water == 0) SetWater(n, -cell.Water);
        }
      }
    }
  }
}

// ---- Chunk bodies ----

bool Earth::AllocateLists(size_t cells) {
  // The same limits as in Build. A grid of 20000 cells gets 65536 vertices and 98304 indices per
  // layer, and 65532 water vertices.
  const size_t layerCells = std::min(cells, static_cast<size_t>(kMaxLayerListCells));
  const size_t waterCells = std::min(cells, static_cast<size_t>(kMaxWaterListCells));
  bool ok = true;
  for (int k = 0; k < kTerrainLayers; ++k) {
    // The old pointers are overwritten, so FreeGrid must have run before. After a failure the
    // blocks that were obtained stay in the fields for the caller to free.
    LayerVertices[k] = AllocateZeroed<ModelVertex>(layerCells * 4);
    LayerIndices[k] = AllocateZeroed<uint16_t>(layerCells * 6);
    ok = ok && LayerVertices[k] != nullptr && LayerIndices[k] != nullptr;
  }
  WaterVertices = AllocateZeroed<ModelVertex>(waterCells * 6);
  return ok && WaterVertices != nullptr;
}

int32_t Earth::LoadCells(const void* body, size_t size) {
  ByteReader in(body, size);
  int32_t cellsX = 0, cellsY = 0;
  float sizeX = 0.0f, sizeY = 0.0f, waterLevel = 0.0f;
  if (!in.Get(cellsX) || !in.Get(cellsY) || !in.Get(sizeX) || !in.Get(sizeY) || !in.Get(waterLevel)) {
    LogPrintf("Earth::LoadCells(): the mesh is %zu bytes, shorter than its header\n", size);
    return 0;
  }
  if (cellsX < 1 || cellsX > kMaxCellsPerSide || cellsY < 1 || cellsY > kMaxCellsPerSide) {
    LogPrintf("Earth::LoadCells(): %d x %d cells, not 1 to %d a side\n", cellsX, cellsY, kMaxCellsPerSide);
    return 0;
  }
  // The world size is truncated from the exact product (40.3f x 100 is
  // 4029.99992, so 4029), and the cell size in use derived from it.
  const double widthExact = static_cast<double>(cellsX) * static_cast<double>(sizeX);
  const double heightExact = static_cast<double>(cellsY) * static_cast<double>(sizeY);
  // A cell size of 0.005 with 100 cells gives 0.5, which truncates to a world size of 0 and is
  // refused. The upper limit keeps the casts to int32_t below in range.
  if (!std::isfinite(sizeX) || !std::isfinite(sizeY) || !(std::trunc(widthExact) > 0.0) ||
      !(std::trunc(heightExact) > 0.0) || widthExact >= 2147483648.0 || heightExact >= 2147483648.0) {
    LogPrintf("Earth::LoadCells(): cell size %g x %g gives no usable world size\n", static_cast<double>(sizeX),
              static_cast<double>(sizeY));
    return 0;
  }
  const size_t count = static_cast<size_t>(cellsX) * static_cast<size_t>(cellsY);
  // Checks all the records at once, five values of 4 bytes per cell, so the reads in the loop
  // below need no checks of their own.
  if (!in.Holds(count, kMeshCellBytes)) {
    LogPrintf("Earth::LoadCells(): %d x %d cells need %zu bytes, the mesh holds %zu\n", cellsX, cellsY,
              kMeshHeaderBytes + count * kMeshCellBytes, size);
    return 0;
  }
  auto* cells = AllocateZeroed<TerrainCell>(count);
  if (cells == nullptr) {
    LogPrintf("Earth::LoadCells(): cannot allocate %zu cells\n", count);
    return 0;
  }
  // Nothing of the current grid is touched before this point, so every refusal above leaves it as
  // it was.
  FreeGrid();
  Cells = cells;
  CellsX = cellsX;
  CellsY = cellsY;
  WorldWidth = static_cast<int32_t>(widthExact);
  WorldHeight = static_cast<int32_t>(heightExact);
  // Dividing the truncated size keeps the grid and the world the same width: 4029 over 100 cells
  // makes 40.29, not the 40.3 of the chunk.
  CellSizeX = static_cast<float>(WorldWidth) / static_cast<float>(CellsX);
  CellSizeY = static_cast<float>(WorldHeight) / static_cast<float>(CellsY);
  WaterLevel = waterLevel;
  for (size_t n = 0; n < count; ++n) {
    float height = 0.0f;
    int32_t water = 0, type = 0, visible = 0;
    uint32_t tile = 0;
    in.Get(height);
    in.Get(water);
    in.Get(tile);
    in.Get(type);
    in.Get(visible);
    Cells[n].Position.z = height;
    Cells[n].Water = static_cast<int16_t>(water);
    Cells[n].Tile = tile;
    Cells[n].Type = type;
    Cells[n].Visible = visible;
  }
  // The previous grid is gone by now, so a failure here leaves an Earth without cells, and the
  // sizes go to 0 to agree with that.
  if (!AllocateLists(count)) {
    LogPrintf("Earth::LoadCells(): cannot allocate the draw lists of %zu cells\n", count);
    FreeGrid();
    CellsX = CellsY = WorldWidth = WorldHeight = 0;
    return 0;
  }
  TerrainChanged = 1;
  // Counted once for the whole grid, because the loop above stores Water directly and not through
  // SetWater.
  ++WetChanges;
  return 1;
}

// Writes the fields in the order LoadCells reads them, with Water widened to 4 bytes to keep the
// record at 20. Without cells it writes a header of 0 x 0, which LoadCells refuses.
void Earth::SaveCells(std::vector<uint8_t>& out) const {
  const int32_t cellsX = Cells != nullptr ? CellsX : 0, cellsY = Cells != nullptr ? CellsY : 0;
  BytesAppend(out, cellsX);
  BytesAppend(out, cellsY);
  BytesAppend(out, CellSizeX);
  BytesAppend(out, CellSizeY);
  BytesAppend(out, WaterLevel);
  for (int32_t n = 0; n < CellCount(); ++n) {
    const TerrainCell& cell = Cells[n];
    BytesAppend(out, cell.Position.z);
    BytesAppend(out, static_cast<int32_t>(cell.Water));
    BytesAppend(out, cell.Tile);
    BytesAppend(out, cell.Type);
    BytesAppend(out, cell.Visible);
  }
}

int32_t Earth::LoadLayers(const void* body, size_t size) {
  ByteReader in(body, size);
  // This check comes before any field is written and covers all the reads below. A longer body is
  // accepted, and the bytes past the known fields are ignored.
  if (in.Size() < kTilesBodyBytes) {
    LogPrintf("Earth::LoadLayers(): the tiles are %zu bytes, not %zu\n", size, kTilesBodyBytes);
    return 0;
  }
  char names[kTerrainLayers][kLayerNameSize] = {};
  float diffuse[3] = {}, specular[3] = {}, ambient[3] = {}, power = 0.0f;
  uint32_t flags = 0;
  char texture[kMaterialTextureNameSize] = {};
  in.Read(names, sizeof names);
  in.Read(diffuse, sizeof diffuse);
  in.Read(specular, sizeof specular);
  in.Read(ambient, sizeof ambient);
  in.Get(power);
  in.Get(flags);
  in.Read(texture, sizeof texture);
  in.Read(TypeTiles, sizeof TypeTiles);
  in.Read(JunctionTiles, sizeof JunctionTiles);
  in.Read(ReservedTileRecords, sizeof ReservedTileRecords);

  MaterialTemplate = MaterialRecord{};
  RenderMaterial& m = MaterialTemplate.material;
  m.size = kRenderMaterialSize;
  m.rampSize = kRenderMaterialRampSize;
  std::copy(diffuse, diffuse + 3, m.diffuse);
  std::copy(specular, specular + 3, m.specular);
  std::copy(ambient, ambient + 3, m.ambient);
  m.power = power;
  MaterialTemplate.mode = static_cast<int32_t>(flags);
  CopyName(MaterialTemplate.texture, sizeof MaterialTemplate.texture, texture, sizeof texture);
  for (int k = 0; k < kTerrainLayers; ++k) {
    CopyName(LayerTextureNames[k], kLayerNameSize, names[k], kLayerNameSize);
    LayerMaterials[k] = MaterialTemplate;
    // Each layer starts as a copy of the template and differs from it only in carrying its own
    // texture name.
    CopyName(LayerMaterials[k].texture, kMaterialTextureNameSize, LayerTextureNames[k], kLayerNameSize);
  }
  for (const auto& name : LayerTextureNames) LoadTexture(name);
  return 1;
}

// The order must match the reads in LoadLayers, since the body carries no field names or offsets.
// Colours and mode come from the template, not from the copies kept per layer.
void Earth::SaveLayers(std::vector<uint8_t>& out) const {
  const RenderMaterial& m = MaterialTemplate.material;
  out.insert(out.end(), &LayerTextureNames[0][0], &LayerTextureNames[0][0] + sizeof LayerTextureNames);
  for (const float* colour : {m.diffuse, m.specular, m.ambient})
    for (int c = 0; c < 3; ++c) BytesAppend(out, colour[c]);
  BytesAppend(out, m.power);
  BytesAppend(out, static_cast<uint32_t>(MaterialTemplate.mode));
  BytesAppend(out, MaterialTemplate.texture);
  BytesAppend(out, TypeTiles);
  BytesAppend(out, JunctionTiles);
  BytesAppend(out, ReservedTileRecords);
}
