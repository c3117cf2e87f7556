/*
 * Builds terrains from a few per-cell functions and paints the ground textures that go with them.
 * The landscape makers return a TerrainSpec; MakeTerrain loads an empty mesh of that size into an
 * Earth, fills the cells and gives each a tile, after which MeshBody and TilesBody save the
 * result. TerrainAtlas paints from the tile tables held in the Earth, so those must be filled
 * first. In these tables tile >> 4 is the texture layer and the low four bits the place in its 4 x
 * 4 grid.
 */
#include "tools/world/TerrainWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "world/ByteReader.h"

namespace tools {
namespace {

constexpr int32_t kTilePixels = 64;
constexpr int32_t kAtlasPixels = 256;
constexpr int32_t kPlainVariants = 2;
// The pairs with junction tiles: grass creeps onto field, sand and rock.
struct Pair {
  int32_t from, to, first;
};
// The first tiles lie 16 apart, so each pair starts a texture layer of its own: 16 >> 4 is 1, 32
// >> 4 is 2 and 48 >> 4 is 3.
constexpr Pair kPairs[3] = {{0, 1, 16}, {0, 2, 32}, {0, 3, 48}};

uint32_t Rgb(int r, int g, int b) {
  // Without the clamp a channel above 255 would spill into its neighbour.
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// A hash of a lattice point: 0 to 1.
double Hash(int32_t x, int32_t y, int32_t seed) {
  // Unsigned arithmetic wraps, so negative coordinates and large products stay well defined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0;
}

// Value noise with the given lattice step that repeats every 64 pixels, so
// that every tile joins every other without a seam.
double TileNoise(int32_t x, int32_t y, int32_t step, int32_t seed) {
  // The step must divide 64 for the pattern to repeat. With step 16 there are 4 lattice cells: x =
  // 60 lies at 3.75, between points 3 and 4, and point 4 wraps to 0, the very point where the next
  // tile begins.
  const int32_t cells = kTilePixels / step;
  const double fx = static_cast<double>(x) / step, fy = static_cast<double>(y) / step;
  const int32_t x0 = static_cast<int32_t>(std::floor(fx)), y0 = static_cast<int32_t>(std::floor(fy));
  const double tx = fx - x0, ty = fy - y0;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  auto at = [&](int32_t i, int32_t j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

double Detail(int32_t x, int32_t y, int32_t seed) {
  // The weights add up to 1, so the sum stays within 0 to 1 like each of its parts.
  return 0.5 * TileNoise(x, y, 16, seed) + 0.3 * TileNoise(x, y, 8, seed + 1) + 0.2 * TileNoise(x, y, 4, seed + 2);
}

// One pixel of a type's ground; variant shifts the pattern.
uint32_t Ground(int32_t type, int32_t x, int32_t y, int32_t variant) {
  // Steps of ten keep the types' patterns apart: with variants 0 and 1 the offsets below reach at
  // most 8, short of the next type's seed.
  const int32_t seed = type * 10 + variant;
  const double n = Detail(x, y, seed);
  switch (type) {
    case 0: {  // grass: greens with darker tufts
      const double tuft = TileNoise(x, y, 2, seed + 5) > 0.8 ? -18 : 0;
      return Rgb(static_cast<int>(60 + 40 * n + tuft), static_cast<int>(100 + 50 * n + tuft),
                 static_cast<int>(35 + 20 * n));
    }
    case 1: {  // field: ochre furrows along the tile
      // A furrow is 8 pixels high, so exactly eight fit a tile and a variant repeats down the map
      // without a break.
      const double furrow = 0.5 + 0.5 * std::sin((y + 3 * variant) * (2 * 3.14159265358979 / 8));
      return Rgb(static_cast<int>(150 + 40 * n - 30 * furrow), static_cast<int>(120 + 30 * n - 25 * furrow),
                 static_cast<int>(60 + 20 * n - 10 * furrow));
    }
    case 2:  // sand: pale, fine grain
      return Rgb(static_cast<int>(190 + 35 * n), static_cast<int>(170 + 30 * n), static_cast<int>(120 + 25 * n));
    case 3: {  // rock: grey slabs with dark cracks
      const double crack = std::fabs(TileNoise(x, y, 16, seed + 7) - 0.5) < 0.03 ? -45 : 0;
      const int grey = static_cast<int>(105 + 60 * n + crack);
      return Rgb(grey, grey - 4, grey - 10);
    }
    default:  // mud: dark browns
      return Rgb(static_cast<int>(80 + 30 * n), static_cast<int>(60 + 22 * n), static_cast<int>(40 + 15 * n));
  }
}

// How much of the From ground shows at a pixel of a junction tile for a
// neighbour mask (unturned): near the From neighbours, with a ragged edge.
double FromWeight(int32_t mask, int32_t x, int32_t y, int32_t seed) {
  static constexpr int32_t kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  const double u = (x + 0.5) / kTilePixels, v = (y + 0.5) / kTilePixels;
  // Further than any edge computed below, so an empty mask gives weight 0 everywhere.
  double nearest = 2.0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((mask & (1 << bit)) == 0) continue;
    const double x0 = kOffsets[bit][0], y0 = kOffsets[bit][1];
    // Distance in tile sides from the pixel's centre to the neighbour's unit square; it is 0 along
    // an axis on which the pixel lies within the square's span.
    const double dx = std::max({x0 - u, 0.0, u - (x0 + 1)}), dy = std::max({y0 - v, 0.0, v - (y0 + 1)});
    nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
  }
  // The edge wavers between 0.375 and 0.525 of a tile. For mask 8 (the neighbour at +x) and an
  // edge of 0.45, pixel column 63 is 0.008 away and gets about 0.98, while column 31 is 0.51 away
  // and gets 0.
  const double edge = 0.45 + 0.15 * (TileNoise(x, y, 8, seed) - 0.5);
  return std::clamp(1.0 - nearest / edge, 0.0, 1.0);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto ch = [&](int shift) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return static_cast<int>(std::lround(ca + (cb - ca) * t));
  };
  return Rgb(ch(16), ch(8), ch(0));
}

// The unturned mask that the table gives each junction shape.
int32_t ShapeMask(int32_t shape) {
  // Several masks may share a shape; the lowest one wins. A shape that no mask has yields 0, and
  // its tile is then painted as plain To ground.
  for (int32_t m = 1; m < 256; ++m)
    if (JunctionShapes[m] == shape) return m;
  return 0;
}

void PaintTile(Picture& atlas, int32_t tile, const std::function<uint32_t(int32_t, int32_t)>& pixel) {
  // The layer bits are dropped here, so the caller must have picked the right atlas. Tile 22 goes
  // to column 2, row 1, its corner at pixel (128, 64).
  const int32_t x0 = (tile & 3) * kTilePixels, y0 = ((tile >> 2) & 3) * kTilePixels;
  for (int32_t y = 0; y < kTilePixels; ++y)
    for (int32_t x = 0; x < kTilePixels; ++x)
      atlas.pixels[static_cast<size_t>(y0 + y) * kAtlasPixels + x0 + x] = pixel(x, y);
}

// The tile of a cell of the demo: a junction where a type with junction
// tiles meets grass, else a plain variant chosen by the cell's place.
uint32_t DemoTile(const Earth& earth, int32_t i, int32_t j) {
  const int32_t type = earth.TypeAt({i, j});
  // Only the To side of a border gets a junction: a grass cell matches no pair and stays plain.
  for (const Pair& pair : kPairs) {
    if (pair.to != type) continue;
    const int32_t mask = earth.NeighbourMask(i, j, pair.to, pair.from);
    bool third = false;  // a neighbour of neither type: no junction drawn
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy) {
        // Beyond the map's edge the border cells count again, so the edge itself never brings in a
        // third type.
        const int32_t t = earth.TypeAt({std::clamp(i + dx, 0, earth.CellsX - 1), std::clamp(j + dy, 0, earth.CellsY - 1)});
        third = third || (t != pair.from && t != pair.to);
      }
    if (mask != 0 && !third) return earth.JunctionTile(pair.from, pair.to, mask);
  }
  const TypeTileRange& range = earth.TypeTiles[std::clamp(type, 0, kTerrainTypes - 1)];
  // The hash depends on the place alone, so a cell gets the same variant on every run: 0.421 gives
  // 421 % 2 = 1, the second one. The max avoids a division by zero for a type without tiles.
  return static_cast<uint32_t>(range.first + static_cast<int32_t>(Hash(i, j, 99) * 1000) % std::max(range.count, 1));
}

}  // namespace

bool MakeTerrain(Earth& earth, const TerrainSpec& spec) {
  std::vector<uint8_t> body;
  BytesAppend(body, spec.cellsX);
  BytesAppend(body, spec.cellsY);
  BytesAppend(body, spec.cellSize);
  BytesAppend(body, spec.cellSize);
  BytesAppend(body, spec.waterLevel);
  // Sizes out of range get no cell bytes, which keeps the product from being formed with negative
  // or huge numbers; LoadCells then judges the bare header.
  if (spec.cellsX > 0 && spec.cellsY > 0 && spec.cellsX <= kMaxCellsPerSide && spec.cellsY <= kMaxCellsPerSide)
    body.resize(body.size() + static_cast<size_t>(spec.cellsX) * spec.cellsY * kMeshCellBytes, 0);
  if (earth.LoadCells(body.data(), body.size()) != 1) return false;
  // Must come before the tiles are chosen, since DemoTile reads the type ranges and junction table
  // set here.
  SetDemoLayers(earth);
  for (int32_t j = 0; j < earth.CellsY; ++j) {
    for (int32_t i = 0; i < earth.CellsX; ++i) {
      TerrainCell& cell = *earth.ClampedCell(i, j);
      cell.Position.z = spec.height ? spec.height(i, j) : 0.0f;
      cell.Type = spec.type ? spec.type(i, j) : 0;
      cell.Water = spec.water ? spec.water(i, j) : 0;
      cell.Visible = spec.visible;
    }
  }
  // A second pass, because DemoTile looks at all eight neighbours and needs their types already in
  // place.
  for (int32_t j = 0; j < earth.CellsY; ++j)
    for (int32_t i = 0; i < earth.CellsX; ++i)
      earth.ClampedCell(i, j)->Tile = spec.tile ? spec.tile(i, j) : DemoTile(earth, i, j);
  // The heights were written straight into the cells, so the normals have to be worked out again.
  earth.UpdateNormals();
  return true;
}

void SetDemoLayers(Earth& earth) {
  for (int k = 0; k < kTerrainLayers; ++k) {
    // Zero-filled because the whole field is copied, so the bytes after the name are the same each
    // time.
    char name[kLayerNameSize] = {};
    std::snprintf(name, sizeof name, "terrain%d.tga", k);
    std::memcpy(earth.LayerTextureNames[k], name, kLayerNameSize);
  }
  MaterialRecord& m = earth.MaterialTemplate;
  m = MaterialRecord{};
  InitMaterial(m.material, 1.0f, 1.0f, 1.0f);
  std::snprintf(m.texture, sizeof m.texture, "%s", earth.LayerTextureNames[0]);
  // Type t owns tiles 2t and 2t + 1; type 3, for example, has 6 and 7.
  for (int32_t t = 0; t < kTerrainTypes; ++t) earth.TypeTiles[t] = {t * kPlainVariants, kPlainVariants};
  for (auto& row : earth.JunctionTiles) std::fill(std::begin(row), std::end(row), kNoJunction);
  for (const Pair& pair : kPairs) earth.JunctionTiles[pair.from][pair.to] = pair.first;
  for (int k = 0; k < kTerrainLayers; ++k) {
    earth.LayerMaterials[k] = m;
    std::snprintf(earth.LayerMaterials[k].texture, kMaterialTextureNameSize, "%s", earth.LayerTextureNames[k]);
  }
}

std::vector<uint8_t> MeshBody(const Earth& earth) {
  std::vector<uint8_t> out;
  earth.SaveCells(out);
  return out;
}

std::vector<uint8_t> TilesBody(const Earth& earth) {
  std::vector<uint8_t> out;
  earth.SaveLayers(out);
  return out;
}

TerrainSpec FlatTerrain(int32_t cells, float cellSize, float height) {
  TerrainSpec spec;
  spec.cellsX = spec.cellsY = cells;
  spec.cellSize = cellSize;
  spec.height = [height](int32_t, int32_t) { return height; };
  return spec;
}

TerrainSpec SlopedTerrain(int32_t cells, float cellSize, float slope) {
  TerrainSpec spec;
  spec.cellsX = spec.cellsY = cells;
  spec.cellSize = cellSize;
  // The slope is the rise per unit of ground along x: with 0.5 and cells of 10, column 4 stands at
  // 20.
  spec.height = [=](int32_t i, int32_t) { return slope * cellSize * static_cast<float>(i); };
  return spec;
}

TerrainSpec PondTerrain(int32_t cells, float cellSize, int16_t water) {
  TerrainSpec spec;
  spec.cellsX = spec.cellsY = cells;
  spec.cellSize = cellSize;
  // For 10 cells lo is 3 and hi is 7: water covers 3 to 6 and sand 2 to 7, a rim one cell wide.
  // Below 3 cells lo is 0 and the whole map is water.
  const int32_t lo = cells / 3, hi = cells - cells / 3;
  spec.water = [=](int32_t i, int32_t j) -> int16_t { return i >= lo && i < hi && j >= lo && j < hi ? water : 0; };
  spec.type = [=](int32_t i, int32_t j) { return i >= lo - 1 && i <= hi && j >= lo - 1 && j <= hi ? 2 : 0; };
  return spec;
}

TerrainSpec DemoLandscape(int32_t cells, float cellSize) {
  TerrainSpec spec;
  spec.cellsX = spec.cellsY = cells;
  spec.cellSize = cellSize;
  spec.waterLevel = 0.0f;
  const double n = cells;
  // The river winds along y; its bed lies below the water level.
  auto river = [=](double i, double j) {
    // The centre swings between 32% and 68% of the map's width.
    const double centre = n * (0.5 + 0.18 * std::sin(j / n * 2 * 3.14159265358979 * 1.3));
    return std::fabs(i - centre);
  };
  auto height = [=](int32_t i, int32_t j) {
    const double hills = 28 * std::sin(i * 0.21) * std::cos(j * 0.17) + 20 * std::sin((i + 2 * j) * 0.09) +
                         45 * std::pow(std::sin(j / n * 3.14159265358979), 2) - 15;
    const double d = river(i, j);
    // Flat bed at -25 within 1.5 cells of the centre, then a ramp that reaches the full hills, 20
    // + hills, at 5.5 cells.
    const double bank = std::clamp((d - 1.5) / 4.0, 0.0, 1.0);
    return static_cast<float>(-25 + (hills + 45) * bank);
  };
  spec.height = height;
  // The lambda holds a copy of spec as it is now, so changing waterLevel in the returned spec does
  // not change which cells are wet. The bed at -25 gives (25 + 2) * 100 = 2700; the lowest
  // possible ground, -43, gives 4500, well within int16_t.
  spec.water = [=](int32_t i, int32_t j) -> int16_t {
    const float h = height(i, j);
    return h < spec.waterLevel ? static_cast<int16_t>(std::lround((spec.waterLevel - h + 2.0f) * 100.0f)) : 0;
  };
  spec.type = [=](int32_t i, int32_t j) {
    const float h = height(i, j);
    if (h < 6.0f) return 2;   // sand banks and the river bed
    if (h > 62.0f) return 3;  // rocky crests
    // Patches of 6 x 5 cells, every third one a field: cell (13, 7) gives 2 + 1 = 3 and qualifies
    // if it is more than 6 cells from the river.
    const bool field = ((i / 6) + (j / 5)) % 3 == 0 && river(i, j) > 6;
    return field ? 1 : 0;
  };
  return spec;
}

Picture TerrainAtlas(const Earth& earth, int32_t layer) {
  // Places in the grid that no tile claims keep this near-black.
  Picture atlas{kAtlasPixels, kAtlasPixels, std::vector<uint32_t>(kAtlasPixels * kAtlasPixels, Rgb(8, 8, 8))};
  for (int32_t t = 0; t < kTerrainTypes; ++t) {
    const TypeTileRange& range = earth.TypeTiles[t];
    for (int32_t v = 0; v < range.count; ++v) {
      const int32_t tile = range.first + v;
      if ((tile >> 4) != layer) continue;
      PaintTile(atlas, tile, [&](int32_t x, int32_t y) { return Ground(t, x, y, v); });
    }
  }
  for (int32_t from = 0; from < kTerrainTypes; ++from) {
    for (int32_t to = 0; to < kTerrainTypes; ++to) {
      const int32_t first = earth.JunctionTiles[from][to];
      if (first == kNoJunction) continue;
      for (int32_t shape = 1; shape <= kJunctionTileCount; ++shape) {
        // Shapes count from 1, tiles from first: shape 3 of the pair starting at 16 is tile 18.
        const int32_t tile = first + shape - 1;
        if ((tile >> 4) != layer) continue;
        const int32_t mask = ShapeMask(shape);
        PaintTile(atlas, tile, [&](int32_t x, int32_t y) {
          // Weight 1 shows pure From ground. The shape also seeds the ragged edge, so the tiles of
          // a pair do not all fray alike.
          return Mix(Ground(to, x, y, 0), Ground(from, x, y, 0), FromWeight(mask, x, y, shape));
        });
      }
    }
  }
  return atlas;
}

}  // namespace tools
