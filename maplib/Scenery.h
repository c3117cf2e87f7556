// The scenery programs that every mission library offers: Tree, Stuff (a
// prop), Building (a building or a patch of forest) and Ambient (an unseen
// emitter of battle and nature sounds). They pick their model or sound by the
// sub-kind (the unit class, set by the mission file), never move, and do
// nothing in Think except the ambient sound. Tree and Building set up in the
// init; Stuff and Ambient in Born. Their code is in every library; a
// mission's table says which of them it offers (map08 has no Ambient row).
#pragma once

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"

namespace maplib::scenery {

// The model lists, the same in every library.
extern const char* const kTreeModels[];      // 9: Trees\tree_00.mdl to tree_08
extern const char* const kStuffModels[];     // 40: stuff\Stuff_00.mdl to Stuff_39
extern const char* const kBuildingModels[];  // 39: 12 forests, then 27 buildings
inline constexpr int kTreeModelCount = 9;
inline constexpr int kStuffModelCount = 40;
inline constexpr int kBuildingModelCount = 39;

// The ambient sub-kinds: 0 a battle sound now and then, 1 two loops in
// turn, 2 and 3 one loop for good, 4 a short sound now and then; any other
// plays nothing.
struct AmbientKind {
  enum : int32_t { Battle = 0, Alternating = 1, SteadyFirst = 2, SteadySecond = 3, Intermittent = 4 };
};

extern const ProgramDef kTree;
extern const ProgramDef kStuff;
extern const ProgramDef kBuilding;
extern const ProgramDef kAmbient;

extern const HandlerTable kStuffHandlers;
extern const HandlerTable kBuildingHandlers;
extern const HandlerTable kAmbientHandlers;

}  // namespace maplib::scenery
