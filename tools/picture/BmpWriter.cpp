/*
 * Turns pictures into the bytes of a BMP file, built up in memory. The writers share one path:
 * check the shape, compute the row or run data size, derive the headers from it, then append
 * headers, colour table and pixels in that order. Input that fails the checks gives an empty
 * vector, which callers must test for. WriteBmp finds its own palette for up to 8 bits, while the
 * two indexed writers take theirs from the caller.
 */
#include "tools/picture/BmpWriter.h"

#include <algorithm>
#include <map>

namespace tools {

namespace {

// Low byte first, as BMP wants: 0x4D42 is stored as 42 4D, the letters "BM".
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Rounds the row's bits up to whole 32-bit words. A width of 5 at 24 bits is 120 bits; (120 + 31)
// / 32 is 4 words, so 16 bytes for 15 bytes of pixels.
uint32_t Stride(int32_t width, int bitCount) { return static_cast<uint32_t>(((width * bitCount + 31) / 32) * 4); }

// Each colour takes four bytes: blue, green, red and a zero.
void PutPalette(std::vector<uint8_t>& out, const std::vector<uint32_t>& palette) {
  for (uint32_t rgb : palette) {
    out.push_back(static_cast<uint8_t>(rgb));
    out.push_back(static_cast<uint8_t>(rgb >> 8));
    out.push_back(static_cast<uint8_t>(rgb >> 16));
    out.push_back(0);
  }
}

// Headers for a picture whose colour table and pixel block follow.
BmpHeaders HeadersFor(int32_t width, int32_t height, int bitCount, size_t paletteSize, uint32_t pixelBytes) {
  BmpHeaders h;
  h.width = width;
  h.height = height;
  h.bitCount = static_cast<uint16_t>(bitCount);
  h.colorsUsed = static_cast<uint32_t>(paletteSize);
  // The colour table pushes the pixels back by 4 bytes a colour: with 256 colours they start at 54
  // + 1024 = 1078, and with none at 54.
  h.pixelOffset = kBmpPixelOffset + static_cast<uint32_t>(paletteSize * 4);
  h.imageSize = pixelBytes;
  h.fileSize = h.pixelOffset + pixelBytes;
  return h;
}

// Indices of the picture's colours in order of first appearance; false when
// there are more than limit colours.
bool OwnPalette(const Picture& picture, size_t limit, std::vector<uint32_t>& palette, std::vector<uint8_t>& indices) {
  std::map<uint32_t, uint8_t> seen;
  indices.reserve(picture.pixels.size());
  for (uint32_t pixel : picture.pixels) {
    // The top byte is dropped, so pixels that differ only there share one palette entry.
    const uint32_t rgb = pixel & 0xFFFFFF;
    auto it = seen.find(rgb);
    if (it == seen.end()) {
      // Tested before the colour is added, so exactly limit colours are still accepted. With a
      // limit of at most 256, the largest index is 255 and fits the byte. On false, both outputs
      // are left partly filled.
      if (palette.size() == limit) return false;
      it = seen.emplace(rgb, static_cast<uint8_t>(palette.size())).first;
      palette.push_back(rgb);
    }
    indices.push_back(it->second);
  }
  return true;
}

// The 1-bit and 4-bit cases combine with what the byte already holds, so the row must be zeroed
// before its first pixel.
void PutPixel(std::vector<uint8_t>& row, int bitCount, int32_t x, uint32_t rgb, uint8_t index) {
  switch (bitCount) {
    // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, bit 5.
    case 1: row[x >> 3] |= static_cast<uint8_t>(index << (7 - (x & 7))); break;
    // An even x takes the high half of the byte and an odd x the low half.
    case 4: row[x >> 1] |= static_cast<uint8_t>(index << ((x & 1) ? 0 : 4)); break;
    case 8: row[x] = index; break;
    case 16: {
      // Keeps the top five bits of each channel: 0xFF8000 gives 31, 16 and 0, which pack to 0x7E00
      // and are stored as 00 7E.
      const uint32_t v = (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
      row[2 * x] = static_cast<uint8_t>(v);
      row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    // Serves 24 and 32 bits; at 32 the fourth byte is not written and keeps the zero from clearing
    // the row.
    default: {
      const size_t at = static_cast<size_t>(x) * (bitCount / 8);
      row[at] = static_cast<uint8_t>(rgb);
      row[at + 1] = static_cast<uint8_t>(rgb >> 8);
      row[at + 2] = static_cast<uint8_t>(rgb >> 16);
    }
  }
}

// An 8-bit picture of that size with 1 to 256 colours.
bool IndexedShape(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                  const std::vector<uint32_t>& palette) {
  // The signs are checked first, so the product is formed from positive numbers only.
  return width > 0 && height > 0 && !palette.empty() && palette.size() <= 256 &&
         indices.size() == static_cast<size_t>(width) * height;
}

}  // namespace

std::vector<uint8_t> WriteBmpHeaders(const BmpHeaders& h) {
  std::vector<uint8_t> out;
  Put16(out, h.magic);
  Put32(out, h.fileSize);
  Put32(out, h.reserved);
  Put32(out, h.pixelOffset);
  Put32(out, h.headerSize);
  Put32(out, static_cast<uint32_t>(h.width));
  Put32(out, static_cast<uint32_t>(h.height));
  Put16(out, h.planes);
  Put16(out, h.bitCount);
  Put32(out, h.compression);
  Put32(out, h.imageSize);
  Put32(out, static_cast<uint32_t>(h.xPixelsPerMetre));
  Put32(out, static_cast<uint32_t>(h.yPixelsPerMetre));
  Put32(out, h.colorsUsed);
  Put32(out, h.colorsImportant);
  return out;
}

std::vector<uint8_t> WriteBmp(const Picture& picture, int bitCount) {
  const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
  if (!indexed && bitCount != 16 && bitCount != 24 && bitCount != 32) return {};
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
    return {};
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  // The limit is 2, 16 or 256 colours. At 16 bits and more the palette stays empty, which leaves
  // the colour count in the headers at zero.
  if (indexed && !OwnPalette(picture, size_t{1} << bitCount, palette, indices)) return {};
  const uint32_t stride = Stride(picture.width, bitCount);
  std::vector<uint8_t> out =
      WriteBmpHeaders(HeadersFor(picture.width, picture.height, bitCount, palette.size(), stride * picture.height));
  PutPalette(out, palette);
  std::vector<uint8_t> row(stride);
  for (int32_t y = picture.height - 1; y >= 0; --y) {
    // Clears the previous row's bits, which PutPixel would otherwise mix into this one, and keeps
    // the padding bytes zero.
    std::fill(row.begin(), row.end(), 0);
    for (int32_t x = 0; x < picture.width; ++x) {
      const size_t at = static_cast<size_t>(y) * picture.width + x;
      PutPixel(row, bitCount, x, picture.pixels[at], indexed ? indices[at] : 0);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<uint8_t> WritePaletteBmp(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                     const std::vector<uint32_t>& palette) {
  if (!IndexedShape(width, height, indices, palette)) return {};
  const uint32_t stride = Stride(width, 8);
  std::vector<uint8_t> out = WriteBmpHeaders(HeadersFor(width, height, 8, palette.size(), stride * height));
  PutPalette(out, palette);
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* row = indices.data() + static_cast<size_t>(y) * width;
    out.insert(out.end(), row, row + width);
    // Adds 0 to 3 bytes; a width of 5 has a stride of 8 and gets 3.
    out.insert(out.end(), stride - width, 0);
  }
  return out;
}

std::vector<uint8_t> WriteRle8Bmp(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                  const std::vector<uint32_t>& palette) {
  if (!IndexedShape(width, height, indices, palette)) return {};
  std::vector<uint8_t> runs;
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* row = indices.data() + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width;) {
      // A run stops at the end of the row and at 255, the most its count byte can hold, so 300
      // equal pixels become runs of 255 and 45. The row 7 7 7 9 is stored as 03 07 01 09.
      int32_t length = 1;
      while (x + length < width && length < 255 && row[x + length] == row[x]) ++length;
      runs.push_back(static_cast<uint8_t>(length));
      runs.push_back(row[x]);
      x += length;
    }
    // A zero count marks an escape code instead of a run, which is why the run length above starts
    // at 1.
    runs.push_back(0);
    runs.push_back(y == 0 ? 1 : 0);  // end of the picture after the last row, else end of the line
  }
  // The headers come after the runs because the compressed size is not known earlier.
  BmpHeaders h = HeadersFor(width, height, 8, palette.size(), static_cast<uint32_t>(runs.size()));
  h.compression = kBmpRle8;
  std::vector<uint8_t> out = WriteBmpHeaders(h);
  PutPalette(out, palette);
  out.insert(out.end(), runs.begin(), runs.end());
  return out;
}

Picture PictureFromSurface(const platform::Surface& surface) {
  Picture picture{surface.Width(), surface.Height(), {}};
  picture.pixels.reserve(static_cast<size_t>(surface.Width()) * surface.Height());
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) picture.pixels.push_back(surface.Row(y)[x] & platform::kPixelRgbMask);
  return picture;
}

}  // namespace tools
