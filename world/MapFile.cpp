/*
 * Turns a mission file into the running world. Load takes the chunks in a fixed order whatever
 * their order on disk: ReadChunk fetches a body through SeekChunk, which walks the headers from
 * the start. The terrain goes first because its size sets up the grid in which LoadEntities files
 * the records. LoadEntities empties the world, lets the mission library rebuild the saved entities
 * and then completes the squad controllers, whose ids equal their squad numbers. A library has to
 * be connected beforehand for entities to appear, and CurrentGame must exist for Load to begin.
 */
#include "world/MapFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "platform/files.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/HostFile.h"
#include "world/MapLibraryHost.h"
#include "world/MoveTree.h"
#include "world/ObjectGrid.h"

namespace {

// A program name and the UnitClass that replaces the one its entity was loaded with.
struct FixUp {
  const char* name;
  int32_t unitClass;
};
// By exact name, in this order.
constexpr FixUp kUnitClassFixUps[] = {
    {"mhorse_truck", 33}, {"f6gusar", 3},      {"f7gusar", 3},       {"kazak", 2},
    {"kazak2", 2},        {"ahgusar", 3},      {"freger", 3},        {"horse_6gusar", 3},
    {"horse_7gusar", 3},  {"horse_kazak", 2},  {"horse_kazak2", 2},  {"horse_ahgusar", 3},
    {"horse_eger", 3},
};

// A 31-byte name field as a terminated text.
struct FieldName {
  // The field need not be terminated: one byte less than its size is copied at most, and text is
  // zeroed before this body runs, which leaves the terminator.
  explicit FieldName(const char* field) { std::memcpy(text, field, strnlen(field, kEntityNameSize - 1)); }
  char text[kEntityNameSize] = {};
};

// Measures by seeking to the end, then puts the position back. After a failed seek it gives -1,
// with which SeekChunk refuses the first header it reads, since no length fits.
long FileSize(std::FILE* file) {
  const long at = std::ftell(file);
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return size;
}

// The body of the first chunk with the id; nullopt when there is none.
std::optional<std::vector<uint8_t>> ReadChunk(std::FILE* file, int32_t id) {
  int32_t length = 0;
  if (!MapFile::SeekChunk(id, file, &length)) return std::nullopt;
  std::vector<uint8_t> body(static_cast<size_t>(length));
  // An empty body is a present chunk and gives an empty vector, while a short read counts as no
  // chunk. SeekChunk has already held the length to the file's size, which bounds the allocation
  // above.
  if (length > 0 && std::fread(body.data(), 1, body.size(), file) != body.size()) return std::nullopt;
  return body;
}

// A new controller of the squad, queued for the commit; null (logged) when
// none could be made.
Entity* MakeController(int32_t squad) {
  Entity* record = AllocateRecord();
  if (record == nullptr) {
    LogPrintf("LoadEntities(): no memory for the controller of squad %d\n", squad);
    return nullptr;
  }
  // Set before CreateObject, which already runs the program's init and Born on the record.
  record->UnitClass = squad;
  if (CreateObject(kSquadControllerProgram, record) == nullptr) {
    LogPrintf("LoadEntities(): squad %d gets no controller\n", squad);
    // CreateObject does not free a record it turns down, so it is still owned here; after a
    // success the creation list holds it.
    MemFree(record);
    return nullptr;
  }
  return record;
}

// Without an Objects chunk: the 40 controllers, the mission's first
// entities (ids 0 to 39), committed at the end of the first tick.
void MakeAllControllers() {
  // CreateObject takes its ids from NextId, so squad n gets id n as long as NextId stands at 0 and
  // no Born makes an entity in between.
  for (int32_t squad = 0; squad < kSquadCount; ++squad) MakeController(squad);
}

void ListInSquad(const Entity& record) {
  if (!ListedInSquad(record)) return;
  if (CurrentGame != nullptr) CurrentGame->groupLists.Append(static_cast<int64_t>(record.Group), static_cast<int32_t>(record.Id));
}

// Reads one saved entity and enters it. False when reading must stop.
bool LoadOneEntity(HostFile& file, int32_t index) {
  Entity* record = AllocateRecord();
  if (record == nullptr) {
    LogPrintf("LoadEntities(): no memory for entity %d\n", index);
    return false;
  }
  // One byte longer than the field, so the name stays terminated even when the field is full.
  char name[kEntityNameSize + 1] = {};
  if (ReadData(name, 1, kEntityNameSize, &file) != kEntityNameSize) {
    LogPrintf("LoadEntities(): entity %d is cut short\n", index);
    MemFree(record);
    return false;
  }
  // The init must come before Load: the record starts zeroed, so its Load pointer is null until
  // the program fills it in.
  if (TheLibrary.aiInitObject(name, record) == 0) {
    LogPrintf("Can't Init Prog:[%s]\n", name);
    MemFree(record);
    // Reading stops here because the stream gives no length per entity: without this program's
    // Load the start of the next one is unknown.
    return false;
  }
  if (record->Load != nullptr) {
    record->Load(record, &file);
  } else {
    LogPrintf("no load!!!!!!!!!!!!!!!! %s\n", name);
  }
  // The stream's flag shows a read that ran short inside Load, which gives no result of its own to
  // test.
  if (file.shortRead) {
    LogPrintf("LoadEntities(): entity %d (%s) is cut short\n", index, name);
    MemFree(record);
    return false;
  }
  // An id of all bits would wrap NextId to 0; a repeated one would make two
  // entities answer to one id.
  if (record->Id == kNoId || ObjectById(record->Id) != nullptr) {
    LogPrintf("LoadEntities(): entity %d (%s) has the id %u, which is taken or not allowed; it is dropped\n", index,
              name, record->Id);
    MemFree(record);
    // This record was read to its end, so the stream stands at the next entity and reading can go
    // on.
    return true;
  }
  if (!EnterEntity(record)) {
    MemFree(record);
    return false;
  }
  // The fix-up follows Load, which could overwrite it, and precedes ListInSquad, which decides by
  // UnitClass.
  const int32_t fixed = UnitClassFixUp(FieldName(record->ProgramName).text);
  if (fixed >= 0) record->UnitClass = fixed;
  ListInSquad(*record);
  // During loading NextId holds the highest id so far; LoadEntities adds the 1. Ids 5, 120 and 44
  // leave 120 here and 121 afterwards.
  if (record->Id > NextId) NextId = record->Id;
  return true;
}

}  // namespace

