// The per-mission data of the squad controller and of the master trigger,
// one namespace per mission folder. A mission that has its own defines the
// three in its folder's Squads.cpp and names them in its Programs.cpp: kFlags
// as the model list of its GroupSign row (Born shows entry g above squad g),
// kSquads and kMasterTrigger as its kMission's .squads and .masterTrigger.
// The declarations stand here for every mission, so that a mission adds its
// data without touching any other file; only what a mission defines may be named.
#pragma once

#include "maplib/squads/SquadMission.h"

#define MAPLIB_MISSION_SQUAD_DATA(mission)          \
  namespace mission {                               \
  extern const char* const kFlags[];                \
  extern const ::maplib::SquadMission kSquads;      \
  extern const ::maplib::MasterTriggerRules kMasterTrigger; \
  }

namespace maplib::missions {

MAPLIB_MISSION_SQUAD_DATA(map01)
MAPLIB_MISSION_SQUAD_DATA(map02)
MAPLIB_MISSION_SQUAD_DATA(map03)
MAPLIB_MISSION_SQUAD_DATA(map04)
MAPLIB_MISSION_SQUAD_DATA(map05)
MAPLIB_MISSION_SQUAD_DATA(map06)
MAPLIB_MISSION_SQUAD_DATA(map07)
MAPLIB_MISSION_SQUAD_DATA(map08)
MAPLIB_MISSION_SQUAD_DATA(map09)
MAPLIB_MISSION_SQUAD_DATA(map10)
MAPLIB_MISSION_SQUAD_DATA(map11)
MAPLIB_MISSION_SQUAD_DATA(map12)
MAPLIB_MISSION_SQUAD_DATA(map13)
MAPLIB_MISSION_SQUAD_DATA(map14)
MAPLIB_MISSION_SQUAD_DATA(map15)
MAPLIB_MISSION_SQUAD_DATA(map16)
MAPLIB_MISSION_SQUAD_DATA(map17)
MAPLIB_MISSION_SQUAD_DATA(map18)
MAPLIB_MISSION_SQUAD_DATA(map19)

// The sound list of the GroupSign row of map02 and map08 (the other
// missions' rows list no sounds); the controller plays none of them.
inline constexpr const char* kSquadSounds[] = {
    "sound\\b01.wav", "sound\\b02.wav", "sound\\b03.wav", "sound\\b04.wav", "sound\\b05.wav",
    "sound\\b06.wav", "sound\\b07.wav", "sound\\b08.wav", "sound\\b09.wav", "sound\\b10.wav", ""};

}  // namespace maplib::missions

#undef MAPLIB_MISSION_SQUAD_DATA
