// map19's three triggers. trigger1 and trigger2 keep the allied squads 3 to
// 12 at their positions for the whole mission, each squad ordered every
// 0.7 s by two routines in turn; trigger3 sends squad 29 to its position,
// but only when squad 17 is already engaged at the trigger's first look
// (otherwise, and when squad 17's controller is missing, it only pauses from
// then on). Only idle controllers get orders, offsets from the trigger's
// position; a missing controller is passed over. None ends the mission.
#include "maplib/missions/TriggerData.h"
#include "maplib/missions/map16/Alternating.h"

namespace maplib::missions::map19 {
namespace {

using namespace trigger;
using alternating::Keep;

constexpr Step kOrders1A = Keep({{3}, {4, 30, 30}});
constexpr Step kOrders1B = Keep({{5}, {6, 30, 30}});
constexpr Step kOrders2A = Keep({{7}, {8, 30, 30}, {9, -30, -30}});
constexpr Step kOrders2B = Keep({{10}, {11, 30, 30}, {12, -30, -30}});

constexpr char kName1[] = "trigger1", kName2[] = "trigger2";
constexpr const TriggerProgram& kTrigger1 =
    alternating::kProgram<kName1, alternating::kRoutineAOf<kOrders1A>, alternating::kRoutineBOf<kOrders1B>>;
constexpr const TriggerProgram& kTrigger2 =
    alternating::kProgram<kName2, alternating::kRoutineAOf<kOrders2A>, alternating::kRoutineBOf<kOrders2B>>;

// While a soldier of squad 29 is within 80 the advance keeps its think
// time, so it runs again on every tick.
constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Scan(80.0f, {29}),
            Otherwise(),
              Move(29, kOwnPosition, Test::Idle),
              Next(1.0f),
            EndScan(),
        }},
        {"PauseThink", {Next(0.5f)}},
        {"WatchThink", {
            Next(0.1f),
            If(Any({17}, Is::Busy)), Install("AdvanceThink"), Else(), Install("PauseThink"), EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers = trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3>("map19");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map19
