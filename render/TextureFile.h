// The game's texture files: the one reader of their layout, used by the render
// component, the recording render of the tests and the effects engine.
//
// A file is a 774-byte header (int16 format code, int16 row length in bytes,
// int16 height, 256 palette entries of bytes c0, c1, c2 with c2 the red and c0
// the blue component) and then the rows, bottom row first. Code 1 rows hold
// 8-bit palette indices; codes 2 (5-5-5) and 3 (5-6-5, red in the high bits)
// hold little-endian 16-bit texels and leave the palette unused. The reader
// checks every size against the bytes present before it reads a texel and
// hands the rows back top row first; it allocates nothing the caller frees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace texfile {

inline constexpr size_t kPaletteOffset = 6;
inline constexpr size_t kPaletteEntries = 256;
inline constexpr size_t kHeaderSize = kPaletteOffset + kPaletteEntries * 3;  // 774
inline constexpr int32_t kMaxTextureSide = 4096;                             // pixels, either side

// One image of a texture file, rows top first.
struct TextureImage {
  int32_t format = 0;  // kTexturePalette, kTexture555 or kTexture565
  int32_t width = 0;   // pixels
  int32_t height = 0;
  std::array<uint8_t, kPaletteEntries * 3> palette{};  // c0, c1, c2 per entry, as stored
  std::vector<uint8_t> indices;                        // code 1: width x height
  std::vector<uint16_t> texels;                        // codes 2, 3: width x height
};

// Reads a whole file image. False, with the reason in error, for a file
// shorter than its header or than the rows its header states, an unknown
// format code, a size of 0 or less, an odd row length of a 16-bit file, or a
// side above kMaxTextureSide.
bool ReadTextureFile(const void* data, size_t size, TextureImage& image, std::string& error);

// The colour of a palette entry or a 16-bit texel as 0x00RRGGBB, each
// component widened to 8 bits by repeating its high bits.
uint32_t PaletteColor(const TextureImage& image, uint8_t index);
uint32_t TexelColor(int32_t format, uint16_t texel);

// 0xAARRGGBB of the texel at x, y (row 0 at the top): alpha 0 for the key
// colour (black), 255 for every other colour.
uint32_t TexelArgb(const TextureImage& image, int32_t x, int32_t y);
uint32_t KeyedArgb(uint32_t rgb);

}  // namespace texfile
