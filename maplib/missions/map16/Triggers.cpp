// map16's four triggers. trigger1 keeps squads 23, 28, 18 and 27 at its
// position for the whole mission; trigger2 and trigger3 call five squads
// each and leave as soon as a soldier of one of the first three is within
// 30 units of them; trigger4 sends the reserve 29 once squad 12 or 13 is
// beaten, sets it free to fight when it arrives and leaves. The first three
// order each squad every 0.7 s, by two routines in turn. Only idle
// controllers get orders, offsets from the trigger's position; a missing
// controller is passed over. None ends the mission.
#include "maplib/missions/TriggerData.h"
#include "maplib/missions/map16/Alternating.h"

namespace maplib::missions::map16 {
namespace {

using namespace trigger;
using alternating::Keep;

constexpr Step kOrders1A = Keep({{23}, {28, 30, 30}});
constexpr Step kOrders1B = Keep({{18}, {27, 30, 30}});
constexpr Step kOrders2B = Keep({{19}, {20, 160, 160}});
constexpr Step kOrders3B = Keep({{25}, {26, 160, 160}});

// trigger2 and trigger3: a soldier of the first three squads right at the
// trigger removes it; otherwise the three are called, the second and third
// 113 units out on the diagonal.
template <int32_t A, int32_t B, int32_t C>
constexpr Routine kCallThree{alternating::kRoutineA, {
    Scan(30.0f, {A, B, C}),
      RemoveSelf(),
    Otherwise(),
      Keep({{A}, {B, 80, 80}, {C, -80, -80}}),
    EndScan(),
    Next(alternating::kDelayA),
    Install(alternating::kRoutineB),
}};

constexpr char kName1[] = "trigger1", kName2[] = "trigger2", kName3[] = "trigger3";
constexpr const TriggerProgram& kTrigger1 =
    alternating::kProgram<kName1, alternating::kRoutineAOf<kOrders1A>, alternating::kRoutineBOf<kOrders1B>>;
constexpr const TriggerProgram& kTrigger2 =
    alternating::kProgram<kName2, kCallThree<15, 16, 17>, alternating::kRoutineBOf<kOrders2B>>;
constexpr const TriggerProgram& kTrigger3 =
    alternating::kProgram<kName3, kCallThree<21, 22, 24>, alternating::kRoutineBOf<kOrders3B>>;

// trigger4: squad 12 or 13 beaten, and only while both controllers exist;
// then squad 29 comes and, at its first soldier within 80, is set free.
constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Scan(80.0f, {29}),
              Free(29),
              Stop(),
              RemoveSelf(),
            Otherwise(),
              Move(29, kOwnPosition, Test::Idle),
              Next(1.0f),
            EndScan(),
        }},
        {"PauseThink", {Next(0.5f)}},
        {"WatchThink", {
            Next(0.1f),
            If(Not(Any({12, 13}, Is::NoController))),
              If(Any({12, 13}, Is::Empty | Is::Routed)), Install("AdvanceThink"), EndIf(),
            EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4>("map16");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map16
