// map05's six triggers. trigger1 gathers squads 15 to 17 at its position
// and, once one of them arrives, leads all three on to squad 34's first
// member for the rest of the mission; trigger2 and trigger3 call squads to
// their position and leave when one of them arrives; trigger4 to trigger6
// send reserves once a squad is emptied or engaged, trigger4 and trigger5 to
// a marker taken once. Moves go to idle controllers only, offsets from one
// base. trigger1 to trigger3 pass over a missing controller; trigger4 to
// trigger6 stop after a run that misses one. Nothing ends the mission here.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map05 {
namespace {

using namespace trigger;

constexpr float kRadius = 80.0f;

// Squads 15 to 17 round a base point.
constexpr Step kThreeAt(PointRef base) {
  return Gather(Test::Idle, Style::Always, base, {{15}, {16, 40, 40}, {17, -40, -40}});
}

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "AdvanceThink",
    .think = {
        // An arrival leaves the think time: the onward routine follows on the next tick.
        {"AdvanceThink", {
            Scan(kRadius, {15, 16, 17}),
              StorePoint(PointSlot::Target, Marker(34, Missing::OwnPosition)),
              Install("onward routine"),
            Otherwise(),
              kThreeAt(kOwnPosition),
              Next(0.7f),
            EndScan(),
        }},
        {"onward routine", {Next(0.7f), kThreeAt(kTargetPoint)}},
    },
};

// trigger2 and trigger3: the squads come until one of them arrives.
template <const char* Name, Placed... Squads>
constexpr TriggerProgram kCall{
    .name = Name,
    .first = "AdvanceThink",
    .think = {
        {"AdvanceThink", {
            Scan(kRadius, {Squads.squad.value...}),
              RemoveSelf(),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {Squads...}),
              Next(0.7f),
            EndScan(),
        }},
        {"RestThink", {Next(0.7f), Install("AdvanceThink")}},
    },
};
constexpr char kName2[] = "trigger2", kName3[] = "trigger3";
constexpr const TriggerProgram& kTrigger2 = kCall<kName2, Placed{19}, Placed{20, 40, 40}>;
constexpr const TriggerProgram& kTrigger3 = kCall<kName3, Placed{21}>;

// trigger4 to trigger6: a wait for squad W to be as asked (a missing
// controller stops the trigger), which may take a point, then the orders.
template <int32_t W, uint32_t State, const Step&... TakePoint>
constexpr Routine kWatch{"WatchThink", {
    Next(0.1f),
    If(Any({W}, Is::NoController)), Stop(),
    Else(), If(Any({W}, State)), TakePoint..., Install("AdvanceThink"), EndIf(),
    EndIf(),
}};

template <const char* Name, const Routine& Advance, const Routine& Watch>
constexpr TriggerProgram kReserve{
    .name = Name,
    .first = "WatchThink",
    .think = {Advance, {"RestThink", {Next(0.5f), Install("AdvanceThink")}}, Watch},
};

constexpr Step kTakeMarker35 = StorePoint(PointSlot::Target, Marker(35, Missing::OwnPosition));
constexpr Step kTakeMarker36 = StorePoint(PointSlot::Target, Marker(36, Missing::OwnPosition));

constexpr Routine kAdvance4{"AdvanceThink", {
    Next(1.0f),
    Gather(Test::Idle, Style::Always, kTargetPoint, {{19}, {20, 40, 40}}),
    If(Any({19, 20}, Is::NoController)), Stop(), EndIf(),
}};
constexpr Routine kAdvance5{"AdvanceThink", {
    Next(1.0f),
    Gather(Test::Idle, Style::Always, kOwnPosition, {{25}, {22, 40, 40}}),
    Move(23, kTargetPoint, Test::Idle),
    If(Any({25, 22, 23}, Is::NoController)), Stop(), EndIf(),
}};
constexpr Routine kAdvance6{"AdvanceThink", {
    Next(1.0f),
    Gather(Test::Idle, Style::Always, kOwnPosition, {{27}, {29, 40, 40}}),
    If(Any({27, 29}, Is::NoController)), Stop(), EndIf(),
}};

constexpr char kName4[] = "trigger4", kName5[] = "trigger5", kName6[] = "trigger6";
constexpr const TriggerProgram& kTrigger4 = kReserve<kName4, kAdvance4, kWatch<18, Is::Empty, kTakeMarker35>>;
constexpr const TriggerProgram& kTrigger5 = kReserve<kName5, kAdvance5, kWatch<21, Is::Busy, kTakeMarker36>>;
constexpr const TriggerProgram& kTrigger6 = kReserve<kName6, kAdvance6, kWatch<26, Is::Empty>>;

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6>("map05");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map05