bool ListedInSquad(const Entity& record) {
  return record.Kind == EntityKind::Unit && record.Attached == 0 && record.UnitClass != kUnlistedUnitClass;
}

int32_t UnitClassFixUp(const char* programName) {
  for (const FixUp& fix : kUnitClassFixUps) {
    if (std::strcmp(programName, fix.name) == 0) return fix.unitClass;
  }
  return -1;
}

void LoadEntities(HostFile& file) {
  LogPrintf("=-=-=-= Loading Objects =-=-=-=-=-=\n");
  FreeAllEntities();
  NextId = 0;
  if (CurrentGame != nullptr) CurrentGame->groupLists.Clear();
  float savedTime = 0.0f;
  int32_t count = 0;
  // The body starts with the time and the entity count. If the time is cut short, GameTime keeps
  // its value; a missing count is taken as 0.
  if (ReadData(&savedTime, sizeof savedTime, 1, &file) == 1) GameTime = savedTime;
  if (ReadData(&count, sizeof count, 1, &file) != 1) count = 0;
  if (count < 0 || count > kEntityTableSize) {
    LogPrintf("LoadEntities(): %d entities are listed, %d are read at most\n", count, kEntityTableSize);
    count = count < 0 ? 0 : kEntityTableSize;
  }
  if (TheLibrary.aiInitObject != nullptr) {
    for (int32_t i = 0; i < count; ++i) {
      if (!LoadOneEntity(file, i)) break;
    }
  }
  // Settles what the programs destroyed or created while loading, since ObjectById below finds
  // only what is in the table.
  CompactObjectTable();
  CommitNewObjects();
  NextId += 1;
  const uint32_t afterLoaded = NextId;
  // What a Born below makes gets an id past the squads', so that it never
  // shares one with a controller made after it.
  NextId = std::max(NextId, static_cast<uint32_t>(kSquadCount));
  for (int32_t squad = 0; squad < kSquadCount; ++squad) {
    if (ObjectById(static_cast<uint32_t>(squad)) == nullptr) {
      // CreateObject gave it a number from NextId; the squad number has to replace it before the
      // commit, which sorts by Id.
      if (Entity* controller = MakeController(squad)) controller->Id = static_cast<uint32_t>(squad);
      CommitNewObjects();
    }
    // Looked up again so that a saved controller and one just made take the same path to Born.
    Entity* controller = ObjectById(static_cast<uint32_t>(squad));
    if (controller != nullptr && controller->Born != nullptr) controller->Born(controller);
  }
  CompactObjectTable();
  CommitNewObjects();
  // The new controllers took ids below 40, so the ids they spent on the way
  // are free again; but what a Born made meanwhile (a gun's team loaded in
  // place of a controller) keeps its id, which is never handed out twice.
  NextId = afterLoaded;
  // The table is sorted, so its last pair has the highest id. If loading ended at 120, afterLoaded
  // is 121; if a Born then made entity 125, NextId becomes 126.
  if (EntityTable.count > 0) NextId = std::max(NextId, EntityTable.pairs[EntityTable.count - 1].id + 1);
}

