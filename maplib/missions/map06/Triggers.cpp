// map06's five triggers. trigger1 to trigger4 hold groups of opponent's
// squads at their positions from the start of the mission: every second
// each idle squad is sent back to its place, so a squad that chased an
// enemy returns once the chase is over. trigger5 does the same for squad 18
// once squad 15 is engaged. A missing controller stops the trigger after
// that run. Nothing ends the mission here, and no trigger stops by itself.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map06 {
namespace {

using namespace trigger;

// Every second the listed squads round the trigger's position.
template <Placed... Squads>
constexpr Routine kHold{"AdvanceThink", {
    Next(1.0f),
    Gather(Test::Idle, Style::Always, kOwnPosition, {Squads...}),
    If(Any({Squads.squad...}, Is::NoController)), Stop(), EndIf(),
}};

constexpr Routine kRest{"RestThink", {Next(0.5f), Install("AdvanceThink")}};

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "AdvanceThink",
    .think = {kHold<Placed{15}, Placed{16, 30, 30}, Placed{17, 60, 60}>, kRest},
};

constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .first = "AdvanceThink",
    .think = {kHold<Placed{19}, Placed{20, 30, 30}>, kRest},
};

constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .first = "AdvanceThink",
    .think = {kHold<Placed{22}, Placed{23, 30, 30}>, kRest},
};

constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .first = "AdvanceThink",
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {kHold<Placed{25}, Placed{26, 30, 30}, Placed{28, 60, 60}>, kRest},
};

constexpr TriggerProgram kTrigger5{
    .name = "trigger5",
    .first = "WatchThink",
    .think = {
        kHold<Placed{18}>,
        kRest,
        {"WatchThink", {
            Next(0.1f),
            If(Any({15}, Is::NoController)), Stop(),
            Else(), If(Any({15}, Is::Busy)), Install("AdvanceThink"), EndIf(),
            EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5>("map06");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map06
