// map12's nine triggers. Each watches 80 units round its position and moves
// forward through its Thinks, never back: trigger1 brings squads 20 and 19
// and sends them against the lowest of the player's squads 0 to 9 with
// members; trigger2 to trigger4 pass a relay on (each waits for a squad to be
// engaged, panicking or empty, then brings the next one); trigger5 and
// trigger7 move squads through phases to markers; trigger6 never acts;
// trigger8 and trigger9 wait, then run map13's routines. A loaded trigger
// starts again at its first Think. Only idle controllers get orders.
#include "maplib/missions/TriggerData.h"
#include "maplib/missions/map13/RelayRoutines.h"

namespace maplib::missions::map12 {
namespace {

using namespace trigger;

constexpr float kRadius = 80.0f;
// The lowest player's squad: the first of 0 to 9 with members.
constexpr SquadRef kLowestPlayerSquad = FirstLiveBelow(10);
constexpr uint32_t kEngagedPanickingOrEmpty = Is::Busy | Is::Routed | Is::Empty;

constexpr char kFollowIn[] = "follow-in", kPhase1[] = "phase 1";

// The wait of trigger2 to trigger5 and trigger7 (every 0.1 s; the first
// Think): squad W without a controller stops the trigger for good; squad W
// engaged, panicking or empty starts the next routine.
template <int32_t W, const char* Then>
constexpr Routine kWaitFor{"wait", {
    Next(0.1f),
    If(Any({W}, Is::NoController)),
      Stop(),
    Else(),
      If(Any({W}, kEngagedPanickingOrEmpty)), Install(Then), EndIf(),
    EndIf(),
}};

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "watch",
    .loadInstalls = "watch",
    .think = {
        {"watch", {
            Next(0.1f),
            Scan(kRadius, {20}),
              Remember(kLowestPlayerSquad),
              If(Any({20}, Is::Idle)), Attack(20, kRemembered), SetFlag(1), EndIf(),
              Install("attack"),
            Otherwise(),
              If(Any({20}, Is::Idle)), Move(20, kOwnPosition, Test::None), Else(), SetFlag(1), EndIf(),
              If(FlagIs(1)), Gather(Test::Idle, Style::Always, kOwnPosition, {{19, 20, 20}}), EndIf(),
              Next(1.0f),
              Install("delay"),
            EndScan(),
        }},
        {"attack", {
            Next(0.1f),
            If(Any({kRemembered}, Is::Empty)),
              If(Any({20}, Is::Idle)), Remember(kLowestPlayerSquad), Attack(20, kRemembered), SetFlag(1), EndIf(),
            EndIf(),
            Scan(kRadius, {20}),
              If(Any({19}, Is::Idle)), Attack(19, kLowestPlayerSquad), SetFlag(1), EndIf(),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{19, 20, 20}}),
            EndScan(),
        }},
        {"delay", {Next(0.5f), Install("watch")}},
    },
};

// trigger2 to trigger4: one program with the watched squad W and the moved squad X.
template <const char* Name, int32_t W, int32_t X>
constexpr TriggerProgram kRelay{
    .name = Name,
    .first = "wait",
    .loadInstalls = "wait",
    .think = {
        {"follow-in", {
            Next(0.1f),
            Scan(kRadius, {X}),
              Remember(kLowestPlayerSquad),
              Attack(X, kRemembered, Test::Idle),
              Install("follow-up"),
            Otherwise(),
              Move(X, kOwnPosition, Test::Idle),
              Next(1.0f),
              Install("delay"),
            EndScan(),
        }},
        {"follow-up", {
            Next(0.1f),
            If(Any({kRemembered}, Is::Empty)),
              Remember(kLowestPlayerSquad),
              Attack(X, kRemembered, Test::Idle),
            EndIf(),
        }},
        {"delay", {Next(0.5f), Install("follow-in")}},
        kWaitFor<W, kFollowIn>,
    },
};
constexpr char kName2[] = "trigger2", kName3[] = "trigger3", kName4[] = "trigger4";
constexpr const TriggerProgram& kTrigger2 = kRelay<kName2, 19, 22>;
constexpr const TriggerProgram& kTrigger3 = kRelay<kName3, 22, 17>;
constexpr const TriggerProgram& kTrigger4 = kRelay<kName4, 17, 18>;

