// View arithmetic on the game's own matrices: a point projects to the pixel
// the mouse ray through that pixel passes by, and spheres are seen as the
// view volume says.
#include <gtest/gtest.h>

#include <cmath>

#include "render/ViewMath.h"

namespace {

// The game's camera: look-at from an eye above the map, 30 degrees, aspect
// 0.75, near 20, far 1400.
Matrix4 GameViewProjection(const Vec3& eye, const Vec3& target, const Vec3& up = Vec3(0, -1, 0)) {
  Matrix4 view, projection;
  MatrixLookAt(view, eye, target, up);
  SetProjectionMatrix(projection, 30.0f * 3.1415f / 180.0f, 0.75f, 20.0f, 1400.0f);
  return render::Multiply(view, projection);
}

float DistanceToRay(const Vec3& p, const Vec3& origin, const Vec3& direction) {
  Vec3 d;
  Vec3Sub(d, p, origin);
  const float along = Vec3Dot(d, direction);
  Vec3 foot(origin.x + direction.x * along, origin.y + direction.y * along, origin.z + direction.z * along);
  Vec3 off;
  Vec3Sub(off, p, foot);
  return Vec3Length(off);
}

TEST(ViewMath, MultiplyAppliesTheLeftMatrixFirst) {
  Matrix4 a, b;
  MatrixFromEuler(a, 0, 0, 0, 2, 2, 2, 0, 0, 0);  // scale 2
  MatrixFromEuler(b, 0, 0, 0, 1, 1, 1, 5, 0, 0);  // then move by 5
  const Vec3 p = TransformPoint(Vec3(1, 1, 1), render::Multiply(a, b));
  EXPECT_FLOAT_EQ(p.x, 7.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
}

TEST(ViewMath, InvertUndoesAndRefusesSingular) {
  const Matrix4 m = GameViewProjection(Vec3(100, 300, 600), Vec3(120, 200, 0));
  Matrix4 inverse;
  ASSERT_TRUE(render::Invert(m, inverse));
  const Matrix4 id = render::Multiply(m, inverse);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], i % 5 == 0 ? 1.0f : 0.0f, 2e-3f) << i;
  Matrix4 zero{};
  EXPECT_FALSE(render::Invert(zero, inverse));
}

TEST(ViewMath, ThePointsPixelAndTheRayThroughItAgree) {
  const Vec3 eye(1920, 2400, 700);
  const Matrix4 vp = GameViewProjection(eye, Vec3(1920, 1900, 0));
  for (const Vec3& point : {Vec3(1920, 1900, 0), Vec3(1800, 2000, 30), Vec3(2050, 1750, -10)}) {
    render::Projected at{};
    ASSERT_TRUE(render::ProjectPoint(point, vp, 800, 600, at));
    ASSERT_GE(at.x, 0);
    ASSERT_LT(at.x, 800);
    ASSERT_GE(at.depth, 0);
    ASSERT_LE(at.depth, 1);
    Vec3 origin, direction;
    ASSERT_TRUE(render::MouseRay(int(at.x), int(at.y), vp, 800, 600, origin, direction));
    EXPECT_NEAR(Vec3Length(direction), 1.0f, 1e-5f);
    // Within the size of one pixel at the point's distance (30 degrees over 600 rows).
    Vec3 d;
    Vec3Sub(d, point, eye);
    const float pixel = Vec3Length(d) * std::tan(15.0f * 3.1415f / 180.0f) * 2 / 600;
    EXPECT_LT(DistanceToRay(point, origin, direction), pixel) << point.x << " " << point.y;
    // The ray starts on the near plane, between the eye and the point.
    Vec3 fromEye;
    Vec3Sub(fromEye, origin, eye);
    EXPECT_NEAR(Vec3Length(fromEye), 20.0f, 3.0f);
  }
}

TEST(ViewMath, TheCentreOfTheScreenLooksAtTheTarget) {
  const Matrix4 vp = GameViewProjection(Vec3(0, 0, -50), Vec3(0, 0, 0), Vec3(0, 1, 0));
  render::Projected at{};
  ASSERT_TRUE(render::ProjectPoint(Vec3(0, 0, 0), vp, 800, 600, at));
  EXPECT_NEAR(at.x, 400.0f, 1e-3f);
  EXPECT_NEAR(at.y, 300.0f, 1e-3f);
  render::Projected right{};
  ASSERT_TRUE(render::ProjectPoint(Vec3(10, 0, 0), vp, 800, 600, right));
  EXPECT_GT(right.x, 400.0f) << "+x is to the right for this up";
  EXPECT_FALSE(render::ProjectPoint(Vec3(0, 0, -60), vp, 800, 600, at)) << "behind the eye";
}

