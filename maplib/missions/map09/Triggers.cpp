// map09's eight triggers (there is no trigger7). trigger1 loses the mission
// when a soldier of squads 24 to 29 comes within 60 units of it. trigger2,
// trigger4, trigger6 and trigger8 sleep until the squad controllers' support
// call brings them one or two points with code 0, then send reserves there;
// trigger6 and trigger8 also throw them against the player once they stand
// within 100 units. trigger9 brings the last reserves when exactly 11 of
// squads 15 to 26 are empty at one of its checks. trigger3 and trigger5 only
// renew their think time, and only when a mission file stores a routine for
// them. Every move goes to controllers without a target of their own; a
// missing controller is passed over.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map09 {
namespace {

using namespace trigger;

constexpr Test kTest = Test::Untargeted;

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .first = "loss routine",
    .think = {
        {"loss routine", {
            Next(0.1f),
            Scan(60.0f, SquadRange(24, 29), ScanMode::EveryArrival), Lose(), EndScan(),
        }},
    },
};

// An armed trigger: code 0 with a point (and for two-point ones a second).
template <const char* Name, CommandForm Form, Milliseconds Rest, const Routine& Main>
constexpr TriggerProgram kArmed{
    .name = Name,
    .setup = Setup::Armed,
    .command = Form,
    .armed = "main routine",
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {Main, {"RestThink", {Next(Seconds(Rest)), Install("main routine")}}},
};

// P = TargetPoint, Q = SecondPoint.
constexpr Routine kMain2{"main routine", {
    Next(1.0f),
    Gather(kTest, Style::Always, kTargetPoint, {{22}, {23, 40, 40}}),
    Gather(kTest, Style::Always, kSecondPoint, {{15}, {16, 40, 40}}),
}};

constexpr Routine kMain4{"main routine", {
    Next(2.0f),
    Gather(kTest, Style::WhenOrdered, kTargetPoint, {{24}, {25, 30, -60}, {26, -60, -60}}),
    Gather(kTest, Style::Always, kSecondPoint, {{17}, {18}}),
}};

// While squads 15 and 16 stand near, the attack goes out again for each
// of their soldiers, and the next think waits 10 s.
constexpr Routine kMain6{"main routine", {
    Next(1.0f),
    Scan(100.0f, {15, 16}, ScanMode::EveryArrival),
      If(Exists(FirstLiveBelow(10))),
        Attack(15, FirstLiveBelow(10)),
        Attack(16, FirstLiveBelow(10)),
        Next(10.0f),
      EndIf(),
    EndScan(),
    Gather(kTest, Style::WhenOrdered, kTargetPoint, {{15}, {16, 30, 30}}),
}};

// The first arrival throws the three squads on the player, target or not
// the trigger leaves.
constexpr Routine kMain8{"main routine", {
    Next(0.5f),
    Scan(100.0f, {19, 20, 21}),
      If(Exists(FirstLiveBelow(8))),
        Attack(19, FirstLiveBelow(8)),
        Attack(20, FirstLiveBelow(8)),
        Attack(21, FirstLiveBelow(8)),
      EndIf(),
      RemoveSelf(),
    Otherwise(),
      Gather(kTest, Style::WhenOrdered, kTargetPoint, {{19}, {20, 30, 30}, {21, -60, -60}}),
    EndScan(),
}};

constexpr char kName2[] = "trigger2", kName4[] = "trigger4", kName6[] = "trigger6", kName8[] = "trigger8";
constexpr const TriggerProgram& kTrigger2 = kArmed<kName2, CommandForm::ArmTwoPoints, 1000_ms, kMain2>;
constexpr const TriggerProgram& kTrigger4 = kArmed<kName4, CommandForm::ArmTwoPoints, 1000_ms, kMain4>;
constexpr const TriggerProgram& kTrigger6 = kArmed<kName6, CommandForm::ArmPoint, 1000_ms, kMain6>;
constexpr const TriggerProgram& kTrigger8 = kArmed<kName8, CommandForm::ArmPoint, 500_ms, kMain8>;

// Never thinks unless a mission file stores a routine for it.
constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .setup = Setup::Armed,
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {
        {"PauseThink", {Next(1.0f)}},
        {"RestThink", {Next(1.0f), Install("PauseThink")}},
    },
};

// As trigger3, and its set-up installs no Command (the row holds one).
constexpr TriggerProgram kTrigger5{
    .name = "trigger5",
    .setup = Setup::Armed,
    .installsCommand = false,
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {
        {"PauseThink", {Next(0.1f)}},
        {"RestThink", {Next(1.0f), Install("PauseThink")}},
    },
};

constexpr TriggerProgram kTrigger9{
    .name = "trigger9",
    .first = "WatchThink",
    .think = {
        {"main routine", {
            Next(0.6f),
            Gather(kTest, Style::WhenOrdered, kOwnPosition, {{27}, {28, 20, 20}, {29, 20, 20}}),
        }},
        {"RestThink", {Next(0.5f), Install("main routine")}},
        {"WatchThink", {
            Next(2.0f),
            If(CountIs(SquadRange(15, 26), Is::Empty, 11)), Next(0.1f), Install("main routine"), EndIf(),
        }},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6, kTrigger8,
                            kTrigger9>("map09");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map09
