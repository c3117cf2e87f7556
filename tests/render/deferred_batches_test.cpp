// The batches of a frame's deferred lists: what one program, texture and set
// of uniforms can draw goes into one draw, moved into world space where its
// matrix is affine; order is kept where the pass's result depends on it, and
// fans and rectangles keep the winding and first vertex of their triangles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/DeferredBatches.h"

namespace {

using render::Batch;
using render::BatchOrder;
using render::DeferredBatches;
using render::DeferredLists;
using render::kWorldSpace;
using render::Pass;
using render::Topology;
using render::VertexKind;

MaterialRecord Material(float red) {
  MaterialRecord m{};
  InitMaterial(m.material, red, 0, 0);
  return m;
}

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  MatrixIdentity(m);
  m.m[12] = x, m.m[13] = y, m.m[14] = z;
  return m;
}

// A quarter turn about z (x to y) and a move.
Matrix4 TurnedAndMoved(float x) {
  Matrix4 m = Translation(x, 0, 0);
  m.m[0] = 0, m.m[1] = 1, m.m[4] = -1, m.m[5] = 0;
  return m;
}

std::vector<ModelVertex> Triangle(float z = 0) {
  return {ModelVertex{Vec3(1, 0, z), Vec3(1, 0, 0), 0, 0}, ModelVertex{Vec3(0, 1, z), Vec3(0, 1, 0), 1, 0},
          ModelVertex{Vec3(0, 0, z), Vec3(0, 0, 1), 0, 1}};
}

std::vector<LitVertex> Lit(int n, uint32_t color = 0xFF808080) {
  std::vector<LitVertex> v;
  for (int k = 0; k < n; ++k) v.push_back(LitVertex{Vec3(float(k), float(k * k), 0), 0, color, 0, 0, 0});
  return v;
}

// The lists of one frame, filled call by call as the game fills them, and
// their batches; every texture name is a texture of its own.
struct Frame {
  DeferredLists lists;
  DeferredBatches batches;
  BatchOrder order;
  std::vector<std::string> names;

  Frame() {
    order.reorderable[static_cast<int>(Pass::Opaque)] = true;
    order.reorderable[static_cast<int>(Pass::Decal)] = true;
    order.reorderable[static_cast<int>(Pass::Particle)] = true;
  }
  void State(const char* texture, const MaterialRecord& material, const Matrix4& world) {
    lists.SetTexture(texture);
    lists.SetMaterial(&material);
    lists.SetWorld(&world);
  }
  void Model(const std::vector<ModelVertex>& v, uint32_t flags = 0) {
    ASSERT_TRUE(lists.Add("test", VertexKind::Model, Topology::Triangles, v.data(), int32_t(v.size()), nullptr, 0, flags));
  }
  void Fan(const std::vector<LitVertex>& v, uint32_t flags) {
    ASSERT_TRUE(lists.Add("test", VertexKind::Lit, Topology::Fan, v.data(), int32_t(v.size()), nullptr, 0, flags));
  }
  const std::vector<Batch>& Build(const Matrix4* view = nullptr) {
    std::vector<const void*> ids;
    for (const std::string& name : lists.TextureNames()) {
      size_t k = 0;
      while (k < names.size() && names[k] != name) ++k;
      if (k == names.size()) names.push_back(name);
      ids.push_back(reinterpret_cast<const void*>(k + 1));
    }
    batches.Build(lists, ids, order, view);
    return batches.Batches();
  }
  std::vector<uint8_t> Written() const {
    std::vector<uint8_t> out(size_t{batches.VertexCount()} * 32);
    batches.WriteVertices(lists, out.data());
    return out;
  }
  ModelVertex ModelAt(const std::vector<uint8_t>& written, uint32_t index) const {
    ModelVertex v;
    std::memcpy(&v, written.data() + size_t{batches.Indices()[index]} * 32, sizeof v);
    return v;
  }
  LitVertex LitAt(const std::vector<uint8_t>& written, uint32_t index) const {
    LitVertex v;
    std::memcpy(&v, written.data() + size_t{batches.Indices()[index]} * 32, sizeof v);
    return v;
  }
  std::string TextureOf(const Batch& b) const { return b.texture >= 0 ? lists.TextureNames()[b.texture] : ""; }
};

