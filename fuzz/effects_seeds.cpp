#include "fuzz/Seeds.h"
#include "tools/world/EffectsAtlas.h"

namespace {

// The water picture as the game's texture file, its pixels the picture's
// colours in order of first appearance (at most 256).
std::vector<uint8_t> PaletteFile(const tools::Picture& picture) {
  tools::Palette palette{};
  std::vector<uint8_t> indices(picture.pixels.size());
  int used = 0;
  for (size_t n = 0; n < indices.size(); ++n) {
    int k = 0;
    while (k < used && palette[k] != picture.pixels[n]) ++k;
    if (k == used && used < 256) palette[used++] = picture.pixels[n];
    indices[n] = static_cast<uint8_t>(k < 256 ? k : 255);
  }
  return tools::WritePaletteTexture(picture.width, picture.height, indices, palette);
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  const std::string water = Bytes(PaletteFile(tools::WaterPicture()));
  seed("water, palette", std::string(1, '\x04') + water);
  seed("water, no format", std::string(1, '\x00') + water);
  std::vector<uint16_t> texels(128 * 64);
  for (size_t n = 0; n < texels.size(); ++n) texels[n] = static_cast<uint16_t>(n * 37);
  seed("16 bits, 565", std::string(1, '\x0c') + Bytes(tools::WriteTexture16(3, 128, 64, texels)));
  // Small rectangles of the input (bytes 1 to 8) on a small picture.
  std::vector<uint8_t> small(32 * 80);
  for (size_t n = 0; n < small.size(); ++n) small[n] = static_cast<uint8_t>(n);
  tools::Palette grey{};
  for (int i = 0; i < 256; ++i) grey[i] = static_cast<uint32_t>(i * 0x010101);
  seed("own rectangles", std::string("\x05\x02\x00\x20\x48\x01\x02\x1e\x1f", 9) +
                             Bytes(tools::WritePaletteTexture(32, 80, small, grey)));
}
