// The trigger engine's building blocks on the fake host with the real squad
// controller, over trigger programs of the test's own: the arrival scan and
// its relations, move orders and their tests, running offsets in both
// styles, the lowest live squad, conditions, points, the Command forms, the
// set-up forms, RemoveSelf, orders refused for squads outside 0 to 39, the
// saved form and the thunk per routine.
#include <algorithm>
#include <cstring>
#include <set>

#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"
#include "tests/maplib/triggers/TriggerWorld.h"
#include "tests/support/LinkedLibrary.h"

namespace engine_test {

using namespace maplib::trigger;

// The remembered word carries the result out of the scan: the squad of the member that arrived, or
// -2 from the Otherwise branch. A fresh trigger remembers 0, which is a real squad number, so -2
// is what tells "nothing arrived" from "squad 0".
constexpr TriggerProgram kScanEvery{.name = "scan every", .first = "scan", .think = {
    {"scan", {Scan(80.0f, kEverySquad), Remember(kFoundSquad), Otherwise(), SetRemembered(-2), EndScan()}}}};
// The last argument of Scan narrows it by relation to the trigger's own squad. From squad 31, the
// value 8 here lets squad 3 through and passes over squad 20; the value 16 in the next program
// does the reverse.
constexpr TriggerProgram kScanOpposite{.name = "scan opposite", .first = "scan", .think = {
    {"scan", {Scan(80.0f, kEverySquad, ScanMode::FirstArrival, 8), Remember(kFoundSquad), Otherwise(),
              SetRemembered(-2), EndScan()}}}};
constexpr TriggerProgram kScanSame{.name = "scan same", .first = "scan", .think = {
    {"scan", {Scan(80.0f, kEverySquad, ScanMode::FirstArrival, 16), Remember(kFoundSquad), Otherwise(),
              SetRemembered(-2), EndScan()}}}};

// This and the two programs after it send the same order, squad 16 to the trigger's own position,
// and differ only in the test the squad's controller must pass first.
constexpr TriggerProgram kMoveIdle{.name = "move idle", .first = "move", .think = {
    {"move", {Move(16, kOwnPosition, Test::Idle)}}}};
constexpr TriggerProgram kMoveUntargeted{.name = "move untargeted", .first = "move", .think = {
    {"move", {Move(16, kOwnPosition, Test::Untargeted)}}}};
constexpr TriggerProgram kMoveAnyway{.name = "move anyway", .first = "move", .think = {
    {"move", {Move(16, kOwnPosition, Test::None)}}}};

// The point is the trigger's position and each entry is a squad with an x and y offset. Squad 20
// goes to the point itself. In this style squad 22's offset counts from that point, whether or not
// squad 21 was ordered.
constexpr TriggerProgram kGatherAlways{.name = "gather always", .first = "gather", .think = {
    {"gather", {Gather(Test::Idle, Style::Always, kOwnPosition, {{20, 0, 0}, {21, 30, -60}, {22, -60, -60}})}}}};
// Same squads and offsets, but here an offset is kept for the following entries once its order has
// gone out. If squad 21 is ordered, squad 22 ends at 30 - 60 = -30 and -60 - 60 = -120 from the
// point; if not, at -60, -60.
constexpr TriggerProgram kGatherWhenOrdered{.name = "gather when ordered", .first = "gather", .think = {
    {"gather", {Gather(Test::Idle, Style::WhenOrdered, kOwnPosition, {{20, 0, 0}, {21, 30, -60}, {22, -60, -60}})}}}};

// The bound is exclusive, so squads 0 to 6 are looked at and squad 7 is not. The If guards the
// Attack from a search that finds no squad, and -5 records that the other branch ran.
constexpr TriggerProgram kFirstLive{.name = "first live", .first = "attack", .think = {
    {"attack", {If(Exists(FirstLiveBelow(7))), Attack(20, FirstLiveBelow(7)), Else(), SetRemembered(-5), EndIf()}}}};

// The trigger starts without a think and waits for a Command with code 0 and a point, which is
// stored as the target point before "main" is installed. Next(2.0f) keeps the second run far
// enough away for a test to count a single order.
constexpr TriggerProgram kArmPoint{.name = "arm point", .setup = Setup::Armed, .command = CommandForm::ArmPoint,
                                   .armed = "main", .think = {
    {"main", {Move(20, kTargetPoint, Test::None), Next(2.0f)}}}};
constexpr TriggerProgram kArmTwoPoints{.name = "arm two points", .setup = Setup::Armed,
                                       .command = CommandForm::ArmTwoPoints, .armed = "main", .think = {
    {"main", {Move(20, kTargetPoint, Test::None), Move(21, kSecondPoint, Test::None)}}}};
// "main" is deliberately not the first routine, so arming has to find it by name and not by
// position. It ends with Stop, which clears the think and lets a test see that the trigger can be
// armed a second time.
constexpr TriggerProgram kArmPlain{.name = "arm plain", .setup = Setup::Armed, .command = CommandForm::ArmPlain,
                                   .armed = "main", .armDelay = 0.1f, .think = {
    {"rest", {Next(0.5f), Install("main")}},
    {"main", {Move(20, kOwnPosition, Test::None), Stop()}}}};

// Each value differs from the default the other programs get, and the first routine to run is the
// second in the list, so a set-up that ignored a setting or took position 0 would show.
constexpr TriggerProgram kTimed{.name = "timed", .firstDelay = 0.25f, .first = "second", .remembered = 7,
                                .flag = 3, .think = {
    {"first", {Next(1.0f)}}, {"second", {Next(2.0f)}}}};
// With this form, initialising the record installs just Born and Load. The remaining fields and
// handlers, and the clearing of the spare bytes, wait until Born is called.
constexpr TriggerProgram kBornForm{.name = "born form", .setup = Setup::Born, .first = "go",
                                   .clearsSpareBytes = true, .think = {{"go", {Next(1.0f)}}}};
// A nullopt means the set-up leaves that field as the record brought it, unlike a 0, which would
// be written. The squad is the opposite case: 35 replaces whatever squad the record came with.
constexpr TriggerProgram kKeeps{.name = "keeps", .first = "go", .command = CommandForm::Empty,
                                .remembered = std::nullopt, .flag = std::nullopt, .unitClass = std::nullopt,
                                .squad = 35, .think = {{"go", {Next(1.0f)}}}};
// The program's handler table still holds a Command function, but the set-up does not put it into
// the entity. The inert program below differs in that its table has no Command either.
constexpr TriggerProgram kNoCommand{.name = "no command", .setup = Setup::Armed, .installsCommand = false};
constexpr TriggerProgram kInert{.name = "inert", .setup = Setup::Armed, .command = CommandForm::None};

// There is an order after RemoveSelf inside the arrival branch (squad 21) and one after the whole
// scan (squad 23), so both the rest of the branch and the rest of the routine are watched. Squads
// 22 and 23 are ordered when nobody arrives.
constexpr TriggerProgram kLeave{.name = "leave", .first = "go", .think = {
    {"go", {Next(1.0f), Scan(80.0f, {20}), RemoveSelf(), Move(21, kOwnPosition, Test::None), Otherwise(),
            Move(22, kOwnPosition, Test::None), EndScan(), Move(23, kOwnPosition, Test::None)}}}};

// The scan visits each arriving member, so with two arrivals RemoveSelf has to end the loop as
// well as the routine. Otherwise the second member would remove the trigger again or send the
// attack.
constexpr TriggerProgram kLeaveAtEvery{.name = "leave at every", .first = "go", .think = {
    {"go", {Next(1.0f), Scan(80.0f, {20}, ScanMode::EveryArrival), RemoveSelf(), Attack(20, 3), EndScan(),
            Move(23, kOwnPosition, Test::None)}}}};

// The remembered 57 is used once in each of the five steps, as the target in the first and as the
// receiver in the others. Each step makes its own range check, so one run gives five refusals.
constexpr TriggerProgram kRefuse{.name = "refuse", .first = "go", .remembered = 57, .think = {
    {"go", {Attack(20, kRemembered), Move(kRemembered, kOwnPosition, Test::None), Signal(kRemembered),
            Free(kRemembered), AttackLowest({kRemembered}, 7, EmptySquads::Skip, Test::None)}}}};

// Each routine sets the flag byte to 1 when its condition holds, else to 0.
#define ENGINE_TEST_CONDITION(name, condition) {name, {If(condition), SetFlag(1), Else(), SetFlag(0), EndIf()}}
// The routine names are the keys the tests pass to Holds, so renaming one means changing the test
// tables too. The program starts without a think, and its routines run just when a test calls
// them. SquadRange(15, 26) includes both ends, which makes twelve squads.
constexpr TriggerProgram kConditions{.name = "conditions", .setup = Setup::Armed, .think = {
    ENGINE_TEST_CONDITION("empty", Any({20}, Is::Empty)),
    ENGINE_TEST_CONDITION("idle", Any({20}, Is::Idle)),
    ENGINE_TEST_CONDITION("untargeted", Any({20}, Is::Untargeted)),
    ENGINE_TEST_CONDITION("busy", Any({20}, Is::Busy)),
    ENGINE_TEST_CONDITION("routed", Any({20}, Is::Routed)),
    ENGINE_TEST_CONDITION("targeted", Any({20}, Is::Targeted)),
    ENGINE_TEST_CONDITION("no controller", Any({20}, Is::NoController)),
    ENGINE_TEST_CONDITION("any empty", Any({20, 21}, Is::Empty)),
    ENGINE_TEST_CONDITION("any empty with a controller", Any({20, 21}, Is::Empty, kControllerNeeded)),
    ENGINE_TEST_CONDITION("all empty", All({20, 21}, Is::Empty)),
    ENGINE_TEST_CONDITION("all empty with controllers", All({20, 21}, Is::Empty, kControllerNeeded)),
    ENGINE_TEST_CONDITION("eleven of twelve empty", CountIs(SquadRange(15, 26), Is::Empty, 11)),
    ENGINE_TEST_CONDITION("target is 4", TargetIs(20, 4)),
    ENGINE_TEST_CONDITION("marker", PointExists(Marker(33))),
    ENGINE_TEST_CONDITION("not empty", Not(Any({20}, Is::Empty))),
    ENGINE_TEST_CONDITION("remembered squad empty", Any({kRemembered}, Is::Empty)),
    ENGINE_TEST_CONDITION("flag of 0 within 150", PointWithin(ControllerPosition(0), 150.0f)),
    ENGINE_TEST_CONDITION("marker within 80", PointWithin(Marker(33), 80.0f)),
}};
#undef ENGINE_TEST_CONDITION

// The SetFlag after a step is a witness of how far the routine got. A missing marker with
// Missing::Stop must leave the 9 unwritten, while a gather that skips its orders must still reach
// the 4.
constexpr TriggerProgram kPoints{.name = "points", .setup = Setup::Armed, .think = {
    {"marker or own", {StorePoint(PointSlot::Target, Marker(33, Missing::OwnPosition))}},
    {"marker or skip", {StorePoint(PointSlot::Target, Marker(33))}},
    {"marker or stop", {StorePoint(PointSlot::Target, Marker(33, Missing::Stop)), SetFlag(9)}},
    {"controller", {StorePoint(PointSlot::Second, ControllerPosition(20))}},
    {"third member", {StorePoint(PointSlot::Third, MemberPosition(39, 2))}},
    {"gather at marker or skip", {Gather(Test::None, Style::Always, Marker(33), {{20}}), SetFlag(4)}},
}};

// A collection of small routines called one at a time by name. In "end" Win stands before Lose on
// purpose, to show which decision counts, and the 7 in "bad install" must never be written because
// the failed Install ends the routine.
constexpr TriggerProgram kMessages{.name = "messages", .setup = Setup::Armed, .command = CommandForm::ArmPlain,
                                   .armed = "armed", .think = {
    {"signal", {Signal(33)}},
    {"free", {Free(20)}},
    {"self", {SelfCommand(kArmCode)}},
    {"armed", {SetFlag(1)}},
    {"end", {Win(), Lose(), Log("the trigger speaks\n")}},
    {"bad install", {Install("nowhere"), SetFlag(7)}},
    {"scan on", {Scan(80.0f, kEverySquad), If(Any({kFoundSquad}, Is::Busy)), ScanOn(), EndIf(), Remember(kFoundSquad),
                 Otherwise(), SetRemembered(-2), EndScan()}},
    {"every", {Scan(80.0f, {20, 21}, ScanMode::EveryArrival), Attack(kFoundSquad, 3), EndScan()}},
    {"first found", {Scan(80.0f, {21}, ScanMode::FirstFound), Remember(kFoundSquad), Otherwise(), SetRemembered(-2),
                     EndScan()}},
    {"lowest skipping", {AttackLowest({20, 21}, 7, EmptySquads::Skip, Test::Idle)}},
    {"lowest stopping", {AttackLowest({20, 21}, 7, EmptySquads::StopAt, Test::Idle)}},
    {"found is", {Scan(80.0f, {20, 21}), If(FoundIs(21)), SetFlag(1), Else(), SetFlag(2), EndIf(), EndScan()}},
}};

// The two load programs have the same routines "a" and "b". A test saves them while "b" is
// installed: this one must come back with "b", the other with "a" and a fresh delay of 0.1.
constexpr TriggerProgram kLoadKeeps{.name = "load keeps", .first = "a", .think = {
    {"a", {Next(1.0f)}}, {"b", {Next(1.0f)}}}};
constexpr TriggerProgram kLoadRestarts{.name = "load restarts", .first = "a", .loadInstalls = "a",
                                       .loadDelay = 0.1f, .think = {{"a", {Next(1.0f)}}, {"b", {Next(1.0f)}}}};

// Not offered: the lint of the tree's descriptions does not see them.
const TriggerSet kEngineTriggers =
    MakeTriggerSet<kScanEvery, kScanOpposite, kScanSame, kMoveIdle, kMoveUntargeted, kMoveAnyway, kGatherAlways,
                   kGatherWhenOrdered, kFirstLive, kArmPoint, kArmTwoPoints, kArmPlain, kTimed, kBornForm, kKeeps,
                   kNoCommand, kInert, kLeave, kLeaveAtEvery, kRefuse, kConditions, kPoints, kMessages, kLoadKeeps,
                   kLoadRestarts>("engine test");

}  // namespace engine_test

