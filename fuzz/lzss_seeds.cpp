/*
 * Packs three plain texts and puts each one's unpacked size in front, so that the decoder's output
 * buffer fits exactly.
 */
#include "fuzz/Seeds.h"
#include "tools/archive/LzssEncoder.h"

namespace {

// Two bytes of output size, then the packed stream.
std::string Seed(const std::string& plain) {
  const std::vector<uint8_t> packed =
      LzssEncode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
  std::string bytes;
  // Low byte first: the 503 bytes of "blanks" give F7 01.
  bytes.push_back(static_cast<char>(plain.size() & 0xFF));
  bytes.push_back(static_cast<char>(plain.size() >> 8));
  return bytes + fuzz::Bytes(packed);
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("text", Seed("infantry cavalry gun squad march fire volley infantry cavalry gun squad"));
  seed("blanks", Seed(std::string(500, ' ') + "end"));
  std::string noise;
  // The product alone would repeat every 256 bytes; the shift has added 32 by then.
  for (int i = 0; i < 700; ++i) noise.push_back(static_cast<char>(i * 37 + (i >> 3)));
  seed("noise", Seed(noise));
}
