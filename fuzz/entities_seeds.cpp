#include <cstring>

#include "fuzz/SavedEntities.h"
#include "fuzz/Seeds.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  const std::vector<uint8_t> all = ObjectsBody(true);
  seed("with controllers", Bytes(all));
  seed("without controllers", Bytes(ObjectsBody(false)));
  // Every entry twice under a doubled count: each id taken a second time.
  if (all.size() < 8) return;
  std::vector<uint8_t> twice(all);
  twice.insert(twice.end(), all.begin() + 8, all.end());
  int32_t count = 0;
  std::memcpy(&count, twice.data() + 4, sizeof count);
  count *= 2;
  std::memcpy(twice.data() + 4, &count, sizeof count);
  seed("every id twice", Bytes(twice));
}
