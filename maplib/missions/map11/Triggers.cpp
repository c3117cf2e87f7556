// map11's six triggers, each first thinking 0.001 s after its set-up.
// trigger1 wins the mission when the flag of one of the player's squads 0
// to 2 stands within 150 units of it; trigger2, trigger3 and trigger5 bring
// opponent squads when a soldier of the other side comes within 100 units;
// trigger4 and trigger6 only renew their think time. Every move goes to a
// controller without a target of its own, and a skipped squad skips its
// step, so the squads after it stand nearer to the base point.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map11 {
namespace {

using namespace trigger;

constexpr float kFirstDelay = 0.001f;
constexpr float kNearRadius = 100.0f;
constexpr float kWinRadius = 150.0f;
constexpr int32_t kOppositeSide = 8;  // the side opposite the trigger's own squad
constexpr int32_t kSameSide = 16;     // the trigger's own squad's side
constexpr SquadSet kWinningSquads = SquadRange(0, 2);

// The first unit of the other side within 100 units (in id order), if any.
constexpr Step ScanOtherSide() {
  return Scan(kNearRadius, kEverySquad, ScanMode::FirstFound, kOppositeSide);
}

// Squads from a base point, each step added once it is ordered.
constexpr Step Bring(PointRef base, std::initializer_list<Placed> squads) {
  return Gather(Test::Untargeted, Style::WhenOrdered, base, squads);
}

// The lowest-numbered flag within 150 units decides: squad 0, 1 or 2 wins.
// The host's search starts above the after id and so never returns squad
// 0's controller, whose id is 0; its flag is weighed first by itself, as the
// search would have found it first.
constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .firstDelay = kFirstDelay,
    .first = "win routine",
    .think = {
        {"win routine", {
            Next(2.0f),
            If(PointWithin(ControllerPosition(0), kWinRadius)),
              Win(),
            Else(),
              Scan(kWinRadius, kWinningSquads, ScanMode::FirstFound, -1, EntityKind::GroupSign),
                Win(),
              EndScan(),
            EndIf(),
        }},
    },
};

// Every 1.5 s after a soldier of the player came near: squads 18 and 19 to
// squad 34's marker, 23 and 24 to squad 36's; one second after each such
// look, squads 16, 17 and 21 to the trigger.
constexpr TriggerProgram kTrigger2{
    .name = "trigger2",
    .firstDelay = kFirstDelay,
    .first = "first routine",
    .think = {
        {"first routine", {
            Next(1.5f),
            Install("second routine"),
            ScanOtherSide(),
              Bring(Marker(34), {{18, 10, 10}, {19, -20, -20}}),
              Bring(Marker(36), {{23, 30, 50}, {24, -60, -100}}),
            EndScan(),
        }},
        {"second routine", {
            Next(1.0f),
            Install("first routine"),
            Bring(kOwnPosition, {{16, 30, 50}, {17, 30, -50}, {21, -60, -100}}),
        }},
    },
};

// trigger3 and trigger5: a soldier of the other side near brings the two
// squads; the first unit of the trigger's own side near being one of those
// two squads means they have come, and the trigger stops.
template <const char* Name, Milliseconds Every, int32_t First, int32_t Second>
constexpr TriggerProgram kCaller{
    .name = Name,
    .firstDelay = kFirstDelay,
    .first = "main routine",
    .think = {
        {"main routine", {
            Next(Seconds(Every)),
            ScanOtherSide(),
              Bring(kOwnPosition, {{First, 30, 50}, {Second, -60, -100}}),
            EndScan(),
            Scan(kNearRadius, {First, Second}, ScanMode::FirstFound, kSameSide),
              Stop(),
            EndScan(),
        }},
        {"RestThink", {Next(0.5f), Install("main routine")}},
    },
};

// Only renews its think time.
template <const char* Name>
constexpr TriggerProgram kIdler{
    .name = Name,
    .firstDelay = kFirstDelay,
    .first = "PauseThink",
    .think = {{"PauseThink", {Next(0.5f)}}},
};

constexpr char kName3[] = "trigger3", kName4[] = "trigger4", kName5[] = "trigger5", kName6[] = "trigger6";
constexpr const TriggerProgram& kTrigger3 = kCaller<kName3, 2000_ms, 15, 20>;
constexpr const TriggerProgram& kTrigger4 = kIdler<kName4>;
constexpr const TriggerProgram& kTrigger5 = kCaller<kName5, 100_ms, 18, 19>;
constexpr const TriggerProgram& kTrigger6 = kIdler<kName6>;

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6>("map11");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map11
