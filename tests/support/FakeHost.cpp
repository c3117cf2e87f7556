/*
 * Stands in for the game around a mission library: it fills a callback table, keeps the entities
 * the library works on and moves them tick by tick, recording log lines, sounds, particles, hurts
 * and losses for tests to look at. Slots are plain functions that reach the one living host
 * through gHost. Entities live in a table sorted by id; objects made through the CreateObject slot
 * wait in a second list, and destroyed ones leave an empty entry behind, so table indices hold
 * while a tick runs. Tick ends by dropping the empty entries, filing the new objects and freeing
 * the destroyed records, in that order.
 */
#include "tests/support/FakeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/library.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A destroyed record stays allocated until the end of the tick but is poisoned, so under
// AddressSanitizer a late read or write through an old pointer is reported at the spot.
#define FAKEHOST_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FAKEHOST_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// The arguments are still used, which keeps builds without the sanitizer free of unused warnings.
#define FAKEHOST_POISON(p, n) ((void)(p), (void)(n))
#define FAKEHOST_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace fakehost {
namespace {

// The callbacks carry no context argument, so this pointer is how they find their host. The
// constructor sets it and the destructor clears it, which allows one host at a time.
FakeHost* gHost = nullptr;

FakeHost& Current() {
  if (gHost == nullptr) std::abort();  // a library called its host after the host was gone
  return *gHost;
}

// Ballistic flight advances by the tick step times this factor.
constexpr float kBallisticTimeFactor = 35.0f;
// A projectile below this height has left the map and is destroyed.
constexpr float kLowestFlight = -5.0f;
// Height above the ground at which a shot is put back after ground contact.
constexpr float kGroundLift = 0.1f;
// A walker with MoveFlags bit 3 stops when an enemy soldier is this near.
constexpr float kContactDistance = 20.0f;
// Units of this class do not make a walker stop on contact.
constexpr int32_t kGunClass = 30;
// Units of this class are left out of the squad lists.
constexpr int32_t kTeamHorseClass = 10;
constexpr uint32_t kImpactMask = 0x83;  // buildings, trees, group members
constexpr float kRayMiss = 10000.0f;    // where a ray that meets nothing is said to end
constexpr uint8_t kMemPattern = 0xA5;   // MemAlloc blocks are not cleared

// Measures first, then prints. The measuring pass uses up its argument list, hence the copy. The
// second pass writes its terminator onto the one the string already has, so size() + 1 stays
// inside the buffer. A formatting error or an empty result gives an empty string.
std::string Format(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

// The comparison is unsigned, so a negative squad number turns into a huge one and counts as the
// opponent's side.
bool PlayerSide(uint32_t squad) { return squad < static_cast<uint32_t>(kFirstOpponentSquad); }

float GroundDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The statistics pair of a loss category, or -1 when it is not counted.
int StatsPair(int32_t category) {
  switch (category) {
    case 2: return 0;  // light infantry
    case 3: return 1;  // heavy infantry
    case 0: return 2;  // light cavalry
    case 1: return 3;  // heavy cavalry
    case 7: return 4;  // guns
    case 4:
    case 6: return 5;  // others
    default: return -1;
  }
}

// The loader's unit-class fix-ups by program name.
int32_t FixedClass(const char* name, int32_t unitClass) {
  // Names are compared whole and with case; a program that is not listed keeps the class it came
  // with.
  static const std::pair<const char*, int32_t> kFixups[] = {
      {"mhorse_truck", 33}, {"f6gusar", 3},      {"f7gusar", 3},      {"kazak", 2},
      {"kazak2", 2},        {"ahgusar", 3},      {"freger", 3},       {"horse_6gusar", 3},
      {"horse_7gusar", 3},  {"horse_kazak", 2},  {"horse_kazak2", 2}, {"horse_ahgusar", 3},
      {"horse_eger", 3}};
  for (const auto& [program, value] : kFixups) {
    if (std::strcmp(name, program) == 0) return value;
  }
  return unitClass;
}

// ---- The slots ----

void SlotLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Current().log.push_back(Format(format, args));
  va_end(args);
}

void SlotShowMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Current().messages.push_back(Format(format, args));
  va_end(args);
}

// The failure is not fatal: the slot goes on to return a neutral value and the test runs to its
// end.
void Unexpected(const char* slot) { ADD_FAILURE() << "a mission library called the host slot " << slot; }

