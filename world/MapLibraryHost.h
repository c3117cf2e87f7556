// The mission-library host: loads a mission's library (maps/<mission>.so),
// binds its seven exports, hands it the host-services table and keeps every
// entity of the running mission.
//
// The host owns the entity table (ids to records, sorted by id), the list of
// records created since the last commit, the id counter, the gravity vector
// and the mission's loss statistics. A record handed to a successful
// CreateObject belongs to the host from then on: it is freed when its entity
// is destroyed (at the end of that tick, so that no handler or host loop ever
// touches freed memory), when the world is emptied before loading, or at
// Unload. Records are kEntityRecordBytes MemAlloc blocks, zero-filled by the
// host and by the MemAlloc slot of the table. Entities created during a tick
// are born at once but enter the table and the object grid only at the
// commit at its end. One mission at a time; main thread only.
#pragma once

#include <cstdint>

#include "maplib/ProgInfo.h"
#include "platform/library.h"
#include "world/Entity.h"

inline constexpr int32_t kEntityTableSize = 2000;   // pairs of the entity table
inline constexpr int32_t kCreationListSize = 2000;  // records waiting for the commit
inline constexpr uint32_t kNoId = 0xFFFFFFFFu;      // never an entity's id

// The loss statistics: six (count, points) pairs of the opponent, six of the
// player, then the mission time.
inline constexpr int32_t kMissionStatsValues = 25;
inline constexpr int32_t kPlayerStatsOffset = 12;
inline constexpr int32_t kMissionTimeStat = 24;
inline constexpr uint32_t kLastPlayerSquad = 14;  // squads 0 to 14 are the player's

inline constexpr int32_t kInterfaceRoot = 0;           // the interface's own target
inline constexpr int32_t kShowProgressCommand = 33;    // loading-progress text and value
inline constexpr int32_t kProgressScale = 10000;

struct EntityPair {
  uint32_t id;
  Entity* entity;  // null for an entity destroyed during this tick
};

// Sorted by ascending id (unsigned); equal ids keep their order of entry.
struct EntityTableData {
  EntityPair pairs[kEntityTableSize];
  int32_t count;
};

// In creation order.
struct CreationListData {
  Entity* records[kCreationListSize];
  int32_t count;
};

extern EntityTableData EntityTable;
extern CreationListData CreationList;
extern uint32_t NextId;       // the id the next created entity receives
extern Vec3 Gravity;          // (0, 0, 10)
extern int32_t MissionStats[kMissionStatsValues];

// The loaded mission library: its handle, its exports and the table handed to it.
struct MissionLibrary : MissionLibraryExports {
  platform::LibraryHandle handle = nullptr;
  bool linked = false;                 // the library is part of the program (Connect)
  HostCallbacks* callbacks = nullptr;  // a MemAlloc block
};
extern MissionLibrary TheLibrary;

class MapLibraryHost {
 public:
  // Loads and connects the library at the system path ("maps/<mission>.dll",
  // resolved under the game folder by the platform's one name mapping).
  // Clears MissionStats in every case. False (logged, nothing kept) when the
  // library does not load or lacks an export the host calls.
  static bool Load(const char* path);
  // Connects a library linked into the program itself (its seven exports,
  // every one but aiGetProgInfo given) as Load connects a loaded one; the
  // fuzz targets run the mission readers on it, where a library cannot be
  // loaded. False (logged, nothing kept) when an export is missing.
  static bool Connect(const MissionLibraryExports& exports);
  // Disconnects and releases the library, then frees every record, every
  // model and the table. False when no library was loaded (the world's
  // records and models are freed all the same).
  static bool Unload();
  static bool Loaded() { return TheLibrary.handle != nullptr || TheLibrary.linked; }
};

// Creates the object grid (17 x 17 cells, any previous one deleted with its
// records) and empties the model store, the entity table and the creation
// list. NextId, MissionStats and the library stay.
void ResetWorld();

// Gives the record the next id, runs the program's init and Born, and queues
// it for the commit; the record is then the host's. Null (the record stays
// with the caller) when the library has no such program (the id is spent),
// when no library is loaded, or when the table and the creation list are full
// (logged; no id spent).
Entity* CreateObject(const char* programName, Entity* record);
// Files the queued records in the object grid and the entity table.
void CommitNewObjects();
// Drops the pairs of destroyed entities and frees their records.
void CompactObjectTable();
// The committed entity with the id; null for kNoId, an unknown id, or an
// entity destroyed during this tick.
Entity* ObjectById(uint32_t id);
// Takes the entity out of the table, its squad's list and the grid at once,
// counts its loss and frees it at the next CompactObjectTable (or Unload).
// Nothing for an id no committed entity has.
void DestroyObject(uint32_t id);

// Inserts a committed record into the table at its sorted place (after equal
// ids) and into the grid; false (nothing changed) when the table is full.
bool EnterEntity(Entity* record);
// Frees every record of the table, the grid, the creation list and the
// destroyed ones, and empties the table and the list.
void FreeAllEntities();
// Live entities: the table's pairs that are not destroyed, plus the queued ones.
int32_t EntityCount();

// A MemAlloc block of kEntityRecordBytes, zero-filled; null when memory ran out.
Entity* AllocateRecord();

// Loads every model the library's programs name, showing the progress on the
// loading screen; false when a program of the library has no row. The
// argument is not used.
bool PreloadMissionModels(int32_t unused);

// The row of a program through the library's aiGetProgInfo, the name copied
// and terminated at its 31-byte field first; null without a library.
const ProgInfo* ProgramInfo(const char* name);
