// The contract between the game (the host) and a mission library: the Entity
// record of every object of a running mission and the HostCallbacks table of
// host services handed to the library at connection. Nothing else crosses.
// Bytes 0-484 (EntityState) are byte-exact, at odd offsets that never change;
// the 15 handler slots follow as native pointers. The host owns and frees the
// records it holds; a library allocates with the MemAlloc slot, never frees.
// Use fields by value only: never bind a reference or pointer to one (copy it
// into a local before std::max, EXPECT_EQ, push_back). A reference to another
// record is an EntityRef (id plus one), never a pointer. Plain C++: this
// header depends on nothing but the shared math types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "world/VecMath.h"

struct Entity;
// The host's open mission-file stream, handed to Save and Load; a library
// reads and writes it only through the ReadData and WriteData slots.
struct HostFile;

// ---- Sizes and limits ----

inline constexpr size_t kEntityStateBytes = 485;   // saved raw in the mission file
inline constexpr int kEntityHandlerCount = 15;
// The record's saved size: the state and one int32 handler index per slot.
// It is the size a library logs when it connects.
inline constexpr size_t kEntitySavedBytes = kEntityStateBytes + 4 * kEntityHandlerCount;
inline constexpr size_t kEntityNameSize = 31;      // ProgramName and ModelName with the terminator
inline constexpr size_t kEntityPointCount = 5;
inline constexpr size_t kEntityProgramDataOffset = 433;
inline constexpr size_t kEntityProgramDataBytes = 52;

// Squads 0 to 39: 0 to 14 the player's side, 15 to 39 the opponent's. The
// squad controller of squad g has id g.
inline constexpr int32_t kSquadCount = 40;
inline constexpr int32_t kFirstOpponentSquad = 15;

inline bool IsSquadNumber(int64_t squad) { return squad >= 0 && squad < kSquadCount; }

// ---- Field values ----

// Kind holds exactly one of these; searches take a mask of them.
struct EntityKind {
  enum : int32_t {
    Building = 1,
    Tree = 2,
    SpentShot = 8,  // a projectile that no longer hits objects
    Stuff = 32,     // scenery objects
    Shot = 64,
    Unit = 128,     // soldiers, riders, horses, guns, crews, triggers
    GroupSign = 256,
    SoundSource = 1024,
  };
  // What projectile impacts test: buildings, trees and units.
  static constexpr uint32_t kImpactMask = Building | Tree | Unit;
};

// How the host moves the entity every tick.
struct MovementMode {
  enum : int32_t {
    Still = 0,
    Grounded = 1,
    Walk = 3,
    WalkDirect = 4,
    Ballistic = 5,
    BallisticAligned = 6,
    OnTerrain = 9,
    WalkSloped = 10,
    SlopeAligned = 11,
  };
};

// The host's state of one walk.
struct PathState {
  enum : int32_t {
    New = 0,          // the next movement step starts the walk
    FollowGrid = 1,   // following the grid path
    DetourLeft = 2,   // detour around a blocking soldier, turning one way
    DetourRight = 3,  // or the other
    Straight = 4,     // heading straight for the target
  };
};

struct EntityCategory {
  enum : int32_t { NoSide = 0, UnitOrBuilding = 4, Projectile = 5, Controller = 6 };
};

struct AnimDirection {
  enum : int32_t { Stopped = 0, Forward = 1, Backward = 2 };
};

struct TargetKind {
  enum : int32_t { ToPoint = 0, ToEntity = 1 };  // Points[0], or the entity TargetId
};

inline constexpr uint32_t kMoveStopAtEnemy = 8;       // MoveFlags: the walk ends at contact with an enemy soldier
inline constexpr uint32_t kMoveGroundContact = 32;    // MoveFlags: ground contact in flight
inline constexpr uint32_t kMoveProjectileFlags = 56;  // what projectiles set
inline constexpr uint32_t kCollisionGroundContact = 128;  // CollisionFlags
inline constexpr int32_t kDrawHidden = 1024;          // DrawFlags: not drawn
inline constexpr int32_t kNoEventFrame = -1;

