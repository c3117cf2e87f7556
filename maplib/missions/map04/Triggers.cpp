// map04's seven triggers. trigger1 decides the mission: a soldier of squad 1
// or 2 within 80 units of it wins, both squads emptied loses (only while
// both controllers exist). trigger2 and trigger3 walk squads 20 and 19 to
// their position and, once there, on to squad 34's first member; trigger4,
// where the two patrols turn, sends each back by arming the first member of
// squad 32 or 33 (code 0 restarts their walk). trigger5 to trigger7 send
// reserves to the spot where a watched squad was found engaged, every
// second, and stop after a run that misses a controller; trigger2 and
// trigger3 pass a missing one over. Moves go to idle controllers only.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map04 {
namespace {

using namespace trigger;

constexpr float kRadius = 80.0f;

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "end routine",
    .think = {
        {"end routine", {
            Next(0.5f),
            Scan(kRadius, {1, 2}, ScanMode::EveryArrival), Win(), EndScan(),
            If(All({1, 2}, Is::Empty, kControllerNeeded)), Lose(), EndIf(),
        }},
        {"RestThink", {Next(0.5f), Install("end routine")}},
    },
};

// trigger2 and trigger3: squad G walks to the trigger, then on to the marker.
template <const char* Name, int32_t G>
constexpr TriggerProgram kPatrol{
    .name = Name,
    .first = "AdvanceThink",
    .command = CommandForm::ArmPlain,
    .armed = "AdvanceThink",
    .think = {
        // An arrival leaves the think time: the escort follows on the next tick.
        {"AdvanceThink", {
            Scan(kRadius, {G}),
              Install("escort routine"),
            Otherwise(),
              Move(G, kOwnPosition, Test::Idle),
              Next(0.7f),
            EndScan(),
        }},
        {"escort routine", {
            Next(0.7f),
            Move(G, Marker(34, Missing::OwnPosition), Test::Idle),
        }},
    },
};
constexpr char kName2[] = "trigger2", kName3[] = "trigger3";
constexpr const TriggerProgram& kTrigger2 = kPatrol<kName2, 20>;
constexpr const TriggerProgram& kTrigger3 = kPatrol<kName3, 19>;

constexpr TriggerProgram kTrigger4{
    .name = "trigger4",
    .first = "patrol routine",
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {
        {"patrol routine", {
            Next(0.6f),
            Scan(kRadius, {19, 20}),
              If(FoundIs(20)), Signal(32), Else(), Signal(33), EndIf(),
            EndScan(),
        }},
        {"RestThink", {Next(0.5f), Install("patrol routine")}},
        {"PauseThink", {Next(0.1f)}},
    },
};

// trigger5 to trigger7: squad W engaged, its flag's position is taken once
// and the orders go there every second.
template <const char* Name, int32_t W, Placed... Reserves>
constexpr TriggerProgram kReserve{
    .name = Name,
    .first = "WatchThink",
    .think = {
        {"AdvanceThink", {
            Next(1.0f),
            Gather(Test::Idle, Style::Always, kTargetPoint, {Reserves...}),
            If(Any({Reserves.squad...}, Is::NoController)), Stop(), EndIf(),
        }},
        {"RestThink", {Next(0.5f), Install("AdvanceThink")}},
        {"WatchThink", {
            Next(0.1f),
            If(Any({W}, Is::NoController)), Stop(),
            Else(),
              If(Any({W}, Is::Busy)),
                StorePoint(PointSlot::Target, ControllerPosition(W)),
                Install("AdvanceThink"),
              EndIf(),
            EndIf(),
        }},
    },
};
constexpr char kName5[] = "trigger5", kName6[] = "trigger6", kName7[] = "trigger7";
constexpr const TriggerProgram& kTrigger5 = kReserve<kName5, 21, Placed{25, 40, 40}, Placed{22, -40, -40}>;
constexpr const TriggerProgram& kTrigger6 = kReserve<kName6, 18, Placed{17, 40, 40}>;
constexpr const TriggerProgram& kTrigger7 = kReserve<kName7, 23, Placed{24, 40, 40}>;

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6, kTrigger7>("map04");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map04
