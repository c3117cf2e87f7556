// Points, sizes and rectangles of the platform layer, with the Win32 field
// names the game's code is written against.
//
// Every coordinate is a signed 32-bit pixel. A RECT covers the pixels from
// left to right - 1 and from top to bottom - 1: the right and bottom edges
// are outside it. The drawing context, the surfaces and the window tree all
// use these types, so none of them defines its own.
#pragma once

#include <cstdint>

namespace platform {

struct POINT {
  int32_t x = 0, y = 0;
};

struct SIZE {
  int32_t cx = 0, cy = 0;
};

struct RECT {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The overlap of two rectangles; an empty rectangle when they do not meet.
inline RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  if (IsRectEmpty(r)) return RECT{};
  return r;
}

// The smallest rectangle holding both (an empty one holds nothing).
inline RECT UnionRects(const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
              a.bottom > b.bottom ? a.bottom : b.bottom};
}

inline bool EqualRects(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// True for a point inside the rectangle; the right and bottom edges are outside.
inline bool PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace platform