int32_t SlotGroupSize(int32_t squad) { return Current().GroupSize(squad); }
int32_t SlotGroupMember(int32_t squad, int32_t index) { return Current().GroupMember(squad, index); }
void SlotDrawModel(const char*, const Matrix4*, int32_t) { Unexpected("DrawModel"); }
float SlotTerrainHeight(float, float) {
  Unexpected("TerrainHeight");
  return 0.0f;
}
void SlotSetCameraShake(float) { Unexpected("SetCameraShake"); }
float SlotWaterDepth(float, float) {
  Unexpected("WaterDepth");
  return 0.0f;
}
int32_t SlotChangeTerrainAt(float, float, int32_t) {
  Unexpected("ChangeTerrainAt");
  return 0;
}
int32_t SlotTerrainTypeAt(float, float) {
  Unexpected("TerrainTypeAt");
  return 0;
}
Entity* SlotFindObject(const Entity* self, uint32_t mask, int32_t relation, float radius, uint32_t after) {
  return Current().FindObject(self, mask, relation, radius, after);
}
Entity* SlotFindTargetInView(const Entity*, uint32_t, int32_t, float) {
  Unexpected("FindTargetInView");
  return nullptr;
}
Entity* SlotObjectAtPoint(const Vec3*, uint32_t, uint32_t) {
  Unexpected("ObjectAtPoint");
  return nullptr;
}
Vec3* SlotRayHitPoint(Vec3* out, const Vec3* origin, const Vec3* direction, uint32_t mask, uint32_t excluded) {
  return Current().RayHitPoint(out, origin, direction, mask, excluded);
}
Entity* SlotRayPickObject(const Vec3* origin, const Vec3* direction, uint32_t mask, uint32_t excluded) {
  return Current().RayPickObject(origin, direction, mask, excluded);
}
Entity* SlotObjectById(uint32_t id) { return Current().ById(id); }
Entity* SlotCreateObject(const char* program, Entity* record) { return Current().CreateObject(program, record); }
void SlotDestroyObject(uint32_t id) { Current().DestroyObject(id); }
void SlotHurtObject(uint32_t target, uint32_t attacker, int32_t damage) {
  Current().HurtObject(target, attacker, damage);
}
void SlotEmitParticles(int32_t cell, int32_t count, int32_t emitter, float fall, float fallJitter, float size,
                       float growth, const Vec3* colour, const Vec3* colourChange, const Vec3* position,
                       const Vec3* positionJitter, const Vec3* velocity, const Vec3* velocityJitter, int32_t endRule,
                       float threshold, int32_t spare1, int32_t spare2) {
  // The vectors are copied out of the caller's pointers, so the record stays good after the call;
  // none of those pointers may be null.
  Current().particles.push_back(ParticleCall{cell, count, emitter, fall, fallJitter, size, growth, *colour,
                                             *colourChange, *position, *positionJitter, *velocity, *velocityJitter,
                                             endRule, threshold, spare1, spare2});
}
void SlotEmitParticlePreset(const ParticlePreset* preset, const Matrix4* transform) {
  Current().presets.push_back(PresetCall{*preset, *transform});
}
int32_t SlotSetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value) {
  return Current().SetOrderSlot(code, slot, value);
}
int32_t SlotSetVar(const char*, const char*) {
  Unexpected("SetVar");
  return 1;
}
const char* SlotGetVar(const char* name) { return Current().GetVar(name); }
void* SlotMemAlloc(size_t size) { return Current().MemAlloc(size); }
void SlotMemFree(void* block) { Current().LibraryFree(block); }
// Works like fread on a MemoryStream, which is what the opaque file handle really points to. A
// short read still copies the odd bytes and moves past them, but counts whole items only: 3 items
// of 4 bytes with 10 bytes left copy 10 and return 2.
size_t SlotRead(void* buffer, size_t size, size_t count, HostFile* file) {
  auto* stream = reinterpret_cast<MemoryStream*>(file);
  if (size == 0) return 0;
  const size_t available = stream->position < stream->bytes.size() ? stream->bytes.size() - stream->position : 0;
  const size_t n = std::min(size * count, available);
  if (n > 0) std::memcpy(buffer, stream->bytes.data() + stream->position, n);
  stream->position += n;
  return n / size;
}
// Overwrites from the current position and grows the stream only when the data reaches past its
// end.
size_t SlotWrite(const void* buffer, size_t size, size_t count, HostFile* file) {
  auto* stream = reinterpret_cast<MemoryStream*>(file);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  const size_t n = size * count;
  if (stream->bytes.size() < stream->position + n) stream->bytes.resize(stream->position + n);
  std::copy(bytes, bytes + n, stream->bytes.begin() + static_cast<ptrdiff_t>(stream->position));
  stream->position += n;
  return count;
}
int32_t SlotPlaySoundAt(Entity* e, const char* file, int32_t pool, int32_t priority, uint8_t loop) {
  return Current().PlaySoundAt(e, file, pool, priority, loop);
}

}  // namespace

// Appends a field of fixed width, padded with zeros. A longer name is cut so that the last byte
// stays a terminator, as LoadObjects reads names by field size. It adds at the end of the bytes
// and leaves the position alone.
void MemoryStream::PutName(const char* name) {
  char field[kEntityNameSize] = {};
  std::strncpy(field, name, sizeof field - 1);
  bytes.insert(bytes.end(), field, field + sizeof field);
}

FakeHost::FakeHost(const MissionLibraryExports& library) : library_(library) {
  if (gHost != nullptr) ADD_FAILURE() << "two fake hosts at once";
  gHost = this;
  HostCallbacks& t = callbacks_;
  // Time, gravity and exit code are given as addresses of this host's own members, so the library
  // sees a change made by a test or by Tick without another call.
  t.GameTime = &gameTime;
  t.Gravity = &gravity;
  t.Exit = &exitCode;
  t.Log = SlotLog;
  t.ShowMessage = SlotShowMessage;
  t.GroupSize = SlotGroupSize;
  t.GroupMember = SlotGroupMember;
  t.DrawModel = SlotDrawModel;
  t.TerrainHeight = SlotTerrainHeight;
  t.SetCameraShake = SlotSetCameraShake;
  t.WaterDepth = SlotWaterDepth;
  t.ChangeTerrainAt = SlotChangeTerrainAt;
  t.TerrainTypeAt = SlotTerrainTypeAt;
  t.FindObject = SlotFindObject;
  t.FindTargetInView = SlotFindTargetInView;
  t.ObjectAtPoint = SlotObjectAtPoint;
  t.RayHitPoint = SlotRayHitPoint;
  t.RayPickObject = SlotRayPickObject;
  t.ObjectById = SlotObjectById;
  t.CreateObject = SlotCreateObject;
  t.DestroyObject = SlotDestroyObject;
  t.HurtObject = SlotHurtObject;
  t.EmitParticles = SlotEmitParticles;
  t.EmitParticlePreset = SlotEmitParticlePreset;
  t.SetOrderSlot = SlotSetOrderSlot;
  t.SetVar = SlotSetVar;
  t.GetVar = SlotGetVar;
  t.MemAlloc = SlotMemAlloc;
  t.MemFree = SlotMemFree;
  t.ReadData = SlotRead;
  t.WriteData = SlotWrite;
  t.PlaySoundAt = SlotPlaySoundAt;
}

