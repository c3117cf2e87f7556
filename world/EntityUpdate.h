// The per-tick update and the per-frame drawing of a running mission's
// entities.
//
// UpdateEntities advances every entity of the entity table in id order:
// walking (world/EntityMovement.h), ballistic flight with its ground and
// object impacts, alignment to the ground and to slopes, riding on a
// carrier, animation frames with AnimationOver, and Think; then it settles
// the table (destroyed entities leave, new ones enter), re-files the object
// grid on every sixth tick and frees the route state of squads without a
// walker. A handler that destroys its own entity ends the host's work on it
// for the tick: after every handler call the update looks at the entity's
// table pair, which the destruction nulls. DrawEntities draws the entities of
// the cells the camera sees, with their shadows, and keeps the looping
// sounds of walkers and ambient sources alive. The moving flags and the tick
// counter are program-wide. Main thread only.
#pragma once

#include <cstdint>

#include "world/Entity.h"

struct EntityPair;

// The object grid is re-filed on every kGridRefileTicks-th update.
inline constexpr uint32_t kGridRefileTicks = 6;
// Ballistic flight steps with the tick's step times this factor.
inline constexpr float kBallisticTimeScale = 35.0f;
// A projectile below this height has fallen through the ground or off the map.
inline constexpr float kShotFloor = -5.0f;
// A bounce puts the projectile this far above the ground.
inline constexpr float kBounceLift = 0.1f;
// The ground-impact search walks in steps of this length and stops where the
// ground is more than kImpactDepth above the point.
inline constexpr float kImpactStepLength = 0.5f;
inline constexpr float kImpactDepth = 0.01f;
inline constexpr int32_t kImpactStepCap = 1 << 20;  // no search takes more steps
// The object impact test excludes this id, which no entity has.
inline constexpr uint32_t kNoExcludedEntity = 16777215;
// Alignment to the ground: standing within this of the terrain takes the
// terrain's plane over a square of kGroundPlaneSide around the point.
inline constexpr float kGroundAlignTolerance = 1.0f;
inline constexpr float kGroundPlaneSide = 30.0f;
inline constexpr float kSlopeHalfLength = 20.0f;
// No animation takes more frame steps in one tick; a longer run keeps only
// the time of its last frame.
inline constexpr int32_t kMaxFrameStepsPerTick = 10000;

// Set for the squad of every Unit that walks during the update; cleared when it starts.
extern int32_t GroupMoving[kSquadCount];
// Updates run since the program started (never reset).
extern uint32_t UpdateTickCount;

// One tick of every entity, with step units of game time (kept in TickStep).
void UpdateEntities(float step);
// One step of ballistic flight of the pair's entity with time factor h: 0
// when the entity no longer exists afterwards (or its Touch said so).
int32_t BallisticStep(EntityPair& pair, float h);
// Where a step of flight with that displacement went into the ground: the
// entity's position for a displacement without length.
Vec3 ImpactPoint(const EntityState& entity, const Vec3& displacement);
// The entities of the visible cells, into the render's deferred lists.
void DrawEntities();

// A shadow of DrawEntities: half its side, its corners in effects.tga, its shade.
struct ShadowShape {
  float halfSize;
  Vec3 textureLow, textureHigh;
  float shade;
};
inline constexpr ShadowShape kTreeShadow{29.0f, Vec3(0.25f, 0.25f, 0.0f), Vec3(0.5f, 0.5f, 0.0f), 125.0f};
inline constexpr ShadowShape kUnitShadow{12.0f, Vec3(0.0f, 0.25f, 0.0f), Vec3(0.25f, 0.5f, 0.0f), 90.0f};

// The walking sounds: two families of four files, played in turn.
inline constexpr int32_t kWalkingFamilies = 2;
inline constexpr int32_t kWalkingFilesPerFamily = 4;
inline constexpr const char* kWalkingSounds[kWalkingFamilies][kWalkingFilesPerFamily] = {
    {"sound\\hg01c.wav", "sound\\hg02c.wav", "sound\\hg03c.wav", "sound\\hg04c.wav"},
    {"sound\\w01c.wav", "sound\\w02c.wav", "sound\\w03c.wav", "sound\\w04c.wav"},
};
// The family of a unit class: 0 foot (1 to 4 and 9), 1 horses and wheels
// (5 to 8 and 31), -1 silent.
int32_t WalkingSoundFamily(int32_t unitClass);
// Ambient sources play in the ambient pool and walkers in the walking pool
// (core/sound/SoundEngine.h), both looping at this priority.
inline constexpr int32_t kLoopSoundPriority = 2;
