// map10's eight triggers. trigger1 decides the mission round squad 0: a
// soldier of it within 80 units wins, its last soldier gone loses. trigger2
// and trigger8 wait for a soldier of the player's squads, trigger4 to
// trigger7 for one of squad 15, within 80 units; each then takes its marker
// points once (a missing marker stops it) and sends its squads there every
// 3 s for the rest of the mission, so squad 15 is passed on from marker to
// marker and the order given last wins. Moves go to idle controllers only;
// a missing one is passed over. trigger3 only renews its think time, and
// only when a mission file stores a routine for it.
#include "maplib/missions/TriggerData.h"

namespace maplib::missions::map10 {
namespace {

using namespace trigger;

constexpr float kFirstDelay = 0.001f;
constexpr float kRadius = 80.0f;
constexpr SquadSet kPlayerSquads = SquadRange(0, 14);

constexpr TriggerProgram kTrigger1{
    .name = "trigger1",
    .firstDelay = kFirstDelay,
    .first = "end routine",
    .think = {
        {"end routine", {
            Next(0.1f),
            Scan(kRadius, {0}, ScanMode::EveryArrival), Win(), EndScan(),
            If(Any({0}, Is::Empty)), Lose(), EndIf(),
        }},
    },
};

// The orders run twice a cycle of 3 s: 0.1 s, then 2 s, then the rest's 1 s.
template <const char* Name, const Routine& Take, const Routine& Orders>
constexpr TriggerProgram kMarch{
    .name = Name,
    .firstDelay = kFirstDelay,
    .first = "WatchThink",
    .think = {Take, Orders, {"RestThink", {Next(1.0f), Install("order routine")}}},
};

// The wait: at the first arriving soldier the marker of squad M is taken,
// or the trigger stops when it has none.
template <const SquadSet& Arriving, int32_t M>
constexpr Routine kTakeMarker{"WatchThink", {
    Next(0.1f),
    Scan(kRadius, Arriving),
      StorePoint(PointSlot::Target, Marker(M, Missing::Stop)),
      Install("order routine"),
    EndScan(),
}};

// Squad 15 to TargetPoint.
constexpr Routine kSend15{"order routine", {
    Next(0.1f),
    Move(15, kTargetPoint, Test::Idle),
    Next(2.0f),
    Install("RestThink"),
}};

constexpr SquadSet kSquad15 = {15};
constexpr char kName2[] = "trigger2", kName4[] = "trigger4", kName5[] = "trigger5", kName6[] = "trigger6",
               kName7[] = "trigger7";
constexpr const TriggerProgram& kTrigger2 =
    kMarch<kName2, kTakeMarker<kPlayerSquads, 34>, kSend15>;
constexpr const TriggerProgram& kTrigger4 = kMarch<kName4, kTakeMarker<kSquad15, 35>, kSend15>;
constexpr const TriggerProgram& kTrigger5 = kMarch<kName5, kTakeMarker<kSquad15, 36>, kSend15>;
constexpr const TriggerProgram& kTrigger6 = kMarch<kName6, kTakeMarker<kSquad15, 37>, kSend15>;
constexpr const TriggerProgram& kTrigger7 = kMarch<kName7, kTakeMarker<kSquad15, 34>, kSend15>;

// trigger8 takes the places of the first three members of squad 39; all
// three must exist (the third existing, the first two do).
constexpr Routine kTakeThree{"WatchThink", {
    Next(0.1f),
    Scan(kRadius, kPlayerSquads),
      If(PointExists(MemberPosition(39, 2))),
        StorePoint(PointSlot::Target, MemberPosition(39, 0)),
        StorePoint(PointSlot::Second, MemberPosition(39, 1)),
        StorePoint(PointSlot::Third, MemberPosition(39, 2)),
        Install("order routine"),
      Else(),
        Stop(),
      EndIf(),
    EndScan(),
}};

constexpr Routine kSendThree{"order routine", {
    Next(0.1f),
    Move(16, kTargetPoint, Test::Idle),
    Move(17, kSecondPoint, Test::Idle),
    Move(18, kThirdPoint, Test::Idle),
    Next(2.0f),
    Install("RestThink"),
}};

constexpr char kName8[] = "trigger8";
constexpr const TriggerProgram& kTrigger8 = kMarch<kName8, kTakeThree, kSendThree>;

// Never thinks unless a mission file stores a routine for it.
constexpr TriggerProgram kTrigger3{
    .name = "trigger3",
    .setup = Setup::Armed,
    .remembered = std::nullopt,
    .flag = std::nullopt,
    .think = {
        {"PauseThink", {Next(0.1f)}},
        {"long PauseThink", {Next(1.0f)}},
    },
};

}  // namespace

extern const trigger::TriggerSet kTriggers =
    trigger::MakeTriggerSet<kTrigger1, kTrigger2, kTrigger3, kTrigger4, kTrigger5, kTrigger6, kTrigger7,
                            kTrigger8>("map10");
MAPLIB_OFFER_TRIGGER_SET(kTriggers);

}  // namespace maplib::missions::map10
