// Ground decals: one fan per terrain cell touched, cut by the cell's diagonal,
// lying on the ground, with the shade as their grey.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "core/services/Memory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/world/TerrainWriter.h"
#include "world/Earth.h"
#include "world/GroundDecal.h"

namespace {

using recording_render::CallsTo;

class DecalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    tools::TerrainSpec spec = tools::FlatTerrain(8, 10.0f, 0.0f);
    spec.height = [](int32_t i, int32_t j) { return static_cast<float>(i * i + 3 * j); };  // no two planes alike
    earth = std::make_unique<Earth>();
    ASSERT_TRUE(tools::MakeTerrain(*earth, spec));
    TheEarth = earth.get();
    recording_render::ClearCalls();
  }
  void TearDown() override {
    TheEarth = nullptr;
    recording_render::Uninstall();
  }
  std::vector<const recording_render::Call*> Fans() const { return CallsTo("gfxfakeTriangleFanD3DL"); }

  GameLogCapture log;
  std::unique_ptr<Earth> earth;
};

TEST_F(DecalsTest, ADecalInsideOneCellIsOnePatch) {
  // The rectangle lies in the cell from 10 to 20 on both axes. Its x ends at 14 and its y starts
  // at 15, so it stays on one side of the diagonal.
  DrawGroundDecal(Vec3(11, 15, 0), Vec3(14, 19, 0), Vec3(0, 0.25f, 0), Vec3(0.25f, 0.5f, 0), 125.0f);
  EXPECT_EQ(recording_render::Sequence(),
            "gfxfakeSetAsCurrent gfxfakeSetMaterial gfxfakeSetWorldMatrix gfxfakeTriangleFanD3DL");
  ASSERT_EQ(Fans().size(), 1u);
  const auto& fan = Fans()[0]->litVertices;
  ASSERT_EQ(fan.size(), 4u) << "the diagonal does not cross it";
  // Each row is x, y, u, v, going round the rectangle; the texture corners follow the matching
  // ground corners.
  const float corners[4][4] = {{11, 15, 0, 0.25f}, {14, 15, 0.25f, 0.25f}, {14, 19, 0.25f, 0.5f}, {11, 19, 0, 0.5f}};
  for (int q = 0; q < 4; ++q) {
    EXPECT_FLOAT_EQ(fan[q].position.x, corners[q][0]);
    EXPECT_FLOAT_EQ(fan[q].position.y, corners[q][1]);
    // The patch floats half a unit above the ground, and its height is taken at each corner
    // separately.
    EXPECT_FLOAT_EQ(fan[q].position.z, earth->HeightAt(corners[q][0], corners[q][1]) + 0.5f);
    EXPECT_FLOAT_EQ(fan[q].u, corners[q][2]);
    EXPECT_FLOAT_EQ(fan[q].v, corners[q][3]);
    EXPECT_EQ(fan[q].color, 0x007D7D7Du) << "the shade 125 as red, green and blue, alpha 0";
    EXPECT_EQ(fan[q].specular, 0u);
  }
  EXPECT_EQ(Fans()[0]->ints.back(), 4) << "the decal's drawing mode";
  EXPECT_EQ(recording_render::LastCall("gfxfakeSetAsCurrent")->texts[0], "effects.tga");
  EXPECT_EQ(recording_render::LastCall("gfxfakeSetWorldMatrix")->matrix->m[5], 1.0f);
}

TEST_F(DecalsTest, TheMaterialCarriesTheShadeAndTheDecalMode) {
  DrawGroundDecal(Vec3(11, 15, 0), Vec3(14, 19, 0), Vec3(0, 0, 0), Vec3(1, 1, 0), 90.0f);
  const MaterialRecord& m = *recording_render::LastCall("gfxfakeSetMaterial")->material;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&m);
  // Three floats in a row, read by byte offset through memcpy because the pointer is to raw bytes.
  for (size_t offset : {52u, 56u, 60u}) {
    float value;
    std::memcpy(&value, bytes + offset, 4);
    EXPECT_EQ(value, 90.0f) << offset;
  }
  // Bytes 52 to 63 are the three shades checked above; the texture name and mode are checked
  // below.
  for (size_t offset = 0; offset < 80; ++offset)
    if (offset < 52 || offset >= 64) {
      EXPECT_EQ(bytes[offset], 0) << "every other field stays 0, offset " << offset;
    }
  EXPECT_STREQ(m.texture, "effects.tga");
  EXPECT_EQ(m.mode, 4);
  EXPECT_EQ(std::memcmp(&DecalMaterial, &m, sizeof m), 0) << "the global record is what was handed over";
}

