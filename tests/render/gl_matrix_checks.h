// The matrix-convention check shared by the GL tests at both screen sizes: a
// point drawn through the deferred lists with the game's camera matrices lands
// on the pixel those matrices give, and the mouse ray through that pixel
// passes through the point.
#pragma once

#include <cmath>

#include "tests/render/gl_fixture.h"

namespace gl_test {

struct PixelOf {
  float x, y, worldPerPixel;
};

// The game's own arithmetic: v = p * View, clip = v * Projection.
inline PixelOf ProjectWithGameMatrices(const Vec3& p, const Matrix4& view, const Matrix4& projection, int width,
                                       int height) {
  const Vec3 v = TransformPoint(p, view);
  const float cx = v.x * projection.m[0] + v.y * projection.m[4] + v.z * projection.m[8] + projection.m[12];
  const float cy = v.x * projection.m[1] + v.y * projection.m[5] + v.z * projection.m[9] + projection.m[13];
  const float cw = v.x * projection.m[3] + v.y * projection.m[7] + v.z * projection.m[11] + projection.m[15];
  return {(cx / cw + 1) * 0.5f * width, (1 - cy / cw) * 0.5f * height, 2.0f * cw / (projection.m[5] * height)};
}

inline float DistanceToRay(const Vec3& p, const Vec3& origin, const Vec3& direction) {
  Vec3 d;
  Vec3Sub(d, p, origin);
  const float along = Vec3Dot(d, direction);
  const Vec3 foot(origin.x + direction.x * along, origin.y + direction.y * along, origin.z + direction.z * along);
  Vec3Sub(d, p, foot);
  return Vec3Length(d);
}

// Draws a small flat white square centred on each point and checks where it
// lands and what the mouse ray through its pixel finds.
inline void CheckMatrixConventions(CoreLinkTable& gfx, tools::RenderLoader& render, int width, int height) {
  Matrix4 view, projection;
  const Vec3 eye(1920, 2300, 650), target(1920, 1800, 0);
  MatrixLookAt(view, eye, target, Vec3(0, -1, 0));  // up: the camera's forward, as the game's camera
  SetProjectionMatrix(projection, 30.0f * 3.1415f / 180.0f, float(height) / float(width), 20.0f, 1400.0f);
  gfx.gfxSetViewMatrix(&view);
  gfx.gfxSetProjectionMatrix(&projection);
  MaterialRecord white{};
  InitMaterial(white.material, 0, 0, 0);
  white.material.emissive[0] = white.material.emissive[1] = white.material.emissive[2] = 1;

  for (const Vec3& p : {Vec3(1920, 1800, 0), Vec3(1800, 1700, 20), Vec3(2050, 1600, -20), Vec3(1990, 1900, 5)}) {
    const PixelOf expected = ProjectWithGameMatrices(p, view, projection, width, height);
    ASSERT_GT(expected.x, 4);
    ASSERT_LT(expected.x, width - 4);
    ASSERT_GT(expected.y, 4);
    ASSERT_LT(expected.y, height - 4);
    const float s = 1.5f * expected.worldPerPixel;  // about three pixels across
    ModelVertex v[4];
    const float corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
    for (int i = 0; i < 4; ++i) {
      v[i].position = Vec3(p.x + corners[i][0], p.y + corners[i][1], p.z);
      v[i].normal = Vec3(0, 0, 1);
      v[i].u = v[i].v = 0;
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    gfx.gfxClearBuffer(0);
    gfx.gfxfakeSetMaterial(&white);
    gfx.gfxfakeITriangleListD3D(v, indices, 4, 6, 0);
    gfx.gfxfakeDrawAll();
    gfx.gfxfakeClearAll();

    const platform::Surface* frame = render.Capture();
    ASSERT_NE(frame, nullptr);
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((frame->PixelAt(x, y) & 0xFFFFFF) == 0xFFFFFF) sx += x + 0.5, sy += y + 0.5, n += 1;
    ASSERT_GT(n, 3) << "the square is drawn";
    EXPECT_NEAR(sx / n, expected.x, 0.75) << p.x << " " << p.y;
    EXPECT_NEAR(sy / n, expected.y, 0.75) << p.x << " " << p.y;
    const int px = int(expected.x), py = int(expected.y);
    EXPECT_EQ(frame->PixelAt(px, py) & 0xFFFFFF, 0xFFFFFFu) << "the point's own pixel";

    Vec3 origin, direction;
    gfx.gfxGetMouseRay(px, py, &origin, &direction);
    EXPECT_NEAR(Vec3Length(direction), 1.0f, 1e-4f);
    EXPECT_LT(DistanceToRay(p, origin, direction), expected.worldPerPixel) << p.x << " " << p.y;
    EXPECT_EQ(gfx.gfxSeenByCamera(&p, 1.0f), 1);
  }
  const Vec3 behind(1920, 2600, 800);
  EXPECT_EQ(gfx.gfxSeenByCamera(&behind, 10.0f), 0);
}

}  // namespace gl_test