void ExpectVec(const Vec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST(DeferredBatches, ModelsOfOneTextureAndColoursAreOneDrawInWorldSpace) {
  Frame f;
  const MaterialRecord coat = Material(0.5f), same = Material(0.5f);
  f.State("figures.tga", coat, Translation(100, 0, 0));
  f.Model(Triangle());
  f.State("figures.tga", same, TurnedAndMoved(200));
  f.Model(Triangle());
  const auto& batches = f.Build();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].matrix, kWorldSpace);
  EXPECT_EQ(batches[0].indexCount, 6u);
  EXPECT_EQ(batches[0].primitives, 2u);
  const auto written = f.Written();
  // The first moved along x; the second turned a quarter (x to y) first.
  ExpectVec(f.ModelAt(written, 0).position, 101, 0, 0);
  ExpectVec(f.ModelAt(written, 0).normal, 1, 0, 0);
  ExpectVec(f.ModelAt(written, 3).position, 200, 1, 0);
  ExpectVec(f.ModelAt(written, 3).normal, 0, 1, 0);
  ExpectVec(f.ModelAt(written, 4).position, 199, 0, 0);
  ExpectVec(f.ModelAt(written, 4).normal, -1, 0, 0);
  EXPECT_EQ(f.ModelAt(written, 4).u, 1.0f);  // texture coordinates unchanged
}

TEST(DeferredBatches, WhatTheShaderTellsApartIsDrawnApart) {
  struct Case {
    const char* what;
    const char* secondTexture;
    float secondRed;
    bool projective;  // the second placed by a matrix that is not affine
    size_t batches;
  } cases[] = {
      {"same texture and colours", "a.tga", 0.5f, false, 1},
      {"another texture", "b.tga", 0.5f, false, 2},
      {"other colours", "a.tga", 0.7f, false, 2},
      {"a projective matrix", "a.tga", 0.5f, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f;
    f.State("a.tga", Material(0.5f), Translation(1, 0, 0));
    f.Model(Triangle());
    Matrix4 second = Translation(2, 0, 0);
    if (c.projective) second.m[11] = 1, second.m[15] = 0;
    f.State(c.secondTexture, Material(c.secondRed), second);
    f.Model(Triangle());
    const auto& batches = f.Build();
    ASSERT_EQ(batches.size(), c.batches);
    if (c.projective) {
      EXPECT_EQ(batches[1].matrix, static_cast<int32_t>(f.lists.Primitives()[1].matrix));
      // Kept as given, for the device's matrix to place.
      ExpectVec(f.ModelAt(f.Written(), 3).position, 1, 0, 0);
    }
  }
}

TEST(DeferredBatches, LitListsIgnoreTheMaterialTheirVerticesDoNotUse) {
  Frame f;
  f.State("effects.tga", Material(0.1f), Translation(0, 0, 0));
  f.Fan(Lit(4), kDeferredDecal);
  f.State("effects.tga", Material(0.9f), Translation(0, 0, 0));
  f.Fan(Lit(6), kDeferredDecal);
  const auto& batches = f.Build();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].indexCount, 3u * (2 + 4));
}