TEST_F(DecalsTest, ThePatchTheDiagonalCrossesHasSixCorners) {
  DrawGroundDecal(Vec3(11, 13, 0), Vec3(17, 16, 0), Vec3(0, 0, 0), Vec3(0.6f, 0.3f, 0), 50.0f);
  ASSERT_EQ(Fans().size(), 1u);
  const auto& fan = Fans()[0]->litVertices;
  ASSERT_EQ(fan.size(), 6u);
  // The diagonal enters at (13, 13) and leaves at (16, 16). Those two points join the four corners
  // of the rectangle, in order round its edge.
  const float expected[6][2] = {{11, 13}, {13, 13}, {17, 13}, {17, 16}, {16, 16}, {11, 16}};
  for (int q = 0; q < 6; ++q) {
    EXPECT_FLOAT_EQ(fan[q].position.x, expected[q][0]) << q;
    EXPECT_FLOAT_EQ(fan[q].position.y, expected[q][1]) << q;
    EXPECT_FLOAT_EQ(fan[q].position.z, earth->HeightAt(expected[q][0], expected[q][1]) + 0.5f) << q;
    // The texture spans 0.6 over 6 units and 0.3 over 3, so both axes move 0.1 per unit: x = 13
    // gives u = 0.2.
    EXPECT_NEAR(fan[q].u, (expected[q][0] - 11) * 0.1f, 1e-6f);
    EXPECT_NEAR(fan[q].v, (expected[q][1] - 13) * 0.1f, 1e-6f);
  }
}

TEST_F(DecalsTest, ADecalOverACellCornerIsFourPatches) {
  DrawGroundDecal(Vec3(15, 15, 0), Vec3(25, 27, 0), Vec3(0.25f, 0.25f, 0), Vec3(0.5f, 0.5f, 0), 125.0f);
  const auto fans = Fans();
  ASSERT_EQ(fans.size(), 4u);
  // x outer, y inner: (15..20, 15..20), (15..20, 20..27), (20..25, 15..20), (20..25, 20..27).
  const float firsts[4][4] = {{15, 15, 0.25f, 0.25f}, {15, 20, 0.25f, 0.25f + 5 * 0.25f / 12},
                              {20, 15, 0.375f, 0.25f}, {20, 20, 0.375f, 0.25f + 5 * 0.25f / 12}};
  for (int n = 0; n < 4; ++n) {
    const LitVertex& v = fans[n]->litVertices[0];
    EXPECT_FLOAT_EQ(v.position.x, firsts[n][0]) << n;
    EXPECT_FLOAT_EQ(v.position.y, firsts[n][1]) << n;
    EXPECT_NEAR(v.u, firsts[n][2], 1e-6f) << n;
    EXPECT_NEAR(v.v, firsts[n][3], 1e-6f) << n;
  }
  int far = 0;
  // The far corner is searched for by position, since its place in the fan depends on how the
  // diagonal cuts the patch. It must occur exactly once.
  for (const LitVertex& v : fans[3]->litVertices) {
    if (v.position.x != 25.0f || v.position.y != 27.0f) continue;
    ++far;
    EXPECT_NEAR(v.u, 0.5f, 1e-6f) << "the far corner gets the high texture corner";
    EXPECT_NEAR(v.v, 0.5f, 1e-6f);
  }
  EXPECT_EQ(far, 1);
}

TEST_F(DecalsTest, NothingIsDrawnWithoutAFiniteDecalOrATerrain) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  DrawGroundDecal(Vec3(kNaN, 0, 0), Vec3(10, 10, 0), Vec3(0, 0, 0), Vec3(1, 1, 0), 100);
  DrawGroundDecal(Vec3(0, 0, 0), Vec3(10, kInf, 0), Vec3(0, 0, 0), Vec3(1, 1, 0), 100);
  // Checks all calls and not just fans: a decal that is not finite must not even set a texture or
  // material.
  EXPECT_EQ(recording_render::Calls().size(), 0u);
  // Far out a float cannot step by one cell: the loops end there.
  DrawGroundDecal(Vec3(1e30f, 1e30f, 0), Vec3(2e30f, 2e30f, 0), Vec3(0, 0, 0), Vec3(1, 1, 0), 100);
  // Only fans are counted from here on, so setup calls made before the loops end are allowed.
  EXPECT_EQ(Fans().size(), 0u);
  // Both x values are 5, so the rectangle has no width.
  DrawGroundDecal(Vec3(5, 5, 0), Vec3(5, 8, 0), Vec3(0, 0, 0), Vec3(1, 1, 0), 100);
  EXPECT_EQ(Fans().size(), 0u) << "an empty rectangle";
  TheEarth = nullptr;
  // Drops whatever the earlier decals recorded, so the zero below speaks for the missing terrain
  // alone.
  recording_render::ClearCalls();
  DrawGroundDecal(Vec3(11, 15, 0), Vec3(14, 19, 0), Vec3(0, 0, 0), Vec3(1, 1, 0), 100);
  EXPECT_EQ(recording_render::Calls().size(), 0u);
}

}  // namespace
