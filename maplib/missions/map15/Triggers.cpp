// map15's three triggers. trigger1 waits for squad 15 to be beaten or
// engaged, then calls squad 23 to its position and sets it free to fight
// when it arrives (once, remembered in the flag byte), while it keeps squads
// 18 to 21 on the player's squads 0 and 1 and marches the reserve 29 to
// squad 34's first member, round a cycle of 2.3 s. trigger2 and trigger3
// bring groups of three squads to their positions once given squads are
// beaten. Only idle controllers get orders; a missing one is passed over.
// None ends the mission or stops.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map15 {
namespace {

using namespace trigger;

constexpr float kRadius = 80.0f;
constexpr int32_t kArrived = 1;  // the flag byte: squad 23 was set free

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "WatchThink",
    .think = {
        {"arrival routine", {
            Next(0.1f),
            Scan(kRadius, {23}),
              If(Not(Any({23}, Is::NoController))), SetFlag(kArrived), Free(23), EndIf(),
            Otherwise(),
              Move(23, kOwnPosition, Test::Idle),
            EndScan(),
            Install("attack routine A"),
        }},
        {"attack routine A", {
            Attack(18, 0, Test::Idle),
            Attack(19, 0, Test::Idle),
            Next(0.1f),
            Install("attack routine B"),
        }},
        {"attack routine B", {
            Attack(20, 1, Test::Idle),
            Attack(21, 1, Test::Idle),
            Next(0.1f),
            Install("reserve routine"),
        }},
        {"reserve routine", {
            Move(29, Marker(34, Missing::OwnPosition), Test::Idle),
            Next(2.0f),
            If(FlagIs(0)), Install("arrival routine"), Else(), Install("attack routine A"), EndIf(),
        }},
        {"PauseThink", {Next(0.5f)}},
        {"WatchThink", {
            Next(0.1f),
            If(Any({15}, Is::Empty | Is::Busy)), Install("arrival routine"), EndIf(),
        }},
    },
};

// trigger2 and trigger3: the group comes to the trigger (the second 20 to
// the side, the third 40 on and 20 across) until one of its members is
// there, and then waits 5 s at each look.
template <int32_t A, int32_t B, int32_t C>
constexpr Routine kAdvance{"AdvanceThink", {
    Scan(kRadius, {A, B, C}),
      Next(5.0f),
    Otherwise(),
      Gather(Test::Idle, Style::Always, kOwnPosition, {{A}, {B, 20, 0}, {C, 40, 20}}),
      Next(1.0f),
    EndScan(),
}};

template <const char* Name, const Routine& Advance, const Routine& Watch>
constexpr TriggerProgram kCall{
    .name = Name,
    .first = "WatchThink",
    .think = {Advance, {"PauseThink", {Next(0.5f)}}, Watch},
};

constexpr uint32_t kBeaten = Is::Empty | Is::Routed;

// Squad 18 or 19 beaten; it waits while either controller is missing.
constexpr Routine kWatch2{"WatchThink", {
    Next(0.5f),
    If(Not(Any({18, 19}, Is::NoController))),
      If(Any({18, 19}, kBeaten)), Install("AdvanceThink"), EndIf(),
    EndIf(),
}};
constexpr Routine kWatch3{"WatchThink", {
    Next(0.5f),
    If(Any({22}, kBeaten)), Install("AdvanceThink"), EndIf(),
}};

constexpr char kName2[] = "trigger2", kName3[] = "trigger3";
constexpr const TriggerProgram& kTrigger2 = kCall<kName2, kAdvance<22, 25, 26>, kWatch2>;
constexpr const TriggerProgram& kTrigger3 = kCall<kName3, kAdvance<24, 27, 28>, kWatch3>;

}  // namespace

extern const trigger::TriggerSet kTriggers = trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3>("map15");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map15
