// The deferred lists copy what they are given, keep the texture, material and
// world matrix of each primitive, sort the flags into passes and refuse
// indices beyond the vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/DeferredLists.h"
#include "tests/render/log_capture.h"

namespace {

using render::DeferredLists;
using render::Pass;
using render::Topology;
using render::VertexKind;

// Value-initialised first, so whatever InitMaterial leaves alone is zero. The red given comes back
// as diffuse[0], which is what the tests below read to tell one material from another.
MaterialRecord Material(float red) {
  MaterialRecord m{};
  InitMaterial(m.material, red, 0, 0);
  return m;
}

// Add is called while the buffers hold good values, and only then is each of them overwritten. A
// list that kept a pointer instead of a copy would show the new contents in the checks at the end.
TEST(DeferredLists, PrimitivesKeepCopiesOfTheCallersStorage) {
  DeferredLists lists;
  ModelVertex vertices[3] = {};
  vertices[1].position = Vec3(1, 2, 3);
  uint16_t indices[3] = {0, 1, 2};
  Matrix4 world;
  MatrixIdentity(world);
  world.m[12] = 40;
  MaterialRecord material = Material(0.5f);
  // An array and not a literal, because the test writes another name into the same storage after
  // Add.
  char name[16] = "grass.tga";
  lists.SetTexture(name);
  lists.SetMaterial(&material);
  lists.SetWorld(&world);
  ASSERT_TRUE(lists.Add("test", VertexKind::Model, Topology::Triangles, vertices, 3, indices, 3, 0));
  // The caller reuses every buffer.
  std::memset(static_cast<void*>(vertices), 0xCD, sizeof vertices);
  std::memset(indices, 0xCD, sizeof indices);
  std::strcpy(name, "other");
  world.m[12] = -1;
  material.material.diffuse[0] = 9;

  const auto& p = lists.Primitives().at(0);
  ModelVertex kept;
  // firstVertex counts vertices while the storage is addressed in bytes, 32 to a vertex. The + 1
  // picks the second vertex, the one set to (1, 2, 3) above, so its y must read 2.
  std::memcpy(&kept, lists.Vertices().data() + (p.firstVertex + 1) * 32, sizeof kept);
  EXPECT_EQ(kept.position.y, 2.0f);
  EXPECT_EQ(lists.Indices()[p.firstIndex + 2], 2);
  EXPECT_EQ(lists.TextureNames()[p.texture], "grass.tga");
  EXPECT_EQ(lists.Matrices()[p.matrix].m[12], 40.0f);
  EXPECT_EQ(lists.Materials()[p.material].material.diffuse[0], 0.5f);
}

// The setters are called only where something changes, so each Add has to pick up what was last
// set. The second fan follows the first with no setter between them and must share its material
// entry.
TEST(DeferredLists, EachPrimitiveTakesTheLatestState) {
  DeferredLists lists;
  LitVertex fan[4] = {};
  const MaterialRecord a = Material(0.1f), b = Material(0.2f);
  lists.SetTexture("effects.tga");
  lists.SetMaterial(&a);
  lists.Add("t", VertexKind::Lit, Topology::Fan, fan, 4, nullptr, 0, kDeferredDecal);
  lists.Add("t", VertexKind::Lit, Topology::Fan, fan, 4, nullptr, 0, kDeferredDecal);
  lists.SetMaterial(&b);
  // A null texture is a state of its own: the next primitive gets index -1 and no name is stored
  // for it.
  lists.SetTexture(nullptr);
  lists.Add("t", VertexKind::Lit, Topology::Fan, fan, 3, nullptr, 0, 0);
  lists.SetTexture("effects.tga");
  lists.Add("t", VertexKind::Lit, Topology::Rectangles, fan, 4, nullptr, 0, 7);
  const auto& p = lists.Primitives();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].material, p[1].material) << "an unchanged material is stored once";
  EXPECT_EQ(lists.Materials()[p[2].material].material.diffuse[0], 0.2f);
  EXPECT_EQ(p[2].texture, -1);
  EXPECT_EQ(lists.TextureNames()[p[3].texture], "effects.tga");
  EXPECT_EQ(p[3].texture, p[0].texture) << "a name the lists hold already is not stored again";
  EXPECT_EQ(lists.TextureNames().size(), 1u);
  EXPECT_EQ(p[3].flags, 7u);
  // A fan of n vertices gives n - 2 triangles and a rectangle gives two: 2 and 2 for the fans of
  // four, 1 for the fan of three, 2 for the rectangle, 7 in all.
  EXPECT_EQ(lists.TriangleCount(), 2u + 2u + 1u + 2u);

  lists.Clear();
  EXPECT_TRUE(lists.Primitives().empty());
  EXPECT_TRUE(lists.Vertices().empty());
  // No setter is called after Clear, so the texture and material set last must be entered again in
  // the emptied lists for this primitive's indices to lead to them.
  lists.Add("t", VertexKind::Lit, Topology::Fan, fan, 3, nullptr, 0, 0);
  EXPECT_EQ(lists.TextureNames()[lists.Primitives()[0].texture], "effects.tga") << "the state outlives the lists";
  EXPECT_EQ(lists.Materials()[lists.Primitives()[0].material].material.diffuse[0], 0.2f);
}

