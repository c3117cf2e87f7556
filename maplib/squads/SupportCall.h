// Support calls: how the squad controller of a mission with trigger
// entities that answer attacks tells them that one of its squads was
// attacked or sent to attack. A mission lists, by the calling squad's
// number, the mission squad whose first member receives code 0 and which
// points go with it; the points are copies, which the receiver takes over
// during the call. Constant tables and one routine; nothing is kept between
// calls. Main thread, inside the controller's Command.
#pragma once

#include <cstdint>
#include <span>

#include "world/Entity.h"

namespace maplib {

// The point in b: the calling controller's position (its flag), or the
// receiver's own.
enum class SupportPoint { Caller, Receiver };

inline constexpr int32_t kNoPartner = -1;

// Callers first to last (both included) tell the first member of squad
// `receiver`. With a partner squad, a is the position of that squad's first
// member and the call is made only when that member exists; without one a
// is null.
struct SupportRow {
  int32_t first, last;
  int32_t receiver;
  int32_t partner;
  SupportPoint point;
};

// The code a receiver gets: set your goal from the points and start.
inline constexpr int32_t kSupportCode = 0;

// The first row that names the controller's squad decides; a squad that no
// row names, an empty receiving squad and a receiver without Command get
// nothing.
void CallSupport(Entity* controller, std::span<const SupportRow> table);

}  // namespace maplib