// Three primitives A, B, A of one pass: A's two join into one batch only
// where the pass may be drawn out of order.
TEST(DeferredBatches, OnlyPassesThatMayBeReorderedGatherFarNeighbours) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool fan;
    std::vector<std::string> textures;  // of the batches, in drawing order
  } cases[] = {
      {"opaque models", 0, false, {"a.tga", "b.tga"}},
      {"decals", kDeferredDecal, true, {"a.tga", "b.tga"}},
      {"water", kDeferredWater, false, {"a.tga", "b.tga", "a.tga"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f;
    for (const char* texture : {"a.tga", "b.tga", "a.tga"}) {
      f.State(texture, Material(0.5f), Translation(0, 0, 0));
      if (c.fan) f.Fan(Lit(3), c.flags);
      else f.Model(Triangle(), c.flags);
    }
    std::vector<std::string> textures;
    for (const Batch& b : f.Build()) textures.push_back(f.TextureOf(b));
    EXPECT_EQ(textures, c.textures);
  }
  Frame opaque;
  opaque.order.reorderable[static_cast<int>(Pass::Opaque)] = false;
  for (const char* texture : {"a.tga", "b.tga", "a.tga"}) {
    opaque.State(texture, Material(0.5f), Translation(0, 0, 0));
    opaque.Model(Triangle());
  }
  EXPECT_EQ(opaque.Build().size(), 3u) << "opaque drawing that blends keeps its order";
}

TEST(DeferredBatches, ABatchKeepsItsPrimitivesInOrderAndThePassesComeInDrawingOrder) {
  Frame f;
  const Matrix4 identity = Translation(0, 0, 0);
  f.State("water.tga", Material(1), identity);
  f.Model(Triangle(1), kDeferredWater);
  f.State("effects.tga", Material(1), identity);
  f.Fan(Lit(3, 0xFF000001), kDeferredDecal);
  f.State("a.tga", Material(1), identity);
  f.Model(Triangle(2));
  f.State("effects.tga", Material(1), identity);
  f.Fan(Lit(3, 0xFF000002), kDeferredDecal);
  const auto& batches = f.Build();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].pass, Pass::Opaque);
  EXPECT_EQ(batches[1].pass, Pass::Decal);
  EXPECT_EQ(batches[2].pass, Pass::Water);
  const auto written = f.Written();
  EXPECT_EQ(f.LitAt(written, batches[1].firstIndex).color, 0xFF000001u);
  EXPECT_EQ(f.LitAt(written, batches[1].firstIndex + 3).color, 0xFF000002u);
  EXPECT_EQ(f.ModelAt(written, batches[2].firstIndex).position.z, 1.0f);
}

