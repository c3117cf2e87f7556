/*
 * Builds two stores, one of four records and one of none, and adds a bare run of four zero bytes.
 */
#include "fuzz/Seeds.h"
#include "tools/archive/MappedStoreWriter.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  // Four records take the target's cycle of shorter, longer and same-length values round to its
  // start.
  seed("pictures.bpk", Bytes(BuildMappedStore({StoreScreenRecord(800.0f, 600.0f),
                                               StorePictureRecord("bitmaps/common/splash.bmp", 4, 2, 24,
                                                                  std::string(24, '\x7F')),
                                               {"A", std::string(10, 'A')},
                                               {"B", std::string(20, 'B')}})));
  seed("empty.bpk", Bytes(BuildMappedStore({})));
  seed("new.bpk", std::string(4, '\0'));
}
