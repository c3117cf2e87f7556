// The seeds of the mission targets: Objects chunk bodies written by the
// linked mission library's own programs.
#pragma once

#include <cstring>
#include <vector>

#include "core/services/Memory.h"
#include "fuzz/MissionWorld.h"
#include "tools/world/MissionFileWriter.h"
#include "world/HostFile.h"

namespace fuzz {

inline constexpr const char* kSavedPrograms[] = {"trooperf", "troopera", "Tree", "Building", "mtrigger", "canon"};

// An Objects body written by the library's own programs: each made at a
// place and saved by its Save handler, behind its program name; with or
// without the squad controllers.
inline std::vector<uint8_t> ObjectsBody(bool withControllers) {
  tools::ObjectsWriter objects(12.5f);
  if (!fuzz::OpenWorld()) return {};
  int32_t count = 0;
  std::vector<uint8_t> entries;
  // The squad controllers first, as the mission start makes them (ids 0 to 39).
  for (int32_t squad = 0; squad < kSquadCount; ++squad) {
    Entity* record = AllocateRecord();
    record->UnitClass = squad;
    if (CreateObject(kSquadControllerProgram, record) == nullptr) MemFree(record);
  }
  float x = 200.0f;
  for (const char* program : kSavedPrograms) {
    Entity* record = AllocateRecord();
    SetEntityPosition(*record, Vec3(x, 300.0f, 0.0f));
    record->Group = 16;
    x += 40.0f;
    if (CreateObject(program, record) == nullptr) MemFree(record);
  }
  CommitNewObjects();
  for (int32_t n = 0; n < EntityTable.count; ++n) {
    Entity* e = EntityTable.pairs[n].entity;
    if (e == nullptr || e->Save == nullptr) continue;
    if (!withControllers && e->Id < static_cast<uint32_t>(kSquadCount)) continue;
    char name[kEntityNameSize] = {};
    std::memcpy(name, e->ProgramName, strnlen(e->ProgramName, kEntityNameSize - 1));
    entries.insert(entries.end(), name, name + kEntityNameSize);
    HostFile out(&entries);
    e->Save(e, &out);
    ++count;
  }
  fuzz::CloseWorld();
  objects.Raw(entries);
  objects.OverrideCount(count);
  return objects.Body();
}

}  // namespace fuzz
