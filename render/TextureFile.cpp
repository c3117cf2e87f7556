/*
 * Turns the bytes of a texture file into a TextureImage, and its texels into colours.
 * ReadTextureFile makes every check before it writes to the image, so a refused file leaves the
 * image as it was. The colour functions build on each other: TexelArgb takes PaletteColor or
 * TexelColor by the image's format and passes the 0x00RRGGBB result to KeyedArgb, which sets the
 * alpha.
 */
#include "render/TextureFile.h"

#include <cstring>

#include "core/components/CoreLinkTable.h"

namespace texfile {

namespace {

// Little-endian and signed: bytes 0x00 0x10 give 4096, while 0xFF 0xFF gives -1, so a row length
// or height stored above 32767 comes out negative and fails the size check.
int16_t ReadInt16(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }

bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

}  // namespace

bool ReadTextureFile(const void* data, size_t size, TextureImage& image, std::string& error) {
  if (!data) return Fail(error, "no file image");
  if (size < kHeaderSize)
    return Fail(error,
                std::to_string(size) + " bytes, shorter than the " + std::to_string(kHeaderSize) + "-byte header");
  const auto* bytes = static_cast<const uint8_t*>(data);
  const int32_t format = ReadInt16(bytes);
  const int32_t rowBytes = ReadInt16(bytes + 2);
  const int32_t height = ReadInt16(bytes + 4);
  if (format != kTexturePalette && format != kTexture555 && format != kTexture565)
    return Fail(error, "unknown format code " + std::to_string(format));
  if (rowBytes <= 0 || height <= 0)
    return Fail(error, "size " + std::to_string(rowBytes) + " by " + std::to_string(height));
  const int32_t bytesPerTexel = format == kTexturePalette ? 1 : 2;
  if (rowBytes % bytesPerTexel != 0) return Fail(error, "odd row length " + std::to_string(rowBytes));
  const int32_t width = rowBytes / bytesPerTexel;
  if (width > kMaxTextureSide || height > kMaxTextureSide)
    return Fail(error, "size " + std::to_string(width) + " by " + std::to_string(height) + " above " +
                           std::to_string(kMaxTextureSide));
  // The side limit above keeps this sum at or below 774 + 8192 x 4096; bytes past it are ignored.
  const size_t needed = kHeaderSize + static_cast<size_t>(rowBytes) * height;
  if (size < needed)
    return Fail(error,
                std::to_string(size) + " bytes, fewer than the " + std::to_string(needed) + " its header states");

  image.format = format;
  image.width = width;
  image.height = height;
  std::memcpy(image.palette.data(), bytes + kPaletteOffset, image.palette.size());
  const uint8_t* rows = bytes + kHeaderSize;
  const size_t count = static_cast<size_t>(width) * height;
  // Both are emptied first, so an image that is read into again holds only the array its format
  // uses.
  image.indices.clear();
  image.texels.clear();
  if (format == kTexturePalette) {
    image.indices.resize(count);
    for (int32_t y = 0; y < height; ++y)  // the file's last row is the top one
      std::memcpy(&image.indices[static_cast<size_t>(y) * width], rows + static_cast<size_t>(height - 1 - y) * rowBytes,
                  rowBytes);
  } else {
    image.texels.resize(count);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* in = rows + static_cast<size_t>(height - 1 - y) * rowBytes;
      uint16_t* out = &image.texels[static_cast<size_t>(y) * width];
      for (int32_t x = 0; x < width; ++x) out[x] = static_cast<uint16_t>(in[2 * x] | (in[2 * x + 1] << 8));
    }
  }
  return true;
}

uint32_t PaletteColor(const TextureImage& image, uint8_t index) {
  const uint8_t* entry = &image.palette[index * 3u];
  return (uint32_t{entry[2]} << 16) | (uint32_t{entry[1]} << 8) | entry[0];
}

// Widening maps 31 to 248 | 7 = 255 and 16 to 128 | 4 = 132, so full intensity stays full and only
// 0 gives 0. The top bit of a 5-5-5 texel is ignored: 0x8000 gives the same colour as 0.
uint32_t TexelColor(int32_t format, uint16_t texel) {
  const auto widen5 = [](uint32_t v) { return (v << 3) | (v >> 2); };
  const auto widen6 = [](uint32_t v) { return (v << 2) | (v >> 4); };
  uint32_t r, g, b;
  if (format == kTexture565) {
    r = widen5((texel >> 11) & 31);
    g = widen6((texel >> 5) & 63);
    b = widen5(texel & 31);
  } else {
    r = widen5((texel >> 10) & 31);
    g = widen5((texel >> 5) & 31);
    b = widen5(texel & 31);
  }
  return (r << 16) | (g << 8) | b;
}

uint32_t KeyedArgb(uint32_t rgb) {
  rgb &= 0xFFFFFFu;
  return rgb == kRenderKeyColor ? rgb : (0xFF000000u | rgb);
}

uint32_t TexelArgb(const TextureImage& image, int32_t x, int32_t y) {
  // Neither coordinate is checked here; both must lie inside the image.
  const size_t at = static_cast<size_t>(y) * image.width + x;
  if (image.format == kTexturePalette) return KeyedArgb(PaletteColor(image, image.indices[at]));
  return KeyedArgb(TexelColor(image.format, image.texels[at]));
}

}  // namespace texfile