// The world goes first, because that lifts the poison from destroyed records; what is left in
// blocks_ after it is memory the library took and did not return.
FakeHost::~FakeHost() {
  ClearWorld();
  for (void* block : blocks_) std::free(block);
  blocks_.clear();
  gHost = nullptr;
}

// The library receives the address of this host's table, not a copy, so the host must outlive the
// connection.
void FakeHost::Connect() { library_.aiDllConnect(&callbacks_); }

void FakeHost::Disconnect() { library_.aiDllDisConnect(); }

std::string FakeHost::LogText() const {
  std::string text;
  for (const std::string& line : log) text += line;
  return text;
}

// ---- Memory ----

void* FakeHost::MemAlloc(size_t size) {
  // aligned_alloc wants a size that is a multiple of the alignment: 100 becomes 128, and 0 becomes
  // 64 so that an empty request still gets a block of its own.
  const size_t rounded = (std::max<size_t>(size, 1) + 63) / 64 * 64;
  void* block = std::aligned_alloc(64, rounded);
  if (block == nullptr) return nullptr;
  // The fill makes code that relies on cleared memory misbehave in the same way on each run.
  std::memset(block, kMemPattern, rounded);
  blocks_.insert(block);
  return block;
}

// Checks a free that comes from the library. A record in the table, waiting to be filed or waiting
// to be freed belongs to the host: the test fails and the block is kept, since the host will still
// use and free it.
void FakeHost::LibraryFree(void* block) {
  libraryFrees.push_back(block);
  const bool owned = std::any_of(table_.begin(), table_.end(), [&](const auto& p) { return p.second == block; }) ||
                     std::find(created_.begin(), created_.end(), block) != created_.end() ||
                     std::find(pendingFree_.begin(), pendingFree_.end(), block) != pendingFree_.end();
  if (owned) ADD_FAILURE() << "a mission library freed a record the host owns";
  if (blocks_.count(block) == 0) ADD_FAILURE() << "a mission library freed a block that MemAlloc did not give";
  if (owned) return;
  MemFree(block);
}

void FakeHost::MemFree(void* block) {
  // Erasing the block from the set decides who frees it, so a second call for the same block does
  // nothing.
  if (block == nullptr || blocks_.erase(block) == 0) return;
  std::free(block);
}

// Records start zeroed, unlike other MemAlloc blocks, so that callbacks the library does not set
// read as null.
Entity* FakeHost::NewRecord() {
  auto* e = static_cast<Entity*>(MemAlloc(kEntityRecordBytes));
  std::memset(e, 0, kEntityRecordBytes);
  return e;
}

// ---- The entity table ----

size_t FakeHost::IndexOf(uint32_t id) const {
  // Gives the first entry whose id is not below the one asked for. Ids may repeat, so callers walk
  // on from here while the id stays equal.
  const auto it = std::lower_bound(table_.begin(), table_.end(), id,
                                   [](const std::pair<uint32_t, Entity*>& p, uint32_t v) { return p.first < v; });
  return static_cast<size_t>(it - table_.begin());
}

// Finds the first living entry with this id. Emptied entries are stepped over, and objects still
// waiting in created_ are not found until Commit files them. The id with all bits set means no
// entity.
Entity* FakeHost::ById(uint32_t id) const {
  if (id == 0xFFFFFFFFu) return nullptr;
  for (size_t i = IndexOf(id); i < table_.size() && table_[i].first == id; ++i) {
    if (table_[i].second != nullptr) return table_[i].second;
  }
  return nullptr;
}

std::vector<Entity*> FakeHost::Entities() const {
  std::vector<Entity*> out;
  for (const auto& [id, e] : table_) {
    if (e != nullptr) out.push_back(e);
  }
  return out;
}

void FakeHost::Enter(Entity* e) {
  // After the entries with an equal id, as the game's loader files them.
  const uint32_t id = e->Id;  // a packed field: by value
  const auto it = std::upper_bound(table_.begin(), table_.end(), id,
                                   [](uint32_t v, const std::pair<uint32_t, Entity*>& p) { return v < p.first; });
  table_.insert(it, {id, e});
}

// Files the waiting objects. Inserting shifts table indices, so this must not run while Tick is
// walking the table.
void FakeHost::Commit() {
  std::vector<Entity*> created;
  created.swap(created_);
  for (Entity* e : created) Enter(e);
}

// Removes the entries that DestroyObject emptied; this shifts indices too and so belongs after the
// walk.
void FakeHost::Compact() {
  std::erase_if(table_, [](const std::pair<uint32_t, Entity*>& p) { return p.second == nullptr; });
}

void FakeHost::FreePending() {
  for (Entity* e : pendingFree_) {
    FAKEHOST_UNPOISON(e, kEntityRecordBytes);
    MemFree(e);
  }
  pendingFree_.clear();
}

