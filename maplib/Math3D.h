// The vector and matrix math of the mission libraries: the game's own math
// (world/VecMath.h, linked into every library, so host and libraries compute
// alike) and the few helpers the programs add to it. The game's normalising
// divides by the length unguarded; a program that may meet a zero vector (a
// formation facing with no ground length, a shot with no horizontal
// distance, towing at distance 0) takes UnitVector and skips its move or turn
// when it reports false, so that no non-number enters a record. The ground
// plane is x and y: distances and angles on it ignore height.
#pragma once

#include "world/VecMath.h"

namespace maplib {

// out = v / |v| and true; out = (0, 0, 0) and false when |v| is 0 or not a
// finite number. out may be v.
bool UnitVector(Vec3& out, const Vec3& v);

// The length of v on the ground plane, in double precision then cut to float.
float GroundLength(const Vec3& v);
// The cosine of the angle between a and b on the ground plane; 1.0 (already
// faced) when either has no ground length.
float GroundCosine(const Vec3& a, const Vec3& b);

}  // namespace maplib