namespace maplib {
namespace {

// The rows between Member and GroupSign repeat the names of the programs above letter for letter.
// A program added to the trigger set belongs here under the same name.
constexpr MissionRow kRows[] = {
    {"Member", LossCategory::HeavyInfantry, 2},
    {"scan every"}, {"scan opposite"}, {"scan same"}, {"move idle"}, {"move untargeted"}, {"move anyway"},
    {"gather always"}, {"gather when ordered"}, {"first live"}, {"arm point"}, {"arm two points"}, {"arm plain"},
    {"timed"}, {"born form"}, {"keeps"}, {"no command"}, {"inert"}, {"leave"}, {"leave at every"}, {"refuse"}, {"conditions"},
    {"points"}, {"messages"}, {"load keeps"}, {"load restarts"},
    {"GroupSign", LossCategory::NotCounted, 0, 0, missions::map18::kFlags},
};

}  // namespace

// A const object at namespace scope is private to its translation unit by default; extern gives
// this definition external linkage so that the library can be linked against it. The squads come
// from map 18, while the trigger programs are the test's own.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map18::kSquads,
    .ownPrograms = &engine_test::kEngineTriggers.programs,
};

}  // namespace maplib

namespace triggers_test {
namespace {

using maplib::trigger::FlagByte;
using maplib::trigger::RememberedWord;
namespace gs = maplib::group_sign;

const Vec3 kOrigin(0, 0, 0);

// A routine of a program by name, called directly.
void Call(Entity* e, const char* routine) {
  // The program's name selects the handler table and the routine's name its position in that
  // table. The entity's Think and NextThink play no part, so a routine can run whatever is
  // installed and whenever it is due.
  const auto* table = TableOf(e->ProgramName);
  // A fatal assertion returns from Call alone. The calling test carries on after a misspelt
  // program or routine, so its later checks may fail as a consequence of this one.
  ASSERT_NE(table, nullptr) << e->ProgramName;
  // Staying at -1 covers a program that is not in the set; the range check below then stops the
  // call before the value is used as an index.
  int32_t index = -1;
  for (const auto* d : engine_test::kEngineTriggers.descriptions) {
    if (std::strcmp(d->name, e->ProgramName) == 0) index = maplib::trigger::RoutineIndex(*d, routine);
  }
  ASSERT_GE(index, 0) << routine;
  table->Think.functions[index](e);
}

// A routine of the conditions program: whether its condition holds.
bool Holds(Entity* t, const char* routine) {
  // The 5 is a value no condition routine writes. Without it, a 1 left by an earlier call could be
  // read as this condition holding; with it, a routine that never reaches its SetFlag counts as
  // not holding.
  FlagByte::Set(*t, 5);
  Call(t, routine);
  return FlagByte::Get(*t) == 1;
}

// Gives the function that the engine puts into Think for this routine, for comparing with an
// entity's slot. An unknown program gives null, which would equal the Think of a stopped trigger,
// so a name must be spelled exactly.
EntityHandler ThunkOf(const char* program, const char* routine) {
  for (const auto* d : engine_test::kEngineTriggers.descriptions) {
    if (std::strcmp(d->name, program) == 0) {
      const int32_t index = maplib::trigger::RoutineIndex(*d, routine);
      return index >= 0 ? TableOf(program)->Think.functions[index] : nullptr;
    }
  }
  return nullptr;
}

// ---- The arrival scan ----

struct ScanCase {
  // The trigger stands at the origin in these cases, so the member's position is also its offset
  // from the trigger.
  const char* program;
  int32_t squad;
  Vec3 at;
  int32_t found;  // -2: nothing arrived
};

TEST(TriggerScan, FindsMembersUpToTheRadiusInTheGroundPlaneByRelation) {
  // The edge belongs to the radius: 80 is found and 80.01 is not. On the diagonal 56.5 gives a
  // distance of about 79.9 and 57 gives about 80.6. Height is left out, which is why 900 above
  // still counts as 10 away. The last four cases are seen from squad 31.
  const ScanCase cases[] = {
      {"scan every", 3, {80, 0, 0}, 3},        {"scan every", 3, {80.01f, 0, 0}, -2},
      {"scan every", 3, {0, -80, 0}, 3},       {"scan every", 3, {56.5f, 56.5f, 0}, 3},
      {"scan every", 3, {57, 57, 0}, -2},      {"scan every", 20, {10, 0, 900}, 20},
      {"scan opposite", 3, {50, 0, 0}, 3},     {"scan opposite", 20, {50, 0, 0}, -2},
      {"scan same", 20, {50, 0, 0}, 20},       {"scan same", 3, {50, 0, 0}, -2},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ", squad " + std::to_string(c.squad) + " at " + std::to_string(c.at.x) +
                 ", " + std::to_string(c.at.y));
    // A new world for each case, since a member left standing from the case before would arrive
    // again and be found in place of the new one.
    TriggerWorld w;
    Entity* t = w.Trigger(c.program, 31, kOrigin);
    w.Member(c.squad, c.at);
    // Calling the handler directly runs the scan once without moving the clock, so the member is
    // still exactly where it was placed.
    t->Think(t);
    EXPECT_EQ(RememberedWord::Get(*t), c.found);
  }
}

// The other trigger stands well inside the radius, and the two group checks prove it is registered
// in squad 32. The -2 therefore comes from the scan passing over triggers and not from a squad
// that was never filled.
TEST(TriggerScan, NeverFindsATriggerThoughItIsCountedInItsSquad) {
  TriggerWorld w;
  Entity* t = w.Trigger("scan every", 31, kOrigin);
  Entity* other = w.Trigger("timed", 32, Vec3(10, 0, 0));
  EXPECT_EQ(w.host.GroupSize(32), 1);
  EXPECT_EQ(w.host.GroupMember(32, 0), static_cast<int32_t>(other->Id));
  t->Think(t);
  EXPECT_EQ(RememberedWord::Get(*t), -2);
}

TEST(TriggerScan, GoesOnPastAPassedMemberAndActsOnEveryOrOnlyTheFirstFound) {
  TriggerWorld w;
  Entity* t = w.Trigger("messages", 31, kOrigin);
  w.Squad(20, 2, Vec3(10, 0, 0));  // lower ids: found first
  w.Squad(21, 2, Vec3(10, 40, 0));
  // Squad 3 is the target of the attack in "every" and is kept far outside the radius, so it
  // cannot arrive itself.
  w.Squad(3, 1, Vec3(-9000, 0, 0));
  w.Rebirth();
  gs::TargetSquad::Set(*w.Sign(20), 3);  // squad 20 is busy
  Call(t, "scan on");
  EXPECT_EQ(RememberedWord::Get(*t), 21) << "the busy squad's members are passed over";
  // FirstFound differs from an ordinary scan for squad 21: it looks at the first entity alone and
  // gives up if that one does not fit. The members of squad 21 are within 80 as well, but come
  // later.
  Call(t, "first found");
  EXPECT_EQ(RememberedWord::Get(*t), -2) << "the first entity found is of squad 20";
  // Orders looks through all that was recorded, so the list is emptied to count just what the next
  // routine sends. In these tests code 127 is the attack order and 126 the move order.
  w.sent.clear();
  Call(t, "every");
  EXPECT_EQ(w.Orders(t->Id, 20, 127).size(), 2u) << "one order per arriving member";
  EXPECT_EQ(w.Orders(t->Id, 21, 127).size(), 2u);
}

TEST(TriggerScan, TellsWhichSquadTheFirstArrivingMemberIsOf) {
  struct Case {
    std::vector<int32_t> arriving;  // in the order of their ids
    int32_t flag;                   // 1: squad 21 first, 2: squad 20 first, 0: none arrived
  };
  // The order inside the braces decides the result, because members are created in that order. In
  // the last case squad 3 arrives first but is not among the squads scanned for, so 21 is the
  // first that counts and the flag is 1.
  const Case cases[] = {{{}, 0}, {{20}, 2}, {{21}, 1}, {{21, 20}, 1}, {{20, 21}, 2}, {{3, 21}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arriving));
    TriggerWorld w;
    Entity* t = w.Trigger("messages", 31, kOrigin);
    for (int32_t g : c.arriving) w.Member(g, Vec3(10, 0, 0));
    // The routine has no Otherwise branch, so without an arrival it leaves the flag alone and this
    // 0 is what the check sees.
    FlagByte::Set(*t, 0);
    Call(t, "found is");
    // The plus turns the byte into an int, so that a failed check prints a number and not a
    // character.
    EXPECT_EQ(+FlagByte::Get(*t), c.flag);
  }
}

