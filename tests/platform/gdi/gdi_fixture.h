// Shared pieces of the drawing-context tests: a surface with a context over
// it, probes, and a catcher for the drawing reporter.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace gdi_test {

using namespace platform;

inline constexpr uint32_t kBackground = MakePixel(10, 20, 30);

// A surface filled with kBackground and a context drawing into it.
struct Canvas {
  std::unique_ptr<Surface> surface;
  std::unique_ptr<DeviceContext> dc;

  Canvas(int width, int height, uint32_t fill = kBackground) : surface(Surface::Create(width, height)) {
    surface->Fill(fill);
    dc = std::make_unique<DeviceContext>(*surface);
  }
  HDC operator*() const { return dc.get(); }
  uint32_t At(int x, int y) const { return surface->PixelAt(x, y); }

  // The smallest rectangle holding every pixel that is not the fill.
  RECT Changed(uint32_t fill = kBackground) const {
    RECT r{surface->Width(), surface->Height(), 0, 0};
    for (int y = 0; y < surface->Height(); ++y)
      for (int x = 0; x < surface->Width(); ++x)
        if (At(x, y) != fill) {
          r.left = std::min<int32_t>(r.left, x), r.top = std::min<int32_t>(r.top, y);
          r.right = std::max<int32_t>(r.right, x + 1), r.bottom = std::max<int32_t>(r.bottom, y + 1);
        }
    return IsRectEmpty(r) ? RECT{} : r;
  }

  int Count(uint32_t pixel) const {
    int n = 0;
    for (int y = 0; y < surface->Height(); ++y)
      for (int x = 0; x < surface->Width(); ++x) n += At(x, y) == pixel;
    return n;
  }
};

// Collects what the drawing context reports while it lives.
class ReportCatcher {
 public:
  ReportCatcher() {
    lines().clear();
    SetDrawingReporter([](const char* line) { lines().push_back(line); });
  }
  ~ReportCatcher() { SetDrawingReporter(nullptr); }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> collected;
    return collected;
  }
};

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Describe(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + "}";
}

}  // namespace gdi_test
