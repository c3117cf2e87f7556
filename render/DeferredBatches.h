// The deferred lists of a frame as few draws: the primitives of each pass
// that the same program, texture and uniforms can draw go into one batch,
// one indexed triangle list drawn with one call from one vertex buffer. A
// primitive placed by an affine world matrix is moved into world space here
// (positions, and the normals of model vertices, by the matrix's rows as the
// shader would), so that primitives with different matrices share a batch;
// one with any other matrix keeps it and batches only with primitives of that
// same matrix. Fans and rectangles become triangles with the winding and the
// first (provoking) vertex of each triangle as the device draws them.
//
// A pass whose result does not depend on the order of its primitives (told
// by the caller: blending that commutes, or depth-tested opaque drawing)
// has its batches in the order in which each first appears, or, where it is
// depth-tested drawing that writes depth and the view is given, nearest
// first: the batches by how far their primitives reach from the eye (the
// ground, reaching farthest, last) and the primitives of each by how near
// they come, so that what lies behind them fails the depth test before it is
// shaded (a battle's soldiers stand in ranks on the ground). Any other pass
// keeps its primitives in order and only joins neighbours, and elsewhere the
// primitives of a batch keep their order. A primitive out of view (most of a battle's
// soldiers stand beyond the screen's edges) is not drawn at all: the device
// would transform every vertex of it only to throw its triangles away. Build plans the batches; WriteVertices fills
// a buffer of VertexCount() 32-byte records (the device's mapped buffer).
// No GL here; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "render/DeferredLists.h"

namespace render {

// A batch's matrix when its vertices are in world space already.
inline constexpr int32_t kWorldSpace = -1;

struct Batch {
  Pass pass;
  VertexKind kind;
  int32_t texture;    // in the lists' TextureNames(), -1 for none (the first primitive's)
  uint32_t material;  // in the lists' Materials() (the first primitive's; model batches share its colours)
  int32_t matrix;     // in the lists' Matrices(), or kWorldSpace
  uint32_t firstIndex, indexCount;  // in Indices(): three a triangle
  uint32_t primitives;
};

// Which passes may be drawn out of order, by Pass.
struct BatchOrder {
  bool reorderable[kPassCount] = {};
  // Of those, which are better drawn nearest first (depth-tested drawing
  // that writes depth: what lies behind drawn things is never shaded).
  bool nearestFirst[kPassCount] = {};
};

class DeferredBatches {
 public:
  // textureIds: for each of the lists' TextureNames(), what tells textures
  // apart (names that give the same texture give the same id). With a
  // view's matrix (world to clip space), primitives whose box lies wholly
  // out of view are left out: they could draw nothing.
  void Build(const DeferredLists& lists, const std::vector<const void*>& textureIds, const BatchOrder& order,
             const Matrix4* viewProjection = nullptr);

  const std::vector<Batch>& Batches() const { return batches_; }
  // Vertex indices into the records WriteVertices writes.
  const std::vector<uint32_t>& Indices() const { return indices_; }
  uint32_t VertexCount() const { return vertexCount_; }
  // The vertices of every batch, VertexCount() records of 32 bytes.
  void WriteVertices(const DeferredLists& lists, uint8_t* out) const;

 private:
  // Where a primitive's vertices go and how.
  struct Placement {
    uint32_t primitive;
    uint32_t firstVertex;  // in the written records
    bool toWorld;          // moved by its matrix
  };

  std::vector<Batch> batches_;
  std::vector<uint32_t> indices_;
  std::vector<Placement> placements_;
  uint32_t vertexCount_ = 0;
  // Scratch of Build.
  std::vector<uint32_t> group_, order_;
  std::vector<float> near_;  // by primitive, its nearest reach from the eye
};

// Whether the matrix is affine (last column 0, 0, 0, 1) and is the identity.
bool IsAffine(const Matrix4& m);
bool IsIdentity(const Matrix4& m);

}  // namespace render