// ---- Record fields of vector and matrix type ----

// A Vec3 stored at any byte offset. It converts to and from Vec3 by value.
struct __attribute__((packed)) PackedVec3 {
  float x, y, z;
  operator Vec3() const { return Vec3(x, y, z); }
  PackedVec3& operator=(const Vec3& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
  }
};
static_assert(sizeof(PackedVec3) == 12 && alignof(PackedVec3) == 1);

// A Matrix4 stored at any byte offset. It converts to and from Matrix4 by value.
struct __attribute__((packed)) PackedMatrix4 {
  float m[16];
  operator Matrix4() const {
    Matrix4 out;
    std::memcpy(out.m, m, sizeof out.m);
    return out;
  }
  PackedMatrix4& operator=(const Matrix4& v) {
    std::memcpy(m, v.m, sizeof m);
    return *this;
  }
};
static_assert(sizeof(PackedMatrix4) == 64 && alignof(PackedMatrix4) == 1);

// ---- The record ----

#pragma pack(push, 1)
// Bytes 0 to 484 of a record: the entity's state, saved raw.
struct EntityState {
  uint8_t Reserved0[31];
  char ProgramName[kEntityNameSize];  // written by the program's Born or Load
  uint32_t Id;                        // unique, compared as unsigned; a squad controller's is its squad
  int32_t Kind;                       // one EntityKind value
  int32_t UnitClass;                  // the program's class; a GroupSign's squad number
  int32_t ProgramWord;                // cleared by some programs
  int32_t HitPoints;
  int32_t ControlState;  // program state word (0, 2, 8)
  float ViewFront;       // view ranges
  float ViewSide;
  float ViewRear;
  uint8_t Reserved98[12];
  float Morale;  // a GroupSign's: the squad's morale
  uint8_t Reserved114[4];
  float Speed;           // world units per unit of game time
  int32_t MovementMode;  // a MovementMode value
  int32_t PathState;     // a PathState value
  PackedVec3 Heading;    // the direction the host steers toward
  float NextLineCheck;   // game time of the next straight-line check
  float WalkTimes[2];    // set to game time - 1 when a walk starts
  int32_t WalkCounts[2]; // set to 0 when a walk starts
  uint8_t Reserved162[8];
  float NextThink;  // absolute game time at which Think is due
  int32_t Category; // an EntityCategory value; the host asks only whether it is 0
  uint32_t MoveFlags;
  int32_t Dead;           // nonzero once dead
  int32_t AnimDirection;  // an AnimDirection value
  uint32_t CollisionFlags;
  uint8_t Reserved194[12];
  char ModelName[kEntityNameSize];  // a SoundSource's: its sound file
  int32_t DrawFlags;
  int32_t EventFrame;     // AnimationOver is called at this frame; -1 none
  float FrameSeconds;     // game time per frame; above 0 while animating
  float AnimClock;        // animation time accumulator
  int32_t Frame;
  PackedMatrix4 Transform;  // rows: facing, side, up, position
  PackedVec3 Velocity;      // ballistic flight
  int32_t TargetKind;       // a TargetKind value
  float ArrivalDistance;    // a walk ends nearer than this (ground plane)
  PackedVec3 Points[kEntityPointCount];  // Points[0]: the walk destination; the rest the program's
  uint32_t TargetId;
  uint8_t Reserved405[16];
  uint32_t Group;     // squad number 0 to 39
  int32_t Attached;   // nonzero: rides on RelatedId and takes its transform
  uint32_t RelatedId; // carrier of an attached entity; shooter of a projectile
  uint8_t ProgramData[kEntityProgramDataBytes];
};
#pragma pack(pop)

