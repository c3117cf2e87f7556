/*
 * Vector helpers that test a length before dividing by it and give a fixed answer when it is not
 * positive.
 */
#include "maplib/Math3D.h"

#include <cmath>

namespace maplib {

bool UnitVector(Vec3& out, const Vec3& v) {
  const float length = Vec3Length(v);
  // The negated comparison also catches a NaN length, which fails every ordering test.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    out = Vec3(0.0f, 0.0f, 0.0f);
    return false;
  }
  Vec3Div(out, v, length);
  return true;
}

float GroundLength(const Vec3& v) {
  return static_cast<float>(std::sqrt(double(v.x) * v.x + double(v.y) * v.y));
}

float GroundCosine(const Vec3& a, const Vec3& b) {
  const float lengths = GroundLength(a) * GroundLength(b);
  if (!(lengths > 0.0f)) return 1.0f;
  return (a.x * b.x + a.y * b.y) / lengths;
}

}  // namespace maplib
