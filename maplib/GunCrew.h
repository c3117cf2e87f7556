// The gun crew, program "canon_handler": the members of a gun's squad after
// the gun itself. A member walks where the squad controller or the gun sends
// it, does the gun's work on its order (loading steps, firing, the trail),
// reports each finished step to the gun (CrewCode in, GunCode out, both in
// FieldGun.h), idles, fights hand to hand when enemies come close, and tells
// the gun when it dies. Its reports go to squad member 0 while that is a gun,
// else to the gun that last ordered it while that still exists; nothing
// else receives them. The member keeps no pointer to another record.
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"

namespace maplib::gun_crew {

inline constexpr const char* kName = "canon_handler";
// A close-combat enemy is struck from this near, and searched for within
// kFightRadius (within kPastGunRadius for the one after an enemy gun while a
// target is held).
inline constexpr float kStrikeReach = 40.0f;
inline constexpr float kFightRadius = 80.0f;
inline constexpr float kPastGunRadius = 30.0f;

// The seventeen model roles of a set, added to ModelBase.
struct CrewModel {
  enum : int32_t {
    IdleA = 0,
    IdleB = 1,
    Standing = 2,
    Walking = 3,
    FirstDying = 4,  // 4 to 6
    TakeTrail = 7,
    SetTrailDown = 8,
    LoadStep1 = 9,
    FireStep = 10,
    LoadStep2 = 11,
    HoldTrail = 13,
    FirstStroke = 14,  // 14 and 15
  };
};

extern const char* const kModels[];  // map18's three sets
extern const char* const kSounds[];
extern const HandlerTable kHandlers;
extern const ProgramDef kProgram;

// The model set of a crew of a squad in the running mission: 0, 17 or 34.
int8_t ModelBaseFor(int32_t squad);

}  // namespace maplib::gun_crew