static_assert(sizeof(EntityState) == kEntityStateBytes);
static_assert(alignof(EntityState) == 1);
static_assert(offsetof(EntityState, ProgramName) == 31);
static_assert(offsetof(EntityState, Id) == 62);
static_assert(offsetof(EntityState, Kind) == 66);
static_assert(offsetof(EntityState, UnitClass) == 70);
static_assert(offsetof(EntityState, ProgramWord) == 74);
static_assert(offsetof(EntityState, HitPoints) == 78);
static_assert(offsetof(EntityState, ControlState) == 82);
static_assert(offsetof(EntityState, ViewFront) == 86);
static_assert(offsetof(EntityState, ViewSide) == 90);
static_assert(offsetof(EntityState, ViewRear) == 94);
static_assert(offsetof(EntityState, Reserved98) == 98);
static_assert(offsetof(EntityState, Morale) == 110);
static_assert(offsetof(EntityState, Reserved114) == 114);
static_assert(offsetof(EntityState, Speed) == 118);
static_assert(offsetof(EntityState, MovementMode) == 122);
static_assert(offsetof(EntityState, PathState) == 126);
static_assert(offsetof(EntityState, Heading) == 130);
static_assert(offsetof(EntityState, NextLineCheck) == 142);
static_assert(offsetof(EntityState, WalkTimes) == 146);
static_assert(offsetof(EntityState, WalkCounts) == 154);
static_assert(offsetof(EntityState, Reserved162) == 162);
static_assert(offsetof(EntityState, NextThink) == 170);
static_assert(offsetof(EntityState, Category) == 174);
static_assert(offsetof(EntityState, MoveFlags) == 178);
static_assert(offsetof(EntityState, Dead) == 182);
static_assert(offsetof(EntityState, AnimDirection) == 186);
static_assert(offsetof(EntityState, CollisionFlags) == 190);
static_assert(offsetof(EntityState, Reserved194) == 194);
static_assert(offsetof(EntityState, ModelName) == 206);
static_assert(offsetof(EntityState, DrawFlags) == 237);
static_assert(offsetof(EntityState, EventFrame) == 241);
static_assert(offsetof(EntityState, FrameSeconds) == 245);
static_assert(offsetof(EntityState, AnimClock) == 249);
static_assert(offsetof(EntityState, Frame) == 253);
static_assert(offsetof(EntityState, Transform) == 257);
static_assert(offsetof(EntityState, Transform) + 12 * sizeof(float) == 305);  // the position row
static_assert(offsetof(EntityState, Velocity) == 321);
static_assert(offsetof(EntityState, TargetKind) == 333);
static_assert(offsetof(EntityState, ArrivalDistance) == 337);
static_assert(offsetof(EntityState, Points) == 341);
static_assert(offsetof(EntityState, TargetId) == 401);
static_assert(offsetof(EntityState, Reserved405) == 405);
static_assert(offsetof(EntityState, Group) == 421);
static_assert(offsetof(EntityState, Attached) == 425);
static_assert(offsetof(EntityState, RelatedId) == 429);
static_assert(offsetof(EntityState, ProgramData) == kEntityProgramDataOffset);

// The handler slots, in slot order. The host calls a slot only when it is not
// null and never changes one; a program's init stores Born and Load, and Born
// fills the others.
struct HandlerSlot {
  enum : int32_t {
    Die = 0,        // never called by the host; programs call it
    Hurt = 1,       // HurtObject
    ObjBeside = 2,  // never called
    Attack = 3,     // never called
    Touch = 4,      // ballistic flight: null at ground contact, the hit entity on impact
    Captured = 5,   // never called
    Show = 6,       // never called
    Think = 7,      // when NextThink is not later than the game time
    Select = 8,     // squad selection
    Command = 9,    // orders; programs send each other commands through it
    AnimationOver = 10,  // when the frame reaches EventFrame
    WalkOver = 11,  // when a walk ends
    Born = 12,      // after creation; again for every squad controller after loading
    Save = 13,      // never called (the game writes no mission files)
    Load = 14,      // loading the Objects chunk
  };
};

using EntityHandler = void (*)(Entity* self);
using HurtHandler = void (*)(Entity* self, uint32_t attackerId, int32_t damage);
// 0 means the entity removed itself: the host touches it no more this tick.
using TouchHandler = int32_t (*)(Entity* self, Entity* other);
// a and b depend on the code: vector or list addresses, counts or plain integers.
using CommandHandler = void (*)(Entity* self, int32_t code, intptr_t a, intptr_t b);
using FileHandler = void (*)(Entity* self, HostFile* file);

