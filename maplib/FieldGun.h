// The field gun, program "canon": member 0 of its own squad, whose other
// members are its crew (GunCrew.h), with a gun-team horse "mighty_horse"
// that it creates and that is no squad member. The gun never walks: limbered
// it is towed 50 behind its horse, unlimbered it stands, turns while a crew
// member holds the trail and fires when the crew has loaded it. Every crew
// action is a Command from the gun to one member and every finished action a
// report back (GunCode), so the firing cycle is a conversation of codes. The
// player's guns take their targets from the squad controller, the
// computer's (squads 15 and up) pick their own. The gun keeps no pointer to
// another record: the horse, its crew and its target are ids resolved at
// each use. A gun abandoned by its crew leaves a "Stuff" wreck that carries
// WreckOver and GunRemoveThink (listed in the Stuff table for that).
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"

namespace maplib {

// Unit classes by which gun, crew and controller know each other.
inline constexpr int32_t kGunClass = 30;
inline constexpr int32_t kCrewClass = 31;

// The codes a gun takes in Command (others are ignored).
struct GunCode {
  enum : int32_t {
    Walk = 0,          // towed to b; also the controller's limber order
    Stop = 1,
    Run = 2,
    StandBy = 6,       // drop the fire task
    Reload = 9,        // a fight or a panic is over
    RestartCycle = 19,
    LoadedHalf = 20,   // crew: loading step 1 done
    LoadedFull = 21,   // crew: loading step 2 done
    Fire = 22,         // crew: firing step done
    CountStep = 23,
    CrewLost = 24,     // crew: a member died
    TowStart = 25,     // horse: it starts to pull
    TeamLost = 26,     // horse: it died
    DeployOrFire = 100,  // b null or 0: deploy (or hitch up); b 1: fire at the target
    TrailHeld = 101,   // crew: aim now
  };
};

// The codes a gun sends its crew (GunCrew.h takes them).
struct CrewCode {
  enum : int32_t {
    Walk = 0,
    Stop = 1,
    Run = 2,
    RestFacing = 3,
    CloseCombat = 6,
    Return = 9,
    LoadStep1 = 20,
    LoadStep2 = 21,
    FireStep = 22,
    TakeTrail = 23,
    FightHere = 24,
    SetTrailDown = 25,
    DieWithGun = 26,
  };
};

namespace field_gun {

inline constexpr const char* kName = "canon";
// The range of a fire order and of the shots.
inline constexpr float kLeastRange = 70.0f;
inline constexpr float kGreatestRange = 1200.0f;
inline constexpr float kShellRange = 800.0f;
inline constexpr float kCanisterRange = 400.0f;

// The four model roles of a colour, added to ColourBase.
struct GunModel {
  enum : int32_t { Standing = 0, Firing = 1, Towed = 2, Destroyed = 3 };
};

extern const char* const kModels[];  // map18's colours
extern const char* const kSounds[];
extern const HandlerTable kHandlers;
extern const ProgramDef kProgram;

// The rules of the running mission (its own, or the common form).
const ArtilleryMission& Rules();

// The wreck's ending, shared with the Stuff record that carries it.
void WreckOver(Entity* e);
void GunRemoveThink(Entity* e);

}  // namespace field_gun
}  // namespace maplib
