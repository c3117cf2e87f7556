// map14's three triggers. Each keeps a group of opponent squads gathered at
// its position: whenever none of their soldiers stands within 200 units it
// sends the idle ones back, and while one does it looks again on every tick
// without an order. trigger1 and trigger2 also bring a reserve squad, from
// the first look at which a watched squad was engaged (ReserveFlag, +465,
// stays set); trigger3 starts only once squads 15, 16, 21 and 22 are all
// destroyed or routed. None ends the mission or stops.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map14 {
namespace {

using namespace trigger;

constexpr float kGroupRadius = 200.0f;
constexpr int32_t kReserveCalled = 1;

// 0 AdvanceThink, 1 RestThink (never installed), 2 WatchThink (the first).
template <const char* Name, const Routine& Watch, const Routine& Advance, Milliseconds Rest>
constexpr TriggerProgram kKeeper{
    .name = Name,
    .first = "WatchThink",
    .think = {Advance, {"RestThink", {Next(Seconds(Rest)), Install("WatchThink")}}, Watch},
};

// The group gathered at the trigger, and the reserve with it once called;
// until then each run hands back to the wait.
template <const SquadSet& Group, int32_t A, int32_t B, int32_t C, int32_t D, int32_t Reserve, Milliseconds Every>
constexpr Routine kGatherWithReserve{"AdvanceThink", {
    Scan(kGroupRadius, Group), End(), EndScan(),
    Gather(Test::Idle, Style::Always, kOwnPosition, {{A}, {B}, {C}, {D}}),
    If(Not(FlagIs(0))),
      Move(Reserve, kOwnPosition, Test::Idle),
    Else(),
      Install("WatchThink"),
    EndIf(),
    Next(Seconds(Every)),
}};

constexpr SquadSet kGroup1 = {16, 17, 15, 18};
constexpr Routine kWatch1{"WatchThink", {
    Next(1.5f),
    If(Any({15}, Is::Busy)), SetFlag(kReserveCalled), EndIf(),
    Install("AdvanceThink"),
}};

constexpr SquadSet kGroup2 = {20, 21, 19, 22};
constexpr Routine kWatch2{"WatchThink", {
    Next(2.1f),
    If(Any({22}, Is::Empty | Is::Busy)), SetFlag(kReserveCalled), EndIf(),
    Install("AdvanceThink"),
}};

// Waits while any of the four controllers is missing.
constexpr SquadSet kGroup3 = {29};
constexpr Routine kWatch3{"WatchThink", {
    Next(3.0f),
    If(All({15, 16, 21, 22}, Is::Empty | Is::Routed, kControllerNeeded)), Install("AdvanceThink"), EndIf(),
}};
constexpr Routine kGather3{"AdvanceThink", {
    Scan(kGroupRadius, kGroup3), End(), EndScan(),
    Move(29, kOwnPosition, Test::Idle),
    Next(2.5f),
}};

constexpr char kName1[] = "trigger1", kName2[] = "trigger2", kName3[] = "trigger3";
constexpr const TriggerProgram& kTrigger1 =
    kKeeper<kName1, kWatch1, kGatherWithReserve<kGroup1, 16, 17, 15, 18, 24, 1500_ms>, 1500_ms>;
constexpr const TriggerProgram& kTrigger2 =
    kKeeper<kName2, kWatch2, kGatherWithReserve<kGroup2, 20, 21, 19, 22, 23, 2500_ms>, 2500_ms>;
constexpr const TriggerProgram& kTrigger3 = kKeeper<kName3, kWatch3, kGather3, 2500_ms>;

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3>("map14");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map14