// Each primitive knows the box of its positions, in its own space; one with
// a coordinate that is no number has a box of no numbers.
TEST(DeferredLists, EachPrimitiveKeepsTheBoxOfItsPositions) {
  DeferredLists lists;
  LitVertex fan[4] = {};
  fan[0].position = Vec3(3, -1, 2);
  fan[1].position = Vec3(-4, 5, 2);
  fan[2].position = Vec3(1, 0, -7);
  fan[3].position = Vec3(2, 2, 9);
  ASSERT_TRUE(lists.Add("t", VertexKind::Lit, Topology::Fan, fan, 4, nullptr, 0, 0));
  // The corners are taken axis by axis and need not be vertices: low is (-4, -1, -7), with x from
  // fan[1], y from fan[0] and z from fan[2].
  const auto& box = lists.Primitives()[0];
  EXPECT_EQ(box.low.x, -4.0f);
  EXPECT_EQ(box.low.y, -1.0f);
  EXPECT_EQ(box.low.z, -7.0f);
  EXPECT_EQ(box.high.x, 3.0f);
  EXPECT_EQ(box.high.y, 5.0f);
  EXPECT_EQ(box.high.z, 9.0f);
  // Comparisons with a NaN are false, so a running minimum can keep one it started from yet pass
  // over one met later. The first and the last vertex are therefore both tried. Only y is spoilt,
  // but low.x is checked, since the whole box must become NaN.
  for (int at : {0, 2}) {
    LitVertex odd[3] = {fan[0], fan[1], fan[2]};
    odd[at].position.y = std::nanf("");
    ASSERT_TRUE(lists.Add("t", VertexKind::Lit, Topology::Fan, odd, 3, nullptr, 0, 0));
    EXPECT_TRUE(std::isnan(lists.Primitives().back().low.x)) << "a NaN in vertex " << at;
  }
}

TEST(DeferredLists, FlagsChooseThePass) {
  struct Case {
    VertexKind kind;
    Topology topology;
    uint32_t flags;
    Pass pass;
  };
  // The same flags mean different things by topology. Rectangles go to the particle pass with 0, 4
  // and 9 alike, while for models the water flag counts even with other bits set, as in 3.
  const Case cases[] = {
      {VertexKind::Model, Topology::Triangles, 0, Pass::Opaque},  // a model
      {VertexKind::Model, Topology::Triangles, kDeferredWater, Pass::Water},
      {VertexKind::Model, Topology::Triangles, 3, Pass::Water},  // a material with more bits
      {VertexKind::Lit, Topology::Fan, kDeferredDecal, Pass::Decal},
      {VertexKind::Lit, Topology::Fan, 0, Pass::Opaque},           // the selection pointer
      {VertexKind::Lit, Topology::Rectangles, 0, Pass::Particle},  // emitter 0
      {VertexKind::Lit, Topology::Rectangles, 4, Pass::Particle},  // emitter 4, not a decal
      {VertexKind::Lit, Topology::Rectangles, 9, Pass::Particle},
  };
  for (const Case& c : cases) EXPECT_EQ(render::PassOf(c.kind, c.topology, c.flags), c.pass) << c.flags;
}

TEST(DeferredLists, BadListsAreRefusedAndLogged) {
  LogCapture log;
  DeferredLists lists;
  ModelVertex v[4] = {};
  // Four vertices allow indices 0 to 3, so 4 is the smallest one that must be refused.
  const uint16_t beyond[3] = {0, 1, 4};
  EXPECT_FALSE(lists.Add("gfxfakeITriangleListD3D", VertexKind::Model, Topology::Triangles, v, 4, beyond, 3, 0));
  EXPECT_TRUE(log.Has("gfxfakeITriangleListD3D: index 4 beyond the list's 4 vertices")) << log.All();
  EXPECT_FALSE(lists.Add("x", VertexKind::Model, Topology::Triangles, nullptr, 3, nullptr, 0, 0));
  EXPECT_FALSE(lists.Add("x", VertexKind::Model, Topology::Triangles, v, -3, nullptr, 0, 0));
  // One more than the limit, while v holds only four vertices: the count has to be refused before
  // any vertex is read.
  EXPECT_FALSE(
      lists.Add("x", VertexKind::Model, Topology::Triangles, v, render::kMaxDeferredVertices + 1, nullptr, 0, 0));
  // An empty list counts as success but adds no primitive, so the check below covers this call as
  // well as the refused ones.
  EXPECT_TRUE(lists.Add("x", VertexKind::Model, Topology::Triangles, v, 0, nullptr, 0, 0)) << "nothing to draw";
  EXPECT_TRUE(lists.Primitives().empty());
}

}  // namespace