namespace MapFile {

bool SeekChunk(int32_t id, std::FILE* file, int32_t* length) {
  if (file == nullptr) return false;
  const long size = FileSize(file);
  long at = 0;
  while (std::fseek(file, at, SEEK_SET) == 0) {
    ChunkHeader header;
    // A short header is the normal end of the walk, when no chunk had the id.
    if (std::fread(&header, 1, sizeof header, file) != sizeof header) return false;
    const long bodyAt = at + static_cast<long>(kChunkHeaderBytes);
    // Compared by subtraction, so a huge length cannot overflow the sum. A header at 0 with length
    // 100 has its body at 53 and the next header at 153.
    if (header.length < 0 || header.length > size - bodyAt) {
      LogPrintf("MapFile::SeekChunk(): the chunk at %ld gives the length %d, outside the file\n", at, header.length);
      return false;
    }
    if (header.id == id) {
      // Reading the header has left the file at the body, so the caller can read on directly.
      if (length != nullptr) *length = header.length;
      return true;
    }
    // Moves on by at least the 53 header bytes, so even empty chunks cannot hold the walk in
    // place.
    at = bodyAt + header.length;
  }
  return false;
}

bool Load(const char* path) {
  Game* game = CurrentGame;
  const std::optional<std::string> resolved = platform::ResolveGamePath(path != nullptr ? path : "");
  std::FILE* file = resolved && game != nullptr ? std::fopen(resolved->c_str(), "rb") : nullptr;
  if (file == nullptr) {
    LogPrintf("No mapfile [%s]!\n", path != nullptr ? path : "");
    return false;
  }
  // Cleared once the file is open, so a path that cannot be opened leaves the game's tables
  // untouched.
  std::memset(game->contactMatrix, 0, sizeof game->contactMatrix);
  std::memset(game->seenTicks, 0, sizeof game->seenTicks);

  if (auto mesh = ReadChunk(file, ChunkId::Mesh)) {
    LogPrintf("Loading Mesh...\n");
    // A refused terrain ends the load, whereas an absent Mesh chunk is logged and the load goes
    // on.
    if (TheEarth == nullptr || TheEarth->LoadCells(mesh->data(), mesh->size()) == 0) {
      LogPrintf("MapFile::Load(): the terrain of [%s] is refused\n", path);
      std::fclose(file);
      return false;
    }
    if (TheObjectGrid != nullptr) {
      TheObjectGrid->SetWorldSize(static_cast<float>(TheEarth->WorldWidth), static_cast<float>(TheEarth->WorldHeight));
    }
  } else {
    LogPrintf("Troubles while reading mesh info!!!");
  }

  auto tiles = ReadChunk(file, ChunkId::Tiles);
  if (tiles && tiles->size() >= kTilesBodyBytes && TheEarth != nullptr) {
    LogPrintf("Loading Tiles...\n");
    TheEarth->LoadLayers(tiles->data(), tiles->size());
  } else {
    LogPrintf("Troubles while reading tiles info!!!");
  }

  auto camera = ReadChunk(file, ChunkId::Camera);
  if (camera && camera->size() >= kCameraChunkBytes) {
    LogPrintf("Loading Camera...\n");
    if (!Camera::LoadChunk(camera->data(), camera->size())) {
      LogPrintf("Camera::LoadChunk(): the camera record holds a value that is not finite or a zero direction; "
                "it is not used\n");
    }
  } else {
    LogPrintf("Troubles while reading camera info!!!");
  }

  if (auto objects = ReadChunk(file, ChunkId::Objects)) {
    LogPrintf("Loading Objects...\n");
    // The stream points into the body without copying it, so objects has to live until
    // LoadEntities returns.
    HostFile stream(objects->data(), objects->size());
    LoadEntities(stream);
  } else {
    LogPrintf("Troubles while reading objects info!!!");
    LogPrintf("Init groupsigns...\n");
    MakeAllControllers();
  }

  if (auto tree = ReadChunk(file, ChunkId::MoveTree)) {
    // The old tree is freed before the pointer to it is overwritten.
    MoveTreeFree(game->moveTree);
    game->moveTree = LoadMoveTreeChunk(tree->data(), tree->size());
  } else {
    LogPrintf("Troubles while loading movetree info!!!");
  }

  std::fclose(file);
  PreloadMissionModels(0);
  game->CameraChanged = 1;
  return true;
}

}  // namespace MapFile
