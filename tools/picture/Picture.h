// The picture of the writers in tools/: plain 0x00RRGGBB pixels, top row
// first, that the texture and BMP writers turn into files. Nothing here
// knows a file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, width x height, top row first
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A picture of one colour.
inline Picture FilledPicture(int32_t width, int32_t height, uint32_t rgb) {
  return Picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, rgb)};
}

}  // namespace tools
