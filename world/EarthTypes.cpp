// The terrain-type change of Earth: cell types, neighbour masks and the
// junction tiles that blend two types where they meet.
#include <algorithm>

#include "core/services/Log.h"
#include "platform/random.h"
#include "world/Earth.h"

// Entry m: the junction shape (low 6 bits, 1 to 14) and the quarter turns
// (bits 6-7) for the neighbour mask m.
const uint8_t JunctionShapes[256] = {
    0x00, 0x02, 0x06, 0x06, 0xC2, 0x03, 0x06, 0x06, 0xC6, 0x09, 0x0E, 0x0E, 0xC6, 0x09, 0x0E, 0x0E,  // 0
    0x82, 0x04, 0x07, 0x07, 0xC3, 0x05, 0x07, 0x07, 0xC6, 0x09, 0x0E, 0x0E, 0xC6, 0x09, 0x0E, 0x0E,  // 16
    0x86, 0x87, 0x0C, 0x0C, 0xC9, 0x88, 0x0C, 0x0C, 0xCE, 0xCD, 0x0B, 0x0B, 0xCE, 0xCD, 0x0B, 0x0B,  // 32
    0x86, 0x87, 0x8C, 0x0C, 0xC9, 0x88, 0x0C, 0x0C, 0xCE, 0xCD, 0x0B, 0x0B, 0xCE, 0xCD, 0x0B, 0x0B,  // 48
    0x42, 0x43, 0x49, 0x49, 0x44, 0x45, 0x49, 0x49, 0xC7, 0xC8, 0x0D, 0x0D, 0xC7, 0xC8, 0x0D, 0x0D,  // 64
    0x83, 0x85, 0x08, 0x08, 0xC5, 0x01, 0x08, 0x08, 0xC7, 0xC8, 0x0D, 0x0D, 0xC7, 0xC8, 0x0D, 0x0D,  // 80
    0x86, 0x87, 0x8C, 0x8C, 0xC9, 0x88, 0x0C, 0x0C, 0xCE, 0xCD, 0x0B, 0x0B, 0xCE, 0xCD, 0x0B, 0x0B,  // 96
    0x86, 0x87, 0x8C, 0x8C, 0xC9, 0x88, 0x8C, 0x0C, 0xCE, 0xCD, 0x0B, 0x0B, 0xCE, 0xCD, 0x0B, 0x0B,  // 112
    0x46, 0x46, 0x4E, 0x4E, 0x47, 0x47, 0x4E, 0x4E, 0x4C, 0x4C, 0x4B, 0x4B, 0xCC, 0x4C, 0x4B, 0x4B,  // 128
    0x89, 0x89, 0x4D, 0x4D, 0x48, 0x48, 0x4D, 0x4D, 0xCC, 0x4C, 0x4B, 0x4B, 0xCC, 0xCC, 0x4B, 0x4B,  // 144
    0x8E, 0x8E, 0x8B, 0x8B, 0x8D, 0x8D, 0x8B, 0x8B, 0xCB, 0xCB, 0x0A, 0x0A, 0xCB, 0xCB, 0xCA, 0x0A,  // 160
    0x8E, 0x8E, 0x8B, 0x8B, 0x8D, 0x8D, 0x8B, 0x8B, 0xCB, 0xCB, 0x8A, 0x0A, 0xCB, 0xCB, 0xCA, 0x0A,  // 176
    0x46, 0x46, 0x4E, 0x4E, 0x47, 0x47, 0x4E, 0x4E, 0x4C, 0x4C, 0x4B, 0x4B, 0x4C, 0x4C, 0x4B, 0x4B,  // 192
    0x89, 0x89, 0x4D, 0x4D, 0x48, 0x48, 0x4D, 0x4D, 0xCC, 0x4C, 0x4B, 0x4B, 0xCC, 0x4C, 0x4B, 0x4B,  // 208
    0x8E, 0x8E, 0x8B, 0x8B, 0x8D, 0x8D, 0x8B, 0x8B, 0xCB, 0xCB, 0x4A, 0x4A, 0xCB, 0xCB, 0x4A, 0x4A,  // 224
    0x8E, 0x8E, 0x8B, 0x8B, 0x8D, 0x8D, 0x8B, 0x8B, 0xCB, 0xCB, 0x8A, 0x8A, 0xCB, 0xCB, 0xCA, 0x0A,  // 240
};

