// map17's seven triggers. trigger1, trigger2 and trigger3 lead squads 12,
// 13 and 14 along a route: trigger1 calls them to its position (its start
// orders, counted in its remembered word until there were three) and passes
// every soldier's squad that comes within 130 on to squad 32's first member;
// trigger2 passes them on to squad 33's; trigger3 wins the mission when one
// of them comes within 140. Those route orders ignore whether the squad is
// fighting. trigger4, trigger5 and trigger7 bring opponent squads forward
// and set them on squads 12, 13 and 14 (trigger4 signals trigger5, the first
// member of squad 35, and leaves); trigger6 calls two squads when a unit of
// the other side comes near. A missing controller or marker is passed over.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map17 {
namespace {

using namespace trigger;

constexpr float kRadius = 80.0f;
// The escorted squads: each of their soldiers near a route trigger counts.
constexpr SquadSet kEscorted = {12, 13, 14};
constexpr int32_t kStartOrders = 3;

// Every soldier of the escorted squads within the radius sends its own
// squad on to the marker, when the marker stands.
template <int32_t G>
constexpr Step kPassOn = Move(kFoundSquad, Marker(G), Test::None);

// The route triggers: the Command is an empty routine of their own, and
// the set-up clears the two spare bytes.
constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .setup = Setup::Born,
    .first = "escort routine",
    .command = CommandForm::Empty,
    .clearsSpareBytes = true,
    .think = {
        {"escort routine", {
            Scan(130.0f, kEscorted, ScanMode::EveryArrival), kPassOn<32>, EndScan(),
            Next(1.0f),
            If(Not(RememberedIs(kStartOrders))),
              Tallied(Gather(Test::None, Style::Always, kOwnPosition, {{12}, {13}, {14}})),
            EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .first = "escort routine",
    .command = CommandForm::Empty,
    .loadInstalls = "escort routine",
    .clearsSpareBytes = true,
    .think = {
        {"escort routine", {
            Scan(140.0f, kEscorted, ScanMode::EveryArrival), kPassOn<33>, EndScan(),
            Next(1.0f),
        }},
    },
};

constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .first = "win routine",
    .command = CommandForm::Empty,
    .loadInstalls = "win routine",
    .clearsSpareBytes = true,
    .think = {
        {"win routine", {
            Scan(140.0f, kEscorted, ScanMode::EveryArrival), Win(), EndScan(),
            Next(1.0f),
        }},
    },
};

// trigger4: once squad 15 is engaged, squad 24 comes, squad 25 is set on
// squad 12 between the calls, and squad 24's first soldier within 80 arms
// trigger5 and removes trigger4.
constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Scan(kRadius, {24}),
              Signal(35),
              RemoveSelf(),
            Otherwise(),
              Move(24, kOwnPosition, Test::Idle),
              Next(0.1f),
              Install("attack routine"),
            EndScan(),
        }},
        {"attack routine", {
            Next(0.5f),
            Attack(25, 12, Test::Idle),
            Install("AdvanceThink"),
        }},
        {"WatchThink", {Next(0.5f), If(Any({15}, Is::Busy)), Install("AdvanceThink"), EndIf()}},
    },
};

// trigger5 and trigger7: squad S comes to the trigger and, from its first
// soldier there on, is set on squad Target at every attack routine.
template <int32_t S, Milliseconds Call>
constexpr Routine kComeTo{"AdvanceThink", {
    Scan(kRadius, {S}),
      Next(0.1f),
      Install("attack routine"),
    Otherwise(),
      Move(S, kOwnPosition, Test::Idle),
      Next(Seconds(Call)),
    EndScan(),
}};
template <int32_t S, int32_t Target, Milliseconds Every>
constexpr Routine kSetOn{"attack routine", {Next(Seconds(Every)), Attack(S, Target, Test::Idle)}};

// Started by code 0 (trigger4's signal to the first member of squad 35);
// the set-up leaves +433 and +465 as they are.
constexpr TriggerProgram kTrigger5{
    .name = "trigger5",
    .setup = Setup::Armed,
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .armDelay = 0.1f,
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {kComeTo<24, 1000_ms>, kSetOn<24, 14, 500_ms>},
};

// trigger6: the first entity found within 80 being of the other side than
// the trigger's squad starts the calls of squads 19 and 22.
constexpr TriggerProgram kTrigger6{
    .name = "trigger6",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Gather(Test::Idle, Style::Always, kOwnPosition, {{19}, {22, 20, 20}}),
            Next(1.0f),
        }},
        {"WatchThink", {
            Next(0.5f),
            Scan(kRadius, kEverySquad, ScanMode::FirstFound, 8), Install("AdvanceThink"), Next(0.1f), EndScan(),
        }},
    },
};

constexpr TriggerProgram kTrigger7{
    .name = "trigger7",
    .first = "WatchThink",
    .think = {
        kComeTo<23, 500_ms>,
        kSetOn<23, 13, 3000_ms>,
        {"WatchThink", {Next(0.5f), If(Any({22}, Is::Busy)), Install("AdvanceThink"), EndIf()}},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6, kTrigger7>("map17");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map17
