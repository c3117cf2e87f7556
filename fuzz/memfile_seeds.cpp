#include "fuzz/Seeds.h"

// One operation count, the operations (4 bytes each), then the image.
void fuzz::WriteSeeds(const SeedSink& seed) {
  std::string reads("\x03", 1);
  reads += std::string("\x40\x00\x00\x00", 4);   // read 16
  reads += std::string("\x05\x00\x00\x80", 4);   // seek
  reads += std::string("\x02\x00\x00\x00", 4);   // a character
  seed("reads", reads + "infantry cavalry gun squad");
  seed("empty image", std::string("\x01\x40\x00\x00\x00", 5));
}
