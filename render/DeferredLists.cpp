/*
 * Gathers drawing calls into flat arrays that later code reads by index. The setters only replace
 * the current texture, material or matrix and mark it as not yet stored; the next accepted Add
 * stores it, so state that no primitive uses takes no entry, and primitives added under unchanged
 * state share one. Add makes all its checks before it touches a list, so a refused call changes
 * nothing.
 */
#include "render/DeferredLists.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "render/RenderLog.h"

namespace render {

namespace {

// The box of the positions (the first 12 bytes of every record); a box of
// NaNs when any coordinate is no number, which no test puts out of view.
void Bounds(const uint8_t* records, int32_t count, Vec3& low, Vec3& high) {
  // The first record is read unconditionally, so count must be at least 1; Add has returned for 0
  // and refused negatives by then.
  float p[3];
  std::memcpy(p, records, sizeof p);
  float lx = p[0], ly = p[1], lz = p[2], hx = p[0], hy = p[1], hz = p[2];
  bool numbers = true;
  for (int32_t v = 1; v < count; ++v) {
    std::memcpy(p, records + static_cast<size_t>(v) * kVertexBytes, sizeof p);
    lx = p[0] < lx ? p[0] : lx, hx = p[0] > hx ? p[0] : hx;
    ly = p[1] < ly ? p[1] : ly, hy = p[1] > hy ? p[1] : hy;
    lz = p[2] < lz ? p[2] : lz, hz = p[2] > hz ? p[2] : hz;
    // A NaN fails both comparisons above and would leave the box looking valid, so it is noted
    // separately. One in the first record stays in the box and is caught below.
    numbers &= (p[0] == p[0]) & (p[1] == p[1]) & (p[2] == p[2]);
  }
  if (!numbers || lx != lx || ly != ly || lz != lz) lx = hx = std::numeric_limits<float>::quiet_NaN();
  low = Vec3(lx, ly, lz);
  high = Vec3(hx, hy, hz);
}

}  // namespace

Pass PassOf(VertexKind kind, Topology topology, uint32_t flags) {
  if (kind == VertexKind::Model) return (flags & kDeferredWater) ? Pass::Water : Pass::Opaque;
  if (topology == Topology::Rectangles) return Pass::Particle;
  // The whole word is compared, so the decal flag together with any other bit gives Opaque, while
  // the water test above ignores other bits.
  return flags == kDeferredDecal ? Pass::Decal : Pass::Opaque;
}

uint32_t TrianglesOf(Topology topology, uint32_t count) {
  switch (topology) {
    case Topology::Triangles:
      return count / 3;
    case Topology::Fan:
      return count >= 3 ? count - 2 : 0;
    case Topology::Rectangles:
      // Dividing first drops an incomplete rectangle: 7 vertices give 7 / 4 * 2 = 2 triangles.
      return count / 4 * 2;
  }
  return 0;
}

DeferredLists::DeferredLists() {
  InitMaterial(material_.material, 1.0f, 1.0f, 1.0f);
  MatrixIdentity(world_);
}

void DeferredLists::SetTexture(const char* name) {
  texture_ = name ? name : "";
  textureStored_ = false;
}

void DeferredLists::SetMaterial(const MaterialRecord* material) {
  if (!material) return;
  material_ = *material;
  materialStored_ = false;
}

void DeferredLists::SetWorld(const Matrix4* matrix) {
  if (!matrix) return;
  world_ = *matrix;
  worldStored_ = false;
}

bool DeferredLists::Add(const char* caller, VertexKind kind, Topology topology, const void* vertices, int32_t count,
                        const uint16_t* indices, int32_t indexCount, uint32_t flags) {
  // Comes before the refusals, so an empty list succeeds unlogged even with null vertices.
  if (count == 0 || (indices && indexCount == 0)) return true;
  if (!vertices || count < 0 || count > kMaxDeferredVertices || (indices && indexCount < 0) ||
      (!indices && indexCount != 0)) {
    Log("%s: list of %d vertices and %d indices refused\n", caller, count, indexCount);
    return false;
  }
  if (indices) {
    const uint16_t highest = *std::max_element(indices, indices + indexCount);
    if (highest >= count) {
      Log("%s: index %u beyond the list's %d vertices; list refused\n", caller, unsigned{highest}, count);
      return false;
    }
  }
  if (!textureStored_) {
    // Each name once: the models and their shadows take turns with a few
    // textures, and the device looks every name up.
    textureIndex_ = -1;
    if (!texture_.empty()) {
      const auto at = std::find(names_.begin(), names_.end(), texture_);
      // Taken before push_back, which may invalidate the iterator. For a new name the distance is
      // the old size, the very slot it then fills: 3 with three names held.
      textureIndex_ = static_cast<int32_t>(at - names_.begin());
      if (at == names_.end()) names_.push_back(texture_);
    }
    textureStored_ = true;
  }
  if (!materialStored_) materials_.push_back(material_), materialStored_ = true;
  if (!worldStored_) matrices_.push_back(world_), worldStored_ = true;

  Primitive p{};
  p.kind = kind;
  p.topology = topology;
  p.pass = PassOf(kind, topology, flags);
  p.flags = flags;
  // Both starts are read before the data is appended: 96 bytes already held make this primitive's
  // first vertex 3.
  p.firstVertex = static_cast<uint32_t>(vertices_.size() / kVertexBytes);
  p.vertexCount = static_cast<uint32_t>(count);
  p.firstIndex = static_cast<uint32_t>(indices_.size());
  p.indexCount = indices ? static_cast<uint32_t>(indexCount) : 0;
  p.texture = textureIndex_;
  // The current material and matrix are the last entries, whereas a texture name may sit earlier
  // and needs its remembered index.
  p.material = static_cast<uint32_t>(materials_.size() - 1);
  p.matrix = static_cast<uint32_t>(matrices_.size() - 1);
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  vertices_.insert(vertices_.end(), bytes, bytes + static_cast<size_t>(count) * kVertexBytes);
  Bounds(bytes, count, p.low, p.high);
  if (indices) indices_.insert(indices_.end(), indices, indices + indexCount);
  primitives_.push_back(p);
  return true;
}

void DeferredLists::Clear() {
  primitives_.clear();
  vertices_.clear();
  indices_.clear();
  names_.clear();
  materials_.clear();
  matrices_.clear();
  // Without this the next Add would skip storing and refer to entries just erased.
  textureStored_ = materialStored_ = worldStored_ = false;
}

uint64_t DeferredLists::TriangleCount() const {
  uint64_t total = 0;
  for (const Primitive& p : primitives_) total += TrianglesOf(p.topology, p.indexCount ? p.indexCount : p.vertexCount);
  return total;
}

}  // namespace render
