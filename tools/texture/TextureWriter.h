// Writer of the game's texture files (render/TextureFile.h has the layout),
// for test fixtures and the demo content. The writers put down exactly what
// they are given, rows top first in, bottom row first in the file; the
// pictures are 0x00RRGGBB pixels, top row first. A mip set is the full
// picture and its two halvings (the "128" and "64" images of a 256 picture),
// each the box-filtered average of the one before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/picture/Picture.h"

namespace tools {

using Palette = std::array<uint32_t, 256>;  // 0x00RRGGBB

// Code 1: 8-bit indices (top row first) into the palette.
std::vector<uint8_t> WritePaletteTexture(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                         const Palette& palette);
// Codes 2 and 3: 16-bit texels (top row first) in that format.
std::vector<uint8_t> WriteTexture16(int32_t format, int32_t width, int32_t height, const std::vector<uint16_t>& texels);

uint16_t Pack555(uint32_t rgb);
uint16_t Pack565(uint32_t rgb);

// A picture in any of the three codes. Code 1 uses the picture's own colours
// when there are at most 256 of them (in order of first appearance, the rest
// of the palette black), else the nearest of a fixed 3-3-2 palette.
std::vector<uint8_t> WriteTexture(int32_t format, const Picture& picture);

// The picture halved in both sides, each pixel the mean of its 2 x 2 block.
Picture Halve(const Picture& picture);

struct MipSet {
  std::vector<uint8_t> full, half, quarter;
};
MipSet WriteMipSet(int32_t format, const Picture& picture);

// A file's header fields written as given, any value, followed by the given
// body bytes: damaged files for the tests.
std::vector<uint8_t> WriteRawTexture(int16_t format, int16_t rowBytes, int16_t height,
                                     const std::vector<uint8_t>& body);

}  // namespace tools
