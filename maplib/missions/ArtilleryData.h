// The per-mission data of the field gun and its crew, one namespace per
// mission folder with guns. Such a mission defines the three in its
// folder's Artillery.cpp and names them in its Programs.cpp: kGunModels as
// the model list of its canon row, kCrewModels as that of its canon_handler
// row, kArtillery as its kMission's .artillery. The declarations stand here
// for every mission with guns, so that a mission adds its data without
// touching any other file.
#pragma once

#include "maplib/Artillery.h"

#define MAPLIB_MISSION_ARTILLERY_DATA(mission)         \
  namespace mission {                                  \
  extern const char* const kGunModels[];               \
  extern const char* const kCrewModels[];              \
  extern const ::maplib::ArtilleryMission kArtillery;  \
  }

namespace maplib::missions {

MAPLIB_MISSION_ARTILLERY_DATA(map01)
MAPLIB_MISSION_ARTILLERY_DATA(map03)
MAPLIB_MISSION_ARTILLERY_DATA(map04)
MAPLIB_MISSION_ARTILLERY_DATA(map05)
MAPLIB_MISSION_ARTILLERY_DATA(map06)
MAPLIB_MISSION_ARTILLERY_DATA(map07)
MAPLIB_MISSION_ARTILLERY_DATA(map09)
MAPLIB_MISSION_ARTILLERY_DATA(map12)
MAPLIB_MISSION_ARTILLERY_DATA(map13)
MAPLIB_MISSION_ARTILLERY_DATA(map14)
MAPLIB_MISSION_ARTILLERY_DATA(map15)
MAPLIB_MISSION_ARTILLERY_DATA(map16)
MAPLIB_MISSION_ARTILLERY_DATA(map18)
MAPLIB_MISSION_ARTILLERY_DATA(map19)

}  // namespace maplib::missions

#undef MAPLIB_MISSION_ARTILLERY_DATA
