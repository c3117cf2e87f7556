// The render component's view arithmetic on the game's row-vector matrices
// (p' = p * M, depth 0 at the near and 1 at the far plane): the combined
// matrix, projection of a world point to a screen pixel, the mouse ray through
// a pixel and the sphere-in-view test, all from exactly the matrices the
// drawing uses. Screen pixels are counted from the top-left corner; pixel
// (x, y) covers x to x + 1 and y to y + 1, so its centre is x + 0.5, y + 0.5.
#pragma once

#include "world/VecMath.h"

namespace render {

// a * b: a applied first.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
// The inverse of any invertible matrix; false (out untouched) when singular.
bool Invert(const Matrix4& m, Matrix4& out);

struct Projected {
  float x, y;   // screen pixels
  float depth;  // 0 near .. 1 far
  float w;      // the clip w (distance along the view axis for the game's projections)
};

// False when the point lies on or behind the eye plane (w <= 0).
bool ProjectPoint(const Vec3& point, const Matrix4& viewProjection, int width, int height, Projected& out);

// The ray through the centre of pixel (x, y): origin on the near plane,
// direction of unit length. False (both left zero) when the matrices cannot
// be inverted.
bool MouseRay(int x, int y, const Matrix4& viewProjection, int width, int height, Vec3& origin, Vec3& direction);

// True when a sphere reaches into the view volume of the matrix.
bool SphereInView(const Vec3& centre, float radius, const Matrix4& viewProjection);

// True when the box from low to high, placed by the matrix (the box's own
// space to clip space), lies wholly beyond one plane of the view volume, by
// more than the device's rounding could take back: nothing of what it holds
// can be drawn. A box that is no number is never outside.
bool BoxOutsideView(const Vec3& low, const Vec3& high, const Matrix4& toClip);

}  // namespace render
