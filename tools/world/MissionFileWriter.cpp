/*
 * Turns entity states, cameras and ready chunk bodies into the bytes of a mission file, held in
 * memory until Save puts them on disk. ObjectsWriter gathers entries into one body, CameraBody
 * makes another, and MissionFileWriter sets a header before each body in the order of the calls.
 * Values go out as their bytes in memory, so the layout of the structs is the file format.
 */
#include "tools/world/MissionFileWriter.h"

#include <cstdio>
#include <cstring>

namespace tools {

namespace {

template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

}  // namespace

EntityState EntityAt(const char* programName, uint32_t id, int32_t kind, uint32_t squad, float x, float y) {
  // Zeroing the whole state matters twice: strncpy stops one byte short, so a long name still ends
  // in a 0, and the fields left unset are saved as 0.
  EntityState s{};
  std::strncpy(s.ProgramName, programName, kEntityNameSize - 1);
  s.Id = id;
  s.Kind = kind;
  s.Group = squad;
  s.EventFrame = kNoEventFrame;
  Matrix4 m;
  MatrixIdentity(m);
  m.m[12] = x;
  m.m[13] = y;
  s.Transform = m;
  return s;
}

std::vector<uint8_t> SavedEntity(const EntityState& state, float gameTime, const HandlerIndices& handlers) {
  std::vector<uint8_t> out;
  EntityState saved = state;
  // Works on a copy, so the caller's state keeps its absolute time. A NextThink of 12.5 saved at
  // game time 10 is written as 2.5.
  saved.NextThink -= gameTime;
  Append(out, saved);
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    // The number of indices written is fixed: missing slots become -1 and entries past
    // kEntityHandlerCount are dropped.
    const int32_t index = slot < static_cast<int32_t>(handlers.size()) ? handlers[slot] : -1;
    Append(out, index);
  }
  return out;
}

void ObjectsWriter::Entity(const char* programName, const EntityState& state, const HandlerIndices& handlers) {
  char name[kEntityNameSize] = {};
  std::strncpy(name, programName, sizeof name - 1);
  bytes_.insert(bytes_.end(), name, name + sizeof name);
  const std::vector<uint8_t> saved = SavedEntity(state, gameTime_, handlers);
  bytes_.insert(bytes_.end(), saved.begin(), saved.end());
  ++entries_;
}

// Raw bytes do not raise entries_; an entry added this way needs OverrideCount to be counted.
void ObjectsWriter::Raw(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

std::vector<uint8_t> ObjectsWriter::Body() const {
  std::vector<uint8_t> out;
  Append(out, gameTime_);
  Append(out, overridden_ ? count_ : entries_);
  out.insert(out.end(), bytes_.begin(), bytes_.end());
  return out;
}

std::vector<uint8_t> CameraBody(const CameraChunk& camera) {
  std::vector<uint8_t> out;
  AppendCameraChunk(out, camera);
  return out;
}

CameraChunk CameraAt(float x, float y, float height) {
  CameraChunk c{};
  c.point[0] = x;
  c.point[1] = y;
  c.point[2] = height;
  c.look[2] = -1.0f;
  c.height = height;
  c.right[0] = 1.0f;
  c.forward[1] = -1.0f;
  return c;
}

const char* ChunkName(int32_t id) {
  switch (id) {
    case ChunkId::Mesh: return "Mesh";
    case ChunkId::Objects: return "Objects";
    case ChunkId::Tiles: return "Tiles";
    case ChunkId::Camera: return "CAMERA";
    case ChunkId::MoveTree: return "MOVETREE";
    default: return "";
  }
}

void MissionFileWriter::Chunk(int32_t id, const std::vector<uint8_t>& body) {
  ChunkWithLength(id, static_cast<int32_t>(body.size()), body);
}

void MissionFileWriter::ChunkWithLength(int32_t id, int32_t length, const std::vector<uint8_t>& body) {
  ChunkHeader header{};
  header.id = id;
  std::strncpy(header.name, ChunkName(id), sizeof header.name - 1);
  header.length = length;
  std::strncpy(header.tag, kChunkTag, sizeof header.tag - 1);
  Append(bytes_, header);
  bytes_.insert(bytes_.end(), body.begin(), body.end());
}

void MissionFileWriter::Bytes(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

bool MissionFileWriter::Save(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
  // fclose stands first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace tools