// Empties the world without going through DestroyObject: no losses are counted, and ids start
// again from 0.
void FakeHost::ClearWorld() {
  for (auto& [id, e] : table_) {
    if (e != nullptr) MemFree(e);
  }
  table_.clear();
  for (Entity* e : created_) MemFree(e);
  created_.clear();
  FreePending();
  for (auto& list : members_) list.clear();
  nextId_ = 0;
}

// ---- Squad lists ----

void FakeHost::ListMember(Entity* e) {
  // Only a free-standing unit with a valid squad number is listed; attached units and team horses
  // do not count towards the squad's size.
  if (e->Kind == EntityKind::Unit && e->Attached == 0 && e->UnitClass != kTeamHorseClass && IsSquadNumber(e->Group)) {
    const uint32_t id = e->Id;
    members_[e->Group].push_back(id);
  }
}

void FakeHost::RemoveMember(uint32_t id) {
  // The lists are searched instead of trusting the unit's Group, which may have changed since it
  // was listed.
  for (auto& list : members_) {
    const auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) {
      list.erase(it);
      return;
    }
  }
}

const std::vector<uint32_t>& FakeHost::Members(int32_t squad) const {
  // Gives callers a lasting empty list to refer to when the squad number is out of range.
  static const std::vector<uint32_t> kNone;
  return IsSquadNumber(squad) ? members_[squad] : kNone;
}

int32_t FakeHost::GroupSize(int32_t squad) const {
  // One unsigned comparison turns away negative numbers as well as those past the last squad.
  return static_cast<uint32_t>(squad) < static_cast<uint32_t>(kSquadCount)
             ? static_cast<int32_t>(members_[squad].size())
             : 0;
}

int32_t FakeHost::GroupMember(int32_t squad, int32_t index) const {
  if (static_cast<uint32_t>(squad) >= static_cast<uint32_t>(kSquadCount)) return -1;
  const auto& list = members_[squad];
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return -1;
  return static_cast<int32_t>(list[index]);
}

// ---- Life and death ----

Entity* FakeHost::CreateObject(const char* program, Entity* record) {
  // The id is set before the library initialises the record, so aiInitObject and Born can already
  // use it. If the library refuses the program, the record stays with the caller and the id is
  // used up.
  record->Id = nextId_++;
  if (library_.aiInitObject(program, record) == 0) return nullptr;
  if (record->Born != nullptr) record->Born(record);
  // The object is parked, not filed, because this may be called from within a tick. Objects that
  // Born creates are parked before it, which does no harm as filing goes by id.
  created_.push_back(record);
  return record;
}

// Makes an object the way the library does: it cannot be found by id until the next Commit, and it
// is not put in a squad list.
Entity* FakeHost::Create(const char* program, const std::function<void(Entity&)>& setup) {
  Entity* e = NewRecord();
  if (setup) setup(*e);
  if (CreateObject(program, e) == nullptr) {
    MemFree(e);
    return nullptr;
  }
  return e;
}

Entity* FakeHost::Place(const char* program, const std::function<void(Entity&)>& setup,
                        const std::function<void(Entity&)>& after) {
  Entity* e = NewRecord();
  // The id comes before setup, so setup may replace it with one the test wants.
  e->Id = nextId_++;
  if (setup) setup(*e);
  if (library_.aiInitObject(program, e) == 0) {
    MemFree(e);
    return nullptr;
  }
  if (e->Born != nullptr) e->Born(e);
  // Runs after Born and before filing, so changes to the id, group or class here still decide
  // where the entity is filed and listed.
  if (after) after(*e);
  // Unlike Create, the entity can be found at once. This shifts table indices, so Place is for use
  // between ticks.
  Enter(e);
  ListMember(e);
  return e;
}

void FakeHost::CountLoss(const Entity* e) {
  const ProgInfo* row = library_.aiGetProgInfo(e->ProgramName);
  if (row == nullptr) return;
  const auto category = static_cast<int32_t>(row->lossCategory);
  const auto points = static_cast<int32_t>(row->lossPoints);
  const bool player = PlayerSide(e->Group);
  // The loss is noted even when its category has no place in the statistics below.
  losses.push_back(Loss{e->Id, e->ProgramName, category, points, player});
  const int pair = StatsPair(category);
  if (pair < 0) return;
  // Each pair holds a count and a points sum, opponents in entries 0 to 11 and the player's side
  // from 12. A lost heavy cavalry unit of the player is pair 3, so entry 18 goes up by one and
  // entry 19 down by its points.
  const int base = (player ? 12 : 0) + 2 * pair;
  stats[base] += 1;
  stats[base + 1] += player ? -points : points;
}

void FakeHost::DestroyObject(uint32_t id) {
  Entity* e = nullptr;
  for (size_t i = IndexOf(id); i < table_.size() && table_[i].first == id; ++i) {
    if (table_[i].second != nullptr) {
      e = table_[i].second;
      // The entry is emptied, not erased, so that the indices used by a running tick keep their
      // meaning and Gone can notice the loss.
      table_[i].second = nullptr;
      break;
    }
  }
  if (e == nullptr) return;
  destroyed.push_back(id);
  // The table is keyed by the id at filing time. If the record's own id has changed since, the
  // entity goes without being counted or taken off a squad list.
  if (e->Id == id) {
    if (e->Kind == EntityKind::Unit) RemoveMember(id);
    CountLoss(e);
  }
  volumes_.erase(id);
  // The record is freed only in FreePending, because callbacks up the stack may still hold it.
  // Poisoning comes last, as the steps above read the record.
  pendingFree_.push_back(e);
  FAKEHOST_POISON(e, kEntityRecordBytes);
}

