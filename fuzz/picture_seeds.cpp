/*
 * Seeds the picture target with BMP files at six depths, a palette picture, a run-length one it
 * must refuse, and a dump of raw records. A leading zero byte picks the BMP reader, a one the raw
 * reader.
 */
#include <cstdio>

#include "VyxCode/Image.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/Seeds.h"
#include "tools/picture/BmpWriter.h"

namespace {

tools::Picture Stripes(int32_t width, int32_t height, int colours) {
  tools::Picture picture = tools::FilledPicture(width, height, 0);
  // With 9 colours the largest value is 8 * 0x102030 = 0x810180, which still fits in 24 bits.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) picture.At(x, y) = 0x102030u * static_cast<uint32_t>((x + y) % colours);
  return picture;
}

// Raw records as the image writes them: each picture read from its BMP.
std::string RawDump(const std::vector<std::vector<uint8_t>>& bmps) {
  const std::string path = fuzz::Folder() + "/seed.raw";
  FILE* out = std::fopen(path.c_str(), "wb");
  for (const auto& bmp : bmps) {
    BitmapFile image;
    // A BMP that cannot be read adds no record.
    if (out != nullptr && image.ReadMemory(bmp.data(), static_cast<uint32_t>(bmp.size()))) image.WriteRaw(out);
  }
  if (out == nullptr) return {};
  std::fclose(out);
  return "\x01" + fuzz::ReadFile(path);
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  std::vector<std::vector<uint8_t>> bmps;
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    // One bit a pixel can tell only two colours apart; nine fit the four-bit table of sixteen.
    bmps.push_back(tools::WriteBmp(Stripes(7, 5, bits == 1 ? 2 : 9), bits));
    seed("stripes " + std::to_string(bits) + " bits.bmp", std::string(1, '\0') + Bytes(bmps.back()));
  }
  seed("palette.bmp", std::string(1, '\0') + Bytes(tools::WritePaletteBmp(3, 3, {0, 1, 2, 2, 1, 0, 0, 0, 1},
                                                                          {0x000000, 0xFF0000, 0x00FF00})));
  seed.Refused("rle.bmp", std::string(1, '\0') + Bytes(tools::WriteRle8Bmp(4, 2, {0, 0, 1, 1, 1, 1, 0, 0}, {0, 0xFFFFFF})));
  // Indexes 2, 4 and 5 are the 8, 24 and 32 bit pictures.
  seed("dump.raw", RawDump({bmps[2], bmps[4], bmps[5]}));
}
