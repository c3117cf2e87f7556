// The vector and matrix math of the mission libraries: the game's own math
// (world/VecMath.h, linked into every library, so host and libraries compute
// alike) and the one helper the programs add to it. The game's normalising
// divides by the length unguarded; a program that may meet a zero vector (a
// formation facing with no ground length, a shot with no horizontal
// distance, towing at distance 0) takes UnitVector and skips its move or turn
// when it reports false, so that no non-number enters a record.
#pragma once

#include "world/VecMath.h"

namespace maplib {

// out = v / |v| and true; out = (0, 0, 0) and false when |v| is 0 or not a
// finite number. out may be v.
bool UnitVector(Vec3& out, const Vec3& v);

}  // namespace maplib
