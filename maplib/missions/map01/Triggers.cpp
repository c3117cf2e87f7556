// map01's four triggers. Each waits for an opponent's squad to fall or
// break, then gathers further squads at its position and, once one of them
// stands within 80 units of it, throws them against the lowest of the
// player's squads 0 to 6 that has members. With no such squad an arrival
// leaves the think time as it was, so the trigger looks again on the next
// tick. Moves go to idle controllers only; attacks to any. A missing
// controller stops the trigger after that run (trigger4 says so in the log);
// trigger1's wait then nudges instead, trigger2 and trigger4 look at a
// second squad. Nothing ends the mission here.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map01 {
namespace {

using namespace trigger;

constexpr float kRadius = 80.0f;
// The target: the lowest of the player's squads 0 to 6 with members.
constexpr SquadRef kTarget = FirstLiveBelow(7);

constexpr char kNo21[] = "trigger4 hasn't found 21 group\n";

constexpr Routine kRest{"RestThink", {Next(0.5f), Install("AdvanceThink")}};

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Scan(kRadius, {16, 18}),
              If(Exists(kTarget)),
                Next(1.0f),
                Attack(16, kTarget),
                Attack(18, kTarget),
                If(Any({16, 18}, Is::NoController)), Stop(), EndIf(),
              EndIf(),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{16, 30, 30}, {18, 60, 60}}),
              Next(1.0f),
              If(Any({16, 18}, Is::NoController)), Stop(), EndIf(),
            EndScan(),
        }},
        // While squad 15 holds, it is sent to the trigger about every 0.6 s.
        {"nudge", {
            Next(0.5f),
            Install("WatchThink"),
            Move(15, kOwnPosition, Test::None),
            If(Any({15}, Is::NoController)), Stop(), EndIf(),
        }},
        // A missing controller of squad 15 nudges too.
        {"WatchThink", {
            Next(0.1f),
            If(Any({15}, Is::Empty | Is::Routed, kControllerNeeded)), Install("AdvanceThink"),
            Else(), Install("nudge"), EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Scan(kRadius, {20}),
              If(Exists(kTarget)),
                Next(1.0f),
                Attack(20, kTarget),
                If(Any({20}, Is::NoController)), Stop(), EndIf(),
              EndIf(),
            Otherwise(),
              Move(20, kOwnPosition, Test::Idle),
              Next(1.0f),
              If(Any({20}, Is::NoController)), Stop(), EndIf(),
            EndScan(),
        }},
        kRest,
        // Without squad 16's controller it looks at squad 18 once instead.
        {"WatchThink", {
            Next(0.1f),
            If(Any({16}, Is::NoController)),
              If(Any({18}, Is::Empty)), Install("AdvanceThink"), Else(), Stop(), EndIf(),
            Else(),
              If(Any({16}, Is::Empty)), Install("AdvanceThink"), EndIf(),
            EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Scan(kRadius, {17, 19}),
              If(Exists(kTarget)),
                Next(1.0f),
                Attack(17, kTarget),
                Attack(19, kTarget),
                If(Any({17, 19}, Is::NoController)), Stop(), EndIf(),
              EndIf(),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{17}, {19}}),
              Next(1.0f),
              If(Any({17, 19}, Is::NoController)), Stop(), EndIf(),
            EndScan(),
        }},
        kRest,
        {"WatchThink", {
            Next(0.1f),
            If(Any({20}, Is::NoController)), Stop(),
            Else(), If(Any({20}, Is::Empty)), Install("AdvanceThink"), EndIf(),
            EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Scan(kRadius, {21}),
              If(Exists(kTarget)),
                Next(1.0f),
                Attack(21, kTarget),
                If(Any({21}, Is::NoController)), Log(kNo21), Stop(), EndIf(),
              EndIf(),
            Otherwise(),
              Move(21, kOwnPosition, Test::Idle),
              Next(1.0f),
              If(Any({21}, Is::NoController)), Log(kNo21), Stop(), EndIf(),
            EndScan(),
        }},
        kRest,
        // Without squad 17's controller it looks at squad 19 once instead.
        {"WatchThink", {
            Next(0.1f),
            If(Any({17}, Is::NoController)),
              Log("trigger4 hasn't found 17 group\n"),
              If(Any({19}, Is::NoController)),
                Log("trigger4 hasn't found 19 group\n"),
                Stop(),
              Else(),
                If(Any({19}, Is::Empty)), Install("AdvanceThink"), Else(), Stop(), EndIf(),
              EndIf(),
            Else(),
              If(Any({17}, Is::Empty)), Install("AdvanceThink"), EndIf(),
            EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4>("map01");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map01
