// The places the order bar's formation buttons give a line-infantry squad
// of 12: each member's offset to the right of the leader and behind him,
// the leader standing where the order found him.
#pragma once

#include <cstdint>

namespace formation_places {

inline constexpr int32_t kMembers = 12;

struct Offset {
  float right, back;
};
struct FormationCase {
  int button;
  const char* shape;
  Offset places[kMembers];
};

// Button 2 a deep block (type 0), 3 the hollow square (type 9), 4 two
// ranks (type 8).
inline constexpr FormationCase kFormationButtons[] = {
    {2, "a block three files wide, 50 apart",
     {{0, 0}, {50, 0}, {100, 0}, {0, 50}, {50, 50}, {100, 50},
      {0, 100}, {50, 100}, {100, 100}, {0, 150}, {50, 150}, {100, 150}}},
    {3, "a hollow square of 81.25 a side",
     {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {81.25f, 75}, {81.25f, 50},
      {81.25f, 25}, {0, 81.25f}, {25, 81.25f}, {50, 81.25f}, {0, 50}, {0, 25}}},
    {4, "two ranks of six, 20 apart and 50 between them",
     {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {100, 0},
      {0, 50}, {20, 50}, {40, 50}, {60, 50}, {80, 50}, {100, 50}}},
};

}  // namespace formation_places
