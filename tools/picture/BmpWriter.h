// Writer of Windows BMP files, the format of the interface pictures (the
// layout is in docs/formats.md), for test fixtures and the demo content.
// Pictures go in top row first and are stored bottom row first, each row
// padded to a multiple of 4 bytes. Pictures of 1, 4 and 8 bits take their
// palette from the picture's own colours in order of first appearance, so
// they refuse a picture with more colours than the bits can index. The same
// input always gives the same bytes. WriteBmpHeaders and WriteRle8Bmp make
// the damaged and the compressed files that readers must refuse.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"
#include "tools/picture/Picture.h"

namespace tools {

inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
inline constexpr int32_t kBmpPixelsPerMetre = 2835;  // 72 dots per inch
inline constexpr uint32_t kBmpRle8 = 1;              // the compression code of 8-bit run lengths

// Every field of the file header and of the info header, as written.
struct BmpHeaders {
  uint16_t magic = 0x4D42;  // "BM"
  uint32_t fileSize = 0;
  uint32_t reserved = 0;
  uint32_t pixelOffset = kBmpPixelOffset;
  uint32_t headerSize = kBmpInfoHeaderSize;
  int32_t width = 0, height = 0;
  uint16_t planes = 1, bitCount = 24;
  uint32_t compression = 0, imageSize = 0;
  int32_t xPixelsPerMetre = kBmpPixelsPerMetre, yPixelsPerMetre = kBmpPixelsPerMetre;
  uint32_t colorsUsed = 0, colorsImportant = 0;
};

// The 54 bytes of the two headers exactly as given (any values).
std::vector<uint8_t> WriteBmpHeaders(const BmpHeaders& headers);

// The picture as an uncompressed BMP of 1, 4, 8, 16 (5-5-5), 24 or 32 bits
// per pixel; empty for another bit count, an empty picture, or more colours
// than a palette of that many bits holds.
std::vector<uint8_t> WriteBmp(const Picture& picture, int bitCount = 24);

// An 8-bit BMP of indices (top row first) into the given palette (1 to 256
// colours, 0x00RRGGBB), all of it stored in the colour table.
std::vector<uint8_t> WritePaletteBmp(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                     const std::vector<uint32_t>& palette);

// The same picture with 8-bit run-length compression (code 1).
std::vector<uint8_t> WriteRle8Bmp(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                  const std::vector<uint32_t>& palette);

// The pixels of a drawn surface (alpha dropped), for pictures drawn through
// the drawing context.
Picture PictureFromSurface(const platform::Surface& surface);

}  // namespace tools
