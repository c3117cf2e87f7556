// The host services of the running world that a mission library's programs
// reach through their HostCallbacks slots: drawing a model, terrain and
// water queries, terrain changes, the two entity searches, damage,
// particles, camera shake, the order buttons, console variables, the squad
// member lists, positional sound and on-screen messages. Most are thin adapters onto the
// host's objects; the searches, the damage delivery and the positional sound
// carry rules of their own. The host's own update and drawing call some of
// them too. Each works without its object (no terrain, no game, no console,
// no particle system) and then does nothing or answers the neutral value.
// Records handed in are read, never kept. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/Entity.h"

// ShowMessage formats into a buffer of this size (359 characters and the terminator).
inline constexpr size_t kShowMessageBufferSize = 360;

// The relation flags of the searches; a candidate must match one set flag.
// Squads 0 to 14 are the player's side, all others the opponent's; a
// candidate of Category 0 belongs to no side and is judged by NoSide alone.
struct SearchRelation {
  enum : int32_t { OtherSide = 8, SameSide = 16, NoSide = 32 };
};

// FindTargetInView: no candidate is farther than this; a view range that
// comes out negative is this instead.
inline constexpr float kFarthestTarget = 1000000.0f;
inline constexpr float kShortestViewRange = 5.0f;
// Sounds of this pool are heard everywhere, those of hidden cells quieter:
// trunc(volume x kHiddenSoundScale - kHiddenSoundDrop).
inline constexpr int32_t kEverywherePool = 1;
inline constexpr float kHiddenSoundScale = 0.85f;
inline constexpr float kHiddenSoundDrop = 1500.0f;

// Slot 4: one message line, formatted here and added to the game's list as it stands.
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Slots 9 and 10: the squad's list; 0 and -1 outside the squads or the list.
int32_t GroupSize(int32_t squad);
int32_t GroupMember(int32_t squad, int32_t index);
// Slot 11: a model of the store at the frame (modulo its frames) with the
// host's tick step; nothing for a model that is not there.
void DrawModel(const char* modelFile, const Matrix4* transform, int32_t frame);
// Slot 12: 0 without terrain, -100 outside it.
float TerrainHeight(float x, float y);
// Slot 13: the camera takes the shake at its next update.
void SetCameraShake(float amount);
// Slot 14: the water's depth at the point; 0 without terrain.
float WaterDepth(float x, float y);
// Slots 15 and 16: the terrain cell under the point (-1 outside, or without terrain).
int32_t ChangeTerrainAt(float x, float y, int32_t type);
int32_t TerrainTypeAt(float x, float y);
// Slot 17: the first entity in id order above afterId, of a kind in the
// mask, not self, not dead, within radius in the ground plane and of a
// matching relation.
Entity* FindObject(const Entity* self, uint32_t kindMask, int32_t relation, float radius, uint32_t afterId);
// Slot 18: the nearest entity of the nine object-grid cells around self that
// self sees (ViewFront, longer from higher up) and that is at least
// minDistance away.
Entity* FindTargetInView(const Entity* self, uint32_t kindMask, int32_t relation, float minDistance);
// Slot 27: the target's Hurt; a target dead afterwards leaves its squad's
// list. A target that its own Hurt destroyed is not touched again.
void HurtObject(uint32_t targetId, uint32_t attackerId, int32_t damage);
// Slots 28 and 29: into the mission's particle system.
void EmitParticles(int32_t textureCell, int32_t count, int32_t emitter, float fall, float fallSpread, float size,
                   float growth, const Vec3* colour, const Vec3* colourChange, const Vec3* position,
                   const Vec3* positionSpread, const Vec3* velocity, const Vec3* velocitySpread, int32_t endMode,
                   float limit, int32_t spare1, int32_t spare2);
void EmitParticlePreset(const ParticlePreset* preset, const Matrix4* transform);
// Slot 30: Game::SetOrderSlot of the running game; -1 without one.
int32_t SetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value);
// Slot 34: 1 when a console variable of that name took the text, 0 when
// there is none (or no console).
int32_t SetVar(const char* name, const char* text);
// Slot 35: the variable's value in the console's shared text; null when no
// variable has the name, "" without a console.
const char* GetVar(const char* name);
// Slot 40: pool 1 plays everywhere (quieter out of sight); the other pools
// only for an entity of a seen squad in a visible cell. The slot that plays,
// or -1 when nothing started.
int32_t PlaySoundAt(Entity* entity, const char* soundFile, int32_t pool, int32_t priority, uint8_t loop);

// Whether a candidate matches the relation flags as seen from self.
bool RelationMatches(const EntityState& self, const EntityState& candidate, int32_t relation);
// Whether the squad is seen now (its seenTicks above 0); false outside 0 to
// 39 or without a game.
bool SquadSeen(uint32_t squad);
// Whether the frame draws what the entity belongs to: a squad's flag or
// member only while that squad is seen (the opponent's out of the player's
// sight, the triggers' markers never); anything else always.
bool SquadOfEntitySeen(const EntityState& e);
// Whether the frame can ever draw the entity again: never the flag or a
// member of a mission squad (30 to 39, never seen: the triggers' markers),
// nor the flag of a squad without members (hidden for good where its last
// leader stood); anything else can be.
bool EverDrawn(const EntityState& e);

// Fills the table's slots of this module (4, 9 to 18, 27 to 30, 34, 35, 40).
void FillHostServices(HostCallbacks& table);