void FakeHost::HurtObject(uint32_t target, uint32_t attacker, int32_t damage) {
  // Noted before the lookup, so calls on targets that do not exist show up as well.
  hurts.push_back(HurtCall{target, attacker, damage});
  Entity* e = ById(target);
  if (e == nullptr || e->Hurt == nullptr) return;
  e->Hurt(e, attacker, damage);
  // Looked up again because the Hurt callback may have destroyed its own target. A unit that is
  // dead but still in the table leaves its squad here.
  e = ById(target);
  if (e != nullptr && e->Dead != 0 && (e->Kind & EntityKind::Unit) != 0) RemoveMember(target);
}

// ---- Searches ----

Entity* FakeHost::FindObject(const Entity* self, uint32_t mask, int32_t relation, float radius,
                             uint32_t afterId) const {
  // Returns matches one at a time in id order: passing the last result's id as afterId goes on
  // from there. Distance is measured on the ground plane, without height.
  const Vec3 at = EntityPosition(*self);
  for (const auto& [id, o] : table_) {
    if (o == nullptr || id <= afterId || o == self || o->Dead != 0) continue;
    if ((static_cast<uint32_t>(o->Kind) & mask) == 0) continue;
    const Vec3 p = EntityPosition(*o);
    const float dx = p.x - at.x, dy = p.y - at.y;
    if (dx * dx + dy * dy > radius * radius) continue;
    // Bit 32 admits entities of category 0, bit 16 those on the searcher's side and bit 8 those on
    // the other. A relation of 24 thus finds both sides but nothing of category 0.
    const auto flags = static_cast<uint32_t>(relation);
    if (o->Category == 0) {
      if ((flags & 32) == 0) continue;
    } else {
      const bool sameSide = PlayerSide(o->Group) == PlayerSide(self->Group);
      if ((flags & (sameSide ? 16u : 8u)) == 0) continue;
    }
    return o;
  }
  return nullptr;
}

// The volume is an upright cylinder standing on the entity's position. Entities without one are
// not met by rays or shots.
void FakeHost::SetHitVolume(uint32_t id, float radius, float height) { volumes_[id] = {radius, height}; }

// With overlapping volumes the lowest id wins, not the nearest centre. Dead entities still count,
// unlike in FindObject.
Entity* FakeHost::VolumeAt(const Vec3& point, uint32_t mask, uint32_t excludedId) const {
  for (const auto& [id, o] : table_) {
    if (o == nullptr || id == excludedId || (static_cast<uint32_t>(o->Kind) & mask) == 0) continue;
    const auto it = volumes_.find(id);
    if (it == volumes_.end()) continue;
    const Vec3 p = EntityPosition(*o);
    if (GroundDistance(point, p) <= it->second.first && point.z >= p.z && point.z <= p.z + it->second.second) {
      return o;
    }
  }
  return nullptr;
}

// Finds the first volume the ray enters. On entry t is the farthest parameter that matters, and on
// a hit it becomes the entry point. It counts in lengths of the direction vector, which need not
// be 1.
Entity* FakeHost::RayVolume(const Vec3& origin, const Vec3& d, uint32_t mask, uint32_t excludedId, float& t) const {
  Entity* best = nullptr;
  for (const auto& [id, o] : table_) {
    if (o == nullptr || id == excludedId || (static_cast<uint32_t>(o->Kind) & mask) == 0) continue;
    const auto it = volumes_.find(id);
    if (it == volumes_.end()) continue;
    const auto [radius, height] = it->second;
    const Vec3 p = EntityPosition(*o);
    // The first parameter at which the ray is inside the upright cylinder.
    const float ox = origin.x - p.x, oy = origin.y - p.y;
    const float a = d.x * d.x + d.y * d.y, b = 2.0f * (ox * d.x + oy * d.y), c = ox * ox + oy * oy - radius * radius;
    // The interval in which the ray is inside, narrowed first by the round wall and then by the
    // two ends. Starting from 0 ignores what lies behind the origin and makes a ray that begins
    // inside hit at once.
    float enter = 0.0f, leave = kRayMiss;
    // A vertical ray never crosses the wall: it is inside the circle all the way or not at all.
    if (a == 0.0f) {
      if (c > 0.0f) continue;
    } else {
      // The roots are where the ray crosses the wall. From 10 units away straight at a radius of
      // 2, a is 1, b is -20 and c is 96, so the root term is 4 and the ray is inside from 8 to 12.
      const float disc = b * b - 4.0f * a * c;
      if (disc < 0.0f) continue;
      const float q = std::sqrt(disc);
      enter = std::max(enter, (-b - q) / (2.0f * a));
      leave = std::min(leave, (-b + q) / (2.0f * a));
    }
    if (d.z == 0.0f) {
      if (origin.z < p.z || origin.z > p.z + height) continue;
    } else {
      float t0 = (p.z - origin.z) / d.z, t1 = (p.z + height - origin.z) / d.z;
      // A falling ray meets the top first, so the two ends are put in order.
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    // An empty interval means the wall and height ranges do not overlap. Comparing with t keeps
    // the nearest hit so far; an exact tie keeps the earlier one.
    if (enter <= leave && enter < t) {
      t = enter;
      best = o;
    }
  }
  return best;
}

Vec3* FakeHost::RayHitPoint(Vec3* out, const Vec3* origin, const Vec3* direction, uint32_t mask,
                            uint32_t excludedId) const {
  float t = kRayMiss;
  // The ground is the plane at height 0: from height 10 with a fall of 0.5 per unit, t is 20. A
  // volume must be met before that to count.
  if (direction->z < 0.0f && origin->z >= 0.0f) t = -origin->z / direction->z;  // the ground
  RayVolume(*origin, *direction, mask, excludedId, t);
  *out = Vec3(origin->x + direction->x * t, origin->y + direction->y * t, origin->z + direction->z * t);
  return out;
}

// Starts from the same ground limit as RayHitPoint, so an object is picked only if the ray reaches
// it before the ground; otherwise the result is null.
Entity* FakeHost::RayPickObject(const Vec3* origin, const Vec3* direction, uint32_t mask, uint32_t excludedId) const {
  float t = kRayMiss;
  if (direction->z < 0.0f && origin->z >= 0.0f) t = -origin->z / direction->z;
  return RayVolume(*origin, *direction, mask, excludedId, t);
}

// ---- Other services ----

const char* FakeHost::GetVar(const char* name) {
  const auto it = variables_.find(name);
  if (it == variables_.end()) return nullptr;
  // The text is handed out from a buffer of the host's own, so the pointer holds only until the
  // next successful GetVar. An unknown name gives null.
  varBuffer_ = it->second;
  return varBuffer_.c_str();
}

int32_t FakeHost::PlaySoundAt(Entity* e, const char* file, int32_t pool, int32_t priority, uint8_t loop) {
  sounds.push_back(SoundCall{e->Id, file, pool, priority, loop});
  // Each sound gets a new channel number, so a test can tell them apart.
  return nextChannel_++;
}

int32_t FakeHost::SetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value) {
  OrderSlotCall call{code, OrderSlot{0, 0}, value};
  // The slot is read only for codes 0 to 127 with a value that is not negative; other calls are
  // recorded with a zeroed slot and their pointer is left alone.
  if (code >= 0 && code <= 127 && value >= 0 && slot != nullptr) call.slot = *slot;
  orderSlots.push_back(call);
  return 0;
}

