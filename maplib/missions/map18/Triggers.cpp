// map18's seven triggers. Each is a sensor and a rallying point 80 units
// round its position: it gathers opponent's squads there, and when one of
// them arrives it throws them against the lowest of the player's squads 0 to
// 6 that has members, sets a squad free to fight, or leaves the mission. Some
// first wait for a squad to be engaged, emptied or routed. Only idle
// controllers get orders; a missing controller is passed over. Every
// trigger's Command ignores everything; trigger6 and trigger7 go back to
// waiting when they are read from a mission file.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map18 {
namespace {

using namespace trigger;

// The attack on the player: squads 0 to 6.
constexpr int32_t kPlayerSquads = 7;
constexpr float kRadius = 80.0f;

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "main",
    .think = {
        {"main", {
            Scan(kRadius, {16, 17}),
              AttackLowest({15, 16, 17}, kPlayerSquads, EmptySquads::Skip, Test::Idle),
              Next(5.0f),
              Move(28, Marker(33), Test::Idle),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{15, 0, 0}, {16, 30, 30}, {17, -30, -30}}),
              Next(1.0f),
            EndScan(),
        }},
    },
};

constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .first = "waiting",
    .think = {
        {"main", {
            Scan(kRadius, {24, 25}),
              AttackLowest({24, 25}, kPlayerSquads, EmptySquads::Skip, Test::Idle),
              Next(5.0f),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{24, 0, 0}, {25, 30, 30}}),
              Next(1.0f),
            EndScan(),
        }},
        {"waiting", {
            Next(0.1f),
            If(Any({15, 16, 17}, Is::Busy, kControllerNeeded)), Install("main"), EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .firstDelay = 0.5f,
    .first = "main",
    .think = {
        {"main", {
            Scan(kRadius, {28}),
              Free(28),
              RemoveSelf(),
            Otherwise(),
              Next(0.5f),
            EndScan(),
        }},
        {"pause", {Next(0.5f)}},
        {"pause again", {Next(0.5f)}},
    },
};

constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .first = "waiting",
    .think = {
        {"main", {
            Scan(kRadius, {21, 22}),
              AttackLowest({20, 21, 22}, kPlayerSquads, EmptySquads::StopAt, Test::Idle),
              Next(5.0f),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{20, 0, 0}, {21, 30, 30}, {22, -30, -30}}),
              Next(1.0f),
            EndScan(),
        }},
        {"waiting", {
            Next(0.1f),
            If(Any({24, 25}, Is::Empty | Is::Routed, kControllerNeeded)), Install("main"), EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger5{
    .name = "trigger5",
    .first = "waiting",
    .think = {
        {"main", {
            Scan(kRadius, {27}),
              Free(27),
              RemoveSelf(),
            Otherwise(),
              Move(27, kOwnPosition, Test::Idle),
              Next(0.5f),
            EndScan(),
        }},
        {"waiting", {
            Next(0.3f),
            If(Any({20, 21, 22}, Is::Busy, kControllerNeeded)), Install("main"), EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger6{
    .name = "trigger6",
    .first = "waiting",
    .loadInstalls = "waiting",
    .think = {
        {"main", {
            Scan(kRadius, {18, 19}),
              AttackLowest({18, 19}, kPlayerSquads, EmptySquads::StopAt, Test::Idle),
              Next(5.0f),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{18, 0, 0}, {19, 30, 30}}),
              Next(1.0f),
            EndScan(),
        }},
        {"waiting", {
            Next(0.1f),
            If(Any({27}, Is::Busy | Is::Empty, kControllerNeeded)), Install("main"), EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger7{
    .name = "trigger7",
    .first = "waiting",
    .loadInstalls = "waiting",
    .think = {
        {"main", {
            Scan(kRadius, {26, 23}),
              RemoveSelf(),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{26, 0, 0}, {23, 0, 0}}),
              Next(1.0f),
            EndScan(),
        }},
        {"waiting", {
            Next(0.1f),
            If(Any({18}, Is::Busy | Is::Empty, kControllerNeeded)), Install("main"), EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6, kTrigger7>("map18");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map18
