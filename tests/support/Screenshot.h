// Reads a screenshot the render component wrote (a 24-bit bottom-up BMP)
// for the tests that probe its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/atomic_file.h"

struct ScreenshotBmp {
  int width = 0, height = 0;
  std::string bytes;

  // 0x00RRGGBB of pixel (x, y), row 0 at the top.
  uint32_t At(int x, int y) const {
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t{3};
    const size_t at = 54 + size_t(height - 1 - y) * stride + size_t(x) * 3;
    return uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint8_t(bytes[at]);
  }
  // False when the file cannot be read or is shorter than its header.
  bool Read(const std::string& path) {
    if (!platform::ReadWholeFile(path, bytes) || bytes.size() < 54) return false;
    width = int(uint8_t(bytes[18]) | uint8_t(bytes[19]) << 8);
    height = int(uint8_t(bytes[22]) | uint8_t(bytes[23]) << 8);
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t{3};
    return bytes.size() >= 54 + stride * size_t(height);
  }
};

inline int Channel(uint32_t rgb, int shift) { return int((rgb >> shift) & 255); }
