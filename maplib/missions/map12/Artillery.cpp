// The field guns and gun crews of map12: the gun colours (the player's, then
// the opponent's), the crew model sets and the rules.
#include "maplib/missions/ArtilleryData.h"

namespace maplib::missions::map12 {

const char* const kGunModels[] = {MAPLIB_GUN_MODEL_SET("canongreen"), MAPLIB_GUN_MODEL_SET("canonblue"), ""};

const char* const kCrewModels[] = {MAPLIB_CREW_MODEL_SET("ra"), MAPLIB_CREW_MODEL_SET("far"), MAPLIB_CREW_MODEL_SET("ar"), ""};

// The gun of squad 25 has a crew of three.
const ArtilleryMission kArtillery = {
    .crewSets = CrewSets::Three,
    .smallCrewSquad = 25,
    .smallCrew = 3.0f,
};

}  // namespace maplib::missions::map12
