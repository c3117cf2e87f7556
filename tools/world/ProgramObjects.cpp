#include "tools/world/ProgramObjects.h"

#include <cstring>
#include <map>

#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"
#include "maplib/squads/GroupSign.h"
#include "world/MapFile.h"
#include "world/HostFile.h"
#include "tools/world/MissionFileWriter.h"
#include "world/MapLibraryHost.h"

namespace tools {

namespace {

// Creates the list's entities in order; false at the first that is refused.
bool CreateAll(const std::vector<ProgramEntity>& entities, std::vector<uint32_t>& ids, std::string& error) {
  for (const ProgramEntity& entity : entities) {
    Entity* record = AllocateRecord();
    if (record == nullptr) {
      error = "no memory for " + entity.program;
      return false;
    }
    if (entity.before) entity.before(*record);
    if (CreateObject(entity.program.c_str(), record) == nullptr) {
      MemFree(record);
      error = "the library has no program " + entity.program;
      return false;
    }
    ids.push_back(+record->Id);  // a packed field: by value, never by reference
    CommitNewObjects();
  }
  return true;
}

// Each squad's flag over its leader, the first of its entities that the
// loader lists in the squad, as a mission saved from the running game holds
// it: the loader files a flag in the object grid where it is stored, and
// until the grid is next re-filed a click finds it only there.
void StandFlagsOverLeaders() {
  std::map<uint32_t, const Entity*> leaders;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    const Entity* e = EntityTable.pairs[i].entity;
    if (e != nullptr && ListedInSquad(*e)) leaders.emplace(+e->Group, e);
  }
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    Entity* e = EntityTable.pairs[i].entity;
    if (e == nullptr || e->Kind != EntityKind::GroupSign) continue;
    const auto leader = leaders.find(static_cast<uint32_t>(e->UnitClass));
    if (leader != leaders.end()) maplib::group_sign::PlaceOverLeader(e, *leader->second);
  }
}

using StoredHandlers = std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>>;

// The handler indices given for an entity written over those its Save put
// after the state bytes; false when its saved form is too short to hold them.
bool StoreHandlers(std::vector<uint8_t>& entries, size_t start, const std::vector<std::pair<int32_t, int32_t>>& slots) {
  const size_t indices = start + kEntityStateBytes;
  if (entries.size() < indices + kEntityHandlerCount * sizeof(int32_t)) return false;
  for (const auto& [slot, index] : slots) {
    if (slot < 0 || slot >= kEntityHandlerCount) return false;
    std::memcpy(entries.data() + indices + static_cast<size_t>(slot) * sizeof(int32_t), &index, sizeof index);
  }
  return true;
}

// Every entity behind its 31-byte program name, in id order.
std::optional<std::vector<uint8_t>> SaveAll(float gameTime, const StoredHandlers& stored, std::string& error) {
  std::vector<uint8_t> entries;
  int32_t count = 0;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    Entity* e = EntityTable.pairs[i].entity;
    if (e == nullptr) continue;
    char name[kEntityNameSize] = {};
    std::memcpy(name, e->ProgramName, sizeof name - 1);
    entries.insert(entries.end(), name, name + sizeof name);
    const size_t start = entries.size();
    HostFile file(&entries);
    if (e->Save != nullptr) e->Save(e, &file);
    const auto given = stored.find(+e->Id);
    if (given != stored.end() && !StoreHandlers(entries, start, given->second)) {
      error = std::string("the saved ") + name + " has no handler slots to store";
      return std::nullopt;
    }
    ++count;
  }
  ObjectsWriter body(gameTime);
  body.Raw(entries);
  body.OverrideCount(count);
  return body.Body();
}

// The list made and saved by the library the host has just taken in; the
// library is unloaded again.
std::optional<ProgramObjects> MakeWithLibrary(float gameTime, const std::vector<ProgramEntity>& entities,
                                              std::string& error) {
  ResetWorld();
  NextId = 0;
  GameTime = gameTime;
  std::optional<ProgramObjects> made;
  std::vector<uint32_t> ids;
  if (CreateAll(entities, ids, error)) {
    StoredHandlers stored;
    for (size_t i = 0; i < entities.size(); ++i) {
      Entity* e = ObjectById(ids[i]);
      if (e != nullptr && entities[i].after) entities[i].after(*e, ids);
      if (!entities[i].storedHandlers.empty()) stored[ids[i]] = entities[i].storedHandlers;
    }
    StandFlagsOverLeaders();
    if (auto body = SaveAll(gameTime, stored, error)) made = ProgramObjects{std::move(*body), std::move(ids)};
  }
  MapLibraryHost::Unload();
  NextId = 0;
  return made;
}

}  // namespace

std::optional<ProgramObjects> MakeProgramObjects(const char* libraryPath, float gameTime,
                                                 const std::vector<ProgramEntity>& entities, std::string& error) {
  if (!MapLibraryHost::Load(libraryPath)) {
    error = std::string("the library ") + libraryPath + " does not load";
    return std::nullopt;
  }
  return MakeWithLibrary(gameTime, entities, error);
}

std::optional<ProgramObjects> MakeProgramObjects(const MissionLibraryExports& linked, float gameTime,
                                                 const std::vector<ProgramEntity>& entities, std::string& error) {
  if (!MapLibraryHost::Connect(linked)) {
    error = "the linked library cannot be connected";
    return std::nullopt;
  }
  return MakeWithLibrary(gameTime, entities, error);
}

}  // namespace tools
