/*
 * Loads a model file into levels of detail, frames and parts, draws it, and tests points and rays
 * against the boxes of its current frame. Read checks the header, lets ModelReader decode the body
 * into local containers and moves them into the model only when the whole body passed. Frames
 * point at parts held in one deque, so levels_ and parts_ must be replaced or cleared together.
 * The current level and frame are shared state: Draw picks the level by camera distance, and
 * ContainsPoint and Intersect then use that level's boxes.
 */
#include "world/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/components/EntryPoints.h"
#include "core/components/Texture.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"
#include "world/ByteReader.h"
#include "world/CameraView.h"
#include "world/Particles.h"

namespace {

// Widens the unit cube of ContainsPoint on each side, so that rounding does not push a point on a
// face outside.
constexpr float kBoxTolerance = 0.00001f;
constexpr float kParallel = 0.00001f;
// Upper limit of a ray in multiples of its direction's length; a box that begins beyond it is not
// hit.
constexpr float kFarAway = 100000.0f;

// Reads the body of a model file into Model's structures. Offsets count from
// the start of the file, so a record lies at offset - 12 in the body. A part
// record is decoded the first time an offset names it and shared by every
// frame that names it again; its material index is checked against each
// level that uses it. Every record decoded adds its bytes to a budget of the
// body's size: distinct records of a well-formed file never overlap, so a
// file whose offsets make the reader decode more than its body (level
// records named by several entries, records laid over each other) is
// refused instead of multiplying its size in memory.
class ModelReader {
 public:
  // The parts go into the caller's deque, which must outlive the frames pointing into it.
  // Appending to a deque leaves its elements in place, so pointers handed out earlier stay valid.
  ModelReader(const uint8_t* body, size_t size, std::deque<ModelPart>& parts)
      : in_(body, size), size_(size), parts_(parts) {}

  bool ReadLevels(std::vector<ModelLevel>& levels, std::vector<std::string>& textures) {
    uint32_t count = 0;
    if (!in_.Get(count)) return Fail("no level count");
    // SelectLod reads entries 0 to 2 without checking the count, so a shorter table is refused
    // here.
    if (count < static_cast<uint32_t>(kModelLevels)) return Fail("fewer than 3 level entries");
    // Checked before the vector is sized, so a damaged count cannot ask for more memory than the
    // body justifies. The other tables follow the same order.
    if (!in_.Holds(count, kModelLodEntryBytes)) return Fail("the level table is cut off");
    std::vector<std::pair<uint32_t, float>> entries(count);
    for (auto& [offset, distance] : entries) {
      in_.Get(offset);
      in_.Get(distance);
    }
    if (!Spend(static_cast<size_t>(count) * kModelLodEntryBytes + 4)) return false;
    levels.resize(count);
    for (uint32_t e = 0; e < count; ++e) {
      ModelLevel& level = levels[e];
      level.switchDistanceSquared = entries[e].second;
      // Offset 0 marks an absent level, whose distance stays as read. A present level's distance
      // is squared, 30 becoming 900, because SelectLod compares squared distances.
      if (entries[e].first == 0) continue;
      level.present = true;
      level.switchDistanceSquared = entries[e].second * entries[e].second;
      if (!Seek(entries[e].first) || !ReadLevel(level, textures)) return false;
    }
    // SelectLod falls back to level 2 and then to level 0; with only level 1 present it could
    // settle on a level without frames.
    if (!levels[0].present && !levels[2].present) return Fail("neither level 0 nor level 2 is present");
    return true;
  }

  const char* error = nullptr;

 private:
  // Keeps the first reason, so an outer failure does not hide the one that caused it, and returns
  // false so callers can return it directly.
  bool Fail(const char* why) {
    if (error == nullptr) error = why;
    return false;
  }
  bool Seek(uint32_t offset) {
    // The lower bound comes first because the unsigned subtraction would wrap for an offset inside
    // the header. Offset 12 is the body's first byte; an offset at the body's very end is refused
    // as well.
    if (offset < kModelHeaderBytes || !in_.Seek(offset - kModelHeaderBytes) || in_.Remaining() == 0)
      return Fail("an offset points outside the body");
    return true;
  }
  bool Spend(size_t bytes) {
    // For a body of 100 bytes, two decoded records of 60 bytes bring the sum to 120 and the file
    // is refused. A part reused through partsAt_ is charged once.
    used_ += bytes;
    return used_ <= size_ || Fail("records overlap");
  }