// ---- Move orders and running offsets ----

enum class Controller { Idle, Chasing, Answering, WithoutCommand };

TEST(TriggerMoveOrder, PassesItsTestAgainstIdleChasingAndAnsweringControllers) {
  struct Case {
    const char* program;
    Controller state;
    bool ordered;
  };
  // Chasing means the controller has a target squad, answering that it has an attacker. Idle
  // demands that both are absent, Untargeted looks at the target alone, and None accepts either.
  // Even None sends nothing to a controller without a Command, since there is nobody to take the
  // order.
  const Case cases[] = {
      {"move idle", Controller::Idle, true},          {"move idle", Controller::Chasing, false},
      {"move idle", Controller::Answering, false},    {"move untargeted", Controller::Idle, true},
      {"move untargeted", Controller::Chasing, false}, {"move untargeted", Controller::Answering, true},
      {"move anyway", Controller::Idle, true},        {"move anyway", Controller::Chasing, true},
      {"move anyway", Controller::Answering, true},   {"move anyway", Controller::WithoutCommand, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ", controller " + std::to_string(static_cast<int>(c.state)));
    TriggerWorld w;
    Entity* t = w.Trigger(c.program, 31, Vec3(100, 200, 7));
    Entity* sign = w.Sign(16);
    switch (c.state) {
      case Controller::Idle: break;
      case Controller::Chasing: gs::TargetSquad::Set(*sign, 3); break;
      case Controller::Answering: gs::AttackerSquad::Set(*sign, 3); break;
      case Controller::WithoutCommand: sign->Command = nullptr; break;
    }
    t->Think(t);
    const std::vector<Sent> moves = w.Orders(t->Id, 16, 126);
    // This has to be a fatal check, because the first element is read below whenever an order was
    // expected.
    ASSERT_EQ(moves.size(), c.ordered ? 1u : 0u);
    if (c.ordered) {
      EXPECT_TRUE(moves[0].delivered);
      ExpectPoint(moves[0].point, Vec3(100, 200, 7));
    }
  }
}

