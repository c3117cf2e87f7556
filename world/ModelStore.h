// The model store: every model file the running mission's entities draw or
// hit, loaded once by name and shared by all of them. Names are kept sorted
// by byte order (case-sensitive) in the store's own copies; a file that was
// found in neither the mission's model folder nor the common one keeps its
// name with a null model, so it is not tried again. The store owns its
// models and names until ClearModelStore. Main thread only.
#pragma once

#include <cstdint>

#include "world/Entity.h"

class Model;

inline constexpr int32_t kModelStoreSize = 3000;

struct ModelStoreEntry {
  char* name;    // a MemAlloc copy
  Model* model;  // null when the file did not load
};

extern ModelStoreEntry ModelStore[kModelStoreSize];
extern int32_t ModelCount;

// Loads the file from "<mission>\models", else from "common\models", and
// keeps it under its name; nothing when the name is there already, is null
// or empty, or the store is full. The drive space's section is left as last set.
void LoadModel(const char* name);
// The stored model of a name; null for a null or empty name, a name not in
// the store, or a file that did not load.
Model* FindModel(const char* name);
// The model an entity names in its ModelName field (read within the field).
Model* FindEntityModel(const EntityState& entity);
// Deletes every model and name copy; the store is empty.
void ClearModelStore();
