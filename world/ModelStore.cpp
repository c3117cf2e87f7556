/*
 * Keeps names and models in one sorted array, whose first ModelCount entries are in use. Loading
 * and lookup share one binary search, which yields either the match or the place to insert.
 * Loading is the slow path that reads files, while lookups only search memory.
 */
#include "world/ModelStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"
#include "world/Model.h"

ModelStoreEntry ModelStore[kModelStoreSize] = {};
int32_t ModelCount = 0;

namespace {

constexpr const char* kCommonModelOwner = "common";

// The result may be one past the last used entry, so callers test for that before comparing names.
// With "a" and "c" stored, "b" gives index 1.
ModelStoreEntry* Find(const char* name) {
  return std::lower_bound(ModelStore, ModelStore + ModelCount, name, [](const ModelStoreEntry& e, const char* n) {
    return std::strcmp(e.name, n) < 0;
  });
}

bool LoadFrom(Model& model, const char* owner, const char* name) {
  char section[kMissionNameSize + 16];
  std::snprintf(section, sizeof section, "%s\\models", owner);
  TheDriveSpace->SetSection(section);
  return model.Load(*TheDriveSpace, name) != 0;
}

// The model of the file, from the mission's folder or else the common one;
// null when neither holds it. Without a drive space nothing can be found,
// and no model is made only to be deleted.
Model* LoadFromEither(const char* name) {
  if (TheDriveSpace == nullptr) return nullptr;
  Model* model = new Model();
  // Load returns 0 for a refused file too, so a damaged mission file also falls back to the common
  // one.
  if (LoadFrom(*model, MissionName, name) || LoadFrom(*model, kCommonModelOwner, name)) return model;
  delete model;
  return nullptr;
}

char* CopyName(const char* name) {
  const size_t size = std::strlen(name) + 1;
  char* copy = static_cast<char*>(MemAlloc(size));
  if (copy != nullptr) std::memcpy(copy, name, size);
  return copy;
}

}  // namespace

void LoadModel(const char* name) {
  if (name == nullptr || *name == 0 || ModelCount >= kModelStoreSize) return;
  ModelStoreEntry* at = Find(name);
  if (at != ModelStore + ModelCount && std::strcmp(at->name, name) == 0) return;
  // Copied before loading, so a failed allocation leaves the store unchanged and no model to
  // release.
  char* copy = CopyName(name);
  if (copy == nullptr) return;
  Model* const model = LoadFromEither(name);
  // Inserting at 1 among three entries moves 2 to 3, then 1 to 2.
  std::move_backward(at, ModelStore + ModelCount, ModelStore + ModelCount + 1);
  *at = ModelStoreEntry{copy, model};
  ++ModelCount;
}

Model* FindModel(const char* name) {
  if (name == nullptr || *name == 0 || ModelCount == 0) return nullptr;
  ModelStoreEntry* at = Find(name);
  return at != ModelStore + ModelCount && std::strcmp(at->name, name) == 0 ? at->model : nullptr;
}

Model* FindEntityModel(const EntityState& entity) {
  char name[kEntityNameSize] = {};
  // The last byte stays zero, ending a name that fills its field.
  std::memcpy(name, entity.ModelName, strnlen(entity.ModelName, kEntityNameSize - 1));
  return FindModel(name);
}

void ClearModelStore() {
  for (int32_t i = 0; i < ModelCount; ++i) {
    delete ModelStore[i].model;
    MemFree(ModelStore[i].name);
    ModelStore[i] = ModelStoreEntry{};
  }
  ModelCount = 0;
}
