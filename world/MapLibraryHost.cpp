/*
 * Connects a mission library to the host and manages the life of its entities. Load or Connect
 * fills TheLibrary and hands the library a callback table; Unload undoes this and empties the
 * world. A record made by CreateObject waits in the creation list until CommitNewObjects puts it
 * into the id-sorted table and the grid. DestroyObject blanks its pair and sets the record aside,
 * and CompactObjectTable frees it later, so programs can create and destroy during a walk of the
 * table without pairs shifting under it.
 */
#include "world/MapLibraryHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "world/HostFile.h"
#include "world/HostServices.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"
#include "world/RayPick.h"

// Pairs sorted by id. A pair whose entity is null belongs to a destroyed record and stays until
// the next compaction.
EntityTableData EntityTable{};
CreationListData CreationList{};
// The id CreateObject hands out next; it is spent even when the program's init then fails.
uint32_t NextId = 0;
Vec3 Gravity(0.0f, 0.0f, 10.0f);
// Pairs of loss count and points: the opponent's from index 0, the player's from
// kPlayerStatsOffset.
int32_t MissionStats[kMissionStatsValues] = {};
MissionLibrary TheLibrary;

namespace {

// Records destroyed during this tick: out of the table and the grid, freed
// by the next compaction.
std::vector<Entity*> DestroyedRecords;
// Committed records that a full grid cell refused: in the table only, freed
// with the world.
std::vector<Entity*> UnfiledRecords;
// Creations whose Born is running: their place in the creation list is taken.
int32_t CreationsInBirth = 0;

// The library's own copy of a 31-byte name field, terminated.
struct NameCopy {
  // Takes at most 30 bytes into a zeroed array, so a full, unterminated field still ends in a
  // terminator; a null name becomes an empty text.
  explicit NameCopy(const char* text) {
    if (text != nullptr) std::memcpy(bytes, text, strnlen(text, kEntityNameSize - 1));
  }
  char bytes[kEntityNameSize] = {};
};

// Serves both the entity records and the programs' MemAlloc slot. Records rely on the zeroes: a
// handler the program does not set stays null and is skipped.
void* AllocateZeroed(size_t size) {
  void* block = MemAlloc(size);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

// The table's adapters of the picking services.
Entity* ObjectAtPointSlot(const Vec3* point, uint32_t kindMask, uint32_t excludedId) {
  return point != nullptr ? ObjectAtPoint(*point, kindMask, excludedId) : nullptr;
}
Vec3* RayHitPointSlot(Vec3* out, const Vec3* origin, const Vec3* direction, uint32_t kindMask,
                      uint32_t excludedId) {
  // Returns the caller's own out pointer, and leaves its value untouched when the origin or
  // direction is missing.
  if (out == nullptr) return out;
  if (origin == nullptr || direction == nullptr) return out;
  *out = RayHitPoint(*origin, *direction, kindMask, excludedId);
  return out;
}
Entity* RayPickObjectSlot(const Vec3* origin, const Vec3* direction, uint32_t kindMask, uint32_t excludedId) {
  if (origin == nullptr || direction == nullptr) return nullptr;
  return RayPickObject(*origin, *direction, kindMask, excludedId);
}

// Every slot the host fills: object lifetime, picking, memory and files
// here, the squad lists, queries, effects, order buttons, sounds, messages
// and variables of the running world in world/HostServices.h. The unused
// slots stay null.
void FillHostCallbacks(HostCallbacks& table) {
  // Must come first: it gives the unused slots their null, and later it would wipe the filled
  // ones.
  std::memset(&table, 0, sizeof table);
  // The slot holds the variable's address, so the library sees a new GameTime without another
  // call.
  table.GameTime = &GameTime;
  table.Gravity = &Gravity;
  table.Exit = &Exit;
  table.Log = LogPrintf;
  table.ObjectAtPoint = ObjectAtPointSlot;
  table.RayHitPoint = RayHitPointSlot;
  table.RayPickObject = RayPickObjectSlot;
  table.ObjectById = ObjectById;
  table.CreateObject = CreateObject;
  table.DestroyObject = DestroyObject;
  table.MemAlloc = AllocateZeroed;
  table.MemFree = MemFree;
  table.ReadData = ReadData;
  table.WriteData = WriteData;
  FillHostServices(table);
}

template <class Fn>
bool Bind(platform::LibraryHandle handle, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(platform::LibrarySymbol(handle, name));
  return out != nullptr;
}

// Binds the seven exports in their order; false when one the host calls is
// missing (aiGetInfo is bound and never called, so it may be missing).
bool BindExports(platform::LibraryHandle handle, const char* path) {
  MissionLibrary& lib = TheLibrary;
  const char* const* names = kMissionLibraryExports;
  // The array binds all seven before one is judged, so the log names each missing export and not
  // just the first. The order here must match kMissionLibraryExports.
  const bool bound[kMissionLibraryExportCount] = {
      Bind(handle, names[0], lib.NumProgs),     Bind(handle, names[1], lib.GetName),
      Bind(handle, names[2], lib.aiGetInfo),    Bind(handle, names[3], lib.aiInitObject),
      Bind(handle, names[4], lib.aiDllConnect), Bind(handle, names[5], lib.aiDllDisConnect),
      Bind(handle, names[6], lib.aiGetProgInfo)};
  constexpr int kGetInfo = 2;
  bool complete = true;
  for (int i = 0; i < kMissionLibraryExportCount; ++i) {
    if (bound[i]) continue;
    LogPrintf("MapLibraryHost::Load(): %s lacks the export %s\n", path, names[i]);
    if (i != kGetInfo) complete = false;
  }
  return complete;
}

EntityPair* PairsBegin() { return EntityTable.pairs; }
EntityPair* PairsEnd() { return EntityTable.pairs + EntityTable.count; }

// Gives the first pair whose id is not below the wanted one. That may be the end or a pair with a
// higher id, so callers test for both.
EntityPair* FirstPairOf(uint32_t id) {
  return std::lower_bound(PairsBegin(), PairsEnd(), id,
                          [](const EntityPair& pair, uint32_t value) { return pair.id < value; });
}

void EraseRecord(std::vector<Entity*>& list, Entity* record) {
  auto at = std::find(list.begin(), list.end(), record);
  if (at != list.end()) list.erase(at);
}

// Files a committed record in the grid; a full cell leaves it unfiled.
void FileInGrid(Entity* record) {
  if (TheObjectGrid == nullptr ||
      TheObjectGrid->Insert(record) == ObjectGrid::InsertResult::CellFull) {
    LogPrintf("Entity %u (%.30s) is not filed: its grid cell is full\n", record->Id, record->ProgramName);
    // FreeAllEntities frees no record through the table, so one that the grid does not hold must
    // be remembered here to be freed at all.
    UnfiledRecords.push_back(record);
  }
}

// The statistics index of a loss category's (count, points) pair; -1 not counted.
int32_t LossPairIndex(intptr_t category) {
  switch (category) {
    case LossCategory::LightInfantry: return 0;
    case LossCategory::HeavyInfantry: return 2;
    case LossCategory::LightCavalry: return 4;
    case LossCategory::HeavyCavalry: return 6;
    case LossCategory::Guns: return 8;
    case LossCategory::Other:
    case LossCategory::OtherToo: return 10;
    default: return -1;
  }
}

// The side that lost the record decides the place and the sign. For a gun worth 50 points (pair
// 8), a loss in squad 3 adds 1 at offset + 8 and takes 50 off at offset + 9; a loss in squad 20
// adds 1 at 8 and 50 at 9. A program without a row is not counted.
void CountLoss(const Entity& record) {
  const ProgInfo* row = ProgramInfo(record.ProgramName);
  if (row == nullptr) return;
  const int32_t pair = LossPairIndex(row->lossCategory);
  if (pair < 0) return;
  if (record.Group <= kLastPlayerSquad) {
    MissionStats[kPlayerStatsOffset + pair] += 1;
    MissionStats[kPlayerStatsOffset + pair + 1] -= static_cast<int32_t>(row->lossPoints);
  } else {
    MissionStats[pair] += 1;
    MissionStats[pair + 1] += static_cast<int32_t>(row->lossPoints);
  }
}

// The total must be above 0, which PreloadMissionModels checks before the call.
void ShowProgress(int32_t done, int32_t total) {
  char text[64];
  // The cast drops the fraction: 3 of 8 is 37.5 and shows as 37.
  const int32_t percent = static_cast<int32_t>(done * 100.0 / total);
  std::snprintf(text, sizeof text, "Загрузка миссии...%d%%", percent);
  // The text lives on this stack frame, so its address is good only until this function returns.
  // The scaled value is multiplied in 64 bits before the division, which avoids both overflow and
  // an early loss of the fraction.
  InterfaceCommand(kInterfaceRoot, kShowProgressCommand, reinterpret_cast<intptr_t>(text),
                   static_cast<intptr_t>(static_cast<int64_t>(done) * kProgressScale / total));
}

// Calls fn(model name) for each entry of a row's model list, up to the first
// null or empty one.
template <class Fn>
void ForEachModel(const ProgInfo& row, Fn fn) {
  if (row.models == nullptr) return;
  for (const char* const* entry = row.models; *entry != nullptr && **entry != 0; ++entry) fn(*entry);
}

}  // namespace

// ---- Loading and connection ----

namespace {

// Hands the bound library its host-services table.
void ConnectLibrary(HostCallbacks* table) {
  // The table is complete before aiDllConnect gets it, so the library may use its slots during
  // that call.
  FillHostCallbacks(*table);
  TheLibrary.callbacks = table;
  TheLibrary.aiDllConnect(table);
  LogPrintf("-=-=-=-=-=-=-=  AI Init Complete =-=-=-=-=-=-=-=-\n");
  // Numbering starts again at 0, on which MakeAllControllers relies for its ids.
  NextId = 0;
}

}  // namespace

bool MapLibraryHost::Load(const char* path) {
  LogPrintf("-=-=-=-=-=-=-=  AI Init  =-=-=-=-=-=-=-=-\n");
  // The old library has to go first: the reset below would lose its handle and callback table.
  if (Loaded()) Unload();
  TheLibrary = MissionLibrary{};
  std::string error;
  platform::LibraryHandle handle = platform::OpenLibrary(path != nullptr ? path : "", &error);
  std::memset(MissionStats, 0, sizeof MissionStats);
  if (handle == nullptr) {
    LogPrintf("Impossible to init AI.\n");
    LogPrintf("MapLibraryHost::Load(): %s: %s\n", path != nullptr ? path : "(null)", error.c_str());
    return false;
  }
  auto* table = static_cast<HostCallbacks*>(MemAlloc(sizeof(HostCallbacks)));
  if (table == nullptr || !BindExports(handle, path)) {
    LogPrintf("Impossible to init AI.\n");
    MemFree(table);
    platform::CloseLibrary(handle);
    // BindExports may already have stored some addresses, which would point into the library just
    // closed.
    TheLibrary = MissionLibrary{};
    return false;
  }
  TheLibrary.handle = handle;
  ConnectLibrary(table);
  return true;
}

bool MapLibraryHost::Connect(const MissionLibraryExports& exports) {
  LogPrintf("-=-=-=-=-=-=-=  AI Init  =-=-=-=-=-=-=-=-\n");
  if (Loaded()) Unload();
  TheLibrary = MissionLibrary{};
  std::memset(MissionStats, 0, sizeof MissionStats);
  // aiGetProgInfo may be absent: ProgramInfo tests it and then answers null, so losses go
  // uncounted.
  const bool complete = exports.NumProgs && exports.GetName && exports.aiGetInfo && exports.aiInitObject &&
                        exports.aiDllConnect && exports.aiDllDisConnect;
  auto* table = complete ? static_cast<HostCallbacks*>(MemAlloc(sizeof(HostCallbacks))) : nullptr;
  if (table == nullptr) {
    LogPrintf("Impossible to init AI.\n");
    return false;
  }
  // Copies the exports alone; the handle stays null, so Unload closes no library for a connection
  // made this way.
  static_cast<MissionLibraryExports&>(TheLibrary) = exports;
  TheLibrary.linked = true;
  ConnectLibrary(table);
  return true;
}

bool MapLibraryHost::Unload() {
  const bool loaded = Loaded();
  if (loaded) {
    // The library is told first, while its code is still in memory and the callback table and
    // entities still exist.
    TheLibrary.aiDllDisConnect();
    if (TheLibrary.handle != nullptr) platform::CloseLibrary(TheLibrary.handle);
  }
  // Runs even with no library loaded, so the world is emptied either way. The entities can be
  // freed after the library is closed because no program handler is called for it. The grid is
  // deleted afterwards, since FreeAllEntities still clears it.
  FreeAllEntities();
  delete TheObjectGrid;
  TheObjectGrid = nullptr;
  ClearModelStore();
  if (!loaded) return false;
  // Freed last because the library held this pointer while it was connected.
  MemFree(TheLibrary.callbacks);
  TheLibrary = MissionLibrary{};
  LogPrintf("Closing AI OK\n");
  return true;
}

void ResetWorld() {
  FreeAllEntities();
  ClearModelStore();
  delete TheObjectGrid;
  TheObjectGrid = new ObjectGrid();
  // Sets the number of cells; the world's size in them follows from MapFile::Load once the terrain
  // is known.
  TheObjectGrid->Create(kMissionGridCells, kMissionGridCells);
}

// ---- The entity table ----

Entity* AllocateRecord() { return static_cast<Entity*>(AllocateZeroed(kEntityRecordBytes)); }

// Destroyed records still have their blank pair in the table, so they are taken off. With 100
// pairs, 3 of them destroyed, 5 records in the creation list and 1 in birth, the count is 100 - 3
// + 5 + 1 = 103.
int32_t EntityCount() {
  return EntityTable.count - static_cast<int32_t>(DestroyedRecords.size()) + CreationList.count +
         CreationsInBirth;
}

// On null the record still belongs to the caller; on success the creation list takes it over.
// ObjectById does not find it before the commit.
Entity* CreateObject(const char* programName, Entity* record) {
  if (record == nullptr || programName == nullptr || TheLibrary.aiInitObject == nullptr) return nullptr;
  static_assert(kCreationListSize >= kEntityTableSize, "the creation list holds what the table can take");
  if (EntityCount() >= kEntityTableSize) {
    LogPrintf("CreateObject(): %d entities exist already, %.30s is not created\n", EntityCount(), programName);
    return nullptr;
  }
  // Set before the init and Born, so both can read the record's id.
  record->Id = NextId++;
  if (TheLibrary.aiInitObject(programName, record) == 0) return nullptr;
  // Born may create further entities, which enter the list ahead of this one. Counting the
  // unfinished creation keeps such nested calls within the limit, so a place is left when Born
  // returns.
  ++CreationsInBirth;
  if (record->Born != nullptr) record->Born(record);
  --CreationsInBirth;
  CreationList.records[CreationList.count++] = record;
  return record;
}

// On false the caller keeps the record. The pair copies the id, so changing the record's Id
// afterwards does not move it in the table.
bool EnterEntity(Entity* record) {
  if (EntityTable.count >= kEntityTableSize) return false;
  const uint32_t id = record->Id;
  EntityPair* at = std::upper_bound(PairsBegin(), PairsEnd(), id,
                                    [](uint32_t value, const EntityPair& pair) { return value < pair.id; });
  // Shifts the later pairs up by one: entering 8 among 3, 7 and 9 moves 9 and leaves the gap for
  // 8. The size test above guarantees the extra place.
  std::move_backward(at, PairsEnd(), PairsEnd() + 1);
  *at = EntityPair{id, record};
  ++EntityTable.count;
  FileInGrid(record);
  return true;
}

void CommitNewObjects() {
  for (int32_t i = 0; i < CreationList.count; ++i) {
    Entity* record = CreationList.records[i];
    // The creation limit keeps the table from filling; destroyed pairs that
    // are still in it make room when compacted.
    if (EntityTable.count >= kEntityTableSize) CompactObjectTable();
    if (!EnterEntity(record)) {
      LogPrintf("CommitNewObjects(): the entity table is full, entity %u is freed\n", record->Id);
      MemFree(record);
    }
    CreationList.records[i] = nullptr;
  }
  CreationList.count = 0;
}

// Removal keeps the order of the remaining pairs, so the table stays sorted. Pointers to records
// destroyed earlier are invalid from here on, and pairs move, so it must not run while someone
// walks the table.
void CompactObjectTable() {
  EntityPair* end = std::remove_if(PairsBegin(), PairsEnd(), [](const EntityPair& p) { return p.entity == nullptr; });
  EntityTable.count = static_cast<int32_t>(end - PairsBegin());
  for (Entity* record : DestroyedRecords) MemFree(record);
  DestroyedRecords.clear();
}

Entity* ObjectById(uint32_t id) {
  if (EntityTable.count == 0 || id == kNoId) return nullptr;
  EntityPair* at = FirstPairOf(id);
  // A destroyed entity gives null at once, although its pair stays until the compaction.
  return at != PairsEnd() && at->id == id ? at->entity : nullptr;
}

void DestroyObject(uint32_t id) {
  EntityPair* at = FirstPairOf(id);
  while (at != PairsEnd() && at->id == id && at->entity == nullptr) ++at;
  // An unknown id, or one already destroyed, changes nothing, so a loss is not counted twice.
  if (at == PairsEnd() || at->id != id) return;
  Entity* record = at->entity;
  at->entity = nullptr;
  // A record whose own id was changed after it entered is unlinked without
  // squad or loss bookkeeping.
  if (record->Id == id) {
    if (record->Kind == EntityKind::Unit && CurrentGame != nullptr) CurrentGame->RemoveFromGroup(*record);
    CountLoss(*record);
  }
  if (TheObjectGrid == nullptr || !TheObjectGrid->Detach(record)) EraseRecord(UnfiledRecords, record);
  // Only set aside, because the record may be the one whose handler is running at this moment.
  DestroyedRecords.push_back(record);
}

// Drops the whole world without calling handlers, counting losses or touching the squad lists. The
// pairs are just blanked; unfiled, destroyed and uncommitted records are freed through the lists
// that hold them.
void FreeAllEntities() {
  for (int32_t i = 0; i < EntityTable.count; ++i) EntityTable.pairs[i].entity = nullptr;
  EntityTable.count = 0;
  if (TheObjectGrid != nullptr) TheObjectGrid->Clear();
  for (Entity* record : UnfiledRecords) MemFree(record);
  UnfiledRecords.clear();
  for (Entity* record : DestroyedRecords) MemFree(record);
  DestroyedRecords.clear();
  for (int32_t i = 0; i < CreationList.count; ++i) {
    MemFree(CreationList.records[i]);
    CreationList.records[i] = nullptr;
  }
  CreationList.count = 0;
}

// ---- Program rows and models ----

const ProgInfo* ProgramInfo(const char* name) {
  if (TheLibrary.aiGetProgInfo == nullptr || name == nullptr) return nullptr;
  // A record's ProgramName may fill its field without a terminator, so the library gets a
  // terminated copy that lives until this function returns.
  NameCopy copy(name);
  return TheLibrary.aiGetProgInfo(copy.bytes);
}

bool PreloadMissionModels(int32_t /*unused*/) {
  if (TheLibrary.NumProgs == nullptr || TheLibrary.GetName == nullptr) return false;
  const int32_t programs = TheLibrary.NumProgs();
  // A first pass over the same lists counts the models, so the second can show progress against a
  // fixed total. A model listed twice counts twice in both.
  int32_t total = 0;
  for (int32_t i = 0; i < programs; ++i) {
    const ProgInfo* row = ProgramInfo(TheLibrary.GetName(static_cast<uint32_t>(i)));
    if (row != nullptr) ForEachModel(*row, [&](const char*) { ++total; });
  }
  int32_t done = 0;
  for (int32_t i = 0; i < programs; ++i) {
    const ProgInfo* row = ProgramInfo(TheLibrary.GetName(static_cast<uint32_t>(i)));
    // The counting pass skips a program without a row, but here it ends the preload; models loaded
    // so far stay.
    if (row == nullptr) return false;
    ForEachModel(*row, [&](const char* model) {
      // Shown before the model is loaded: with 4 models the steps are 0, 25, 50 and 75 percent.
      if (total > 0) ShowProgress(done, total);
      LoadModel(model);
      ++done;
    });
  }
  return true;
}
