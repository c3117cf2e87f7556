// The field guns and gun crews of map18: the gun colours (the player's, then
// the opponent's), the crew model sets and the rules.
#include "maplib/missions/ArtilleryData.h"

namespace maplib::missions::map18 {

const char* const kGunModels[] = {MAPLIB_GUN_MODEL_SET("canongreen"), MAPLIB_GUN_MODEL_SET("canonblue"), ""};

const char* const kCrewModels[] = {MAPLIB_CREW_MODEL_SET("ra"), MAPLIB_CREW_MODEL_SET("far"), MAPLIB_CREW_MODEL_SET("ar"), ""};

const ArtilleryMission kArtillery = {
    .crewSets = CrewSets::Three,
};

}  // namespace maplib::missions::map18