struct EntityHandlers {
  EntityHandler Die;
  HurtHandler Hurt;
  EntityHandler ObjBeside;
  EntityHandler Attack;
  TouchHandler Touch;
  EntityHandler Captured;
  EntityHandler Show;
  EntityHandler Think;
  EntityHandler Select;
  CommandHandler Command;
  EntityHandler AnimationOver;
  EntityHandler WalkOver;
  EntityHandler Born;
  FileHandler Save;
  FileHandler Load;
};
static_assert(sizeof(EntityHandlers) == kEntityHandlerCount * sizeof(void*));
static_assert(offsetof(EntityHandlers, Die) == HandlerSlot::Die * sizeof(void*));
static_assert(offsetof(EntityHandlers, Hurt) == HandlerSlot::Hurt * sizeof(void*));
static_assert(offsetof(EntityHandlers, ObjBeside) == HandlerSlot::ObjBeside * sizeof(void*));
static_assert(offsetof(EntityHandlers, Attack) == HandlerSlot::Attack * sizeof(void*));
static_assert(offsetof(EntityHandlers, Touch) == HandlerSlot::Touch * sizeof(void*));
static_assert(offsetof(EntityHandlers, Captured) == HandlerSlot::Captured * sizeof(void*));
static_assert(offsetof(EntityHandlers, Show) == HandlerSlot::Show * sizeof(void*));
static_assert(offsetof(EntityHandlers, Think) == HandlerSlot::Think * sizeof(void*));
static_assert(offsetof(EntityHandlers, Select) == HandlerSlot::Select * sizeof(void*));
static_assert(offsetof(EntityHandlers, Command) == HandlerSlot::Command * sizeof(void*));
static_assert(offsetof(EntityHandlers, AnimationOver) == HandlerSlot::AnimationOver * sizeof(void*));
static_assert(offsetof(EntityHandlers, WalkOver) == HandlerSlot::WalkOver * sizeof(void*));
static_assert(offsetof(EntityHandlers, Born) == HandlerSlot::Born * sizeof(void*));
static_assert(offsetof(EntityHandlers, Save) == HandlerSlot::Save * sizeof(void*));
static_assert(offsetof(EntityHandlers, Load) == HandlerSlot::Load * sizeof(void*));

// One entity: the state, then the handler slots at the next pointer boundary.
// Allocate kEntityRecordBytes for a record.
struct Entity : EntityState, EntityHandlers {};

inline constexpr size_t kEntityHandlerOffset = 488;  // kEntityStateBytes rounded up to a pointer
inline constexpr size_t kEntityRecordBytes = kEntityHandlerOffset + sizeof(EntityHandlers);
static_assert(sizeof(Entity) == kEntityRecordBytes);
static_assert(alignof(Entity) == alignof(void*));

// A slot by index, as the handler tables of the saved form need it. Stored
// and compared as a plain function address; called only through its own type.
using AnyHandler = void (*)();

// Null outside 0 to 14.
inline AnyHandler GetHandlerSlot(const EntityHandlers& h, int32_t slot) {
  switch (slot) {
    case HandlerSlot::Die: return reinterpret_cast<AnyHandler>(h.Die);
    case HandlerSlot::Hurt: return reinterpret_cast<AnyHandler>(h.Hurt);
    case HandlerSlot::ObjBeside: return reinterpret_cast<AnyHandler>(h.ObjBeside);
    case HandlerSlot::Attack: return reinterpret_cast<AnyHandler>(h.Attack);
    case HandlerSlot::Touch: return reinterpret_cast<AnyHandler>(h.Touch);
    case HandlerSlot::Captured: return reinterpret_cast<AnyHandler>(h.Captured);
    case HandlerSlot::Show: return reinterpret_cast<AnyHandler>(h.Show);
    case HandlerSlot::Think: return reinterpret_cast<AnyHandler>(h.Think);
    case HandlerSlot::Select: return reinterpret_cast<AnyHandler>(h.Select);
    case HandlerSlot::Command: return reinterpret_cast<AnyHandler>(h.Command);
    case HandlerSlot::AnimationOver: return reinterpret_cast<AnyHandler>(h.AnimationOver);
    case HandlerSlot::WalkOver: return reinterpret_cast<AnyHandler>(h.WalkOver);
    case HandlerSlot::Born: return reinterpret_cast<AnyHandler>(h.Born);
    case HandlerSlot::Save: return reinterpret_cast<AnyHandler>(h.Save);
    case HandlerSlot::Load: return reinterpret_cast<AnyHandler>(h.Load);
    default: return nullptr;
  }
}