constexpr TriggerProgram kTrigger5{
    .name = "trigger5",
    .first = "wait",
    .loadInstalls = "wait",
    .remembered = -1,
    .think = {
        {"phase 1", {
            Scan(kRadius, {29}),
              Free(29),
              Next(0.1f),
              Install("phase 2"),
            Otherwise(),
              Move(29, kOwnPosition, Test::Idle),
              Next(1.0f),
              Install("delay to phase 1"),
            EndScan(),
        }},
        {"delay to phase 1", {Next(0.5f), Install("phase 1")}},
        kWaitFor<17, kPhase1>,
        {"phase 2", {
            Scan(kRadius, {15, 16}),
              Stop(),
            Otherwise(),
              Gather(Test::Idle, Style::Always, Marker(36, Missing::OwnPosition), {{15}, {16}}),
              Next(1.0f),
              Install("delay to phase 2"),
            EndScan(),
        }},
        {"delay to phase 2", {Next(0.5f), Install("phase 2")}},
    },
};

// No Think and no Command: it never acts.
constexpr TriggerProgram kTrigger6{
    .name = "trigger6",
    .setup = Setup::Armed,
    .command = CommandForm::None,
    .remembered = std::nullopt,
};

constexpr TriggerProgram kTrigger7{
    .name = "trigger7",
    .first = "wait",
    .loadInstalls = "wait",
    .remembered = -1,
    .think = {
        {"phase 1", {
            Scan(kRadius, {21}),
              Next(0.1f),
              Install("phase 2"),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{21}, {23}, {24}}),
              Next(1.0f),
              Install("delay to phase 1"),
            EndScan(),
        }},
        {"delay to phase 1", {Next(0.5f), Install("phase 1")}},
        kWaitFor<17, kPhase1>,
        {"phase 2", {
            Scan(kRadius, {23, 24}),
              Next(0.1f),
              Install("phase 3"),
            Otherwise(),
              Gather(Test::Idle, Style::Always, kOwnPosition, {{23}, {24}}),
              Move(21, Marker(38), Test::Idle),
              Next(1.0f),
              Install("delay to phase 2"),
            EndScan(),
        }},
        {"phase 3", {
            Gather(Test::Idle, Style::Always, Marker(39), {{23}, {24}}),
            Move(21, Marker(38), Test::Idle),
            Next(1.0f),
            Install("delay to phase 3"),
        }},
        {"delay to phase 2", {Next(0.5f), Install("phase 2")}},
        {"delay to phase 3", {Next(0.5f), Install("phase 3")}},
    },
};

// map13's trigger8 behind a wait for squad 24: main, delay, follow-up, wait.
constexpr TriggerProgram kTrigger8{
    .name = "trigger8",
    .first = "wait",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .loadInstalls = "wait",
    .remembered = -1,
    .unitClass = std::nullopt,
    .squad = 35,
    .think = {
        map13::kTrigger8Advance,
        {"RestThink", {Next(0.5f), Install("AdvanceThink")}},
        map13::kTrigger8Engage,
        {"wait", {
            Next(0.8f),
            If(Any({24}, Is::NoController)),
              Stop(),
            Else(),
              If(Any({24}, kEngagedPanickingOrEmpty)), SelfCommand(kArmCode), EndIf(),
            EndIf(),
        }},
    },
};

// map13's trigger9 behind a wait for squad 20: main, delay, wait.
constexpr TriggerProgram kTrigger9{
    .name = "trigger9",
    .first = "wait",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .loadInstalls = "wait",
    .remembered = std::nullopt,
    .unitClass = std::nullopt,
    .squad = 39,
    .think = {
        map13::kTrigger9Advance,
        {"RestThink", {Next(0.5f), Install("AdvanceThink")}},
        {"wait", {
            Next(0.3f),
            If(Any({20}, kEngagedPanickingOrEmpty, kControllerNeeded)), SelfCommand(kArmCode), EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6, kTrigger7, kTrigger8,
                            kTrigger9>("map12");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map12