TEST(ViewMath, NoRayFromMatricesThatCannotBeInverted) {
  Vec3 origin(1, 1, 1), direction(1, 1, 1);
  EXPECT_FALSE(render::MouseRay(10, 10, Matrix4{}, 800, 600, origin, direction));
  EXPECT_EQ(direction.x, 0.0f);
  EXPECT_EQ(direction.y, 0.0f);
  EXPECT_EQ(direction.z, 0.0f);
  EXPECT_EQ(origin.x, 0.0f);
}

TEST(ViewMath, SpheresInAndOutOfView) {
  const Matrix4 vp = GameViewProjection(Vec3(0, 0, -50), Vec3(0, 0, 0));
  struct Case {
    Vec3 centre;
    float radius;
    bool seen;
  };
  const Case cases[] = {
      {{0, 0, 100}, 1, true},      // straight ahead
      {{0, 0, -100}, 10, false},   // behind the eye
      {{0, 0, 1500}, 10, false},   // beyond the far plane (1350 from the eye's plane)
      {{0, 0, 1345}, 10, true},    // reaching over it
      {{500, 0, 100}, 10, false},  // far to the side
      {{500, 0, 100}, 500, true},  // but large
      {{0, 0, -35}, 2, false},     // between the eye and the near plane
      {{0, 0, -35}, 10, true},     // reaching past the near plane
  };
  for (const Case& c : cases)
    EXPECT_EQ(render::SphereInView(c.centre, c.radius, vp), c.seen) << c.centre.x << " " << c.centre.z;
}

// A box is out of view only when all of it lies beyond one plane of the
// view volume, and by more than rounding: boxes across a plane, of no
// numbers, or reaching from behind the eye into view are in.
TEST(ViewMath, BoxesWhollyOutOfView) {
  const Matrix4 vp = GameViewProjection(Vec3(0, 0, -50), Vec3(0, 0, 0));
  struct Case {
    const char* what;
    Vec3 low, high;
    bool outside;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"straight ahead", {-1, -1, 99}, {1, 1, 101}, false},
      {"far to the side", {490, -1, 99}, {510, 1, 101}, true},
      {"far to the other side", {-510, -1, 99}, {-490, 1, 101}, true},
      {"above", {-1, 200, 99}, {1, 220, 101}, true},
      {"below", {-1, -220, 99}, {1, -200, 101}, true},
      {"across the side edge", {-1, -1, 99}, {510, 1, 101}, false},
      {"behind the eye", {-1, -1, -200}, {1, 1, -100}, true},
      {"between the eye and the near plane", {-1, -1, -40}, {1, 1, -35}, true},
      {"from behind the eye into view", {-1, -1, -200}, {1, 1, 100}, false},
      {"beyond the far plane", {-1, -1, 1500}, {1, 1, 1600}, true},
      {"reaching over the far plane", {-1, -1, 1345}, {1, 1, 1600}, false},
      {"no number", {nan, -1, 99}, {nan, 1, 101}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(render::BoxOutsideView(c.low, c.high, vp), c.outside) << c.what;
  // Boxes moving out past a side edge of the screen (x grows to the left in
  // this view): the first one out of view starts beyond the edge, by a
  // sliver of a pixel.
  float in = 0, out = 500;
  for (int k = 0; k < 40; ++k) {
    const float x = (in + out) / 2;
    (render::BoxOutsideView(Vec3(x, -1, 100), Vec3(x + 1, 1, 100), vp) ? out : in) = x;
  }
  render::Projected first{};
  ASSERT_TRUE(render::ProjectPoint(Vec3(out, 0, 100), vp, 800, 600, first));
  const float beyond = first.x < 400 ? -first.x : first.x - 800;
  EXPECT_GE(beyond, 0.0f);
  EXPECT_LT(beyond, 0.5f);
}

}  // namespace
