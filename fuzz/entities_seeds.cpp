#include <cstring>

#include "fuzz/SavedEntities.h"
#include "fuzz/Seeds.h"

// Every mission's programs saved by its own library; the first mission's also
// without the controllers, and with every entry twice under a doubled count
// (each id taken a second time).
void fuzz::WriteSeeds(const SeedSink& seed) {
  const std::vector<LinkedMission>& missions = LinkedMissions();
  for (size_t m = 0; m < missions.size(); ++m)
    seed(std::string(missions[m].name) + " with controllers", ForMission(m, ObjectsBody(missions[m], true)));
  seed("without controllers", ForMission(0, ObjectsBody(missions[0], false)));
  std::vector<uint8_t> twice = ObjectsBody(missions[0], true);
  const size_t head = twice.size();
  twice.insert(twice.end(), twice.begin() + 8, twice.begin() + static_cast<std::ptrdiff_t>(head));
  int32_t count = 0;
  std::memcpy(&count, twice.data() + 4, sizeof count);
  count *= 2;
  std::memcpy(twice.data() + 4, &count, sizeof count);
  seed("every id twice", ForMission(0, twice));
}
