// The places of a squad's members: FormationLayout gives member i of a squad
// of c its place in one of the formation types around a centre and a facing;
// RandomPointAhead the point a panicking squad runs to. Pure geometry over
// the game's vector math and the shared random sequence; every mission
// library carries it with the same numbers. The squad controller writes the
// results into its members' records; nothing here touches a record but the
// facing and position it is given to read.
#pragma once

#include <cstdint>

#include "world/Entity.h"

namespace maplib {

// The formation types. Any number outside 1 to 12 is the square grid.
struct Formation {
  enum : int32_t {
    Square = 0,         // k = floor(sqrt c) columns, 50 apart
    File = 1,           // one behind the other, 40 apart
    Staggered = 2,      // 45 across, 35 deep, odd rows shifted half a place
    Circle = 3,         // 45 of arc a member, the centre on the circle
    Arms = 4,           // two arms back from the centre
    Arc = 5,            // 90 of arc a step, alternating sides
    ThreeLines = 6,     // three lines of c div 3, 20 apart, 50 between them
    Loose = 7,          // 30 apart, jittered
    TwoLines = 8,       // c div 2 in front, the rest behind
    HollowSquare = 9,   // four sides of at most 16, a ring inside; turns the facing
    OpenLine = 10,      // 65 across, 35 deep, jittered across
    SquareGapped = 11,  // the square with the three places after the first left empty
    Line = 12,          // a line 40 apart, lines of 12 beyond 12 members
  };
};

// The console variable that replaces the type when the console flag is set.
inline constexpr const char* kFormationVariable = "Formation";

// Writes into place the place of member `index` (0 to count - 1) of a squad
// of `count` standing in formation `type` around `centre`, facing along
// `facing`. The hollow square turns `facing` into the member's own facing
// (the caller copies it before and restores it after) and leaves place
// unwritten for a member beyond its two rings; every other type leaves
// facing as it is. A facing without ground length puts every member on the
// centre. With consoleFlag not 0 the type is the integer value of the
// console variable "Formation" (0 when it is missing or not a number).
void FormationLayout(Vec3& place, int32_t type, int32_t count, const Vec3& centre, Vec3& facing,
                     int32_t index, int32_t consoleFlag);

// The entity's position plus 256 units along its facing (transform row 0, as
// it stands) turned clockwise, seen from above, by a random 0 to 1 radian.
void RandomPointAhead(const Entity& e, Vec3& out);

}  // namespace maplib
