// map03's four triggers. trigger1 and trigger2 gather two squads at their
// position from the first second of the mission; trigger3 and trigger4 wait
// until a squad is engaged and then do the same. Orders go every second to
// idle controllers, the second squad 30 units across. Squad 22 answers both
// trigger3 and trigger4: the order given last wins. trigger1 and trigger2
// pass over a missing controller; trigger3 says so in the log and stops,
// trigger4 stops without a word. Nothing ends the mission here.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map03 {
namespace {

using namespace trigger;

constexpr Routine kRest{"RestThink", {Next(0.5f), Install("AdvanceThink")}};

// The orders of one trigger: squad A to the position, squad B to (+30, +30).
template <int32_t A, int32_t B>
constexpr Step kPair = Gather(Test::Idle, Style::Always, kOwnPosition, {{A}, {B, 30, 30}});

template <int32_t A, int32_t B>
constexpr Routine kAdvance{"AdvanceThink", {Next(1.0f), kPair<A, B>}};

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "AdvanceThink",
    .think = {kAdvance<17, 20>, kRest},
};

constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .first = "AdvanceThink",
    .think = {kAdvance<19, 21>, kRest},
};

constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Next(1.0f),
            kPair<21, 22>,
            If(Any({21}, Is::NoController)), Log("trigger3 hasn't found 21 group\n"), Stop(), EndIf(),
            If(Any({22}, Is::NoController)), Log("trigger3 hasn't found 22 group\n"), Stop(), EndIf(),
        }},
        kRest,
        {"WatchThink", {
            Next(0.1f),
            If(Any({16}, Is::NoController)), Log("trigger3 hasn't found 16 group\n"), Stop(),
            Else(), If(Any({16}, Is::Busy)), Install("AdvanceThink"), EndIf(),
            EndIf(),
        }},
    },
};

constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Next(1.0f),
            kPair<23, 22>,
            If(Any({23, 22}, Is::NoController)), Stop(), EndIf(),
        }},
        kRest,
        {"WatchThink", {
            Next(0.1f),
            If(Any({25}, Is::NoController)), Stop(),
            Else(), If(Any({25}, Is::Busy)), Install("AdvanceThink"), EndIf(),
            EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4>("map03");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map03
