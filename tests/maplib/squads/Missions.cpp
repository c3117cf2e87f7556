/*
 * Finds a mission's squad data by linear search, with the first entry as the fallback after a
 * failure.
 */
#include "tests/maplib/squads/Missions.h"

#include <gtest/gtest.h>

namespace squads_test {

const MissionSquads& MissionNamed(std::string_view name) {
  for (const MissionSquads& m : kSeventeen) {
    if (name == m.name) return m;
  }
  ADD_FAILURE() << "no mission " << name;
  return kSeventeen[0];
}

}  // namespace squads_test
