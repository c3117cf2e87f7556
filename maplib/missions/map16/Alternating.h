// Triggers that keep squads at their position for the whole mission by two
// routines in turn, shared by map16 and map19: "routine A" gives its orders
// and hands over to "routine B" after 0.1 s, B gives its own and hands back
// after 0.6 s, so each squad is ordered every 0.7 s. The orders go to idle
// controllers only, offsets from the trigger's position.
#pragma once

#include <initializer_list>

#include "maplib/squads/TriggerEngine.h"

namespace maplib::missions::alternating {

inline constexpr char kRoutineA[] = "routine A", kRoutineB[] = "routine B";
inline constexpr float kDelayA = 0.1f, kDelayB = 0.6f;

// Move orders round the trigger's position.
constexpr trigger::Step Keep(std::initializer_list<trigger::Placed> squads) {
  return trigger::Gather(trigger::Test::Idle, trigger::Style::Always, trigger::kOwnPosition, squads);
}

// Routine B: its orders, then back to A.
template <const trigger::Step& Orders>
inline constexpr trigger::Routine kRoutineBOf{kRoutineB, {Orders, trigger::Next(kDelayB), trigger::Install(kRoutineA)}};

// Routine A with nothing before its orders.
template <const trigger::Step& Orders>
inline constexpr trigger::Routine kRoutineAOf{kRoutineA, {Orders, trigger::Next(kDelayA), trigger::Install(kRoutineB)}};

template <const char* Name, const trigger::Routine& A, const trigger::Routine& B>
inline constexpr trigger::TriggerProgram kProgram{
    .name = Name,
    .first = kRoutineA,
    .think = {A, B},
};

}  // namespace maplib::missions::alternating
