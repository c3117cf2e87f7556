#include "render/DeferredLists.h"

#include <algorithm>
#include <cstring>

#include "render/RenderLog.h"

namespace render {

Pass PassOf(VertexKind kind, Topology topology, uint32_t flags) {
  if (kind == VertexKind::Model) return (flags & kDeferredWater) ? Pass::Water : Pass::Opaque;
  if (topology == Topology::Rectangles) return Pass::Particle;
  return flags == kDeferredDecal ? Pass::Decal : Pass::Opaque;
}

uint32_t TrianglesOf(Topology topology, uint32_t count) {
  switch (topology) {
    case Topology::Triangles:
      return count / 3;
    case Topology::Fan:
      return count >= 3 ? count - 2 : 0;
    case Topology::Rectangles:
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
    if (!texture_.empty() && (names_.empty() || names_.back() != texture_)) names_.push_back(texture_);
    textureStored_ = true;
  }
  if (!materialStored_) materials_.push_back(material_), materialStored_ = true;
  if (!worldStored_) matrices_.push_back(world_), worldStored_ = true;

  Primitive p{};
  p.kind = kind;
  p.topology = topology;
  p.pass = PassOf(kind, topology, flags);
  p.flags = flags;
  p.firstVertex = static_cast<uint32_t>(vertices_.size() / kVertexBytes);
  p.vertexCount = static_cast<uint32_t>(count);
  p.firstIndex = static_cast<uint32_t>(indices_.size());
  p.indexCount = indices ? static_cast<uint32_t>(indexCount) : 0;
  p.texture = texture_.empty() ? -1 : static_cast<int32_t>(names_.size() - 1);
  p.material = static_cast<uint32_t>(materials_.size() - 1);
  p.matrix = static_cast<uint32_t>(matrices_.size() - 1);
  const size_t at = vertices_.size();
  vertices_.resize(at + static_cast<size_t>(count) * kVertexBytes);
  std::memcpy(vertices_.data() + at, vertices, static_cast<size_t>(count) * kVertexBytes);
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
  textureStored_ = materialStored_ = worldStored_ = false;
}

uint64_t DeferredLists::TriangleCount() const {
  uint64_t total = 0;
  for (const Primitive& p : primitives_) total += TrianglesOf(p.topology, p.indexCount ? p.indexCount : p.vertexCount);
  return total;
}

}  // namespace render