// ---- Mission files ----

bool FakeHost::LoadObjects(MemoryStream& stream) {
  ClearWorld();
  HostFile* file = stream.handle();
  float savedTime = 0.0f;
  int32_t count = 0;
  // The stream holds the game time, the object count, and then for each object a name field
  // followed by whatever its Load callback reads.
  SlotRead(&savedTime, 1, sizeof savedTime, file);
  SlotRead(&count, 1, sizeof count, file);
  gameTime = savedTime;
  for (int32_t i = 0; i < count; ++i) {
    Entity* e = NewRecord();
    char name[kEntityNameSize] = {};
    SlotRead(name, 1, sizeof name, file);
    name[kEntityNameSize - 1] = '\0';
    // The name picks the program, and initialising the record is what gives it its Load callback.
    // A refused name ends the whole load, with the objects before it left in the world.
    if (library_.aiInitObject(name, e) == 0) {
      hostLog.push_back(std::string("Can't Init Prog:[") + name + "]\n");
      MemFree(e);
      return false;
    }
    if (e->Load != nullptr) {
      e->Load(e, file);
    } else {
      hostLog.push_back(std::string("no load!!!!!!!!!!!!!!!! ") + name + "\n");
    }
    // Filing goes by id, so it has to wait until Load has had its chance to set it.
    Enter(e);
    // The class is corrected before listing because ListMember decides by it.
    e->UnitClass = FixedClass(e->ProgramName, e->UnitClass);
    ListMember(e);
    if (e->Id > nextId_) nextId_ = e->Id;
  }
  Compact();
  Commit();
  // The first id above those loaded: with 57 as the highest, this is 58.
  const uint32_t afterLoaded = ++nextId_;
  for (int32_t g = 0; g < kSquadCount; ++g) {
    const auto squad = static_cast<uint32_t>(g);
    // Each squad number is also the id of an entity that controls the squad. Where the file
    // brought none, a GroupSign is made with the squad number as its class.
    if (ById(squad) == nullptr) {
      Entity* record = NewRecord();
      record->UnitClass = g;
      if (CreateObject("GroupSign", record) == nullptr) {
        MemFree(record);
      } else {
        // CreateObject gave the sign an ordinary id, so the squad number replaces it before Commit
        // files it under that key.
        record->Id = squad;
        Commit();
      }
    }
    Entity* controller = ById(squad);
    // Born runs for loaded controllers too. A sign made just above gets it a second time, now
    // under its final id.
    if (controller != nullptr && controller->Born != nullptr) controller->Born(controller);
  }
  // The signs used up ordinary ids only for a moment, so the counter goes back, unless that would
  // put it among the squad numbers.
  if (afterLoaded >= static_cast<uint32_t>(kSquadCount)) nextId_ = afterLoaded;
  Compact();
  Commit();
  return true;
}

void FakeHost::SaveObjects(MemoryStream& stream) {
  HostFile* file = stream.handle();
  // Writes the layout LoadObjects reads. The count and the loop share one list, so they agree;
  // objects still waiting for Commit are not saved.
  const std::vector<Entity*> all = Entities();
  const auto count = static_cast<int32_t>(all.size());
  SlotWrite(&gameTime, 1, sizeof gameTime, file);
  SlotWrite(&count, 1, sizeof count, file);
  for (Entity* e : all) {
    char name[kEntityNameSize] = {};
    // The last byte is left out of the copy so that the field ends in a zero.
    std::memcpy(name, e->ProgramName, sizeof name - 1);
    SlotWrite(name, 1, sizeof name, file);
    if (e->Save != nullptr) {
      e->Save(e, file);
    } else {
      hostLog.push_back(std::string("no save ") + name + "\n");
    }
  }
}