  bool ReadLevel(ModelLevel& level, std::vector<std::string>& textures) {
    uint32_t materials = 0, frames = 0;
    if (!in_.Get(materials) || !in_.Holds(materials, kModelMaterialBytes)) return Fail("the materials are cut off");
    level.materials.resize(materials);
    for (MaterialRecord& m : level.materials) {
      in_.Get(m);
      // The size comes from the program, not the file, and the name is terminated by force because
      // the file may fill its whole field.
      m.material.size = kRenderMaterialSize;
      m.texture[kMaterialTextureNameSize - 1] = '\0';
      textures.emplace_back(m.texture);
    }
    if (!in_.Get(frames)) return Fail("no frame count");
    if (frames == 0) return Fail("a level without frames");
    if (!in_.Holds(frames, 4)) return Fail("the frame table is cut off");
    std::vector<uint32_t> offsets(frames);
    // The whole table is read before any frame, since decoding a frame moves the reader elsewhere.
    for (uint32_t& offset : offsets) in_.Get(offset);
    if (!Spend(8 + static_cast<size_t>(materials) * kModelMaterialBytes + static_cast<size_t>(frames) * 4))
      return false;
    level.frames.resize(frames);
    // The record read first at each offset; a file of many frames must not
    // cost the square of its frame count.
    std::unordered_map<uint32_t, int32_t> readAt;
    for (uint32_t k = 0; k < frames; ++k) {
      // Frames refer to records by index, which survives the growth of the vector. Offsets 100,
      // 200, 100 give frames 0, 1, 0 and two records; the index is taken before the new record is
      // appended.
      const auto [earlier, fresh] = readAt.try_emplace(offsets[k], static_cast<int32_t>(level.records.size()));
      level.frames[k] = earlier->second;
      if (!fresh) continue;
      level.records.emplace_back();
      if (!Seek(offsets[k]) || !ReadFrame(level.records.back(), materials)) return false;
    }
    return true;
  }

  bool ReadFrame(ModelFrame& frame, uint32_t materials) {
    uint32_t parts = 0, boxes = 0;
    if (!in_.Get(parts) || !in_.Get(boxes)) return Fail("a frame record is cut off");
    if (!in_.Holds(parts, 4)) return Fail("the part table is cut off");
    std::vector<uint32_t> offsets(parts);
    for (uint32_t& offset : offsets) in_.Get(offset);
    if (!in_.Holds(boxes, kModelBoxBytes)) return Fail("the boxes are cut off");
    frame.boxes.resize(boxes);
    for (Matrix4& box : frame.boxes) in_.Get(box);
    if (!Spend(8 + static_cast<size_t>(parts) * 4 + static_cast<size_t>(boxes) * kModelBoxBytes)) return false;
    frame.parts.reserve(parts);
    // Parts come last, after the boxes, because SharedPart seeks away from this frame record.
    for (const uint32_t offset : offsets) {
      const ModelPart* part = SharedPart(offset, materials);
      if (part == nullptr) return false;
      frame.parts.push_back(part);
    }
    return true;
  }

  // The part record at the offset, decoded at its first use; null (failed)
  // when it is damaged or names a material this level does not have.
  const ModelPart* SharedPart(uint32_t offset, uint32_t materials) {
    const auto known = partsAt_.find(offset);
    if (known != partsAt_.end()) {
      const ModelPart* part = known->second;
      // The part may have been decoded for a level with more materials: one naming material 4
      // passes in a level of five and is refused in a level of three.
      if (part->kind == ModelPartKind::Mesh && static_cast<uint32_t>(part->material) >= materials) {
        Fail("a mesh names a material the level does not have");
        return nullptr;
      }
      return part;
    }
    if (!Seek(offset)) return nullptr;
    ModelPart& part = parts_.emplace_back();
    if (!ReadPart(part, materials)) return nullptr;
    // Entered only once it decoded fully; a damaged part fails the whole read, and the deque
    // holding it is thrown away.
    partsAt_.emplace(offset, &part);
    return &part;
  }

