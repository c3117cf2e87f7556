/*
 * Keeps one flag per tile of the overlay and turns the flags into rectangles to draw. Reset sets
 * the size and empties the flags, Update recomputes those a changed rectangle meets, and Spans
 * only reads them. A write to the overlay that is not reported to Update therefore leaves Spans
 * out of date.
 */
#include "render/OverlayTiles.h"

#include <algorithm>

namespace render {

namespace {

// True when a pixel of the row is other than 0.
bool AnySet(const uint32_t* row, int32_t count) {
  uint32_t any = 0;
  for (int32_t x = 0; x < count; ++x) any |= row[x];
  return any != 0;
}

// Rounds up so that a partly covered last tile counts: 800 pixels give (800 + 63) / 64 = 13 tiles,
// and 0 pixels give 0.
int32_t TilesOver(int32_t pixels) { return (pixels + kOverlayTileSide - 1) / kOverlayTileSide; }

}  // namespace

void OverlayTiles::Reset(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = TilesOver(width_);
  rows_ = TilesOver(height_);
  filled_.assign(static_cast<size_t>(columns_) * rows_, 0);
}

void OverlayTiles::Update(const uint32_t* pixels, int32_t stride, const platform::RECT& changed) {
  const platform::RECT rect = platform::IntersectRects(changed, platform::RECT{0, 0, width_, height_});
  if (platform::IsRectEmpty(rect) || !pixels) return;
  // Right and bottom are exclusive, hence the - 1: a rectangle that ends at 64 stays in tile 0.
  for (int32_t row = rect.top / kOverlayTileSide; row <= (rect.bottom - 1) / kOverlayTileSide; ++row) {
    const int32_t top = row * kOverlayTileSide, bottom = std::min(top + kOverlayTileSide, height_);
    for (int32_t column = rect.left / kOverlayTileSide; column <= (rect.right - 1) / kOverlayTileSide; ++column) {
      const int32_t left = column * kOverlayTileSide, count = std::min(kOverlayTileSide, width_ - left);
      bool set = false;
      // The whole tile is scanned, not just its changed part, because zeros written to one part do
      // not empty a tile that has a pixel set elsewhere.
      for (int32_t y = top; y < bottom && !set; ++y) set = AnySet(pixels + static_cast<size_t>(y) * stride + left, count);
      filled_[static_cast<size_t>(row) * columns_ + column] = set;
    }
  }
}

std::vector<platform::RECT> OverlayTiles::Spans(const platform::RECT& within) const {
  std::vector<platform::RECT> spans;
  const platform::RECT rect = platform::IntersectRects(within, platform::RECT{0, 0, width_, height_});
  if (platform::IsRectEmpty(rect)) return spans;
  const int32_t firstColumn = rect.left / kOverlayTileSide, lastColumn = (rect.right - 1) / kOverlayTileSide;
  for (int32_t row = rect.top / kOverlayTileSide; row <= (rect.bottom - 1) / kOverlayTileSide; ++row) {
    const int32_t top = std::max(row * kOverlayTileSide, rect.top);
    const int32_t bottom = std::min((row + 1) * kOverlayTileSide, rect.bottom);
    for (int32_t column = firstColumn; column <= lastColumn;) {
      if (!Filled(column, row)) {
        ++column;
        continue;
      }
      const int32_t start = column;
      while (column <= lastColumn && Filled(column, row)) ++column;
      // With columns 1 and 2 filled and rect.left at 100, the run 64..192 is cut to 100..192.
      spans.push_back(platform::RECT{std::max(start * kOverlayTileSide, rect.left), top,
                                     std::min(column * kOverlayTileSide, rect.right), bottom});
    }
  }
  return spans;
}

}  // namespace render
