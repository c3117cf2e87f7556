// The field guns and gun crews of map14: the gun colours (the player's, then
// the opponent's), the crew model sets and the rules.
#include "maplib/missions/ArtilleryData.h"

namespace maplib::missions::map14 {

const char* const kGunModels[] = {MAPLIB_GUN_MODEL_SET("canonblue"), MAPLIB_GUN_MODEL_SET("canonbrown"), ""};

const char* const kCrewModels[] = {MAPLIB_CREW_MODEL_SET("far"), MAPLIB_CREW_MODEL_SET("aa"), MAPLIB_CREW_MODEL_SET("ar"), ""};

const ArtilleryMission kArtillery = {
    .crewSets = CrewSets::Three,
};

}  // namespace maplib::missions::map14