namespace {

struct Offset {
  int32_t dx, dy;
};
// The neighbours in mask bit order.
constexpr Offset kNeighbours[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
constexpr uint8_t kShapeMask = 63, kTurnMask = 192;

// Guards the use of a type as an index into TypeTiles and JunctionTiles; the -1 that TypeAt
// returns when there is no cell fails it too.
bool ValidType(int32_t type) { return type >= 0 && type < kTerrainTypes; }

}  // namespace

// The grid is tested before ClampedCell is asked, so a position outside gives -1 rather than the
// type of an edge cell.
int32_t Earth::TypeAt(CellCoord cell) const {
  if (!InGrid(cell.x, cell.y) || Cells == nullptr) return -1;
  return ClampedCell(cell.x, cell.y)->Type;
}

// Builds a mask in which a set bit is a neighbour of type b, in kNeighbours order. Neighbours off
// the grid and those of type a leave their bit clear. A neighbour of a third type ends the search
// with 255, the same value as eight neighbours of type b. With b only at offset {1, 1} the result
// is 1 << 4, or 16.
int32_t Earth::NeighbourMask(int32_t x, int32_t y, int32_t a, int32_t b) const {
  if (CellCount() == 0) return 0;
  x = std::clamp(x, -1, CellsX);  // beyond, every neighbour reads as clamped alike
  y = std::clamp(y, -1, CellsY);
  int32_t mask = 255;
  // Each test clears the three bits whose offsets point off that side. At x = 0 these are bits 0,
  // 6 and 7, the ones with a dx of -1, so the edge cell is not counted again in their place.
  if (x < 1) mask &= ~((1 << 0) | (1 << 6) | (1 << 7));
  if (x >= CellsX - 1) mask &= ~((1 << 2) | (1 << 3) | (1 << 4));
  if (y < 1) mask &= ~((1 << 0) | (1 << 1) | (1 << 2));
  if (y >= CellsY - 1) mask &= ~((1 << 4) | (1 << 5) | (1 << 6));
  for (int bit = 0; bit < 8; ++bit) {
    if ((mask & (1 << bit)) == 0) continue;
    const int32_t type = ClampedCell(x + kNeighbours[bit].dx, y + kNeighbours[bit].dy)->Type;
    if (type == b) continue;
    mask &= ~(1 << bit);
    if (type != a) return 255;
  }
  return mask;
}

// Picks one of the type's plain tiles at random: first 40 and count 4 give 40 to 43 before the
// mask. The count is the divisor and has to be at least 1; ChangeTerrain tests that before it
// writes to the grid.
uint32_t Earth::PlainTile(int32_t type) const {
  const TypeTileRange& range = TypeTiles[type];
  // Tables come from the mission file: the sum is taken without a sign, so
  // a first tile near the end of the range wraps instead of overflowing.
  return (static_cast<uint32_t>(range.first) + static_cast<uint32_t>(platform::Rand15() % range.count)) &
         kTileNumberMask;
}

uint32_t Earth::JunctionTile(int32_t from, int32_t to, int32_t mask) const {
  // Shapes count from 1, hence the - 1 below. Mask 4 has entry 0xC2, shape 2 with three turns, so
  // a base of 100 gives number 101 with 0xC000 for the turns. Mask 0 has shape 0 and would fall
  // one short of the base, which is why ChangeTerrain takes a plain tile for it.
  const uint8_t entry = JunctionShapes[mask & 255];
  const uint32_t number =
      (static_cast<uint32_t>(JunctionTiles[from][to]) + (entry & kShapeMask) - 1u) & kTileNumberMask;
  return number | (static_cast<uint32_t>(entry & kTurnMask) << 8);
}

// Gives one cell a new type and new tiles to it and its neighbours. The refusals all come first
// and return -1 with the grid untouched; from the assignment to target.Type on, the change goes
// through and the result is 1. Only two types may meet around the cell: the new one and the one it
// replaces.
int32_t Earth::ChangeTerrain(CellCoord cell, int32_t type) {
  const int32_t px = cell.x, py = cell.y;  // as passed, for the log
  // Has to precede the clamps below: with CellsX or CellsY at 0 their upper bound would be -1, and
  // std::clamp is undefined when that is under the lower bound.
  if (CellCount() == 0) {
    LogPrintf("Earth::ChangeTerrain(): no cells to change at %d,%d\n", px, py);
    return -1;
  }
  if (!ValidType(type)) {
    LogPrintf("Earth::ChangeTerrain(): type %d is not a terrain type\n", type);
    return -1;
  }
  // A position outside the grid is not refused; the nearest edge cell is changed in its place.
  const int32_t x = std::clamp(px, 0, CellsX - 1), y = std::clamp(py, 0, CellsY - 1);
  TerrainCell& target = *ClampedCell(x, y);
  const int32_t current = target.Type;
  if (current == type) {
    LogPrintf("Not need to change\n");
    return -1;
  }
  if (!ValidType(current)) {
    LogPrintf("Earth::ChangeTerrain(): cell %d,%d has type %d, not a terrain type\n", px, py, current);
    return -1;
  }
  // On an edge the clamped reads repeat cells of the grid. At 0,0 the offsets {-1, -1}, {0, -1}
  // and {-1, 0} all give the target's own old type.
  int32_t around[8];
  for (int n = 0; n < 8; ++n) around[n] = ClampedCell(x + kNeighbours[n].dx, y + kNeighbours[n].dy)->Type;
  LogPrintf("Changing terrain at %d,%d=%d to type=%d\n", px, py, current, type);
  LogPrintf("Neighbours:\n");
  for (int n = 0; n < 8; ++n) LogPrintf("#%d:%d\n", n, around[n]);
  LogPrintf("\n");

  int32_t other = -1;
  const int32_t* first = std::find_if(around, around + 8, [&](int32_t t) { return t != type; });
  if (first != around + 8) {
    if (!ValidType(*first)) {
      LogPrintf("Earth::ChangeTerrain(): a neighbour has type %d, not a terrain type\n", *first);
      return -1;
    }
    // Tiles in either direction are enough here; which one is used is settled further down.
    if (JunctionTiles[*first][type] == kNoJunction && JunctionTiles[type][*first] == kNoJunction) {
      LogPrintf("No Junction from %d to %d\n", *first, type);
      return -1;
    }
    for (const int32_t* t = first; t != around + 8; ++t) {
      if (*t != *first && *t != type) {
        LogPrintf("Changing to %d,found %d&%d\n", type, *first, *t);
        return -1;
      }
    }
    other = *first;
  }
  if (other == -1) other = current;
  // The replaced type must be the one the neighbours have. A cell of type 2 among cells of type 0
  // cannot become 1, even if 0 and 1 have junction tiles.
  if (current != other) {
    LogPrintf("Too many types %d %d %d\n", current, type, other);
    return -1;
  }
  // Cells of "from" get plain tiles and cells of "to" carry the blend. When both directions have
  // tiles, the new type becomes "from".
  const bool towardOther = JunctionTiles[type][other] != kNoJunction;
  const int32_t from = towardOther ? type : other, to = towardOther ? other : type;
  // Every neighbour has the new type already: nothing above has asked
  // whether the pair has junction tiles at all.
  if (JunctionTiles[from][to] == kNoJunction) {
    LogPrintf("No Junction from %d to %d\n", other, type);
    return -1;
  }
  if (TypeTiles[from].count < 1 || TypeTiles[to].count < 1) {
    LogPrintf("Earth::ChangeTerrain(): type %d has no plain tiles\n", TypeTiles[from].count < 1 ? from : to);
    return -1;
  }
  LogPrintf("From=%d,To=%d\n", from, to);

  // Written before the loop because NeighbourMask reads the stored types. If type 1 lands in a
  // field of 0 with 1 as "from", the cell at x - 1, y - 1 gets mask 16 and entry 0x82: shape 2
  // with two turns.
  target.Type = type;
  for (int32_t cx = x - 1; cx <= x + 1; ++cx) {
    for (int32_t cy = y - 1; cy <= y + 1; ++cy) {
      if (!InGrid(cx, cy)) continue;
      TerrainCell& c = *ClampedCell(cx, cy);
      const int32_t mask = NeighbourMask(cx, cy, to, from);
      LogPrintf("this=%d,Corner=%d\n", c.Type, mask);
      if (c.Type == from) {
        // The 5 x 5 block covers the neighbours of all nine cells. A third type in it leaves this
        // cell's tile as it was. The break ends only the inner loop, so the message can come up to
        // five times for one cell.
        bool possible = true;
        for (int32_t bx = x - 2; bx <= x + 2; ++bx) {
          for (int32_t by = y - 2; by <= y + 2; ++by) {
            const int32_t t = ClampedCell(bx, by)->Type;
            if (t != from && t != to) {
              LogPrintf("Impossible to change Terrain (fatal)\n");
              possible = false;
              break;
            }
          }
        }
        if (possible) c.Tile = PlainTile(from);
      } else if (mask == 0) {
        c.Tile = PlainTile(to);
      } else {
        // A third type among the neighbours also ends up here, as mask 255: shape 10 without a
        // turn.
        c.Tile = JunctionTile(from, to, mask);
      }
    }
  }
  UpdateNormals();
  Build();
  return 1;
}
