// map13's eight triggers (there is no trigger6), joined into relays. Each
// waits for a squad to fall or to be engaged, brings opponent squads to its
// position, and once one of them arrives either arms the next trigger of the
// relay (trigger1 the first member of squad 32, trigger3 that of squad 34)
// or sends them against the lowest of the player's squads 0 to 7 that still
// has members, taking the next one each time its target is wiped out. The
// remembered word (+433) is the squad being attacked. Moves go to idle
// controllers only; a missing controller is passed over and the trigger goes
// on. A code 0 to a stopped trigger starts its advance again.
#include "maplib/missions/TriggerData.h"
#include "maplib/missions/map13/RelayRoutines.h"

namespace maplib::missions::map13 {
namespace {

using namespace trigger;

constexpr float kRadius = 80.0f;
constexpr float kForever = 1000.0f;
constexpr int32_t kNoTarget = -1;

// The waits: every `Every` seconds, when the condition holds, the trigger
// arms itself through its own Command (which starts its advance).
template <Milliseconds Every, const Condition& When>
constexpr Routine kWatch{"WatchThink", {
    Next(Seconds(Every)),
    If(When), SelfCommand(kArmCode), EndIf(),
}};

template <Milliseconds Wait>
constexpr Routine kRest{"RestThink", {Next(Seconds(Wait)), Install("AdvanceThink")}};

constexpr Condition kSquad27Empty = Any({27}, Is::Empty);
constexpr Condition kTargetHasMembers = Not(Any({kRemembered}, Is::Empty));  // a -1 has none

// Every `Every` seconds the attackers that pass the test go against the
// remembered squad while it has members; once it has none, the lowest
// player's squad with members is the next target, and with none the trigger
// stops (trigger2's own engagement removes it as well).
template <Milliseconds Every, Test Tested, int32_t... Attackers>
constexpr Routine kEngage{"EngageThink", {
    Next(Seconds(Every)),
    If(kTargetHasMembers),
      Attack(Attackers, kRemembered, Tested)...,
    Else(),
      Remember(kNextTarget),
      Next(0.1f),
      If(Not(Exists(kRemembered))), Stop(), EndIf(),
    EndIf(),
}};

// trigger1: once squad 27 is gone, squads 20 and 21 come; the first of them
// to arrive arms the first member of squad 32 and the trigger removes itself.
// Read from a mission file it always starts again at its wait.
constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "WatchThink",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .loadInstalls = "WatchThink",
    .loadDelay = 0.1f,
    .think = {
        {"AdvanceThink", {
            Next(0.1f),
            Scan(kRadius, {20, 21}),
              Signal(32),
              Next(kForever),
              Stop(),
              RemoveSelf(),
            Otherwise(),
              Gather(Test::Idle, Style::WhenOrdered, kOwnPosition, {{20, 0, 0}, {21, 20, 20}}),
              Next(1.0f),
              Install("RestThink"),
            EndScan(),
        }},
        kRest<500_ms>,
        {"hand-over routine", {Signal(32), Stop(), RemoveSelf()}},
        kWatch<400_ms, kSquad27Empty>,
    },
};

// trigger2, armed by trigger1's signal: squads 20 and 21 come; at the first
// arrival they attack the lowest player's squad, the next one whenever it is
// wiped out; with none left the trigger removes itself.
constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .setup = Setup::Armed,
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .remembered = kNoTarget,
    .flag = std::nullopt,  // the armed set-up leaves the byte as it is
    .think = {
        {"AdvanceThink", {
            Next(0.1f),
            Scan(kRadius, {20, 21}),
              If(Exists(kNextTarget)),
                Remember(kNextTarget),
                Next(0.1f),
                Install("EngageThink"),
              Else(),
                Stop(),
                RemoveSelf(),
              EndIf(),
            Otherwise(),
              Gather(Test::Idle, Style::WhenOrdered, kOwnPosition, {{20}, {21}}),
              Next(1.0f),
              Install("RestThink"),
            EndScan(),
        }},
        kRest<500_ms>,
        {"EngageThink", {
            Next(1.0f),
            If(kTargetHasMembers),
              Attack(20, kRemembered, Test::Idle),
              Attack(21, kRemembered, Test::Idle),
            Else(),
              Remember(kNextTarget),
              Next(0.1f),
              If(Not(Exists(kRemembered))), Stop(), RemoveSelf(), EndIf(),
            EndIf(),
        }},
    },
};

