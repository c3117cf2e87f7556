/*
 * Checks the vector and matrix functions of VecMath against results worked out by hand, recomputed
 * in the test, or brought back by a round trip. Points are row vectors multiplied from the left,
 * so a matrix keeps its translation in elements 12 to 14 and the left factor of a product acts
 * first. Most single facts are rows of one table, each with its own check, run by one loop; the
 * tests after it cover chained in-place calls, inverses and the material record. Those compare
 * mostly within a tolerance, while the two turn tests at the end demand equal floats, so a turn's
 * result may not depend on the angles asked for before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "world/VecMath.h"

namespace {

// Absolute, not relative. Floats near 30, the largest coordinates compared here, lie about 2e-6
// apart, so this leaves room for a few rounding steps and no more.
constexpr float kTolerance = 1e-5f;

// Gives a matrix a known content before a call: an element the call fails to write still shows the
// value, and a refused call can be seen to have left it alone.
Matrix4 Filled(float value) {
  Matrix4 m;
  for (float& e : m.m) e = value;
  return m;
}

// Plain row-by-column product, written out here so that the expected values do not lean on the
// module under test. With row vectors, p times Multiply(a, b) applies a and then b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * r + k] * b.m[4 * k + c];
      out.m[4 * r + c] = sum;
    }
  }
  return out;
}

::testing::AssertionResult MatrixNear(const Matrix4& actual, const float (&expected)[16]) {
  for (int i = 0; i < 16; ++i) {
    // Written as "not within" rather than "greater than", so that a NaN, which fails every
    // comparison, is reported as a difference.
    if (!(std::fabs(actual.m[i] - expected[i]) <= kTolerance)) {
      return ::testing::AssertionFailure() << "element " << i << " is " << actual.m[i] << ", expected "
                                           << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult VecNear(const Vec3& a, const Vec3& b) {
  if (std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance &&
      std::fabs(a.z - b.z) <= kTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The edge cases of the math module, one row each.
struct EdgeCase {
  const char* name;
  // Returns its result instead of asserting inside, so the loop that runs the table can add the
  // case's name to the failure.
  std::function<::testing::AssertionResult()> check;
};

const EdgeCase kEdgeCases[] = {
    {"look-at along +z with y up is the identity",
     [] {
       Matrix4 m = Filled(7.0f);
       MatrixLookAt(m, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
       return MatrixNear(m, kIdentity);
     }},
    {"view matrix with at == from is refused and leaves M as it was",
     [] {
       Matrix4 m = Filled(7.0f);
       // With both points equal the view direction has length zero and cannot be normalized, so
       // the call must refuse before it writes anything.
       if (SetViewMatrix(m, Vec3(1, 2, 3), Vec3(1, 2, 3), Vec3(0, 0, 1)) != kInvalidArgument) {
         return ::testing::AssertionFailure() << "not E_INVALIDARG";
       }
       const float sevens[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
       return MatrixNear(m, sevens);
     }},
    {"view matrix with world up along the view falls back to y up",
     [] {
       Matrix4 m;
       // World up (0, 0, 1) is parallel to the view: taking away its part along the view leaves
       // nothing to make an up axis from, hence the second choice.
       if (SetViewMatrix(m, Vec3(0, 0, 0), Vec3(0, 0, 5), Vec3(0, 0, 1)) != 0) {
         return ::testing::AssertionFailure() << "refused";
       }
       // up (0, 1, 0), right = up x view = (1, 0, 0): the identity.
       return MatrixNear(m, kIdentity);
     }},
    {"view matrix along y with y up falls back to z up",
     [] {
       Matrix4 m;
       if (SetViewMatrix(m, Vec3(0, 0, 0), Vec3(0, 4, 0), Vec3(0, 1, 0)) != 0) {
         return ::testing::AssertionFailure() << "refused";
       }
       // view (0, 1, 0), up (0, 0, 1), right = up x view = (-1, 0, 0).
       const float expected[16] = {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
       return MatrixNear(m, expected);
     }},
    {"view matrix translation is minus the eye's projections",
     [] {
       Matrix4 m;
       // The view is along +z with y up, so the axes are the world's own and the last row is
       // simply the eye negated. An eye away from the origin is what makes this row visible.
       SetViewMatrix(m, Vec3(10, 20, 30), Vec3(10, 20, 40), Vec3(0, 1, 0));
       const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -10, -20, -30, 1};
       return MatrixNear(m, expected);
     }},
    {"projection with near 20 and far 20.005 is refused",
     [] {
       Matrix4 m = Filled(7.0f);
       // The planes are 0.005 apart. The depth scale far / (far - near) would be about 4001 here,
       // and it grows without bound as the gap closes.
       const int32_t r = SetProjectionMatrix(m, 1.0f, 0.75f, 20.0f, 20.005f);
       return r == kInvalidArgument && m.m[0] == 7.0f ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << r;
     }},
    {"projection with fov 0 is refused",
     [] {
       Matrix4 m = Filled(7.0f);
       // The scale is the cotangent of half the angle, which has no finite value at 0.
       const int32_t r = SetProjectionMatrix(m, 0.0f, 0.75f, 1.0f, 1000.0f);
       return r == kInvalidArgument && m.m[5] == 7.0f ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << r;
     }},
    {"projection has M[11] 1 and M[15] 0",
     [] {
       Matrix4 m = Filled(7.0f);
       if (SetProjectionMatrix(m, static_cast<float>(M_PI / 2), 0.75f, 1.0f, 101.0f) != 0) {
         return ::testing::AssertionFailure() << "refused";
       }
       // Depth scale far / (far - near) = 1.01. Element 11 copies z into w, so after the divide z
       // = 1 gives (1.01 - 1.01) / 1 = 0 and z = 101 gives (102.01 - 1.01) / 101 = 1. Half of the
       // angle is 45 degrees, whose cotangent 1 stands in element 5, and 0.75 times it in element
       // 0.
       const float q = 101.0f / 100.0f;
       const float expected[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, 1, 0, 0, -q, 0};
       return MatrixNear(m, expected);
     }},
    {"Euler with zero angles is diag(scales) and the translation",
     [] {
       Matrix4 m;
       MatrixFromEuler(m, 0, 0, 0, 2, 3, 4, 5, 6, 7);
       const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
       return MatrixNear(m, expected);
     }},
    {"Euler equals RotZ(-c) RotY(b) RotX(-a) with scaled rows",
     [] {
       // Three different angles, none zero, one negative: a swapped order or a wrong sign changes
       // the product instead of cancelling out.
       const float a = 0.3f, b = -0.7f, c = 1.1f;
       auto rotX = [](float t) {
         Matrix4 r;
         MatrixIdentity(r);
         r.m[5] = std::cos(t), r.m[6] = std::sin(t), r.m[9] = -std::sin(t), r.m[10] = std::cos(t);
         return r;
       };
       auto rotY = [](float t) {
         Matrix4 r;
         MatrixIdentity(r);
         r.m[0] = std::cos(t), r.m[2] = -std::sin(t), r.m[8] = std::sin(t), r.m[10] = std::cos(t);
         return r;
       };
       auto rotZ = [](float t) {
         Matrix4 r;
         MatrixIdentity(r);
         r.m[0] = std::cos(t), r.m[1] = std::sin(t), r.m[4] = -std::sin(t), r.m[5] = std::cos(t);
         return r;
       };
       // Read from the left for row vectors: the turn about z comes first, then y, then x.
       Matrix4 expected = Multiply(Multiply(rotZ(-c), rotY(b)), rotX(-a));
       const float scale[3] = {2, 3, 4};
       // Scaling rows is the same as multiplying by the diagonal from the left, so a point is
       // scaled along its own axes before it is turned. The loops stop at the third row and
       // column, which keeps the 1 in element 15.
       for (int row = 0; row < 3; ++row)
         for (int col = 0; col < 3; ++col) expected.m[4 * row + col] *= scale[row];
       expected.m[12] = 5, expected.m[13] = 6, expected.m[14] = 7;
       Matrix4 m;
       MatrixFromEuler(m, a, b, c, 2, 3, 4, 5, 6, 7);
       return MatrixNear(m, expected.m);
     }},
    {"inverse by rows of an Euler matrix times the matrix is the identity",
     [] {
       Matrix4 m, inverse;
       MatrixFromEuler(m, 0.4f, 1.2f, -2.0f, 2, 0.5f, 3, -7, 8, 9);
       // The rows are at right angles but 2, 0.5 and 3 long, so a bare transpose would not do:
       // their lengths must be divided out twice, and the translation undone as well.
       MatrixInverseRows(inverse, m);
       return MatrixNear(Multiply(inverse, m), kIdentity);
     }},
    {"inverse by columns maps the box corner and edge back",
     [] {
       // A unit-cube-to-box matrix: rows are the box edges (x edge 4 long
       // along (0.6, 0.8, 0), y edge 2 along z, z edge 3 along (-0.8, 0.6, 0)),
       // row 3 the corner. Its inverse (a box-to-unit-cube matrix) has
       // orthogonal columns; inverting that by columns gives the box back.
       Matrix4 box;
       const float rows[16] = {2.4f, 3.2f, 0, 0, 0, 0, 2, 0, -2.4f, 1.8f, 0, 0, 10, 20, 30, 1};
       std::memcpy(box.m, rows, sizeof rows);
       Matrix4 toCube;
       MatrixInverseRows(toCube, box);
       Matrix4 back;
       MatrixInverseColumns(back, toCube);
       // The origin picks out the last row by itself; the point (1, 0, 0) adds the first row to
       // it, 10 + 2.4 and 20 + 3.2.
       const Vec3 corner = TransformPoint(Vec3(0, 0, 0), back);
       const Vec3 edge = TransformPoint(Vec3(1, 0, 0), back);
       auto r = VecNear(corner, Vec3(10, 20, 30));
       if (!r) return r;
       return VecNear(edge, Vec3(12.4f, 23.2f, 30));
     }},
    {"normalize in place",
     [] {
       Vec3 v(3, 0, 4);
       Vec3Normalize(v, v);
       return VecNear(v, Vec3(0.6f, 0, 0.8f));
     }},
    {"rotate (1, 0, 0) about z by pi/2 gives (0, -1, 0)",
     [] { return VecNear(Vec3RotateZ(Vec3(1, 0, 0), static_cast<float>(M_PI / 2)), Vec3(0, -1, 0)); }},
    {"cross of x and y is z",
     [] {
       Vec3 out;
       Vec3Cross(out, Vec3(1, 0, 0), Vec3(0, 1, 0));
       return VecNear(out, Vec3(0, 0, 1));
     }},
    {"VecCross is safe in place",
     [] {
       Vec3 a(1, 0, 0);
       // The output is also the first operand. Storing x = 0 straight into it would lose the 1
       // that z = a.x * b.y - a.y * b.x still needs, and the result would be zero.
       VecCross(a, a, Vec3(0, 1, 0));
       return VecNear(a, Vec3(0, 0, 1));
     }},
    {"transform point applies rows and translation",
     [] {
       Matrix4 m;
       MatrixFromEuler(m, 0, 0, 0, 2, 3, 4, 5, 6, 7);
       Vec3 out;
       // Scale first, then move: 1 * 2 + 5, 1 * 3 + 6, 1 * 4 + 7.
       TransformPoint(out, Vec3(1, 1, 1), m);
       return VecNear(out, Vec3(7, 9, 11));
     }},
    {"from-axes puts right, up, forward and position in the rows",
     [] {
       Matrix4 m;
       // The direction has length 2 and must come out with length 1. The axes stand in rows here,
       // not in columns as in the view matrix, so this matrix carries local points out into the
       // world.
       MatrixFromAxes(m, Vec3(1, 2, 3), Vec3(0, 2, 0), Vec3(0, 0, 1));
       // F = (0, 1, 0); R = up x F = (-1, 0, 0); U = F x R = (0, 0, 1).
       const float expected[16] = {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 2, 3, 1};
       return MatrixNear(m, expected);
     }},
    {"from-axes with direction (0, 0, 5) and up (0, 1, 0) is the identity moved to the position",
     [] {
       Matrix4 m = Filled(7.0f);
       MatrixFromAxes(m, Vec3(1, 2, 3), Vec3(0, 0, 5), Vec3(0, 1, 0));
       const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
       return MatrixNear(m, expected);
     }},
    {"from-axes gives the same twice in a row (its scratch vectors are shared)",
     [] {
       Matrix4 a, b;
       MatrixFromAxes(a, Vec3(4, 5, 6), Vec3(1, 2, 0.5f), Vec3(0, 0, 1));
       // A call with quite different arguments comes between, so anything left over from it would
       // show in the next result.
       MatrixFromAxes(b, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
       MatrixFromAxes(b, Vec3(4, 5, 6), Vec3(1, 2, 0.5f), Vec3(0, 0, 1));
       return MatrixNear(a, b.m);
     }},
    {"rotate (1, 0, 5) about z by pi/2 gives (0, -1, 5)",
     [] { return VecNear(Vec3RotateZ(Vec3(1, 0, 5), static_cast<float>(M_PI / 2)), Vec3(0, -1, 5)); }},
    {"normalized (3, 4, 0) is (0.6, 0.8, 0)",
     [] { return VecNear(Vec3Normalized(Vec3(3, 4, 0)), Vec3(0.6f, 0.8f, 0)); }},
    {"scale in both argument orders",
     [] {
       const auto r = VecNear(Vec3Scale(Vec3(1, -2, 3), 2.0f), Vec3(2, -4, 6));
       if (!r) return r;
       return VecNear(Vec3Scale(-0.5f, Vec3(1, -2, 3)), Vec3(-0.5f, 1, -1.5f));
     }},
    {"the one-value vector repeats it",
     [] { return VecNear(Vec3(2.5f), Vec3(2.5f, 2.5f, 2.5f)); }},
    {"zero matrix",
     [] {
       Matrix4 m = Filled(7.0f);
       MatrixZero(m);
       const float zeros[16] = {};
       return MatrixNear(m, zeros);
     }},
};

TEST(VecMath, EdgeCases) {
  // EXPECT rather than ASSERT, so one failing row does not hide those after it.
  for (const EdgeCase& c : kEdgeCases) EXPECT_TRUE(c.check()) << c.name;
}

// The steps form a chain: v is both input and output, and each expected value builds on the one
// before, so their order matters.
TEST(VecMath, SafeInPlaceOperations) {
  Vec3 v(1, 2, 3);
  Vec3Add(v, v, v);
  EXPECT_TRUE(VecNear(v, Vec3(2, 4, 6)));
  Vec3Sub(v, v, Vec3(1, 1, 1));
  EXPECT_TRUE(VecNear(v, Vec3(1, 3, 5)));
  Vec3Div(v, v, 2.0f);
  EXPECT_TRUE(VecNear(v, Vec3(0.5f, 1.5f, 2.5f)));
  // This changes v itself as well as returning it: the lines below expect (1, 3, 5) doubled from
  // (0.5, 1.5, 2.5). Vec3Neg, by contrast, leaves v alone, since the dot product after it is still
  // +9.
  EXPECT_TRUE(VecNear(Vec3ScaleBy(v, 2.0f), Vec3(1, 3, 5)));
  EXPECT_TRUE(VecNear(Vec3Neg(v), Vec3(-1, -3, -5)));
  EXPECT_FLOAT_EQ(Vec3Dot(v, Vec3(1, 1, 1)), 9.0f);
  EXPECT_FLOAT_EQ(v.Dot(Vec3(1, 1, 1)), 9.0f);
  EXPECT_FLOAT_EQ(Vec3Length(Vec3(2, 3, 6)), 7.0f);
  EXPECT_FLOAT_EQ(VecSquareMagnitude(Vec3(2, 3, 6)), 49.0f);
  EXPECT_FLOAT_EQ(VecMagnitude(Vec3(2, 3, 6)), 7.0f);
}

// A look-at matrix only turns and moves, so its rows have length 1. The point goes into view space
// and must come back to where it started.
TEST(VecMath, InverseByRowsUndoesARigidTransform) {
  Matrix4 m, inverse;
  MatrixLookAt(m, Vec3(5, -3, 8), Vec3(-2, 4, 1), Vec3(0, 0, 1));
  MatrixInverseRows(inverse, m);
  const Vec3 p(12, -7, 3);
  EXPECT_TRUE(VecNear(TransformPoint(TransformPoint(p, m), inverse), p));
}

TEST(VecMath, InitMaterialFillsTheRecord) {
  RenderMaterial m;
  // Fills the record with a non-zero pattern first, so a field that InitMaterial skips cannot pass
  // as zero by luck.
  std::memset(&m, 0x5A, sizeof m);
  InitMaterial(m, 0.25f, 0.5f, 0.75f);
  EXPECT_EQ(m.size, 80u);
  // The call takes three components; the fourth, 1, must be supplied by InitMaterial in both
  // colours.
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_EQ(std::memcmp(m.diffuse, colour, sizeof colour), 0);
  EXPECT_EQ(std::memcmp(m.ambient, colour, sizeof colour), 0);
  for (float f : m.specular) EXPECT_EQ(f, 0.0f);
  for (float f : m.emissive) EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(m.power, 0.0f);
  EXPECT_EQ(m.textureHandle, 0u);
  EXPECT_EQ(m.rampSize, 16u);
}

}  // namespace

namespace {

// A turn by an angle met shortly before gives exactly what the angle's
// cosine and sine give afresh, whichever angles came between (the walkers of
// a tick turn by the same few angles).
TEST(VecMath, RepeatedTurnsAreTheTurnsComputedAfresh) {
  const Vec3 v(0.6f, -0.8f, 2.0f);
  // Repeats come directly, after one other angle and after several. An angle and its negative
  // share a cosine but not a sine, so mixing them up would show. The second round meets the whole
  // list again.
  const float angles[] = {0.1309f, -0.1309f, 0.1309f, 0.0f, -0.0f, 1.5f, -0.1309f, 0.1309f, 1.5f, 0.1309f};
  for (int round = 0; round < 2; ++round)
    for (float angle : angles) {
      // Computed in double and then narrowed. The comparisons below are exact, so a turn worked
      // out in float throughout could differ in the last bit and fail.
      const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
      const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
      const Vec3 turned = Vec3RotateZ(v, angle);
      EXPECT_EQ(turned.x, c * v.x + s * v.y) << angle;
      EXPECT_EQ(turned.y, c * v.y - s * v.x) << angle;
      EXPECT_EQ(turned.z, v.z);
    }
  // NaN is not equal even to itself, so it cannot be recognized as an angle met before; the result
  // must still be NaN and not some other angle's turn.
  const Vec3 nan = Vec3RotateZ(v, std::nanf(""));
  EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y));
}

// The same with more angles than any table of recent turns holds, as a tick
// of forty squads' detours and then frames of changing steps bring them:
// each angle asked for once, again right after, and again after hundreds of
// others came between; neighbours in their bits (a few ulps apart) are told
// apart.
TEST(VecMath, ManyTurnsAreEachTheTurnComputedAfresh) {
  const Vec3 v(0.6f, -0.8f, 2.0f);
  std::vector<float> angles;
  for (int i = 0; i < 700; ++i) {
    // Forty sizes with alternating signs, all shifted by 0.001 after each run of forty, which i /
    // 40 counts in whole numbers.
    const float a = 0.0261799f * static_cast<float>((i % 40) + 50) / 60.0f * (i % 2 == 0 ? 1.0f : -1.0f) +
                    0.001f * static_cast<float>(i / 40);
    angles.push_back(a);
    // The next float above a, asked for right after it.
    angles.push_back(std::nextafter(a, 10.0f));
  }
  // A run of floats next to each other in their bits.
  for (float a = 0.0436332f, i = 0; i < 300; ++i, a = std::nextafter(a, 10.0f)) angles.push_back(a);
  // Turning the x axis shows the cosine and the sine themselves.
  auto check = [&v](float angle) {
    // The turn is x' = c * x + s * y and y' = c * y - s * x, so the x axis comes out as (c, -s).
    const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const Vec3 axis = Vec3RotateZ(Vec3(1.0f, 0.0f, 0.0f), angle), turned = Vec3RotateZ(v, angle);
    return axis.x == c && axis.y == -s && turned.x == c * v.x + s * v.y && turned.y == c * v.y - s * v.x &&
           turned.z == v.z;
  };
  for (size_t i = 0; i < angles.size(); ++i) {
    EXPECT_TRUE(check(angles[i])) << i;
    EXPECT_TRUE(check(angles[i])) << i << " again";
    // Looks back to a third of the way: at i = 900 it asks for entry 300, first asked for 600
    // steps earlier. For small i the distance is short, and at i = 0 it is the same entry.
    EXPECT_TRUE(check(angles[i / 3])) << i << " long after";
  }
}

}  // namespace
