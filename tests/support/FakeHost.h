// A fake of the game's mission-library host for the tests of the frame and
// of every program family: the 41 host services over an in-memory world on
// flat ground at height 0 with the host rules programs rely on, a record of
// everything asked of it, memory streams for Save and Load, and a tick
// driver (riders, straight walks, ballistic flight, animation events, thinks
// in id order). One FakeHost at a time; it owns every record and MemAlloc
// block and frees them when destroyed. A slot the libraries never call fails
// the running test; MemFree may give back only a block the host refused.
// docs/testing.md tells the rules it keeps.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "maplib/ProgInfo.h"
#include "world/Entity.h"

namespace fakehost {

// A mission file in memory, read and written through slots 38 and 39.
struct MemoryStream {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  // The handle to hand to Save and Load.
  HostFile* handle() { return reinterpret_cast<HostFile*>(this); }
  void Rewind() { position = 0; }
  void Clear() {
    bytes.clear();
    position = 0;
  }
  // Helpers for tests that build or check saved bytes.
  template <class T>
  void Put(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void PutName(const char* name);  // a 31-byte name field
  template <class T>
  T At(size_t offset) const {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }
};

struct SoundCall {
  uint32_t entityId;
  std::string file;
  int32_t pool, priority;
  uint8_t loop;
};

struct ParticleCall {
  int32_t cell, count, emitter;
  float fall, fallJitter, size, growth;
  Vec3 colour, colourChange, position, positionJitter, velocity, velocityJitter;
  int32_t endRule;
  float threshold;
  int32_t spare1, spare2;
};

struct PresetCall {
  ParticlePreset preset;
  Matrix4 transform;
};

struct OrderSlotCall {
  int32_t code;
  OrderSlot slot;  // copied when the code is 0 to 127 and the value 0 or more
  int32_t value;
};

struct HurtCall {
  uint32_t target, attacker;
  int32_t damage;
};

struct Loss {
  uint32_t id;
  std::string program;
  int32_t category, points;
  bool playerSide;
};

// The host's mission statistics: six (count, points) pairs for the opponent
// (elements 0 to 11, points added), six for the player (12 to 23, points
// subtracted), in the order light infantry, heavy infantry, light cavalry,
// heavy cavalry, guns, others; element 24 the mission time (unused here).
using MissionStats = std::array<int32_t, 25>;

class FakeHost {
 public:
  explicit FakeHost(const MissionLibraryExports& library);
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  const MissionLibraryExports& Library() const { return library_; }
  HostCallbacks& Callbacks() { return callbacks_; }
  // aiDllConnect and aiDllDisConnect with this host's table.
  void Connect();
  void Disconnect();

  // What slots 0 to 2 point at.
  float gameTime = 0.0f;
  Vec3 gravity{0.0f, 0.0f, 10.0f};
  int32_t exitCode = 0;

  // ---- The world ----

  // As a program creates an entity: a fresh zeroed record, `setup` applied,
  // then CreateObject (id, init, Born); found after the next tick. Null when
  // the library has no such program.
  Entity* Create(const char* program, const std::function<void(Entity&)>& setup = {});
  // An entity entered at once, as the loader enters one, but born fresh: a
  // zeroed record with the next id, `setup` applied, the init, Born when set,
  // then `after`; it joins its squad's list by the loader's rule. Null when
  // the library has no such program.
  Entity* Place(const char* program, const std::function<void(Entity&)>& setup = {},
                const std::function<void(Entity&)>& after = {});
  // The body of a mission file's Objects chunk, read as the game's loader
  // does (fresh world, game time, entries through init and Load, class
  // fix-ups, member lists, the squad controllers 0 to 39 made and born).
  // False when an entry names no program of the library (loading stops).
  bool LoadObjects(MemoryStream& stream);
  // The same body written from the world: game time, count, and per entity in
  // id order its name field and what its Save writes. A tool's job, not the
  // game's, here for round trips.
  void SaveObjects(MemoryStream& stream);

  // ObjectById: an entered, living entry, or null.
  Entity* ById(uint32_t id) const;
  // The entered entities in id order.
  std::vector<Entity*> Entities() const;
  const std::vector<uint32_t>& Members(int32_t squad) const;
  // The services, as the host calls them.
  void Destroy(uint32_t id) { DestroyObject(id); }
  void Hurt(uint32_t target, uint32_t attacker, int32_t damage) { HurtObject(target, attacker, damage); }

  // One tick of `step` game seconds, then the game time advances.
  void Tick(float step);
  // Ticks until the condition holds (checked before every tick); false when
  // it still fails after maxTicks.
  bool RunUntil(const std::function<bool()>& condition, float step, int maxTicks);

