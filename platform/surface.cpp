#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::unique_ptr<Surface> Surface::Create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  if (int64_t{width} * height > kMaxSurfacePixels) return nullptr;
  return std::unique_ptr<Surface>(new Surface(width, height));
}

Surface::Surface(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0u) {}

uint32_t Surface::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void Surface::Fill(uint32_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

void Surface::FillRect(const RECT& rect, uint32_t pixel) {
  const RECT r = IntersectRects(rect, Bounds());
  for (int y = r.top; y < r.bottom; ++y) std::fill(Row(y) + r.left, Row(y) + r.right, pixel);
}

RECT Surface::Blit(int x, int y, const Surface& source, const RECT& sourceRect, bool useSourceKey) {
  // Cut the source rectangle to its surface; a cut at the left or top moves
  // the destination with it, so every pixel that stays lands where it would.
  const RECT src = IntersectRects(sourceRect, source.Bounds());
  if (IsRectEmpty(src)) return RECT{};
  const int64_t destLeft = int64_t{x} + src.left - sourceRect.left;
  const int64_t destTop = int64_t{y} + src.top - sourceRect.top;

  // Then the destination to this surface, moving the source the same way.
  const int64_t left = std::max<int64_t>(destLeft, 0), top = std::max<int64_t>(destTop, 0);
  const int64_t right = std::min<int64_t>(destLeft + (src.right - src.left), width_);
  const int64_t bottom = std::min<int64_t>(destTop + (src.bottom - src.top), height_);
  if (right <= left || bottom <= top) return RECT{};
  const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
  const int sx = static_cast<int>(src.left + (left - destLeft)), sy = static_cast<int>(src.top + (top - destTop));
  const int dx = static_cast<int>(left), dy = static_cast<int>(top);

  // A blit within one surface reads from a copy of the source area.
  std::vector<uint32_t> copy;
  const uint32_t* from = source.Row(sy) + sx;
  size_t fromStride = source.width_;
  if (&source == this) {
    copy.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
      std::memcpy(&copy[static_cast<size_t>(row) * width], source.Row(sy + row) + sx, width * 4u);
    from = copy.data();
    fromStride = width;
  }

  const bool keyed = useSourceKey && source.hasColorKey_;
  const uint32_t key = source.colorKey_;
  for (int row = 0; row < height; ++row) {
    const uint32_t* in = from + row * fromStride;
    uint32_t* out = Row(dy + row) + dx;
    if (!keyed) {
      std::memcpy(out, in, width * 4u);
      continue;
    }
    for (int i = 0; i < width; ++i)
      if ((in[i] & kPixelRgbMask) != key) out[i] = in[i];
  }
  return RECT{dx, dy, dx + width, dy + height};
}

}  // namespace platform