// ---- The tick ----

bool FakeHost::Gone(size_t index, const Entity* e) const { return table_[index].second != e; }

// Moves a walker one step towards its first point, or towards the entity it follows. WalkOver is
// called on arrival, on losing the target and on contact with an enemy.
void FakeHost::Walk(size_t index, Entity* e, float step) {
  if (e->PathState == PathState::New) e->PathState = PathState::Straight;
  Vec3 goal = e->Points[0];
  if (e->TargetKind == TargetKind::ToEntity) {
    const Entity* target = ById(e->TargetId);
    if (target == nullptr) {
      e->PathState = PathState::New;
      if (e->WalkOver != nullptr) {
        e->WalkOver(e);
      } else {
        e->MovementMode = MovementMode::Still;
      }
      return;
    }
    goal = EntityPosition(*target);
  }
  const Vec3 at = EntityPosition(*e);
  const Vec3 toGoal(goal.x - at.x, goal.y - at.y, 0.0f);
  const float distance = Vec3Length(toGoal);
  // The test for exactly zero also guards the division below when the arrival distance is 0.
  if (distance < e->ArrivalDistance || distance == 0.0f) {
    e->PathState = PathState::New;
    // The walk is closed before WalkOver runs, so a new order given by the callback is not
    // overwritten.
    e->MovementMode = MovementMode::Still;
    if (e->WalkOver != nullptr) e->WalkOver(e);
    return;
  }
  const Vec3 facing(toGoal.x / distance, toGoal.y / distance, 0.0f);
  // The last stride is cut to the distance left: a step of 0.1 at speed 30 would cover 3, but with
  // 2 to go the walker moves 2 and does not overshoot.
  const float stride = std::min(step * e->Speed, distance);
  const Vec3 probe(at.x + facing.x * stride, at.y + facing.y * stride, at.z);
  if ((e->MoveFlags & kMoveStopAtEnemy) != 0) {
    for (const auto& [id, o] : table_) {
      if (o == nullptr || o == e || o->Kind != EntityKind::Unit || o->Attached != 0 || o->Dead != 0) continue;
      if (o->Group == e->Group || o->UnitClass == kGunClass || PlayerSide(o->Group) == PlayerSide(e->Group)) continue;
      // Measured from where the step would lead, so the walker halts before entering the contact
      // distance.
      if (GroundDistance(EntityPosition(*o), probe) >= kContactDistance) continue;
      e->PathState = PathState::New;
      // Here the movement mode is left to the callback; the host stops the walker itself only when
      // there is none.
      if (e->WalkOver != nullptr) {
        e->WalkOver(e);
      } else {
        e->MovementMode = MovementMode::Still;
      }
      return;
    }
  }
  (void)index;
  Matrix4 m = e->Transform;
  // The first axis points along the walk and the second is the same turned a quarter: facing (1,
  // 0) gives (0, 1). The third axis stays as it was.
  m.m[0] = facing.x, m.m[1] = facing.y, m.m[2] = 0.0f;
  m.m[4] = -facing.y, m.m[5] = facing.x, m.m[6] = 0.0f;
  e->Transform = m;
  SetEntityPosition(*e, probe);
}

// Flies one step and returns false when the entity needs no more handling this tick, because it is
// gone or its Touch callback returned 0.
bool FakeHost::Ballistic(size_t index, Entity* e, float h) {
  Vec3 v = e->Velocity;
  const Vec3 before = EntityPosition(*e);
  // Gravity is subtracted, so a positive z pulls down. With v.z 2, gravity 1 and h 0.5 the rise is
  // 1 - 0.125 = 0.875 and the speed left is 1.5.
  const Vec3 d(v.x * h - gravity.x * h * h / 2.0f, v.y * h - gravity.y * h * h / 2.0f,
               v.z * h - gravity.z * h * h / 2.0f);
  v = Vec3(v.x - gravity.x * h, v.y - gravity.y * h, v.z - gravity.z * h);
  Vec3 p(before.x + d.x, before.y + d.y, before.z + d.z);
  e->Velocity = v;
  SetEntityPosition(*e, p);
  const bool contact = (e->CollisionFlags & kCollisionGroundContact) != 0 && (e->MoveFlags & kMoveGroundContact) != 0;
  if (contact && p.z <= 0.0f) {
    // Where the step crossed the ground, the velocity mirrored at it.
    const float t = before.z > 0.0f && d.z != 0.0f ? before.z / -d.z : 1.0f;
    // Falling 4 from height 3 crosses the ground at t = 0.75 of the step. The shot is put back
    // there, slightly raised so that it starts the next step above ground.
    p = Vec3(before.x + d.x * t, before.y + d.y * t, kGroundLift);
    e->Velocity = Vec3(v.x, v.y, -v.z);
    SetEntityPosition(*e, p);
    // A null second argument tells the callback that it was the ground.
    if (e->Touch != nullptr && e->Touch(e, nullptr) == 0) return false;
    // The callback may destroy the shot and still return something other than 0.
    if (Gone(index, e)) return false;
  }
  if (e->Kind != EntityKind::SpentShot) {
    // Only the end point of the step is tested, not the path to it. The entity named by RelatedId
    // cannot be hit.
    Entity* o = VolumeAt(EntityPosition(*e), kImpactMask, e->RelatedId);
    if (o != nullptr && o != e && e->Touch != nullptr && e->Touch(e, o) == 0) return false;
    if (Gone(index, e)) return false;
  }
  const Vec3 flight = e->Velocity;
  // A purely vertical flight is left unaligned, since its direction would be parallel to the up
  // vector and fix no side axis.
  if (e->MovementMode == MovementMode::BallisticAligned && (flight.x != 0.0f || flight.y != 0.0f)) {
    Matrix4 m;
    MatrixFromAxes(m, EntityPosition(*e), flight, Vec3(0.0f, 0.0f, 1.0f));
    e->Transform = m;
  }
  if (EntityPosition(*e).z < kLowestFlight) {
    DestroyObject(e->Id);
    return false;
  }
  return true;
}

