// The squad data of the seventeen missions that share the controller's and
// the master trigger's common form (all but map18 and map12), by name, for
// the tests that run the controller and the master trigger with each of them.
#pragma once

#include <cstdint>
#include <string_view>

#include "maplib/missions/SquadData.h"

namespace squads_test {

struct MissionSquads {
  const char* name;
  const maplib::SquadMission* squads;
  const maplib::MasterTriggerRules* rules;
  const char* const* flags;
};

#define SQUADS_TEST_MISSION(m) \
  MissionSquads { #m, &maplib::missions::m::kSquads, &maplib::missions::m::kMasterTrigger, maplib::missions::m::kFlags }

inline const MissionSquads kSeventeen[] = {
    SQUADS_TEST_MISSION(map01), SQUADS_TEST_MISSION(map02), SQUADS_TEST_MISSION(map03), SQUADS_TEST_MISSION(map04),
    SQUADS_TEST_MISSION(map05), SQUADS_TEST_MISSION(map06), SQUADS_TEST_MISSION(map07), SQUADS_TEST_MISSION(map08),
    SQUADS_TEST_MISSION(map09), SQUADS_TEST_MISSION(map10), SQUADS_TEST_MISSION(map11), SQUADS_TEST_MISSION(map13),
    SQUADS_TEST_MISSION(map14), SQUADS_TEST_MISSION(map15), SQUADS_TEST_MISSION(map16), SQUADS_TEST_MISSION(map17),
    SQUADS_TEST_MISSION(map19),
};

#undef SQUADS_TEST_MISSION

// The mission of that name; a name the list lacks fails the running test.
const MissionSquads& MissionNamed(std::string_view name);

}  // namespace squads_test