// Ignored outside 0 to 14.
inline void SetHandlerSlot(EntityHandlers& h, int32_t slot, AnyHandler f) {
  switch (slot) {
    case HandlerSlot::Die: h.Die = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Hurt: h.Hurt = reinterpret_cast<HurtHandler>(f); break;
    case HandlerSlot::ObjBeside: h.ObjBeside = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Attack: h.Attack = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Touch: h.Touch = reinterpret_cast<TouchHandler>(f); break;
    case HandlerSlot::Captured: h.Captured = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Show: h.Show = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Think: h.Think = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Select: h.Select = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Command: h.Command = reinterpret_cast<CommandHandler>(f); break;
    case HandlerSlot::AnimationOver: h.AnimationOver = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::WalkOver: h.WalkOver = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Born: h.Born = reinterpret_cast<EntityHandler>(f); break;
    case HandlerSlot::Save: h.Save = reinterpret_cast<FileHandler>(f); break;
    case HandlerSlot::Load: h.Load = reinterpret_cast<FileHandler>(f); break;
    default: break;
  }
}

// ---- Field access ----

// The position: row 3 of the transform (bytes 305 to 316).
inline Vec3 EntityPosition(const EntityState& e) {
  return Vec3(e.Transform.m[12], e.Transform.m[13], e.Transform.m[14]);
}
inline void SetEntityPosition(EntityState& e, const Vec3& p) {
  e.Transform.m[12] = p.x;
  e.Transform.m[13] = p.y;
  e.Transform.m[14] = p.z;
}

// A field at a byte offset of the state (the programs' own fields, which
// only their programs define). Offsets outside the state read 0 and write nothing.
template <class T>
T EntityField(const EntityState& e, size_t offset) {
  T value{};
  if (offset <= kEntityStateBytes && sizeof(T) <= kEntityStateBytes - offset) {
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&e) + offset, sizeof(T));
  }
  return value;
}
template <class T>
void SetEntityField(EntityState& e, size_t offset, const T& value) {
  if (offset <= kEntityStateBytes && sizeof(T) <= kEntityStateBytes - offset) {
    std::memcpy(reinterpret_cast<uint8_t*>(&e) + offset, &value, sizeof(T));
  }
}

// A reference to another record inside saved state: its id plus one, 0 none
// (id 0 is a real squad controller). Resolve it with ObjectById at each use.
using EntityRef = uint32_t;
inline constexpr EntityRef kNoEntity = 0;
constexpr EntityRef EntityRefOf(uint32_t id) { return id + 1; }
constexpr bool EntityRefIsSet(EntityRef ref) { return ref != kNoEntity; }
constexpr uint32_t EntityRefId(EntityRef ref) { return ref - 1; }

// ---- Types the host services take ----

// What an order button needs before its order is issued (8 bytes, copied byte for byte).
struct OrderSlot {
  int32_t targets;     // number of targets; 0 issues the order at once
  int32_t targetKind;  // 0 entity ids, 1 ground points, other values collect nothing
};
static_assert(sizeof(OrderSlot) == 8);