// trigger3: as trigger1 with squads 22 and 23, arming the first member of
// squad 34; it stops and stays.
constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .first = "WatchThink",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .think = {
        {"AdvanceThink", {
            Next(0.1f),
            Scan(kRadius, {22, 23}),
              Signal(34),
              Stop(),
            Otherwise(),
              Gather(Test::Idle, Style::WhenOrdered, kOwnPosition, {{22, 0, 0}, {23, 50, 50}}),
              Next(1.0f),
              Install("RestThink"),
            EndScan(),
        }},
        kRest<500_ms>,
        {"hand-over routine", {Signal(34), Stop()}},
        kWatch<400_ms, kSquad27Empty>,
    },
};

// trigger4, armed by trigger3's signal: as trigger2 with squads 22 and 23;
// with no player's squad left it stops and stays.
constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .setup = Setup::Armed,
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .remembered = kNoTarget,
    .flag = std::nullopt,
    .think = {
        {"AdvanceThink", {
            Next(0.1f),
            Scan(kRadius, {22, 23}),
              If(Exists(kNextTarget)),
                Remember(kNextTarget),
                Next(0.1f),
                Install("EngageThink"),
              Else(),
                Next(kForever),
                Stop(),
              EndIf(),
            Otherwise(),
              Gather(Test::Idle, Style::WhenOrdered, kOwnPosition, {{22, 0, 0}, {23, 20, 20}}),
              Next(1.0f),
              Install("RestThink"),
            EndScan(),
        }},
        kRest<500_ms>,
        kEngage<900_ms, Test::Idle, 22, 23>,
    },
};

// trigger5: once squad 27 is gone, squad 26 comes and, at its arrival,
// attacks a player's squad other than the one it attacked before; with no
// such squad it is brought on. Its squad-4 routine stands in the row only.
constexpr TriggerProgram kTrigger5{
    .name = "trigger5",
    .first = "WatchThink",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .remembered = kNoTarget,
    .think = {
        {"AdvanceThink", {
            Next(0.1f),
            Scan(kRadius, {26}),
              If(Exists(kOtherTarget)),
                Remember(kOtherTarget),
                Next(0.1f),
                Install("EngageThink"),
              Else(),
                ScanOn(),
              EndIf(),
            Otherwise(),
              Move(26, kOwnPosition, Test::Idle),
              Next(1.0f),
              Install("RestThink"),
            EndScan(),
        }},
        kRest<1000_ms>,
        {"squad-4 routine", {
            Next(0.8f),
            If(Any({26}, Is::Untargeted)),
              Attack(26, 4),
            Else(),
              If(TargetIs(26, 4)), Stop(), RemoveSelf(), EndIf(),
              Next(1.0f),
            EndIf(),
        }},
        kWatch<1000_ms, kSquad27Empty>,
        kEngage<500_ms, Test::None, 26>,
    },
};

// trigger7: once squad 22 or 23 is gone, squads 24, 25 and 17 attack the
// lowest player's squad, the next one whenever it is wiped out.
constexpr Condition kSquad22Or23Empty = Any({22, 23}, Is::Empty);

constexpr TriggerProgram kTrigger7{
    .name = "trigger7",
    .firstDelay = 0.01f,
    .first = "WatchThink",
    .remembered = kNoTarget,
    .think = {
        {"chooser routine", {
            Next(0.5f),
            Remember(kNextTarget),
            If(Exists(kRemembered)),
              Next(0.1f),
              Install("EngageThink"),
            Else(),
              Stop(),
            EndIf(),
        }},
        kEngage<1000_ms, Test::Idle, 24, 25, 17>,
        {"WatchThink", {
            Next(0.08f),
            If(kSquad22Or23Empty), Next(0.01f), Install("chooser routine"), EndIf(),
        }},
    },
};

// trigger8: once squad 24 has a target, squad 15 comes (RelayRoutines.h); a
// missing controller of squad 24 stops the wait for good.
constexpr TriggerProgram kTrigger8{
    .name = "trigger8",
    .first = "WatchThink",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .remembered = kNoTarget,
    .think = {
        kTrigger8Advance,
        kRest<500_ms>,
        kTrigger8Engage,
        {"WatchThink", {
            Next(0.8f),
            If(Any({24}, Is::NoController)),
              Stop(),
            Else(),
              If(Any({24}, Is::Targeted)), SelfCommand(kArmCode), EndIf(),
            EndIf(),
        }},
    },
};

// trigger9: once squad 20 is engaged, squads 18 and 19 come until one arrives.
constexpr Condition kSquad20Busy = Any({20}, Is::Busy);

constexpr TriggerProgram kTrigger9{
    .name = "trigger9",
    .first = "WatchThink",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .think = {
        kTrigger9Advance,
        kRest<500_ms>,
        kWatch<300_ms, kSquad20Busy>,
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger7, kTrigger8,
                            kTrigger9>("map13");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map13
