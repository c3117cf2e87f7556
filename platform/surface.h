// Software surfaces: the 32-bit pixel buffers the drawing context draws into
// and the render component blits and composites. A pixel is 0xAARRGGBB (bytes
// B, G, R, A); what the context writes is opaque, or premultiplied by coverage
// at the soft edges of text, so alpha 0 means "nothing drawn here". Rows are
// Pitch() bytes apart, top row first. A source colour key, when asked for,
// skips source pixels of its red, green and blue (alpha is not compared).
// Blits are clipped at all four edges of both surfaces. A surface owns its
// pixels and is made only by Create, which refuses sizes out of range.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace platform {

inline constexpr int kMaxSurfaceSide = 16384;
inline constexpr int64_t kMaxSurfacePixels = int64_t{8192} * 8192;

inline constexpr uint32_t kPixelAlpha = 0xFF000000u;
inline constexpr uint32_t kPixelRgbMask = 0x00FFFFFFu;

// An opaque pixel of the given components.
constexpr uint32_t MakePixel(uint8_t red, uint8_t green, uint8_t blue) {
  return kPixelAlpha | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

class Surface {
 public:
  // A surface of the given size, every pixel 0 (transparent black); null for a
  // size of 0 or less, a side above kMaxSurfaceSide or more than
  // kMaxSurfacePixels pixels.
  static std::unique_ptr<Surface> Create(int width, int height);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_ * 4; }  // bytes from one row to the next
  RECT Bounds() const { return RECT{0, 0, width_, height_}; }

  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }

  // The pixel at x, y; 0 outside the surface.
  uint32_t PixelAt(int x, int y) const;

  void SetColorKey(uint32_t key) { colorKey_ = key & kPixelRgbMask, hasColorKey_ = true; }
  void ClearColorKey() { hasColorKey_ = false; }
  bool HasColorKey() const { return hasColorKey_; }
  uint32_t ColorKey() const { return colorKey_; }

  void Fill(uint32_t pixel);
  // Fills the part of the rectangle that lies on the surface.
  void FillRect(const RECT& rect, uint32_t pixel);

  // Copies the source rectangle of source to x, y on this surface. The source
  // rectangle is first cut to the source surface (the destination moves with
  // a cut left or top edge), then the destination to this surface. With
  // useSourceKey and a key on the source, key-coloured source pixels are
  // skipped. The source may be this surface; overlapping areas copy as if
  // through a separate buffer. Returns the destination rectangle written
  // (empty when nothing was).
  RECT Blit(int x, int y, const Surface& source, const RECT& sourceRect, bool useSourceKey);

 private:
  Surface(int width, int height);

  int width_, height_;
  std::vector<uint32_t> pixels_;
  uint32_t colorKey_ = 0;
  bool hasColorKey_ = false;
};

}  // namespace platform