// A particle preset: the body of a model's emitter part and what
// EmitParticlePreset takes (128 bytes, 32 words).
struct ParticlePreset {
  Vec3 position;   // in the model's space
  Vec3 direction;  // a point taken as a vector from the model's origin
  float spread;    // of the three random rotation angles, radians
  int32_t count;   // particles per unit of rate
  float speed, speedSpread;
  float fall, fallSpread;
  float size, sizeSpread;
  float growth;
  int32_t unused15[2];
  float spin, spinSpread;
  Vec3 colour;
  Vec3 unused22;
  Vec3 colourChange;
  int32_t endMode;
  float limit;
  int32_t textureCell;
  int32_t emitter;  // 0 to 9
};
static_assert(sizeof(ParticlePreset) == 128);
static_assert(offsetof(ParticlePreset, count) == 28);
static_assert(offsetof(ParticlePreset, spin) == 68);
static_assert(offsetof(ParticlePreset, colour) == 76);
static_assert(offsetof(ParticlePreset, colourChange) == 100);
static_assert(offsetof(ParticlePreset, endMode) == 112);
static_assert(offsetof(ParticlePreset, emitter) == 124);

// ---- The host-services table ----

inline constexpr int kHostCallbackSlots = 41;

// Filled by the host when it loads a mission library and handed to
// aiDllConnect; valid until after aiDllDisConnect. Slots 0 to 2 point to host
// data, the others are functions; the Unused slots are always null and must
// not be called. Every slot is pointer-sized, in slot order.
struct HostCallbacks {
  float* GameTime;  // 0: the current game time; programs set NextThink and timers from it
  Vec3* Gravity;    // 1: (0, 0, 10), subtracted from velocities
  int32_t* Exit;    // 2: the console variable Exit; mission triggers write 6 (won) or 5 (lost)
  void (*Log)(const char* format, ...);          // 3: LogPrintf
  void (*ShowMessage)(const char* format, ...);  // 4: one line of the on-screen message list
  void* Unused5;
  void* Unused6;
  void* Unused7;
  void* Unused8;
  int32_t (*GroupSize)(int32_t squad);                  // 9: ids in the squad's list; 0 outside 0 to 39
  int32_t (*GroupMember)(int32_t squad, int32_t index); // 10: a member's id, -1 outside
  void (*DrawModel)(const char* modelFile, const Matrix4* transform, int32_t frame);  // 11
  float (*TerrainHeight)(float x, float y);              // 12
  void (*SetCameraShake)(float amount);                  // 13
  float (*WaterDepth)(float x, float y);                 // 14
  int32_t (*ChangeTerrainAt)(float x, float y, int32_t type);  // 15
  int32_t (*TerrainTypeAt)(float x, float y);            // 16
  // 17: the next entity by id above afterId within radius of self (ground plane).
  Entity* (*FindObject)(const Entity* self, uint32_t kindMask, int32_t relation, float radius,
                        uint32_t afterId);
  // 18: the nearest entity in view.
  Entity* (*FindTargetInView)(const Entity* self, uint32_t kindMask, int32_t relation,
                              float minDistance);
  Entity* (*ObjectAtPoint)(const Vec3* point, uint32_t kindMask, uint32_t excludedId);  // 19
  // 20: where a ray meets the ground or a model; returns out.
  Vec3* (*RayHitPoint)(Vec3* out, const Vec3* origin, const Vec3* direction, uint32_t kindMask,
                       uint32_t excludedId);
  // 21: the entity a ray hits before the ground.
  Entity* (*RayPickObject)(const Vec3* origin, const Vec3* direction, uint32_t kindMask,
                           uint32_t excludedId);
  Entity* (*ObjectById)(uint32_t id);  // 22
  void* Unused23;
  // 24: enters a new entity; the host owns the record from then on. Null when
  // the library has no such program (the record stays with the caller).
  Entity* (*CreateObject)(const char* programName, Entity* record);
  void (*DestroyObject)(uint32_t id);  // 25: removes and frees the entity, counts the loss
  void* Unused26;
  void (*HurtObject)(uint32_t targetId, uint32_t attackerId, int32_t damage);  // 27
  // 28: a burst of particles.
  void (*EmitParticles)(int32_t textureCell, int32_t count, int32_t emitter, float fall,
                        float fallSpread, float size, float growth, const Vec3* colour,
                        const Vec3* colourChange, const Vec3* position, const Vec3* positionSpread,
                        const Vec3* velocity, const Vec3* velocitySpread, int32_t endMode,
                        float limit, int32_t spare1, int32_t spare2);
  void (*EmitParticlePreset)(const ParticlePreset* preset, const Matrix4* transform);  // 29
  // 30: order buttons and squad flag marks of the in-game frame.
  int32_t (*SetOrderSlot)(int32_t code, const OrderSlot* slot, int32_t value);
  void* Unused31;
  void* Unused32;
  void* Unused33;
  int32_t (*SetVar)(const char* name, const char* text);  // 34
  const char* (*GetVar)(const char* name);                // 35: null when no such variable
  void* (*MemAlloc)(size_t size);                         // 36: every record a library spawns
  void (*MemFree)(void* block);                           // 37
  // 38, 39: fread and fwrite on the host's file; whole items read or written.
  size_t (*ReadData)(void* buffer, size_t size, size_t count, HostFile* file);
  size_t (*WriteData)(const void* buffer, size_t size, size_t count, HostFile* file);
  // 40: starts a sound at an entity; the sound slot, or -1 when nothing started.
  int32_t (*PlaySoundAt)(Entity* entity, const char* soundFile, int32_t pool, int32_t priority,
                         uint8_t loop);
};

