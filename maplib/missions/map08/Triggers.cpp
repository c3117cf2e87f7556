// map08's four triggers, asleep until the squad controllers' support call
// hands the first member of one of squads 31 to 34 a point with code 0.
// trigger1, trigger3 and trigger4 then send one reserve squad to that point
// every second; trigger2 instead launches squads 15 and 16 against its own
// position and loses the mission as soon as one of their soldiers stands
// within 120 units of it (never before it is armed). Moves go to
// controllers without a target of their own; a missing one is passed over.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map08 {
namespace {

using namespace trigger;

template <const char* Name, int32_t Reserve>
constexpr TriggerProgram kReserve{
    .name = Name,
    .setup = Setup::Armed,
    .command = CommandForm::ArmPoint,
    .armed = "main routine",
    .remembered = std::nullopt,
    .think = {
        {"main routine", {Next(1.0f), Move(Reserve, kTargetPoint, Test::Untargeted)}},
        {"RestThink", {Next(1.0f), Install("main routine")}},
    },
};
constexpr char kName1[] = "trigger1", kName3[] = "trigger3", kName4[] = "trigger4";
constexpr const TriggerProgram& kTrigger1 = kReserve<kName1, 19>;
constexpr const TriggerProgram& kTrigger3 = kReserve<kName3, 22>;
constexpr const TriggerProgram& kTrigger4 = kReserve<kName4, 23>;

// The point it is armed with is kept but not used.
constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .setup = Setup::Armed,
    .command = CommandForm::ArmPoint,
    .armed = "main routine",
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {
        {"main routine", {
            Next(1.0f),
            Scan(120.0f, {15, 16}, ScanMode::EveryArrival), Lose(), EndScan(),
            Gather(Test::Untargeted, Style::Always, kOwnPosition, {{15}, {16}}),
        }},
        {"RestThink", {Next(0.2f), Install("main routine")}},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4>("map08");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map08