  // The model of an entity, for ray hits and shot impacts: an upright
  // cylinder of this radius and height standing at its position. Entities
  // without one are never hit.
  void SetHitVolume(uint32_t id, float radius, float height);
  // A console variable that GetVar gives.
  void SetVariable(const std::string& name, const std::string& text) { variables_[name] = text; }

  // ---- What the programs asked ----

  std::vector<std::string> log;       // one entry per Log call
  std::vector<std::string> messages;  // ShowMessage lines
  std::vector<SoundCall> sounds;
  std::vector<ParticleCall> particles;
  std::vector<PresetCall> presets;
  std::vector<OrderSlotCall> orderSlots;
  std::vector<HurtCall> hurts;
  std::vector<uint32_t> destroyed;  // DestroyObject calls of existing entities, in order
  // Blocks a library gave back with MemFree (only ever one the host refused
  // to take); the addresses are freed, never to be read.
  std::vector<void*> libraryFrees;
  std::vector<Loss> losses;
  MissionStats stats{};
  // Problems the host itself reports (an unknown program while loading, an
  // entity without Load or Save).
  std::vector<std::string> hostLog;

  // The whole log as one text.
  std::string LogText() const;
  // MemAlloc blocks not yet freed (records in the world included).
  size_t LiveBlocks() const { return blocks_.size(); }

  // The slot functions (public for the table; tests call them through it).
  Entity* CreateObject(const char* program, Entity* record);
  void DestroyObject(uint32_t id);
  void HurtObject(uint32_t target, uint32_t attacker, int32_t damage);
  Entity* FindObject(const Entity* self, uint32_t mask, int32_t relation, float radius, uint32_t afterId) const;
  Vec3* RayHitPoint(Vec3* out, const Vec3* origin, const Vec3* direction, uint32_t mask, uint32_t excludedId) const;
  Entity* RayPickObject(const Vec3* origin, const Vec3* direction, uint32_t mask, uint32_t excludedId) const;
  int32_t GroupSize(int32_t squad) const;
  int32_t GroupMember(int32_t squad, int32_t index) const;
  const char* GetVar(const char* name);
  void* MemAlloc(size_t size);
  void MemFree(void* block);
  // MemFree as a library calls it: a record the host owns, or a block it
  // never gave, fails the running test (and is not freed).
  void LibraryFree(void* block);
  int32_t PlaySoundAt(Entity* e, const char* file, int32_t pool, int32_t priority, uint8_t loop);
  int32_t SetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value);

 private:
  Entity* NewRecord();
  void Enter(Entity* e);
  void ListMember(Entity* e);
  void RemoveMember(uint32_t id);
  void CountLoss(const Entity* e);
  size_t IndexOf(uint32_t id) const;
  void Commit();
  void Compact();
  void FreePending();
  void ClearWorld();
  bool Gone(size_t index, const Entity* e) const;
  void Walk(size_t index, Entity* e, float step);
  bool Ballistic(size_t index, Entity* e, float h);
  void Animate(size_t index, Entity* e, float step);
  // The nearest volume a ray meets at parameter t >= 0 (and below limit).
  Entity* RayVolume(const Vec3& origin, const Vec3& direction, uint32_t mask, uint32_t excludedId,
                    float& t) const;
  Entity* VolumeAt(const Vec3& point, uint32_t mask, uint32_t excludedId) const;

  MissionLibraryExports library_;
  HostCallbacks callbacks_{};
  std::vector<std::pair<uint32_t, Entity*>> table_;  // sorted by id; null once destroyed
  std::vector<Entity*> created_;                     // created since the last commit
  std::vector<Entity*> pendingFree_;
  std::array<std::vector<uint32_t>, kSquadCount> members_;
  uint32_t nextId_ = 0;
  std::unordered_set<void*> blocks_;
  std::unordered_map<uint32_t, std::pair<float, float>> volumes_;
  std::unordered_map<std::string, std::string> variables_;
  std::string varBuffer_;
  int32_t nextChannel_ = 1;
};

// A mission library file, loaded and bound.
class LoadedLibrary {
 public:
  // path: a library under a game folder, e.g. "maps/1805_2.so".
  LoadedLibrary(const std::string& gameFolder, const std::string& path);
  ~LoadedLibrary() { Close(); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool ok() const { return handle_ != nullptr && bound_; }
  const std::string& error() const { return error_; }
  const MissionLibraryExports& exports() const { return exports_; }
  void* handle() const { return handle_; }
  void Close();

 private:
  void* handle_ = nullptr;
  bool bound_ = false;
  std::string error_;
  MissionLibraryExports exports_;
};

}  // namespace fakehost