TEST(TriggerMoveOrder, RunningOffsetsInBothStylesWithASkippedSquad) {
  struct Case {
    const char* program;
    bool squad21Busy;
    Vec3 to22;
  };
  const Vec3 p(100, 200, 7);
  // With the trigger at 100, 200 squad 21 is sent to 130, 140. Squad 22 has the offset -60, -60:
  // counted from the trigger it lands on 40, 140, counted on from squad 21 on 70, 80. The second
  // result appears just in the style that keeps offsets of orders sent, and when squad 21 got one.
  const Case cases[] = {
      {"gather always", false, {40, 140, 7}},
      {"gather always", true, {40, 140, 7}},
      {"gather when ordered", false, {70, 80, 7}},
      {"gather when ordered", true, {40, 140, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + (c.squad21Busy ? ", squad 21 busy" : ", squad 21 idle"));
    TriggerWorld w;
    Entity* t = w.Trigger(c.program, 31, p);
    // An attacker is enough to make squad 21 fail the Idle test, so its order is skipped while
    // those before and after it still go out.
    if (c.squad21Busy) gs::AttackerSquad::Set(*w.Sign(21), 3);
    t->Think(t);
    ASSERT_EQ(w.Orders(t->Id, 20, 126).size(), 1u);
    ExpectPoint(w.Orders(t->Id, 20, 126)[0].point, p);
    ASSERT_EQ(w.Orders(t->Id, 21, 126).size(), c.squad21Busy ? 0u : 1u);
    if (!c.squad21Busy) ExpectPoint(w.Orders(t->Id, 21, 126)[0].point, Vec3(130, 140, 7));
    ASSERT_EQ(w.Orders(t->Id, 22, 126).size(), 1u);
    ExpectPoint(w.Orders(t->Id, 22, 126)[0].point, c.to22);
  }
}

TEST(TriggerAttackOrder, TakesTheLowestLiveSquadOrTheOtherBranchWhenThereIsNone) {
  for (const bool live : {false, true}) {
    SCOPED_TRACE(live ? "squads 4 and 6 have members" : "squads 0 to 6 are empty");
    TriggerWorld w;
    Entity* t = w.Trigger("first live", 31, kOrigin);
    // Squad 7 is alive in both rounds and lies just past the bound. If the search went one squad
    // too far, the empty round would attack it instead of taking the other branch.
    w.Member(7, Vec3(-5000, 0, 0));
    if (live) {
      // Squad 6 gets its member before squad 4, so the expected 4 shows that the lowest squad
      // number wins and not the entity created first.
      w.Member(6, Vec3(-5000, 100, 0));
      w.Member(4, Vec3(-5000, 200, 0));
    }
    t->Think(t);
    const std::vector<Sent> attacks = w.Orders(t->Id, 20, 127);
    ASSERT_EQ(attacks.size(), live ? 1u : 0u);
    if (live) {
      EXPECT_EQ(attacks[0].squad, 4);
    }
    // The attack branch does not touch the remembered word, so it keeps the 0 from set-up.
    EXPECT_EQ(RememberedWord::Get(*t), live ? 0 : -5);
  }
}

TEST(TriggerAttackOrder, OnTheLowestSquadSkipsOrStopsAtAnEmptyOne) {
  for (const bool stopping : {false, true}) {
    SCOPED_TRACE(stopping ? "stopping at an empty squad" : "skipping empty squads");
    TriggerWorld w;
    Entity* t = w.Trigger("messages", 31, kOrigin);
    w.Member(2, Vec3(-5000, 0, 0));
    w.Member(5, Vec3(-5000, 100, 0));
    gs::TargetSquad::Set(*w.Sign(21), 9);  // not idle
    // Both routines go through squads 0 to 6 in rising order. The stopping one meets empty squad 0
    // at once and never gets to squad 2; the skipping one passes over it and reaches 2 and then 5.
    Call(t, stopping ? "lowest stopping" : "lowest skipping");
    const std::vector<Sent> to20 = w.Orders(t->Id, 20, 127);
    EXPECT_TRUE(w.Orders(t->Id, 21, 127).empty());
    if (stopping) {
      EXPECT_TRUE(to20.empty());
    } else {
      // Squad 20's probe controller stays idle (it has no leader to take the
      // order), so it is asked for every squad with members.
      ASSERT_EQ(to20.size(), 2u);
      EXPECT_EQ(to20[0].squad, 2);
      EXPECT_EQ(to20[1].squad, 5);
    }
  }
}

TEST(TriggerOrders, SquadsOutsideTheRangeAreRefusedAtRunTime) {
  TriggerWorld w;
  Entity* t = w.Trigger("refuse", 31, kOrigin);
  // Gives AttackLowest a live squad to aim at, so it gets as far as its receiver, the remembered
  // 57, and adds its one line to the log.
  w.Member(2, Vec3(-5000, 0, 0));
  t->Think(t);
  EXPECT_TRUE(w.sent.empty());
  const std::string log = w.LogText();
  size_t lines = 0;
  // Counts the occurrences by searching again from one character past the last hit. The exact
  // count matters: fewer than five would mean that some step let the number through or refused it
  // silently.
  for (size_t at = log.find("squad 57 lies outside 0 to 39"); at != std::string::npos;
       at = log.find("squad 57 lies outside 0 to 39", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 5u) << log;
  w.host.log.clear();
  // -1 is the value for "no squad" and can come up in ordinary play, so it is dropped silently,
  // unlike 57, which points to a mistake in a program and is logged.
  RememberedWord::Set(*t, -1);  // no squad: refused without a word
  t->Think(t);
  EXPECT_TRUE(w.sent.empty());
  EXPECT_TRUE(w.host.log.empty()) << w.LogText();
}

// ---- Conditions ----

enum class Squad20 { Empty, Idle, Chasing, Answering, Routed, NoController };

TEST(TriggerCondition, TellsEmptyIdleUntargetedBusyRoutedTargetedAndMissing) {
  const char* const routines[] = {"empty", "idle", "untargeted", "busy", "routed", "targeted", "no controller"};
  struct Case {
    Squad20 state;
    int expected[7];
  };
  // The columns follow the order of the routine names above. Empty looks at members, so it also
  // holds without a controller, while Idle and Untargeted need one. Busy means a target or an
  // attacker, so an answering squad is busy and untargeted at once. A routed squad still counts as
  // idle.
  const Case cases[] = {
      {Squad20::Empty, {1, 1, 1, 0, 0, 0, 0}},      {Squad20::Idle, {0, 1, 1, 0, 0, 0, 0}},
      {Squad20::Chasing, {0, 0, 0, 1, 0, 1, 0}},    {Squad20::Answering, {0, 0, 1, 1, 0, 0, 0}},
      {Squad20::Routed, {0, 1, 1, 0, 1, 0, 0}},     {Squad20::NoController, {1, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("squad 20 state " + std::to_string(static_cast<int>(c.state)));
    TriggerWorld w;
    Entity* t = w.Trigger("conditions", 31, kOrigin);
    if (c.state != Squad20::Empty && c.state != Squad20::NoController) w.Member(20, Vec3(5000, 0, 0));
    switch (c.state) {
      case Squad20::Chasing: gs::TargetSquad::Set(*w.Sign(20), 3); break;
      case Squad20::Answering: gs::AttackerSquad::Set(*w.Sign(20), 3); break;
      case Squad20::Routed: gs::OrderState::Set(*w.Sign(20), -1); break;
      // A squad's controller has the squad's number as its entity id, so destroying entity 20
      // removes the controller of squad 20. The same identity lets the tests pass a squad number
      // to Orders as the receiver.
      case Squad20::NoController: w.host.Destroy(20); break;
      default: break;
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Holds(t, routines[i]) ? 1 : 0, c.expected[i]) << routines[i];
  }
}

TEST(TriggerCondition, AnyAllCountsTargetsMarkersAndNegation) {
  TriggerWorld w;
  Entity* t = w.Trigger("conditions", 31, kOrigin);
  auto holds = [t](const char* routine) { return Holds(t, routine); };
  // Squad 20 without a controller and empty, squad 21 with a member.
  w.host.Destroy(20);
  // From here on squad 20 is empty and has no controller, and squad 21 is neither. That separates
  // the plain conditions from those asking for a controller: squad 20 satisfies "any empty" but is
  // ignored by the stricter form.
  w.Member(21, Vec3(5000, 0, 0));
  EXPECT_TRUE(holds("any empty"));
  EXPECT_FALSE(holds("any empty with a controller")) << "a missing controller is passed over";
  EXPECT_FALSE(holds("all empty"));
  // Squads 15 to 26: 21 has members; 11 of the 12 are empty.
  EXPECT_TRUE(holds("eleven of twelve empty"));
  // A second squad with members leaves ten of the twelve empty. Together with the twelve of twelve
  // after the kills, this shows that the count must be matched exactly and is not a minimum.
  w.Member(22, Vec3(5000, 100, 0));
  EXPECT_FALSE(holds("eleven of twelve empty"));
  w.Kill(21);
  w.Kill(22);
  EXPECT_FALSE(holds("eleven of twelve empty")) << "all twelve empty is not eleven";
  // A squad without a controller counts as empty for the plain form, while the form that needs
  // controllers fails as soon as one is missing, rather than judging by squad 21 alone.
  EXPECT_TRUE(holds("all empty"));
  EXPECT_FALSE(holds("all empty with controllers"));
  EXPECT_FALSE(holds("target is 4")) << "no controller";
  EXPECT_FALSE(holds("marker"));
  // A marker is simply a member of the squad with that number, so placing one in squad 33 makes
  // the point exist. The same member makes squad 33 non-empty for the remembered squad a few lines
  // down.
  w.Member(33, Vec3(0, 5000, 0));
  EXPECT_TRUE(holds("marker"));
  EXPECT_TRUE(holds("remembered squad empty")) << "squad 0 has no members";
  RememberedWord::Set(*t, 33);
  EXPECT_FALSE(holds("remembered squad empty"));
  RememberedWord::Set(*t, 99);
  EXPECT_TRUE(holds("remembered squad empty")) << "a number outside 0 to 39 names no members";
}

TEST(TriggerCondition, PointWithinMeasuresTheGroundPlaneRadiusIncluded) {
  enum class Point { Absent, At };
  struct Case {
    const char* routine;
    Point point;
    Vec3 at;  // from the trigger
    bool holds;
  };
  // The offset 90, 120 is exactly 150 long (8100 + 14400 = 22500), and its height of 900 is
  // ignored. The offset 60, 60 is about 84.9 long and misses 80, though each coordinate alone is
  // below it. An absent point is never within the radius.
  const Case cases[] = {
      {"flag of 0 within 150", Point::At, {150, 0, 0}, true},   {"flag of 0 within 150", Point::At, {0, -151, 0}, false},
      {"flag of 0 within 150", Point::At, {90, 120, 900}, true}, {"flag of 0 within 150", Point::Absent, {}, false},
      {"marker within 80", Point::At, {0, 80, 0}, true},         {"marker within 80", Point::At, {60, 60, 0}, false},
      {"marker within 80", Point::Absent, {}, false},
  };
  // Away from the origin, so a distance measured from 0, 0 instead of from the trigger would give
  // wrong answers.
  const Vec3 here(1000, 2000, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
    TriggerWorld w;
    Entity* t = w.Trigger("conditions", 31, here);
    const Vec3 at(here.x + c.at.x, here.y + c.at.y, here.z + c.at.z);
    const bool flag = std::string(c.routine) == "flag of 0 within 150";
    if (flag && c.point == Point::At) SetEntityPosition(*w.Sign(0), at);
    // A controller exists from the start and has to be removed to make its point absent. A marker
    // needs no such step, since squad 33 is empty until a member is placed.
    if (flag && c.point == Point::Absent) w.host.Destroy(0);
    if (!flag && c.point == Point::At) w.Member(33, at);
    EXPECT_EQ(Holds(t, c.routine), c.holds);
  }
}

TEST(TriggerCondition, TargetIsAndNotReadTheController) {
  TriggerWorld w;
  Entity* t = w.Trigger("conditions", 31, kOrigin);
  auto holds = [t](const char* routine) { return Holds(t, routine); };
  gs::TargetSquad::Set(*w.Sign(20), 4);
  EXPECT_TRUE(holds("target is 4"));
  gs::TargetSquad::Set(*w.Sign(20), 3);
  EXPECT_FALSE(holds("target is 4"));
  // The controller has a target by now, but the squad still has no members, and emptiness is
  // judged by members.
  EXPECT_FALSE(holds("not empty"));
  w.Member(20, Vec3(5000, 0, 0));
  EXPECT_TRUE(holds("not empty"));
}

// ---- Points ----

TEST(TriggerPoint, MarkersControllersAndMembersWithWhatReplacesAMissingOne) {
  TriggerWorld w;
  const Vec3 own(100, 200, 7), marker(-300, 400, 9);
  Entity* t = w.Trigger("points", 31, own);
  const Vec3 earlier(1, 2, 3);
  // A recognisable value in the slot, to tell a skipped store, which leaves it alone, from one
  // that writes zeros or the trigger's own position.
  t->Points[0] = earlier;
  Call(t, "marker or skip");
  ExpectPoint(t->Points[0], earlier);
  Call(t, "marker or own");
  ExpectPoint(t->Points[0], own);
  // Set-up left Think null for this program. Any routine will do here, as long as there is
  // something for the stop to clear.
  t->Think = ThunkOf("points", "controller");
  FlagByte::Set(*t, 0);
  Call(t, "marker or stop");
  EXPECT_EQ(t->Think, nullptr) << "the trigger stops";
  EXPECT_EQ(+FlagByte::Get(*t), 0) << "and the routine ends";
  Call(t, "gather at marker or skip");
  EXPECT_TRUE(w.Orders(t->Id, 20, 126).empty());
  EXPECT_EQ(+FlagByte::Get(*t), 4) << "skipping the orders does not end the routine";

  w.Member(33, marker);
  Call(t, "marker or skip");
  ExpectPoint(t->Points[0], marker);
  Call(t, "gather at marker or skip");
  ASSERT_EQ(w.Orders(t->Id, 20, 126).size(), 1u);
  ExpectPoint(w.Orders(t->Id, 20, 126)[0].point, marker);
  SetEntityPosition(*w.Sign(20), Vec3(5, 6, 60));
  Call(t, "controller");
  ExpectPoint(t->Points[1], Vec3(5, 6, 60));
  // Member positions count from 0, so index 2 is the third member. Two members are not enough and
  // the slot reads 0, 0, 0; the one added below supplies the position.
  w.Squad(39, 2, Vec3(0, -700, 0));
  Call(t, "third member");
  ExpectPoint(t->Points[2], Vec3(0, 0, 0));
  w.Member(39, Vec3(60, -700, 0));
  Call(t, "third member");
  ExpectPoint(t->Points[2], Vec3(60, -700, 0));
}

// ---- Command forms ----

TEST(TriggerArm, ThePointFormIgnoresCodeZeroWithoutAPointAndEveryCodeAfterArming) {
  TriggerWorld w;
  Entity* t = w.Trigger("arm point", 33, kOrigin);
  EXPECT_EQ(t->Think, nullptr);
  EXPECT_FLOAT_EQ(+t->NextThink, 0.0f) << "no think time";
  ASSERT_NE(t->Command, nullptr);
  const Vec3 point(11, 22, 33);
  // Neither call may arm the trigger: the first has the right code but no point, the second a
  // point but the wrong code. The point travels as an address in the last argument.
  t->Command(t, 0, 0, 0);
  t->Command(t, 5, 0, reinterpret_cast<intptr_t>(&point));
  EXPECT_EQ(t->Think, nullptr);
  // A point inside a packed record, as a squad controller's support call passes it.
  Entity* source = w.Member(20, Vec3(11, 22, 33));
  // Elements 12 to 14 of the transform are the position. The member was placed at the coordinates
  // of the local point, so the stored target can be compared with that.
  t->Command(t, 0, 0, reinterpret_cast<intptr_t>(&source->Transform.m[12]));
  EXPECT_EQ(t->Think, ThunkOf("arm point", "main"));
  EXPECT_FLOAT_EQ(+t->NextThink, w.host.gameTime + 0.01f);
  ExpectPoint(t->Points[0], point);
  EXPECT_EQ(t->Command, nullptr) << "armed once";
  // A later code 0 finds no Command: a signal from another trigger is not delivered.
  Entity* sender = w.Trigger("messages", 31, Vec3(5000, 0, 0));
  w.sent.clear();
  Call(sender, "signal");
  ASSERT_EQ(w.Orders(sender->Id, t->Id, 0).size(), 1u);
  EXPECT_FALSE(w.Orders(sender->Id, t->Id, 0)[0].delivered);
  ExpectPoint(t->Points[0], point);
  // Long enough to pass the arming delay of 0.01 and far short of the 2 seconds until the next
  // run, so "main" orders squad 20 exactly once.
  w.Advance(0.02f);
  ASSERT_EQ(w.Orders(t->Id, 20, 126).size(), 1u);
  ExpectPoint(w.Orders(t->Id, 20, 126)[0].point, point);
}

TEST(TriggerArm, TheTwoPointFormTakesTheSecondPointWhenGiven) {
  TriggerWorld w;
  Entity* t = w.Trigger("arm two points", 33, kOrigin);
  const Vec3 first(1, 2, 3), second(4, 5, 6);
  t->Command(t, 0, 0, reinterpret_cast<intptr_t>(&first));
  ExpectPoint(t->Points[0], first);
  ExpectPoint(t->Points[1], Vec3(0, 0, 0));
  Entity* u = w.Trigger("arm two points", 34, kOrigin);
  // The second point comes in the middle argument and the first in the last one. A zero in the
  // middle, as in the call above, arms all the same and leaves the second slot at 0, 0, 0.
  u->Command(u, 0, reinterpret_cast<intptr_t>(&second), reinterpret_cast<intptr_t>(&first));
  ExpectPoint(u->Points[0], first);
  ExpectPoint(u->Points[1], second);
}

TEST(TriggerArm, ThePlainFormArmsAgainAndIgnoresOtherCodes) {
  TriggerWorld w;
  Entity* t = w.Trigger("arm plain", 33, kOrigin);
  t->Command(t, 3, 0, 0);
  EXPECT_EQ(t->Think, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("arming " + std::to_string(round + 1));
    t->Command(t, 0, 0, 0);
    EXPECT_EQ(t->Think, ThunkOf("arm plain", "main"));
    EXPECT_FLOAT_EQ(+t->NextThink, w.host.gameTime + 0.1f);
    EXPECT_NE(t->Command, nullptr) << "the slot stays";
    // Just past the arming delay of 0.1, so "main" has run and stopped by now. The sent list is
    // not emptied between rounds, which is why the expected number of orders grows by one each
    // time.
    w.Advance(0.11f);
    EXPECT_EQ(t->Think, nullptr) << "its main routine stopped it";
    EXPECT_EQ(w.Orders(t->Id, 20, 126).size(), static_cast<size_t>(round + 1));
  }
}

TEST(TriggerArm, OwnCommandSignalAndFreeReachTheirReceivers) {
  TriggerWorld w;
  Entity* armed = w.Trigger("arm plain", 33, Vec3(0, 900, 0));
  Entity* t = w.Trigger("messages", 31, kOrigin);
  Call(t, "signal");
  EXPECT_EQ(armed->Think, ThunkOf("arm plain", "main")) << "the first member of squad 33 was armed";
  Call(t, "free");
  ASSERT_EQ(w.Orders(t->Id, 20, 0).size(), 1u);
  EXPECT_TRUE(w.Orders(t->Id, 20, 0)[0].delivered);
  // Free is the same code 0 as a signal, sent to the squad's controller, but without a second
  // argument.
  EXPECT_FALSE(w.Orders(t->Id, 20, 0)[0].hasB);
  Call(t, "self");
  // The program's own Command form handles the arming code, so a trigger can start its "armed"
  // routine by a message to itself. It sets no delay, so the default of 0.01 applies.
  EXPECT_EQ(t->Think, ThunkOf("messages", "armed"));
  EXPECT_FLOAT_EQ(+t->NextThink, w.host.gameTime + 0.01f);
}

// ---- The mission, the log, installs ----

TEST(TriggerMission, ExitGoesThroughTheOneWriterAndLinesReachTheLog) {
  TriggerWorld w;
  Entity* t = w.Trigger("messages", 31, kOrigin);
  // The program has no think after set-up, so the routine is put in by hand and run by the host's
  // tick, the way a mission would run it.
  t->Think = ThunkOf("messages", "end");
  w.host.Tick(kTick);
  EXPECT_EQ(w.host.exitCode, 6) << "the first decision stands";
  EXPECT_NE(w.LogText().find("the trigger speaks\n"), std::string::npos);
  EXPECT_EQ(t->Think, ThunkOf("messages", "end")) << "the trigger goes on";
}

TEST(TriggerMission, AnInstallOfARoutineTheRowLacksStopsTheTrigger) {
  TriggerWorld w;
  Entity* t = w.Trigger("messages", 31, kOrigin);
  // Something must be installed beforehand, otherwise the null checked below would prove nothing
  // about the stop.
  t->Think = ThunkOf("messages", "armed");
  Call(t, "bad install");
  EXPECT_EQ(t->Think, nullptr);
  EXPECT_NE(+FlagByte::Get(*t), 7);
  EXPECT_NE(w.LogText().find("no routine \"nowhere\""), std::string::npos) << w.LogText();
}

// ---- Set-up forms ----

TEST(TriggerSetUp, TheTimedFormWritesTheRecordAndItsFirstThink) {
  TriggerWorld w;
  Entity* t = w.Trigger("timed", 31, Vec3(1, 2, 3));
  EXPECT_STREQ(t->ProgramName, "timed");
  EXPECT_EQ(+t->Kind, EntityKind::Unit);
  EXPECT_EQ(+t->UnitClass, 34);
  EXPECT_EQ(+t->Category, 6);
  EXPECT_EQ(+t->MovementMode, MovementMode::Still);
  EXPECT_EQ(+t->Dead, 2);
  EXPECT_STREQ(t->ModelName, "");
  EXPECT_EQ(+t->DrawFlags, 1024);
  EXPECT_EQ(+t->AnimDirection, 0);
  EXPECT_EQ(RememberedWord::Get(*t), 7);
  EXPECT_EQ(+FlagByte::Get(*t), 3);
  EXPECT_EQ(+t->Group, 31u);
  ExpectPoint(EntityPosition(*t), Vec3(1, 2, 3));
  EXPECT_EQ(t->Die, &maplib::trigger::TriggerDie);
  EXPECT_EQ(t->Command, &maplib::trigger::TriggerIgnoreCommand);
  // "second" is at position 1, so this shows that the first routine was looked up by its name.
  EXPECT_EQ(t->Think, ThunkOf("timed", "second"));
  EXPECT_FLOAT_EQ(+t->NextThink, kStartTime + 0.25f);
  EXPECT_NE(t->Save, nullptr);
  EXPECT_NE(t->Load, nullptr);
  // The set-up leaves these slots empty, so events such as damage or touch have no handler to call
  // on a trigger.
  for (int32_t slot : {HandlerSlot::Hurt, HandlerSlot::Touch, HandlerSlot::Select, HandlerSlot::AnimationOver,
                       HandlerSlot::WalkOver, HandlerSlot::Born}) {
    EXPECT_EQ(GetHandlerSlot(*t, slot), nullptr) << slot;
  }
}

TEST(TriggerSetUp, TheBornFormLeavesItsSetUpToBorn) {
  TriggerWorld w;
  // The record is initialised by a direct call and is not placed in the world. The world is still
  // needed, because the first think time is measured from its clock.
  Entity record{};
  SetEntityPosition(record, Vec3(4, 5, 6));
  // A leftover for the set-up to clear. It must be gone after Born, which shows that clearing is
  // part of the deferred work.
  maplib::trigger::SpareByteA::Set(record, 9);
  ASSERT_EQ(LinkedLibrary().aiInitObject("born form", &record), 1);
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    if (slot == HandlerSlot::Born || slot == HandlerSlot::Load) {
      EXPECT_NE(GetHandlerSlot(record, slot), nullptr) << slot;
    } else {
      EXPECT_EQ(GetHandlerSlot(record, slot), nullptr) << slot;
    }
  }
  EXPECT_NE(+record.Kind, EntityKind::Unit);
  // Called by hand in place of the host. Only now does the record become a unit and get its first
  // routine, due after the default delay of 0.1.
  record.Born(&record);
  EXPECT_EQ(+record.Kind, EntityKind::Unit);
  EXPECT_EQ(record.Think, ThunkOf("born form", "go"));
  EXPECT_FLOAT_EQ(+record.NextThink, kStartTime + 0.1f);
  EXPECT_EQ(+maplib::trigger::SpareByteA::Get(record), 0);
}

TEST(TriggerSetUp, FieldsLeftAsTheyAreAndTheCommandForms) {
  TriggerWorld w;
  // The values are written before the program's set-up runs on the record, so the checks can tell
  // fields that were kept from fields that were written. Of these four just the group may change,
  // and it must also be counted under its new number.
  Entity* t = w.host.Place("keeps", [](Entity& r) {
    r.UnitClass = 99;
    r.Group = 3;
    RememberedWord::Set(r, 1234);
    FlagByte::Set(r, 5);
  });
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(+t->UnitClass, 99);
  EXPECT_EQ(+t->Group, 35u);
  EXPECT_EQ(w.host.GroupSize(35), 1);
  EXPECT_EQ(RememberedWord::Get(*t), 1234);
  EXPECT_EQ(+FlagByte::Get(*t), 5);
  EXPECT_EQ(t->Command, &maplib::trigger::TriggerEmptyCommand);
  // Functions with the same effect can end up at one address when a linker merges them. The check
  // above would then pass for either form and say nothing.
  EXPECT_NE(reinterpret_cast<void*>(&maplib::trigger::TriggerEmptyCommand),
            reinterpret_cast<void*>(&maplib::trigger::TriggerIgnoreCommand));
  Entity* quiet = w.Trigger("no command", 32, kOrigin);
  EXPECT_EQ(quiet->Command, nullptr);
  EXPECT_EQ(TableOf("no command")->Command.functions[0], &maplib::trigger::TriggerIgnoreCommand) << "the row holds it";
  Entity* inert = w.Trigger("inert", 32, kOrigin);
  EXPECT_EQ(inert->Command, nullptr);
  EXPECT_EQ(inert->Think, nullptr);
  EXPECT_EQ(TableOf("inert")->Command.functions[0], nullptr);
}

// ---- RemoveSelf ----

TEST(TriggerRemoveSelf, NoStepRunsAfterItAndTheHostFreesTheRecordAtTheEndOfTheTick) {
  struct Case {
    const char* program;
    int32_t arriving;  // members of squad 20 within the radius
  };
  const Case cases[] = {{"leave", 1}, {"leave", 0}, {"leave at every", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " with " + std::to_string(c.arriving) + " arriving");
    TriggerWorld w;
    Entity* t = w.Trigger(c.program, 31, kOrigin);
    // Copied while the record exists. After RemoveSelf and the end of the tick the pointer is
    // dangling, so the checks below use the id.
    const uint32_t id = t->Id;
    const bool leaves = c.arriving > 0;
    for (int32_t i = 0; i < c.arriving; ++i) w.Member(20, Vec3(20.0f + 10.0f * static_cast<float>(i), 0, 0));
    // Covers the first think at the default 0.1 but not a second one, which Next(1.0f) at the
    // start of the routine puts a full second later. The trigger that stays therefore gives each
    // order once.
    w.Advance(0.2f);
    // Without an arrival "leave" orders 22 and 23; after RemoveSelf nothing more runs.
    for (int32_t g : {20, 21, 22, 23}) {
      const bool ordered = !leaves && (g == 22 || g == 23);
      EXPECT_EQ(w.Orders(id, g, 126).size() + w.Orders(id, g, 127).size(), ordered ? 1u : 0u) << g;
    }
    EXPECT_EQ(w.host.ById(id) == nullptr, leaves);
    EXPECT_EQ(w.host.GroupSize(31), leaves ? 0 : 1);
    // Exactly one entry also rules out a second removal when two members arrive in the same scan.
    EXPECT_EQ(std::count(w.host.destroyed.begin(), w.host.destroyed.end(), id), leaves ? 1 : 0);
  }
}

// ---- Saved form ----

TEST(TriggerSaved, TheStoredThinkIsTheRoutinesPositionAndPointsAndFieldsComeBack) {
  TriggerWorld w;
  Entity* t = w.Trigger("arm point", 33, kOrigin);
  const Vec3 target(7, 8, 9);
  t->Command(t, 0, 0, reinterpret_cast<intptr_t>(&target));
  t->Points[1] = Vec3(1, 1, 1);
  RememberedWord::Set(*t, 12);
  FlagByte::Set(*t, 2);
  fakehost::MemoryStream file;
  t->Save(t, file.handle());
  ASSERT_EQ(file.bytes.size(), kEntitySavedBytes);
  // A handler is saved as a 4-byte number after the entity's state, in slot order. The number is a
  // position in the program's handler table, so "main", its only routine, is 0, and an empty slot
  // is -1. Moving a routine within a program would change what older saves refer to.
  EXPECT_EQ(file.At<int32_t>(kEntityStateBytes + 4 * HandlerSlot::Think), 0);
  EXPECT_EQ(file.At<int32_t>(kEntityStateBytes + 4 * HandlerSlot::Command), -1) << "cleared when armed";
  EXPECT_EQ(file.At<int32_t>(kEntityStateBytes + 4 * HandlerSlot::Die), 0);
  const uint32_t id = t->Id;
  // Taken relative to the clock, and compared the same way after the reload, so the check does not
  // depend on the clock reading the same on both sides.
  const float nextIn = t->NextThink - w.host.gameTime;
  // The entities are built anew here, so the old pointer must not be used afterwards; the id is
  // what carries over.
  w.Reload();
  Entity* back = w.host.ById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Think, ThunkOf("arm point", "main"));
  EXPECT_EQ(back->Command, nullptr);
  EXPECT_NEAR(back->NextThink - w.host.gameTime, nextIn, 1e-5f);
  ExpectPoint(back->Points[0], target);
  ExpectPoint(back->Points[1], Vec3(1, 1, 1));
  EXPECT_EQ(RememberedWord::Get(*back), 12);
  EXPECT_EQ(+FlagByte::Get(*back), 2);
}

TEST(TriggerSaved, LoadKeepsTheStoredRoutineOrPutsANamedOneBack) {
  TriggerWorld w;
  Entity* keeps = w.Trigger("load keeps", 31, kOrigin);
  Entity* restarts = w.Trigger("load restarts", 32, kOrigin);
  for (Entity* e : {keeps, restarts}) {
    // Neither program starts in "b" or with a delay of 3 seconds. The values can thus only come
    // back from the save, and the restarting program has to replace both.
    e->Think = ThunkOf(e->ProgramName, "b");
    e->NextThink = w.host.gameTime + 3.0f;
  }
  const uint32_t a = keeps->Id, b = restarts->Id;
  w.Reload();
  EXPECT_EQ(w.host.ById(a)->Think, ThunkOf("load keeps", "b"));
  EXPECT_NEAR(w.host.ById(a)->NextThink - w.host.gameTime, 3.0f, 1e-5f);
  EXPECT_EQ(w.host.ById(b)->Think, ThunkOf("load restarts", "a"));
  EXPECT_NEAR(w.host.ById(b)->NextThink - w.host.gameTime, 0.1f, 1e-5f);
}

TEST(TriggerSaved, EveryProgramAndRoutineHasItsOwnThunk) {
  // A shared address collapses to one entry, so equal totals at the end mean that no two routines
  // share a function. Saving depends on this: a handler is turned into a position by its address,
  // which two routines at one address would make ambiguous.
  std::set<const void*> seen;
  size_t routines = 0;
  auto add = [&](const maplib::trigger::TriggerSet& set) {
    for (size_t i = 0; i < set.descriptions.size(); ++i) {
      const HandlerTable& table = *set.programs.programs[i]->handlers;
      const size_t rows = set.descriptions[i]->think.size();
      for (size_t r = 0; r < rows; ++r) {
        // As in Call, a fatal check leaves the lambda and not the test, so the routines of the
        // rest of that set would then be missing from both totals.
        ASSERT_NE(table.Think.functions[r], nullptr);
        seen.insert(reinterpret_cast<const void*>(table.Think.functions[r]));
      }
      // The entry after the last routine is null and marks the end of the list.
      EXPECT_EQ(table.Think.functions[rows], nullptr) << set.descriptions[i]->name;
      routines += rows;
    }
  };
  add(engine_test::kEngineTriggers);
  for (const auto* set : maplib::trigger::OfferedTriggerSets()) add(*set);
  EXPECT_EQ(seen.size(), routines);
}

}  // namespace
}  // namespace triggers_test
