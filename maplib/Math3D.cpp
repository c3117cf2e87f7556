#include "maplib/Math3D.h"

#include <cmath>

namespace maplib {

bool UnitVector(Vec3& out, const Vec3& v) {
  const float length = Vec3Length(v);
  if (!(length > 0.0f) || !std::isfinite(length)) {
    out = Vec3(0.0f, 0.0f, 0.0f);
    return false;
  }
  Vec3Div(out, v, length);
  return true;
}

}  // namespace maplib
