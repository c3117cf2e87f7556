// map07's two triggers: reserves that answer a call for help. Each sleeps
// until code 0 brings it a point (the squad controllers' support call hands
// the first members of squads 31 and 32 the flag positions of squads 25 and
// 22 when those are attacked), then sends two opponent's squads to that
// point every 2 s for the rest of the mission; a squad that answers an
// attacker but chases no target of its own is sent as well. The first point
// stays: arming clears the Command slot. A missing controller is passed
// over. Nothing ends the mission here.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map07 {
namespace {

using namespace trigger;

template <const char* Name, int32_t A, int32_t B>
constexpr TriggerProgram kReserve{
    .name = Name,
    .setup = Setup::Armed,
    .command = CommandForm::ArmPoint,
    .armed = "main routine",
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {
        {"main routine", {
            Next(2.0f),
            Gather(Test::Untargeted, Style::Always, kTargetPoint, {{A}, {B}}),
        }},
        {"RestThink", {Next(1.0f), Install("main routine")}},
    },
};
constexpr char kName1[] = "trigger1", kName2[] = "trigger2";
constexpr const TriggerProgram& kTrigger1 = kReserve<kName1, 23, 24>;
constexpr const TriggerProgram& kTrigger2 = kReserve<kName2, 25, 28>;

}  // namespace

extern const trigger::TriggerSet kTriggers = trigger::MakeTriggerSet<kTrigger1, kTrigger2>("map07");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map07