  bool ReadPart(ModelPart& part, uint32_t materials) {
    if (!in_.Get(part.kind)) return Fail("a part is cut off");
    if (part.kind == ModelPartKind::Emitter) {
      if (!in_.Get(part.preset)) return Fail("an emitter part is shorter than its preset");
      return Spend(4 + sizeof(ParticlePreset));
    }
    // A part of another kind is kept with nothing but its kind; Draw passes over it.
    if (part.kind != ModelPartKind::Mesh) return Spend(4);
    uint32_t vertices = 0, indices = 0, material = 0;
    if (!in_.Get(vertices) || !in_.Get(indices) || !in_.Get(material)) return Fail("a mesh header is cut off");
    if (material >= materials) return Fail("a mesh names a material the level does not have");
    if (!in_.Holds(vertices, kModelVertexBytes)) return Fail("the vertices are cut off");
    part.material = static_cast<int32_t>(material);
    part.vertices.resize(vertices);
    in_.Read(part.vertices.data(), static_cast<size_t>(vertices) * kModelVertexBytes);
    if (!in_.Holds(indices, 2)) return Fail("the indices are cut off");
    part.indices.resize(indices);
    in_.Read(part.indices.data(), static_cast<size_t>(indices) * 2);
    // Draw hands indices and vertices on without another check, so each index must lie inside the
    // vertex array here.
    for (uint16_t index : part.indices)
      if (index >= vertices) return Fail("a vertex index lies outside the vertices");
    return Spend(16 + static_cast<size_t>(vertices) * kModelVertexBytes + static_cast<size_t>(indices) * 2);
  }

