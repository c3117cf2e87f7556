/*
 * Turns pictures, index arrays or 16-bit texels into the bytes of a texture file. WriteTexture
 * chooses the texel form and hands over to WritePaletteTexture or WriteTexture16, which share the
 * header and store the rows in reverse order. WriteMipSet runs the same path on a picture and its
 * two reductions, while WriteRawTexture skips the conversion and the row reversal.
 */
#include "tools/texture/TextureWriter.h"

#include <map>

#include "core/components/CoreLinkTable.h"
#include "render/TextureFile.h"

namespace tools {

namespace {

void Put16(std::vector<uint8_t>& out, int32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The header with its palette, stored c0 blue, c1 green, c2 red.
std::vector<uint8_t> Header(int32_t format, int32_t rowBytes, int32_t height, const Palette* palette) {
  std::vector<uint8_t> out;
  Put16(out, format);
  Put16(out, rowBytes);
  Put16(out, height);
  for (size_t i = 0; i < texfile::kPaletteEntries; ++i) {
    // Without a palette the entries are still written, as black, so the body starts at the same
    // offset in each format.
    const uint32_t c = palette ? (*palette)[i] : 0;
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c >> 16));
  }
  return out;
}

// Squared distance over the three colour bytes; the top byte is ignored.
uint32_t Distance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

}  // namespace

// Keeps the top five bits of each channel: 0xC03020 gives 24, 6 and 4, packed as 0x60C4.
uint16_t Pack555(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
}

// Green keeps six bits here: 0xC03020 gives 24, 12 and 4, packed as 0xC184.
uint16_t Pack565(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 19) & 31) << 11) | (((rgb >> 10) & 63) << 5) | ((rgb >> 3) & 31));
}

// The indices must hold at least width * height entries, as no length is checked.
std::vector<uint8_t> WritePaletteTexture(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                         const Palette& palette) {
  std::vector<uint8_t> out = Header(kTexturePalette, width, height, &palette);
  for (int32_t y = height - 1; y >= 0; --y)
    out.insert(out.end(), indices.begin() + static_cast<ptrdiff_t>(y) * width,
               indices.begin() + static_cast<ptrdiff_t>(y + 1) * width);
  return out;
}

std::vector<uint8_t> WriteTexture16(int32_t format, int32_t width, int32_t height,
                                    const std::vector<uint16_t>& texels) {
  std::vector<uint8_t> out = Header(format, width * 2, height, nullptr);
  for (int32_t y = height - 1; y >= 0; --y)
    for (int32_t x = 0; x < width; ++x) Put16(out, texels[static_cast<size_t>(y) * width + x]);
  return out;
}

std::vector<uint8_t> WriteTexture(int32_t format, const Picture& picture) {
  const size_t count = picture.pixels.size();
  if (format == kTexture555 || format == kTexture565) {
    std::vector<uint16_t> texels(count);
    for (size_t i = 0; i < count; ++i)
      texels[i] = format == kTexture555 ? Pack555(picture.pixels[i]) : Pack565(picture.pixels[i]);
    return WriteTexture16(format, picture.width, picture.height, texels);
  }
  Palette palette{};
  std::map<uint32_t, uint8_t> exact;
  for (uint32_t p : picture.pixels) {
    p &= 0xFFFFFFu;
    if (exact.count(p)) continue;
    // A 257th colour does not fit. The emptied map is the sign, tested below, to use the fixed
    // palette instead.
    if (exact.size() == palette.size()) {
      exact.clear();
      break;
    }
    const auto index = static_cast<uint8_t>(exact.size());
    exact[p] = index;
    palette[index] = p;
  }
  std::vector<uint8_t> indices(count);
  // An empty picture also leaves the map empty; the count test keeps its palette black.
  if (!exact.empty() || count == 0) {
    for (size_t i = 0; i < count; ++i) indices[i] = exact[picture.pixels[i] & 0xFFFFFFu];
  } else {
    // The index bits are rrrgggbb, each field stretched to 0..255. Index 171 has red 5, green 2
    // and blue 3, which gives 182, 72 and 255.
    for (uint32_t i = 0; i < palette.size(); ++i)
      palette[i] = ((((i >> 5) & 7) * 255 / 7) << 16) | ((((i >> 2) & 7) * 255 / 7) << 8) | ((i & 3) * 255 / 3);
    for (size_t i = 0; i < count; ++i) {
      uint32_t best = 0, bestDistance = UINT32_MAX;
      for (uint32_t k = 0; k < palette.size(); ++k) {
        const uint32_t d = Distance(palette[k], picture.pixels[i]);
        // The strict comparison gives a tie to the lowest index, which keeps the output
        // repeatable.
        if (d < bestDistance) best = k, bestDistance = d;
      }
      indices[i] = static_cast<uint8_t>(best);
    }
  }
  return WritePaletteTexture(picture.width, picture.height, indices, palette);
}

// An odd last column or row is dropped: a width of 5 becomes 2, and a side of 1 becomes 0.
Picture Halve(const Picture& picture) {
  Picture out;
  out.width = picture.width / 2;
  out.height = picture.height / 2;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int32_t y = 0; y < out.height; ++y)
    for (int32_t x = 0; x < out.width; ++x) {
      uint32_t result = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += (picture.At(2 * x + dx, 2 * y + dy) >> shift) & 255;
        // Adding 2 rounds to nearest: a sum of 7 gives 2. The largest sum, 1020, gives 255, so no
        // channel spills into the next.
        result |= ((sum + 2) / 4) << shift;
      }
      out.pixels[static_cast<size_t>(y) * out.width + x] = result;
    }
  return out;
}

MipSet WriteMipSet(int32_t format, const Picture& picture) {
  // The quarter image is made from the unpacked half, so the colour loss of the packed format does
  // not add up.
  const Picture half = Halve(picture);
  return MipSet{WriteTexture(format, picture), WriteTexture(format, half), WriteTexture(format, Halve(half))};
}

std::vector<uint8_t> WriteRawTexture(int16_t format, int16_t rowBytes, int16_t height,
                                     const std::vector<uint8_t>& body) {
  // Nothing ties the body to the header fields. A negative field is stored as its low 16 bits, so
  // -1 becomes FF FF.
  std::vector<uint8_t> out = Header(format, rowBytes, height, nullptr);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace tools
