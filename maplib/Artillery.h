// What a mission makes of the field gun (FieldGun.h) and its crew
// (GunCrew.h): the model sets of its two table rows and the few rules that
// differ between the libraries with guns. A mission's folder defines its
// lists and its ArtilleryMission in Artillery.cpp (declared in
// maplib/missions/ArtilleryData.h), puts the lists into its canon and
// canon_handler rows and names the rules in its kMission (.artillery). A
// mission without rules runs the common form. Constant data only.
#pragma once

#include <cstdint>

namespace maplib {

// How many crew model sets a mission tells apart by squad.
enum class CrewSets {
  Three,  // squads 0 to 14 the first, squad 29 the third, the others the second
  Two,    // squads 0 to 14 the first, the others the second
  One,    // every crew the first
};

struct ArtilleryMission {
  CrewSets crewSets = CrewSets::Three;
  // The crew's Load chooses the model set again by the rule.
  bool crewLoadSetsBase = false;
  // The gun's Load chooses the colour again by the squad and stands the gun.
  bool gunLoadSetsColour = false;
  // A gun of this squad is loaded with a crew strength of smallCrew.
  int32_t smallCrewSquad = -1;
  float smallCrew = 4.0f;
};

// The model numbers of a set.
inline constexpr int32_t kGunModelsPerColour = 4;
inline constexpr int32_t kCrewModelsPerSet = 17;

}  // namespace maplib

// The four models of one gun colour, from its folder: standing, firing,
// towed, destroyed.
#define MAPLIB_GUN_MODEL_SET(folder) \
  folder "\\can_s.mdl", folder "\\can_f.mdl", folder "\\can_m.mdl", folder "\\can_cr.mdl"

// The seventeen models of one crew set, from its prefix.
#define MAPLIB_CREW_MODEL_SET(prefix)                                                              \
  "canon_handler\\" prefix "_l1.mdl", "canon_handler\\" prefix "_l2.mdl",                         \
      "canon_handler\\" prefix "_stow.mdl", "canon_handler\\" prefix "_w.mdl",                    \
      "canon_handler\\" prefix "_d1.mdl", "canon_handler\\" prefix "_d2.mdl",                     \
      "canon_handler\\" prefix "_d3.mdl", "canon_handler\\" prefix "_bd.mdl",                     \
      "canon_handler\\" prefix "_bu.mdl", "canon_handler\\" prefix "_ch.mdl",                     \
      "canon_handler\\" prefix "_f.mdl", "canon_handler\\" prefix "_inp.mdl",                     \
      "canon_handler\\" prefix "_p.mdl", "canon_handler\\" prefix "_str.mdl",                     \
      "canon_handler\\" prefix "_a1.mdl", "canon_handler\\" prefix "_a2.mdl",                     \
      "canon_handler\\" prefix "_a2.mdl"