  ByteReader in_;
  size_t size_;
  size_t used_ = 0;
  std::deque<ModelPart>& parts_;
  std::unordered_map<uint32_t, const ModelPart*> partsAt_;  // by file offset
};

// False when one of the drawing entries is missing; Draw then leaves out the meshes but still runs
// the emitters.
bool DrawEntriesBound() {
  return gfxfakeSetWorldMatrix && gfxfakeSetAsCurrent && gfxfakeSetMaterial && gfxfakeITriangleListD3D &&
         gfxfakeTriangleListD3D;
}

Vec3 Row(const Matrix4& m, int r) { return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

void Model::Clear() {
  levels_.clear();
  parts_.clear();
  lod_ = 0;
  frame_ = 0;
}

int32_t Model::Load(VirtualDriveSpace& space, const char* name) {
  uint32_t length = 0;
  // A file that cannot be loaded leaves the present model as it was, whereas Read empties it
  // before checking anything. The buffer can be freed after Read because the decoded data are
  // copies.
  void* file = name != nullptr ? space.Load(name, length) : nullptr;
  if (file == nullptr) return 0;
  const int32_t result = Read(file, length, name);
  MemFree(file);
  return result;
}

int32_t Model::Read(const void* data, size_t size, const char* name) {
  Clear();
  if (name == nullptr) name = "";
  ByteReader file(data, size);
  uint32_t unused = 0, version = 0, bodySize = 0;
  if (!file.Get(unused) || !file.Get(version) || !file.Get(bodySize)) {
    LogPrintf("Model::Load(): %zu bytes, shorter than the header [%s]\n", size, name);
    return 0;
  }
  if (version != kModelVersion) {
    LogPrintf("wrong version ! [%s]\n", name);
    return 0;
  }
  // A body shorter than the rest of the file is accepted, and the bytes after it are ignored.
  if (bodySize > file.Remaining()) {
    LogPrintf("Model::Load(): body of %u bytes, the file holds %zu [%s]\n", bodySize, file.Remaining(), name);
    return 0;
  }
  std::deque<ModelPart> parts;
  ModelReader reader(static_cast<const uint8_t*>(data) + kModelHeaderBytes, bodySize, parts);
  std::vector<ModelLevel> levels;
  std::vector<std::string> textures;
  if (!reader.ReadLevels(levels, textures)) {
    LogPrintf("Model::Load(): damaged model, %s [%s]\n", reader.error, name);
    return 0;
  }
  // Moving a deque keeps its elements where they are, so the frames' part
  // pointers stay good.
  levels_ = std::move(levels);
  parts_ = std::move(parts);
  // Textures are loaded only after the whole body passed, so a damaged file loads none.
  for (const std::string& texture : textures) LoadTexture(texture.c_str());
  // Clear left lod_ at 0, a level that may be absent; this moves to a present one before a frame
  // is chosen.
  SelectLod(0.0f);
  SetFrame(0);
  return 1;
}

const ModelLevel* Model::Level(int32_t lod) const {
  return lod >= 0 && lod < LodCount() ? &levels_[static_cast<size_t>(lod)] : nullptr;
}

int32_t Model::FrameCount() const {
  return Loaded() ? static_cast<int32_t>(levels_[static_cast<size_t>(lod_)].frames.size()) : 0;
}

const ModelFrame* Model::Frame() const {
  if (!Loaded()) return nullptr;
  const ModelLevel& level = levels_[static_cast<size_t>(lod_)];
  // Two steps: the frame number gives a record index, and several frames may share one record.
  // SetFrame keeps frame_ in range for the level, and ReadLevel refuses a level without frames.
  return &level.records[static_cast<size_t>(level.frames[static_cast<size_t>(frame_)])];
}

void Model::SetFrame(int32_t n) {
  const int32_t count = FrameCount();
  if (count == 0) return;
  // Wraps as unsigned: with 10 frames, 23 becomes 3, but -1 becomes 4294967295 and so frame 5, not
  // 9.
  frame_ = static_cast<int32_t>(static_cast<uint32_t>(n) % static_cast<uint32_t>(count));
}

void Model::SelectLod(float distanceSquared) {
  if (!Loaded()) return;
  // Level 0 serves the farthest views and level 2 the nearest. With switch distances 100 and 50,
  // stored as 10000 and 2500, a model 120 away (14400) wants level 0, one 70 away (4900) level 1,
  // and one 30 away (900) level 2.
  int32_t wanted = distanceSquared > levels_[0].switchDistanceSquared   ? 0
                   : distanceSquared > levels_[1].switchDistanceSquared ? 1
                                                                        : 2;
  if (DetailLevel <= 0) wanted = 0;
  else if (DetailLevel == 1) wanted = std::min(wanted, 1);
  // DetailLevel limits the wish, not the result: when the wanted level is absent, level 2 is taken
  // if present, even at the lowest detail, and otherwise level 0.
  if (wanted == 0 && levels_[0].present) lod_ = 0;
  else if (wanted == 1 && levels_[1].present) lod_ = 1;
  else if (levels_[2].present) lod_ = 2;
  else lod_ = 0;
  // The new level may have fewer frames: frame 7 becomes 3 in a level of four, and stays 3 after a
  // switch back.
  SetFrame(frame_);
}

void Model::Draw(const Matrix4& transform, float timeStep) {
  if (!Loaded()) return;
  const Vec3 offset = Minus(Vec3(transform.m[12], transform.m[13], transform.m[14]), CurrentCameraPoint());
  // Must come before the level and frame are fetched, as it may change both.
  SelectLod(Vec3Dot(offset, offset));
  const ModelLevel& level = levels_[static_cast<size_t>(lod_)];
  const bool bound = DrawEntriesBound();
  for (const ModelPart* shared : Frame()->parts) {
    const ModelPart& part = *shared;
    if (part.kind == ModelPartKind::Emitter) {
      if (TheParticles != nullptr) TheParticles->EmitPreset(&part.preset, transform, timeStep);
      continue;
    }
    if (part.kind != ModelPartKind::Mesh || !bound) continue;
    const MaterialRecord& material = level.materials[static_cast<size_t>(part.material)];
    const auto flags = static_cast<uint32_t>(material.mode);
    const auto vertices = static_cast<int32_t>(part.vertices.size());
    gfxfakeSetWorldMatrix(&transform);
    gfxfakeSetAsCurrent(material.texture);
    gfxfakeSetMaterial(&material);
    // A mesh without indices is drawn as a plain list, its vertices taken in order.
    if (!part.indices.empty())
      gfxfakeITriangleListD3D(part.vertices.data(), part.indices.data(), vertices,
                              static_cast<int32_t>(part.indices.size()), flags);
    else
      gfxfakeTriangleListD3D(part.vertices.data(), vertices, flags);
  }
}

int32_t Model::ContainsPoint(const Matrix4& transform, const Vec3& point) const {
  const ModelFrame* frame = Frame();
  if (frame == nullptr || frame->boxes.empty()) return 0;
  Matrix4 inverse;
  MatrixInverseRows(inverse, transform);
  // The point goes into model space first, then each box matrix maps it so that the box becomes
  // the cube from 0 to 1.
  const Vec3 local = TransformPoint(point, inverse);
  const auto inside = [](float q) { return -kBoxTolerance < q && q < 1.0f + kBoxTolerance; };
  for (const Matrix4& box : frame->boxes) {
    const Vec3 q = TransformPoint(local, box);
    if (inside(q.x) && inside(q.y) && inside(q.z)) return 1;
  }
  return 0;
}

int32_t Model::Intersect(const Vec3& origin, const Vec3& direction, const Matrix4& transform,
                         float& distance) const {
  const ModelFrame* frame = Frame();
  if (frame == nullptr) return 0;
  const Vec3 translation = Row(transform, 3);
  float best = kFarAway;
  bool hit = false;
  for (const Matrix4& box : frame->boxes) {
    // Starting at 0 rejects boxes behind the origin and gives distance 0 when the origin lies
    // inside a box.
    float tmin = 0.0f, tmax = kFarAway;
    Matrix4 inverse;
    MatrixInverseColumns(inverse, box);
    // The inverse box matrix turns the unit cube back into the box: row 3 is a corner and rows 0
    // to 2 are the edges from it. Subtracting the translation leaves the edges as pure directions.
    const Vec3 corner = TransformPoint(Row(inverse, 3), transform);
    const Vec3 edges[3] = {Minus(TransformPoint(Row(inverse, 0), transform), translation),
                           Minus(TransformPoint(Row(inverse, 2), transform), translation),
                           Minus(TransformPoint(Row(inverse, 1), transform), translation)};
    bool survived = true;
    for (const Vec3& e : edges) {
      const float k = Vec3Dot(e, direction);
      if (std::fabs(k) <= kParallel) {
        const float length = Vec3Length(e);
        // A ray parallel to this pair of faces never crosses them, so it passes only if the origin
        // lies between them; otherwise tmin is forced above tmax.
        const float s = Vec3Dot(Minus(origin, corner), e) / length;
        if (s > length || s < 0.0f) {
          tmin = kFarAway;
          tmax = 0.0f;
        }
      } else {
        // Entry and exit through the two faces square to e, swapped when the ray runs against the
        // edge. For a corner at x = 4, e = (2,0,0), origin 0 and direction (1,0,0), k is 2, t1 is
        // 4 and t2 is 6.
        const float t1 = Vec3Dot(Minus(corner, origin), e) / k;
        const float t2 = Vec3Dot(Minus(Plus(corner, e), origin), e) / k;
        tmin = std::max(tmin, k > 0.0f ? t1 : t2);
        tmax = std::min(tmax, k > 0.0f ? t2 : t1);
      }
      if (tmin > tmax) {
        survived = false;
        break;
      }
    }
    if (survived) {
      best = std::min(best, tmin);
      hit = true;
    }
  }
  // The caller's distance is written only on a hit and holds the nearest box's entry, in multiples
  // of the direction's length.
  if (hit) distance = best;
  return hit ? 1 : 0;
}
