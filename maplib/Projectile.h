// The shots a field gun fires: "ball" (solid shot, which rolls on after its
// first ground contact and is gone 2 s later), "BuckShot" (canister, which
// bursts in flight) and "Grenade" (an explosive shell). The gun fills the
// record (transform, velocity, frame, sub-kind) before it hands it to the
// host and writes the squad and the owner id (itself) after: Born clears the
// owner with the rest of the links. The host flies them ballistically and
// calls Touch at ground contact (other null) and at the model of a
// building, tree or unit other than the owner; Touch always keeps the shot
// in flight, and only a shot's own Think removes it. A burst hurts friend
// and foe within its radius alike, never the dead nor records without a side.
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"

namespace maplib::projectile {

// What a hit and a burst cost (the burst adds rand() mod its spread).
inline constexpr int32_t kBallDamage = 50;
inline constexpr int32_t kBurstingShotHitDamage = 59;
inline constexpr float kCanisterRadius = 100.0f;
inline constexpr int32_t kCanisterDamage = 10, kCanisterDamageSpread = 30;
inline constexpr float kShellRadius = 200.0f;
inline constexpr int32_t kShellDamage = 39, kShellDamageSpread = 20;
// A ground contact keeps this share of the velocity.
inline constexpr float kGroundBounce = 0.3f;
// A ball is removed this long after its first ground contact.
inline constexpr float kBallRollSeconds = 2.0f;
// The burst is due base + spread x r after Born (r from Random01).
inline constexpr double kCanisterFuse = 0.17, kCanisterFuseSpread = 0.2;
inline constexpr double kShellFuse = 0.28, kShellFuseSpread = 0.051;
// What a burst searches: buildings and units of either side.
inline constexpr uint32_t kBurstKinds = EntityKind::Building | EntityKind::Unit;
inline constexpr int32_t kBurstRelation = 24;

// The particle descriptors of the bursts.
extern const ParticlePreset kCanisterFlash;
extern const ParticlePreset kCanisterSmoke;
extern const ParticlePreset kShellFlash;
extern const ParticlePreset kShellSmoke;
// The shell's second flash: its flash in green, faster, heavier, larger and
// narrower.
ParticlePreset ShellSecondFlash();

extern const char* const kShotModels[];  // "ball\ball.mdl"
extern const char* const kBurstSounds[];  // sound\exp01.wav to exp04

extern const HandlerTable kBallHandlers;
extern const HandlerTable kBuckShotHandlers;
extern const HandlerTable kGrenadeHandlers;

extern const ProgramDef kBall;
extern const ProgramDef kBuckShot;
extern const ProgramDef kGrenade;

}  // namespace maplib::projectile
