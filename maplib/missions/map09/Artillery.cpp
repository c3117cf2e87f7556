// The field guns and gun crews of map09: the gun colours (the player's, then
// the opponent's), the crew model sets and the rules.
#include "maplib/missions/ArtilleryData.h"

namespace maplib::missions::map09 {

const char* const kGunModels[] = {MAPLIB_GUN_MODEL_SET("canongreen"), MAPLIB_GUN_MODEL_SET("canongreen"), ""};

const char* const kCrewModels[] = {MAPLIB_CREW_MODEL_SET("ra"), MAPLIB_CREW_MODEL_SET("far"), ""};

const ArtilleryMission kArtillery = {
    .crewSets = CrewSets::Two,
};

}  // namespace maplib::missions::map09
