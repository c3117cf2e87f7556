// map13's trigger8 and trigger9 routines, shared with map12, whose trigger8
// and trigger9 run them behind waits of their own. trigger8 gathers squad 15
// at the trigger and, once squad 15 or 16 arrives, sends both against the
// player's squads 0 to 7, a new target each time the old one is wiped out;
// trigger9 gathers squads 18 and 19 until one of them arrives. A program
// that lists them names its routines "AdvanceThink", "RestThink" (which
// installs "AdvanceThink") and, for trigger8, "EngageThink", and keeps the
// attacked squad in its remembered word (+433, -1 at the start).
#pragma once

#include "maplib/squads/TriggerEngine.h"

namespace maplib::missions::map13 {

// AttackTarget: the lowest of the player's squads 0 to 7 with members.
inline constexpr trigger::SquadRef kNextTarget = trigger::FirstLiveBelow(8);
inline constexpr trigger::SquadRef kOtherTarget = trigger::FirstLiveBelowOtherThanRemembered(8);

inline constexpr trigger::Routine kTrigger8Advance{"AdvanceThink", {
    trigger::Next(0.1f),
    trigger::Scan(80.0f, {15, 16}),
      trigger::If(trigger::Exists(kOtherTarget)),
        trigger::Remember(kOtherTarget),
        trigger::Next(0.1f),
        trigger::Install("EngageThink"),
      trigger::Else(),
        trigger::Stop(),
      trigger::EndIf(),
    trigger::Otherwise(),
      trigger::Move(15, trigger::kOwnPosition, trigger::Test::Idle),
      trigger::Next(1.0f),
      trigger::Install("RestThink"),
    trigger::EndScan(),
}};

inline constexpr trigger::Routine kTrigger8Engage{"EngageThink", {
    trigger::Next(1.0f),
    trigger::If(trigger::Any({trigger::kRemembered}, trigger::Is::Empty)),
      trigger::Remember(kNextTarget),
      trigger::Next(0.1f),
      trigger::If(trigger::Not(trigger::Exists(trigger::kRemembered))), trigger::Stop(), trigger::EndIf(),
    trigger::Else(),
      trigger::Attack(15, trigger::kRemembered, trigger::Test::Idle),
      trigger::Attack(16, trigger::kRemembered, trigger::Test::Idle),
    trigger::EndIf(),
}};

inline constexpr trigger::Routine kTrigger9Advance{"AdvanceThink", {
    trigger::Next(0.4f),
    trigger::Scan(100.0f, {18, 19}),
      trigger::Stop(),
    trigger::Otherwise(),
      trigger::Gather(trigger::Test::Idle, trigger::Style::WhenOrdered, trigger::kOwnPosition,
                      {{18, 0, 0}, {19, 40, 50}}),
      trigger::Next(1.0f),
      trigger::Install("RestThink"),
    trigger::EndScan(),
}};

}  // namespace maplib::missions::map13