void FakeHost::Animate(size_t index, Entity* e, float step) {
  const int32_t direction = e->AnimDirection;
  if (direction != AnimDirection::Forward && direction != AnimDirection::Backward) return;
  e->AnimClock += step;
  // One long step may pass several frames: with 0.1 per frame, a clock at 0.29 advances two and
  // keeps 0.09. The conditions are read anew each time because AnimationOver may stop, reverse or
  // destroy the entity. A frame time of 0 would never end and is shut out.
  while (!Gone(index, e) && e->AnimDirection == direction && e->FrameSeconds > 0.0f &&
         e->AnimClock >= e->FrameSeconds) {
    e->AnimClock -= e->FrameSeconds;
    e->Frame += direction == AnimDirection::Forward ? 1 : -1;
    if (e->EventFrame != kNoEventFrame && e->Frame == e->EventFrame && e->AnimationOver != nullptr) {
      e->AnimationOver(e);
    }
  }
}

// Runs each entity in id order through movement, attachment, animation and thought, checking after
// the callbacks whether it still exists.
void FakeHost::Tick(float step) {
  for (size_t i = 0; i < table_.size(); ++i) {
    Entity* e = table_[i].second;
    if (e == nullptr) continue;
    // Read before moving, so a walker that arrives in this tick is still treated as walking below,
    // and a path state its WalkOver set is kept.
    const int32_t mode = e->MovementMode;
    if (mode == MovementMode::Walk || mode == MovementMode::WalkDirect || mode == MovementMode::WalkSloped) {
      Walk(i, e, step);
      if (Gone(i, e)) continue;
    } else if (mode == MovementMode::Ballistic || mode == MovementMode::BallisticAligned) {
      if (!Ballistic(i, e, step * kBallisticTimeFactor) || Gone(i, e)) continue;
    }
    if (mode != MovementMode::Walk && mode != MovementMode::WalkSloped && mode != MovementMode::SlopeAligned) {
      e->PathState = PathState::New;
    }
    if (e->Attached != 0) {
      const Entity* carrier = ById(e->RelatedId);
      if (carrier != nullptr) {
        // The carrier is looked up as it stands now: one with a higher id has not moved yet, so
        // its follower trails it by a tick.
        e->Transform = static_cast<Matrix4>(carrier->Transform);
      } else {
        e->Attached = 0;
      }
    }
    Animate(i, e, step);
    if (Gone(i, e)) continue;
    // Time advances only at the end of the tick, so this compares with the time at its start.
    // Think runs each tick until it moves NextThink ahead.
    if (e->Think != nullptr && e->NextThink <= gameTime) e->Think(e);
  }
  // Only after the walk may the table change its size. Objects created during this tick are filed
  // here and first move in the next.
  Compact();
  Commit();
  FreePending();
  gameTime += step;
}

// The condition is tested before each tick and once after the last, so it may already hold without
// any tick, and maxTicks of 0 tests it once.
bool FakeHost::RunUntil(const std::function<bool()>& condition, float step, int maxTicks) {
  for (int tick = 0; tick < maxTicks; ++tick) {
    if (condition()) return true;
    Tick(step);
  }
  return condition();
}

// ---- Loading a library ----

LoadedLibrary::LoadedLibrary(const std::string& gameFolder, const std::string& path) {
  handle_ = platform::OpenLibraryUnder(gameFolder, path, &error_);
  if (handle_ == nullptr) return;
  auto bind = [&](auto& slot, const char* name) {
    // The cast takes its type from the slot itself, so each export is bound with the signature the
    // table declares.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(platform::LibrarySymbol(handle_, name));
    if (slot == nullptr) error_ += std::string("no export ") + name + "; ";
    return slot != nullptr;
  };
  // The single & is deliberate: unlike &&, it tries each export even after one is missing, so
  // error_ names all that are absent.
  bound_ = bind(exports_.NumProgs, "NumProgs") & bind(exports_.GetName, "GetName") &
           bind(exports_.aiGetInfo, "aiGetInfo") & bind(exports_.aiInitObject, "aiInitObject") &
           bind(exports_.aiDllConnect, "aiDllConnect") & bind(exports_.aiDllDisConnect, "aiDllDisConnect") &
           bind(exports_.aiGetProgInfo, "aiGetProgInfo");
}

// The exports and entity callbacks point into the library, so nothing may call them after this. A
// second Close does nothing.
void LoadedLibrary::Close() {
  if (handle_ != nullptr) platform::CloseLibrary(handle_);
  handle_ = nullptr;
  bound_ = false;
}

}  // namespace fakehost
