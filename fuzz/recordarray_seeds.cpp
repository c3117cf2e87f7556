#include "fuzz/Seeds.h"

// Operations: pushes, an erase in the middle, reads in and past the end.
void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("pushes", std::string("\x00\x01\x00\x02\x01\x03\x00\x04\x02\x01\x03\x00\x03\x09", 14));
  seed("erase all", std::string("\x00\x01\x00\x02\x02\x00\x02\x00\x02\x00", 10));
}
