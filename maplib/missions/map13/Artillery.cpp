// The field guns and gun crews of map13: the gun colours (the player's, then
// the opponent's), the crew model sets and the rules.
#include "maplib/missions/ArtilleryData.h"

namespace maplib::missions::map13 {

const char* const kGunModels[] = {MAPLIB_GUN_MODEL_SET("canonblue"), MAPLIB_GUN_MODEL_SET("canonblue"), ""};

const char* const kCrewModels[] = {MAPLIB_CREW_MODEL_SET("ar"), ""};

// One crew set for every squad (the lists hold no second), chosen again by
// the crews' Load; the guns' Load chooses their colour again.
const ArtilleryMission kArtillery = {
    .crewSets = CrewSets::One,
    .crewLoadSetsBase = true,
    .gunLoadSetsColour = true,
};

}  // namespace maplib::missions::map13
