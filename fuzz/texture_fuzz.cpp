// Texture files: the reader on any bytes, then every texel of what it accepted.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "render/TextureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  texfile::TextureImage image;
  std::string error;
  if (!fuzz::Verdict(texfile::ReadTextureFile(data, size, image, error))) return 0;
  uint32_t sum = 0;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) sum += texfile::TexelArgb(image, x, y);
  // Every texel is read; the sum keeps the reads from being left out.
  __asm__ volatile("" : : "r"(sum));
  return 0;
}
