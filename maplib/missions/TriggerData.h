// The trigger programs of each mission folder: a mission that has its own
// defines kTriggers in its folder's Triggers.cpp (maplib/squads/TriggerEngine.h
// tells how) and names them in its Programs.cpp as its kMission's
// .ownPrograms = &missions::<mapNN>::kTriggers.programs. The declarations stand
// here for every mission, so that a mission adds its triggers without
// touching any other file; only what a mission defines may be named.
#pragma once

#include "maplib/squads/TriggerEngine.h"

#define MAPLIB_MISSION_TRIGGERS(mission) \
  namespace mission {                    \
  extern const ::maplib::trigger::TriggerSet kTriggers; \
  }

namespace maplib::missions {

MAPLIB_MISSION_TRIGGERS(map01)
MAPLIB_MISSION_TRIGGERS(map02)
MAPLIB_MISSION_TRIGGERS(map03)
MAPLIB_MISSION_TRIGGERS(map04)
MAPLIB_MISSION_TRIGGERS(map05)
MAPLIB_MISSION_TRIGGERS(map06)
MAPLIB_MISSION_TRIGGERS(map07)
MAPLIB_MISSION_TRIGGERS(map08)
MAPLIB_MISSION_TRIGGERS(map09)
MAPLIB_MISSION_TRIGGERS(map10)
MAPLIB_MISSION_TRIGGERS(map11)
MAPLIB_MISSION_TRIGGERS(map12)
MAPLIB_MISSION_TRIGGERS(map13)
MAPLIB_MISSION_TRIGGERS(map14)
MAPLIB_MISSION_TRIGGERS(map15)
MAPLIB_MISSION_TRIGGERS(map16)
MAPLIB_MISSION_TRIGGERS(map17)
MAPLIB_MISSION_TRIGGERS(map18)
MAPLIB_MISSION_TRIGGERS(map19)

}  // namespace maplib::missions

#undef MAPLIB_MISSION_TRIGGERS
