/*
 * Matrix and view arithmetic for points written as row vectors, so a point is multiplied from the
 * left and the translation sits in elements 12 to 14. ProjectPoint goes from space to pixels, and
 * MouseRay goes back through Invert. SphereInView and BoxOutsideView test against the clip volume
 * 0 <= z <= w, -w <= x, y <= w, and both lean towards keeping an object when in doubt. Sums are
 * done in double and narrowed to float at the end.
 */
#include "render/ViewMath.h"

#include <cmath>

namespace render {

// With row vectors the product applies a first and b second.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double{a.m[4 * i + k]} * b.m[4 * k + j];
      out.m[4 * i + j] = static_cast<float>(sum);
    }
  return out;
}

// The matrix is copied beside an identity, and the row steps that turn the left half into the
// identity turn the right half into the inverse. On false, out is untouched.
bool Invert(const Matrix4& m, Matrix4& out) {
  // Gauss-Jordan with partial pivoting, in double.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m.m[4 * i + j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // Written as a negated comparison so that a NaN pivot is refused as well as one near 0.
    if (!(std::fabs(a[pivot][col]) > 1e-12)) return false;
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    const double scale = 1.0 / a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] *= scale;
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0.0) continue;
      const double f = a[r][col];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[4 * i + j] = static_cast<float>(a[i][j + 4]);
  return true;
}

namespace {

void Transform4(const double p[4], const Matrix4& m, double out[4]) {
  for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[j] + p[1] * m.m[4 + j] + p[2] * m.m[8 + j] + p[3] * m.m[12 + j];
}

}  // namespace

// A point with w of 0 or less is refused before the division, leaving out untouched. Points off
// the screen still give true. At 800 by 600, x/w = 0.5 and y/w = 0.5 land on (600, 150), since y
// is flipped to run downwards.
bool ProjectPoint(const Vec3& point, const Matrix4& viewProjection, int width, int height, Projected& out) {
  const double p[4] = {point.x, point.y, point.z, 1.0};
  double c[4];
  Transform4(p, viewProjection, c);
  if (!(c[3] > 0.0)) return false;
  out.x = static_cast<float>((c[0] / c[3] + 1.0) * 0.5 * width);
  out.y = static_cast<float>((1.0 - c[1] / c[3]) * 0.5 * height);
  out.depth = static_cast<float>(c[2] / c[3]);
  out.w = static_cast<float>(c[3]);
  return true;
}

// The ray starts on the near plane (z = 0) and points at the far plane (z = 1) with length 1. On
// false both outputs are zero.
bool MouseRay(int x, int y, const Matrix4& viewProjection, int width, int height, Vec3& origin, Vec3& direction) {
  origin = direction = Vec3{};
  Matrix4 inverse;
  if (width <= 0 || height <= 0 || !Invert(viewProjection, inverse)) return false;
  // The half aims at the pixel's centre: in a width of 800, x = 400 gives 400.5 x 2 / 800 - 1 =
  // 0.00125.
  const double nx = (x + 0.5) * 2.0 / width - 1.0, ny = 1.0 - (y + 0.5) * 2.0 / height;
  const double nearPoint[4] = {nx, ny, 0.0, 1.0}, farPoint[4] = {nx, ny, 1.0, 1.0};
  double a[4], b[4];
  Transform4(nearPoint, inverse, a);
  Transform4(farPoint, inverse, b);
  if (std::fabs(a[3]) < 1e-12 || std::fabs(b[3]) < 1e-12) return false;
  double d[3], o[3];
  for (int i = 0; i < 3; ++i) {
    o[i] = a[i] / a[3];
    d[i] = b[i] / b[3] - o[i];
  }
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(length > 1e-12) || !std::isfinite(length)) return false;
  origin = Vec3(static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2]));
  direction =
      Vec3(static_cast<float>(d[0] / length), static_cast<float>(d[1] / length), static_cast<float>(d[2] / length));
  return true;
}

bool SphereInView(const Vec3& centre, float radius, const Matrix4& viewProjection) {
  // Each clip coordinate is the point's product with one column, so sums of columns give planes in
  // the point's own space.
  const auto column = [&](int j, double out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = viewProjection.m[4 * i + j];
  };
  double c0[4], c1[4], c2[4], c3[4];
  column(0, c0), column(1, c1), column(2, c2), column(3, c3);
  // The six planes of 0 <= z <= w and -w <= x, y <= w, inside where positive.
  double planes[6][4];
  for (int i = 0; i < 4; ++i) {
    planes[0][i] = c3[i] + c0[i];
    planes[1][i] = c3[i] - c0[i];
    planes[2][i] = c3[i] + c1[i];
    planes[3][i] = c3[i] - c1[i];
    planes[4][i] = c2[i];
    planes[5][i] = c3[i] - c2[i];
  }
  for (const auto& plane : planes) {
    const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    // A plane without a usable normal cannot reject anything and would spoil the division.
    if (!(length > 1e-12)) continue;
    const double distance = (plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3]) / length;
    // At radius 5 a centre 3 outside a plane is kept and one 6 outside is rejected. A sphere near
    // a corner of the view can pass every plane and still be outside.
    if (distance < -double{radius}) return false;
  }
  return true;
}

// True only when all eight corners lie beyond the same plane, and then the whole box does. There
// is no division by w, so corners behind the eye need no special case. False does not prove that
// the box is visible.
bool BoxOutsideView(const Vec3& low, const Vec3& high, const Matrix4& toClip) {
  // Beyond a plane by a share of the sizes compared: the device works in
  // single precision on a matrix multiplied in another order.
  constexpr double kMargin = 1e-4;
  bool beyond[6] = {true, true, true, true, true, true};
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of the corner number choose the sides: corner 5 takes high x, low y and high z.
    const double p[3] = {corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
    double c[4];
    for (int j = 0; j < 4; ++j)
      c[j] = p[0] * toClip.m[j] + p[1] * toClip.m[4 + j] + p[2] * toClip.m[8 + j] + double{toClip.m[12 + j]};
    const double x = c[0], y = c[1], z = c[2], w = c[3];
    // x > w, x < -w, y > w, y < -w, z < 0, z > w: each a difference and
    // the sizes it is taken of.
    const double over[6] = {x - w, -x - w, y - w, -y - w, -z, z - w};
    const double sx = std::fabs(x) + std::fabs(w), sy = std::fabs(y) + std::fabs(w), sz = std::fabs(z) + std::fabs(w);
    const double size[6] = {sx, sx, sy, sy, sz, sz};
    // With w = 10, x = 10.0005 is over by 0.0005, less than the margin of about 0.002, and does
    // not count as beyond; x = 10.01 does.
    for (int k = 0; k < 6; ++k) beyond[k] = beyond[k] && over[k] > kMargin * size[k];
  }
  for (bool b : beyond)
    if (b) return true;
  return false;
}

}  // namespace render
