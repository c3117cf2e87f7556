// Small drawing helpers that the toolkit and the screens share: the wrapping
// index of focus movement, fonts sized in tenths of a point, an off-screen
// drawing context that starts white, a rectangle with its hit test, and the
// rounding with which every 800 by 600 layout value is scaled to the screen.
//
// Fonts made by CreateDeciPointFont belong to the caller, who deletes them.
// A MemoryDC owns its context and bitmap and frees them when released or
// destroyed. Main thread only (the drawing context is).
#pragma once

#include <cstdint>

#include "platform/gdi.h"

// The layout size in which every interface position is given.
inline constexpr float kLayoutWidth = 800.0f;
inline constexpr float kLayoutHeight = 600.0f;

// Attribute bits of CreateDeciPointFont.
inline constexpr uint32_t kFontBold = 1;
inline constexpr uint32_t kFontItalic = 2;
inline constexpr uint32_t kFontUnderline = 4;
inline constexpr uint32_t kFontStrikeOut = 8;

// An index that runs over minimum .. maximum and wraps at both ends.
class WrapCounter {
 public:
  WrapCounter(int32_t current, int32_t minimum, int32_t maximum)
      : minimum(minimum), maximum(maximum), current(current) {}
  virtual ~WrapCounter() = default;

  // Ascending: the next value, the minimum after the maximum; descending: the
  // previous one, the maximum after the minimum. Returns the new current.
  int32_t Step();

  int32_t minimum, maximum, current;
  int32_t ascending = 1;
};

// A font of height and width in tenths of a point (width 0: the face's own
// proportion), at the context's logical resolution or at the resolution of
// its physical size. Faces are mapped by the drawing context. Null when the
// context is not usable.
platform::HFONT CreateDeciPointFont(HDC dc, const char* face, int32_t height, int32_t width, uint32_t attributes,
                                    bool logicalResolution);

// An off-screen context with a bitmap of its own.
class MemoryDC {
 public:
  MemoryDC() = default;
  virtual ~MemoryDC() { Release(); }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  // Releases what it held, then a context compatible with dc and a bitmap of
  // that size, filled white. False (and empty) when either cannot be made.
  bool Create(HDC dc, int32_t width, int32_t height);
  // Selects the previous bitmap back and deletes the bitmap and the context.
  void Release();
  // A plain copy of the rectangle at sourceX, sourceY to x, y of target.
  bool Blit(HDC target, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY) const;

  HDC Context() const { return context_; }

 private:
  HDC context_ = nullptr;
  platform::HBITMAP bitmap_ = nullptr;
  platform::HBITMAP previous_ = nullptr;
};

// Four edges. Toolkit windows keep x, y, width and height in these fields;
// Contains always reads them as left, top, right and bottom.
class ScreenRect {
 public:
  ScreenRect() = default;
  ScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  virtual ~ScreenRect() = default;
  ScreenRect(const ScreenRect&) = default;
  ScreenRect& operator=(const ScreenRect&) = default;

  void Set(int32_t l, int32_t t, int32_t r, int32_t b) { left = l, top = t, right = r, bottom = b; }
  // Left and top edges inside, right and bottom edges outside.
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }

  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Truncated toward zero, plus one when the dropped part is at least one half:
// halves round up for positive values, negative values round toward zero.
// Values beyond the 32-bit range give its ends; not-a-number gives 0.
int32_t RoundToInt(float value);

// Layout units (800 by 600) to screen pixels: RoundToInt(v x ScreenWidth /
// 800) and RoundToInt(v x ScreenHeight / 600).
int32_t ScaleX(float value);
int32_t ScaleY(float value);
