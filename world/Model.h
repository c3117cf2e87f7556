// Model: one loaded model file (.mdl, version 512): up to three levels of
// detail, each with its materials and its animation frames; a frame is made
// of mesh parts, particle-emitter parts and collision boxes. The model store
// makes one Model per file name and keeps it for the mission; entities share
// it, so the current level and frame are those of the last SetFrame,
// SelectLod or Draw. Draw records the current frame in the render
// component's deferred lists (and emits the particles of its emitter parts);
// the boxes serve the point and ray hit tests of the picking.
//
// The reader never takes an address from the file: it checks every count,
// offset and index against the bytes present and builds the structures
// below, owned by the Model. Frames may share a frame record, and frame
// records may share part records (a figure's still parts under its moving
// ones): each record is decoded once and referred to from every place that
// names it. A damaged file is logged with its name and the model stays
// empty (it draws and hits nothing). Drawing allocates nothing.
// Main thread only; draws and hit tests of one model must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/components/CoreLinkTable.h"
#include "world/Entity.h"
#include "world/VecMath.h"

class VirtualDriveSpace;

inline constexpr uint32_t kModelVersion = 512;
inline constexpr size_t kModelHeaderBytes = 12;     // uint32 unused, uint32 version, uint32 body size
inline constexpr size_t kModelLodEntryBytes = 8;    // uint32 offset of the level (0 absent), float distance
inline constexpr size_t kModelMaterialBytes = 116;  // a MaterialRecord
inline constexpr size_t kModelBoxBytes = 64;        // a Matrix4
inline constexpr size_t kModelVertexBytes = 32;     // a ModelVertex
inline constexpr int32_t kModelLevels = 3;          // level entries 0 (coarsest) to 2 (finest) are read
static_assert(sizeof(MaterialRecord) == kModelMaterialBytes);
static_assert(sizeof(ModelVertex) == kModelVertexBytes);
static_assert(sizeof(ParticlePreset) == 128);

struct ModelPartKind {
  enum : uint32_t { Mesh = 0, Emitter = 1 };  // other kinds are kept and ignored
};

struct ModelPart {
  uint32_t kind = ModelPartKind::Mesh;
  int32_t material = 0;                // meshes: index into the level's materials
  std::vector<ModelVertex> vertices;   // meshes
  std::vector<uint16_t> indices;       // meshes; empty: the vertices form the triangle list
  ParticlePreset preset{};             // emitters
};

struct ModelFrame {
  // In file order; owned by the Model, one object per part record of the
  // file however many frames name it.
  std::vector<const ModelPart*> parts;
  // Each maps model space onto the unit cube of one collision box.
  std::vector<Matrix4> boxes;
};

struct ModelLevel {
  bool present = false;
  float switchDistanceSquared = 0.0f;
  std::vector<MaterialRecord> materials;  // size words 80
  std::vector<ModelFrame> records;        // the distinct frame records of the level
  std::vector<int32_t> frames;            // frame k's record; at least one frame when present
};

class Model {
 public:
  Model() = default;
  virtual ~Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // Finds the file in the current section of the drive space and reads it:
  // 1, or 0 when it is not found (silently) or refused (logged).
  int32_t Load(VirtualDriveSpace& space, const char* name);
  // Reads a whole file image (header and body); the name is for the log and
  // the textures are loaded with LoadTexture. 1, or 0 (logged) for a damaged
  // file, which leaves the model empty.
  int32_t Read(const void* data, size_t size, const char* name);
  // Releases everything; the model is empty.
  void Clear();

  // Frame n modulo the current level's frame count (unsigned remainder).
  void SetFrame(int32_t n);
  // The level for a squared distance under the DetailLevel setting; the
  // current frame is applied again to the chosen level.
  void SelectLod(float distanceSquared);
  // Selects the level for the camera point's distance and records the
  // current frame's parts; emitter parts emit into TheParticles with the
  // time step.
  void Draw(const Matrix4& transform, float timeStep);
  // 1 when the point lies in one of the current frame's boxes of the model
  // placed by the transform.
  int32_t ContainsPoint(const Matrix4& transform, const Vec3& point) const;
  // 1 when the ray meets one of the current frame's boxes, with the smallest
  // entry parameter (in direction lengths, 0 from inside) in distance;
  // otherwise 0 and distance untouched.
  int32_t Intersect(const Vec3& origin, const Vec3& direction, const Matrix4& transform,
                    float& distance) const;

  bool Loaded() const { return !levels_.empty(); }
  int32_t LodCount() const { return static_cast<int32_t>(levels_.size()); }
  const ModelLevel* Level(int32_t lod) const;
  int32_t CurrentLod() const { return lod_; }
  int32_t CurrentFrame() const { return frame_; }
  int32_t FrameCount() const;
  // The current frame's record; null when the model is empty.
  const ModelFrame* Frame() const;

 private:
  std::vector<ModelLevel> levels_;  // every entry of the file's level table
  std::deque<ModelPart> parts_;     // every part record, decoded once; the frames point here
  int32_t lod_ = 0;
  int32_t frame_ = 0;
};
