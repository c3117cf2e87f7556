// Writers of mission files (maps/<mission>.map) for test fixtures and the
// demo content: chunks with their 53-byte headers, the Objects chunk body
// with entities in their saved form (the 485 state bytes with NextThink
// relative to the saved game time, then 15 int32 handler indices), and the
// CAMERA body. The Mesh, Tiles and MOVETREE bodies come from their own
// writers. Everything is put down exactly as told, so damaged files can be
// made on purpose (a chunk length that lies, a count that does not match).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/Camera.h"
#include "world/Entity.h"
#include "world/MapFile.h"

namespace tools {

// Handler indices of a saved entity, slot by slot.
using HandlerIndices = std::vector<int32_t>;  // kEntityHandlerCount entries

// A state to save: the program name, the id, the kind, the squad and a place
// (an upright transform), no event frame; everything else 0.
EntityState EntityAt(const char* programName, uint32_t id, int32_t kind, uint32_t squad, float x, float y);

// The saved form of one entity as a program's Load reads it: the state with
// NextThink made relative to gameTime, then the handler indices.
std::vector<uint8_t> SavedEntity(const EntityState& state, float gameTime, const HandlerIndices& handlers);

// An Objects chunk body: the saved game time, the count, the entries.
class ObjectsWriter {
 public:
  explicit ObjectsWriter(float gameTime) : gameTime_(gameTime) {}
  // One entry: the 31-byte program name, then the program's saved data.
  void Entity(const char* programName, const EntityState& state, const HandlerIndices& handlers);
  // Bytes appended as they are (a damaged entry, a program's own extra data).
  void Raw(const std::vector<uint8_t>& bytes);
  // Writes this count instead of the number of entries.
  void OverrideCount(int32_t count) { count_ = count; overridden_ = true; }
  std::vector<uint8_t> Body() const;
  float GameTime() const { return gameTime_; }

 private:
  float gameTime_;
  int32_t entries_ = 0;
  int32_t count_ = 0;
  bool overridden_ = false;
  std::vector<uint8_t> bytes_;
};

// The CAMERA body.
std::vector<uint8_t> CameraBody(const CameraChunk& camera);
// A camera at a point and height with the mission start's directions:
// forward (0, -1, 0), right (1, 0, 0).
CameraChunk CameraAt(float x, float y, float height);

// A mission file: chunks one after another, in the order they are added.
class MissionFileWriter {
 public:
  // A chunk: the header with the body's true length, then the body.
  void Chunk(int32_t id, const std::vector<uint8_t>& body);
  // A header that gives any length, then the body as it is.
  void ChunkWithLength(int32_t id, int32_t length, const std::vector<uint8_t>& body);
  void Bytes(const std::vector<uint8_t>& bytes);

  const std::vector<uint8_t>& Data() const { return bytes_; }
  // Writes the file; false when it cannot be written.
  bool Save(const std::string& path) const;

 private:
  std::vector<uint8_t> bytes_;
};

// The name a chunk id carries in its header ("Mesh", "Objects", "Tiles",
// "CAMERA", "MOVETREE"; "" for others).
const char* ChunkName(int32_t id);

}  // namespace tools