static_assert(sizeof(HostCallbacks) == kHostCallbackSlots * sizeof(void*));
#define OSTREL_HOST_SLOT(field, slot) \
  static_assert(offsetof(HostCallbacks, field) == (slot) * sizeof(void*), #field)
OSTREL_HOST_SLOT(GameTime, 0);
OSTREL_HOST_SLOT(Gravity, 1);
OSTREL_HOST_SLOT(Exit, 2);
OSTREL_HOST_SLOT(Log, 3);
OSTREL_HOST_SLOT(ShowMessage, 4);
OSTREL_HOST_SLOT(Unused5, 5);
OSTREL_HOST_SLOT(Unused8, 8);
OSTREL_HOST_SLOT(GroupSize, 9);
OSTREL_HOST_SLOT(GroupMember, 10);
OSTREL_HOST_SLOT(DrawModel, 11);
OSTREL_HOST_SLOT(TerrainHeight, 12);
OSTREL_HOST_SLOT(SetCameraShake, 13);
OSTREL_HOST_SLOT(WaterDepth, 14);
OSTREL_HOST_SLOT(ChangeTerrainAt, 15);
OSTREL_HOST_SLOT(TerrainTypeAt, 16);
OSTREL_HOST_SLOT(FindObject, 17);
OSTREL_HOST_SLOT(FindTargetInView, 18);
OSTREL_HOST_SLOT(ObjectAtPoint, 19);
OSTREL_HOST_SLOT(RayHitPoint, 20);
OSTREL_HOST_SLOT(RayPickObject, 21);
OSTREL_HOST_SLOT(ObjectById, 22);
OSTREL_HOST_SLOT(Unused23, 23);
OSTREL_HOST_SLOT(CreateObject, 24);
OSTREL_HOST_SLOT(DestroyObject, 25);
OSTREL_HOST_SLOT(Unused26, 26);
OSTREL_HOST_SLOT(HurtObject, 27);
OSTREL_HOST_SLOT(EmitParticles, 28);
OSTREL_HOST_SLOT(EmitParticlePreset, 29);
OSTREL_HOST_SLOT(SetOrderSlot, 30);
OSTREL_HOST_SLOT(Unused31, 31);
OSTREL_HOST_SLOT(Unused33, 33);
OSTREL_HOST_SLOT(SetVar, 34);
OSTREL_HOST_SLOT(GetVar, 35);
OSTREL_HOST_SLOT(MemAlloc, 36);
OSTREL_HOST_SLOT(MemFree, 37);
OSTREL_HOST_SLOT(ReadData, 38);
OSTREL_HOST_SLOT(WriteData, 39);
OSTREL_HOST_SLOT(PlaySoundAt, 40);
#undef OSTREL_HOST_SLOT
