// Which parts of the overlay hold something, in square tiles, so that the
// flip lays the overlay only over the tiles that can change the frame: a
// tile is filled while any of its pixels is other than 0 (a pixel of alpha
// 0 with a colour still adds that colour). The caller tells which rectangle
// of the pixels changed; only the tiles it meets are looked at again. Spans
// lists the filled tiles of a rectangle as runs of neighbours in a tile
// row, cut to the rectangle. No GL here; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace render {

// The side of a tile in pixels (llvmpipe's own tile).
inline constexpr int32_t kOverlayTileSide = 64;

class OverlayTiles {
 public:
  // Pixels of that size, every one 0.
  void Reset(int32_t width, int32_t height);
  // Looks again at the tiles that the changed rectangle meets; pixels are
  // the whole overlay, rows of `stride` pixels, top row first.
  void Update(const uint32_t* pixels, int32_t stride, const platform::RECT& changed);
  // The filled tiles inside the rectangle, as rectangles of runs of filled
  // tiles in each tile row, cut to the rectangle; empty when none is filled.
  std::vector<platform::RECT> Spans(const platform::RECT& within) const;
  bool Filled(int32_t column, int32_t row) const { return filled_[static_cast<size_t>(row) * columns_ + column] != 0; }
  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }

 private:
  int32_t width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint8_t> filled_;
};

}  // namespace render
