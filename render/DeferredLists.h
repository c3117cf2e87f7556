// The deferred lists (gfxfake*): every primitive copies its vertices, its
// indices and the texture name, material and world matrix current at the
// call, because callers pass storage that is gone by the time gfxfakeDrawAll
// draws. The flags word sorts each primitive into its pass (see the flags of
// core/components/CoreLinkTable.h). Indices are checked against the primitive's vertices
// here, so nothing out of range reaches the device. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/components/CoreLinkTable.h"

namespace render {

enum class VertexKind : uint8_t { Model, Lit };
enum class Topology : uint8_t { Triangles, Fan, Rectangles };
// In drawing order.
enum class Pass : uint8_t { Opaque, Decal, Water, Particle };
inline constexpr int kPassCount = 4;

inline constexpr int32_t kMaxDeferredVertices = 1 << 20;  // in one call
inline constexpr size_t kVertexBytes = 32;

struct Primitive {
  VertexKind kind;
  Topology topology;
  Pass pass;
  uint32_t flags;
  uint32_t firstVertex, vertexCount;  // in Vertices(), 32-byte records
  uint32_t firstIndex, indexCount;    // in Indices(); 0 indices: not indexed
  int32_t texture;                    // in TextureNames(), -1 for none
  uint32_t material, matrix;          // in Materials(), Matrices()
  Vec3 low, high;                     // the box of the vertices' positions, in their own space
};

Pass PassOf(VertexKind kind, Topology topology, uint32_t flags);

class DeferredLists {
 public:
  DeferredLists();

  void SetTexture(const char* name);  // null or empty: no texture
  void SetMaterial(const MaterialRecord* material);
  void SetWorld(const Matrix4* matrix);

  // Copies one primitive; false (logged with the caller's name) when it is
  // refused: no vertices, too many, or an index beyond them. A count of 0 is
  // silently nothing.
  bool Add(const char* caller, VertexKind kind, Topology topology, const void* vertices, int32_t count,
           const uint16_t* indices, int32_t indexCount, uint32_t flags);
  // Empties the lists; the current texture, material and matrix stay.
  void Clear();

  const std::vector<Primitive>& Primitives() const { return primitives_; }
  const std::vector<uint8_t>& Vertices() const { return vertices_; }
  const std::vector<uint16_t>& Indices() const { return indices_; }
  // Every texture name the primitives use, each once.
  const std::vector<std::string>& TextureNames() const { return names_; }
  const std::vector<MaterialRecord>& Materials() const { return materials_; }
  const std::vector<Matrix4>& Matrices() const { return matrices_; }
  // Triangles that the lists would draw.
  uint64_t TriangleCount() const;

 private:
  std::vector<Primitive> primitives_;
  std::vector<uint8_t> vertices_;
  std::vector<uint16_t> indices_;
  std::vector<std::string> names_;
  std::vector<MaterialRecord> materials_;
  std::vector<Matrix4> matrices_;

  std::string texture_;
  int32_t textureIndex_ = -1;  // of texture_ in names_, once stored
  MaterialRecord material_{};
  Matrix4 world_{};
  bool textureStored_ = false, materialStored_ = false, worldStored_ = false;
};

// Triangles a primitive of that topology draws from n vertices or indices.
uint32_t TrianglesOf(Topology topology, uint32_t count);

}  // namespace render