TEST(DeferredBatches, TrianglesKeepTheWindingAndFirstVertexOfTheirPrimitive) {
  struct Case {
    const char* what;
    VertexKind kind;
    Topology topology;
    int vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> expected;  // vertex places within the primitive
  } cases[] = {
      {"an indexed list", VertexKind::Model, Topology::Triangles, 4, {2, 1, 0, 3, 2, 0}, {2, 1, 0, 3, 2, 0}},
      {"an indexed list cut short", VertexKind::Model, Topology::Triangles, 4, {0, 1, 2, 3}, {0, 1, 2}},
      {"a plain list cut short", VertexKind::Model, Topology::Triangles, 5, {}, {0, 1, 2}},
      {"a fan: triangle k is k + 1, k + 2, 0", VertexKind::Lit, Topology::Fan, 5, {}, {1, 2, 0, 2, 3, 0, 3, 4, 0}},
      {"rectangles, a short one left out", VertexKind::Lit, Topology::Rectangles, 10, {},
       {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
      {"a fan of two", VertexKind::Lit, Topology::Fan, 2, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f;
    f.State("a.tga", Material(1), Translation(0, 0, 0));
    // A primitive before it, so that its vertices do not start at 0.
    f.Model(Triangle());
    const std::vector<ModelVertex> models(size_t(c.vertices), ModelVertex{});
    const std::vector<LitVertex> lits = Lit(c.vertices);
    const void* v = c.kind == VertexKind::Model ? static_cast<const void*>(models.data()) : lits.data();
    ASSERT_TRUE(f.lists.Add("test", c.kind, c.topology, v, c.vertices, c.indices.empty() ? nullptr : c.indices.data(),
                            int32_t(c.indices.size()), 0));
    f.Build();
    std::vector<uint32_t> got(f.batches.Indices().begin() + 3, f.batches.Indices().end());
    for (uint32_t& k : got) k -= 3;
    EXPECT_EQ(got, c.expected);
  }
}

// With the view's matrix, primitives that lie wholly out of view are left
// out (their own matrix places them); the others, one only touching the
// view among them, are drawn as before.
TEST(DeferredBatches, PrimitivesOutOfViewAreLeftOut) {
  Frame f;
  const MaterialRecord coat = Material(0.5f);
  Matrix4 view;  // the clip volume itself: -1 <= x, y <= 1, 0 <= z <= 1
  MatrixIdentity(view);
  const float places[] = {0, 5, -0.5f, -3};  // in, out, touching, out
  for (float x : places) {
    f.State("figures.tga", coat, Translation(x, 0, 0.5f));
    f.Model(Triangle());
  }
  f.State("effects.tga", coat, Translation(0, 0, 0));
  f.Fan(Lit(3), kDeferredDecal);  // (0, 0), (1, 1), (2, 4): across an edge
  const std::vector<Batch>& batches = f.Build(&view);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].primitives, 2u);
  EXPECT_EQ(batches[1].primitives, 1u);
  const std::vector<uint8_t> written = f.Written();
  EXPECT_FLOAT_EQ(f.ModelAt(written, 0).position.x, 1.0f) << "the first in view first";
  EXPECT_FLOAT_EQ(f.ModelAt(written, 3).position.x, 0.5f) << "then the one touching the view";
  EXPECT_EQ(f.Build().front().primitives, 4u) << "without a view, all of them";
}

// Depth-writing drawing goes nearest first, so that what lies behind is not
// shaded: the groups by how far they reach (the ground, reaching farthest,
// last), each one's primitives by how near they come; elsewhere the order in
// which they came.
TEST(DeferredBatches, OpaqueDrawingWithAViewGoesNearestFirst) {
  Matrix4 view;  // clip w is the distance z
  MatrixIdentity(view);
  view.m[11] = 1, view.m[15] = 0;
  struct Case {
    const char* what;
    bool nearestFirst;
    std::vector<std::string> textures;
    std::vector<float> figures;  // the figures' depths, in drawing order
  } cases[] = {
      {"nearest first", true, {"figures.tga", "ground.tga"}, {2, 5, 8}},
      {"as they came", false, {"ground.tga", "figures.tga"}, {5, 2, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f;
    f.order.nearestFirst[static_cast<int>(Pass::Opaque)] = c.nearestFirst;
    f.State("ground.tga", Material(0.5f), Translation(0, 0, 0));
    f.Model({ModelVertex{Vec3(-1, 0, 1), Vec3(0, 0, 1), 0, 0}, ModelVertex{Vec3(1, 0, 1), Vec3(0, 0, 1), 1, 0},
             ModelVertex{Vec3(0, 10, 20), Vec3(0, 0, 1), 0, 1}});
    for (float depth : {5.0f, 2.0f, 8.0f}) {
      f.State("figures.tga", Material(0.5f), Translation(0, 0, depth));
      f.Model(Triangle());
    }
    const std::vector<Batch>& batches = f.Build(&view);
    std::vector<std::string> textures;
    for (const Batch& b : batches) textures.push_back(f.TextureOf(b));
    EXPECT_EQ(textures, c.textures);
    const Batch& figures = batches[c.nearestFirst ? 0 : 1];
    const std::vector<uint8_t> written = f.Written();
    std::vector<float> depths;
    for (uint32_t k = 0; k < figures.indexCount; k += 3) depths.push_back(f.ModelAt(written, figures.firstIndex + k).position.z);
    EXPECT_EQ(depths, c.figures);
  }
}

TEST(DeferredBatches, AnEmptyFrameHasNoBatches) {
  Frame f;
  EXPECT_TRUE(f.Build().empty());
  EXPECT_EQ(f.batches.VertexCount(), 0u);
}

}  // namespace
