// map02's two triggers. Each watches a chain of opponent's squads, one squad
// a think, and as soon as the squad it looks at is engaged it sends its
// reserves to its position, and again every second for the rest of the
// mission (idle controllers only). From the set-up trigger1 looks at squad
// 20 once and then at squad 21 for good, trigger2 at squad 15 once and then
// at squad 16; the other watches of a row run only when a mission file
// stores them. A missing controller in the orders stops the trigger after
// that run. Nothing ends the mission here.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map02 {
namespace {

using namespace trigger;

// The watch of squad G: engaged, the orders start; otherwise the watch
// `Then` runs next (0.01 s on, 0.1 s for the last watch of a row).
template <const char* Name, int32_t G, const char* Then, Milliseconds Delay = 10_ms>
constexpr Routine kWatch{Name, {
    Next(Seconds(Delay)),
    If(Any({G}, Is::Busy)), Install("AdvanceThink"), End(), EndIf(),
    Install(Then),
}};

constexpr Routine kRest{"RestThink", {Next(0.5f), Install("AdvanceThink")}};

constexpr char kWatch15[] = "watch 15", kWatch16[] = "watch 16", kWatch17[] = "watch 17", kWatch18[] = "watch 18",
               kWatch19[] = "watch 19", kWatch20[] = "watch 20", kWatch21[] = "watch 21", kWatch22[] = "watch 22",
               kWatch23[] = "watch 23";

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = kWatch20,
    .think = {
        {"AdvanceThink", {
            Next(1.0f),
            Gather(Test::Idle, Style::Always, kOwnPosition, {{26}, {27, 30, 30}, {28, 60, 60}}),
            If(Any({26, 27, 28}, Is::NoController)), Stop(), EndIf(),
        }},
        kRest,
        kWatch<kWatch20, 20, kWatch21>,
        kWatch<kWatch21, 21, kWatch21>,
        kWatch<kWatch22, 22, kWatch22>,
        kWatch<kWatch23, 23, kWatch20, 100_ms>,
    },
};

constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .first = kWatch15,
    .think = {
        {"AdvanceThink", {
            Next(1.0f),
            Gather(Test::Idle, Style::Always, kOwnPosition, {{24}, {25, 30, 30}}),
            If(Any({24, 25}, Is::NoController)), Stop(), EndIf(),
        }},
        kRest,
        kWatch<kWatch15, 15, kWatch16>,
        kWatch<kWatch16, 16, kWatch16>,
        kWatch<kWatch17, 17, kWatch17>,
        kWatch<kWatch18, 18, kWatch19>,
        kWatch<kWatch19, 19, kWatch15, 100_ms>,
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers = trigger::MakeTriggerSet<kTrigger1, kTrigger2>("map02");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map02
