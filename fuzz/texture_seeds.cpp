/*
 * Writes an 8 by 4 palette texture and two 4 by 4 textures of 16-bit texels as seeds.
 */
#include "fuzz/Seeds.h"
#include "tools/texture/TextureWriter.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  tools::Palette palette{};
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i * 0x010203);
  std::vector<uint8_t> indices(8 * 4);
  // The last index is 31 * 7 = 217, so none wraps past 255.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7);
  seed("palette.tga", Bytes(tools::WritePaletteTexture(8, 4, indices, palette)));
  std::vector<uint16_t> texels(4 * 4, 0x7C1F);
  seed("555.tga", Bytes(tools::WriteTexture16(2, 4, 4, texels)));
  seed("565.tga", Bytes(tools::WriteTexture16(3, 4, 4, texels)));
}
