// The lint over trigger descriptions: every description in the tree is
// sound, and each kind of fault in a description of the test's own is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maplib/squads/TriggerEngine.h"

namespace lint_test {

using namespace maplib::trigger;

// The control case: it installs a listed routine, closes its blocks and names the found squad only
// inside a scan, so Lint must answer with no line at all. If it stops being sound, the
// name-uniqueness test breaks too, as it builds its sets from this description.
constexpr TriggerProgram kSound{.name = "trigger1", .first = "watch", .think = {
    {"watch", {Next(0.1f), If(Any({15}, Is::Busy)), Install("go"), EndIf()}},
    {"go", {Scan(80.0f, {16, 17}), Attack(kFoundSquad, FirstLiveBelow(7)), Otherwise(),
            Move(16, Marker(33), Test::Idle), EndScan()}}}};

// The first routine is listed, so the missing install target "gone" is what is left to tell.
constexpr TriggerProgram kUnlisted{.name = "unlisted", .first = "watch", .think = {
    {"watch", {Install("gone")}}}};
constexpr TriggerProgram kNoFirst{.name = "no first", .first = "nowhere", .think = {{"watch", {Next(1.0f)}}}};
// ArmPlain is given here so that the unlisted armed routine is told, not a command that fails to
// arm.
constexpr TriggerProgram kNoArmed{.name = "no armed", .setup = Setup::Armed, .command = CommandForm::ArmPlain,
                                  .armed = "nowhere", .think = {{"watch", {Next(1.0f)}}}};
// The reverse of kNoArmed: "watch" is listed, but no command form is given to arm it.
constexpr TriggerProgram kArmedNotArming{.name = "armed not arming", .setup = Setup::Armed, .armed = "watch",
                                         .think = {{"watch", {Next(1.0f)}}}};
constexpr TriggerProgram kNoLoad{.name = "no load", .first = "watch", .loadInstalls = "nowhere",
                                 .think = {{"watch", {Next(1.0f)}}}};
constexpr TriggerProgram kTwins{.name = "twins", .first = "watch", .think = {
    {"watch", {Next(1.0f)}}, {"watch", {Next(2.0f)}}}};
// r0 to r20 make 21 routines, one over the limit of 20. The names differ and r0 exists, so the
// count is the fault on show.
constexpr TriggerProgram kTooMany{.name = "too many", .first = "r0", .think = {
    {"r0", {}}, {"r1", {}}, {"r2", {}}, {"r3", {}}, {"r4", {}}, {"r5", {}}, {"r6", {}}, {"r7", {}},
    {"r8", {}}, {"r9", {}}, {"r10", {}}, {"r11", {}}, {"r12", {}}, {"r13", {}}, {"r14", {}}, {"r15", {}},
    {"r16", {}}, {"r17", {}}, {"r18", {}}, {"r19", {}}, {"r20", {}}}};
// Squad numbers run from 0 to 39, and the values sit on or past both ends: -1 and 40 are told, 39
// in Signal is not. A search below 41 would reach squad 40, and SquadRange(0, 40) is told because
// its upper end counts as part of the range.
constexpr TriggerProgram kSquads{.name = "squads", .first = "watch", .squad = 41, .think = {
    {"watch", {Move(40, kOwnPosition, Test::Idle), Scan(80.0f, {-1}), EndScan(), Attack(15, FirstLiveBelow(41)),
               If(Any({15}, Is::Busy)), EndIf(), Gather(Test::Idle, Style::Always, Marker(45), {{16}}),
               Signal(39), Free(77), Scan(80.0f, SquadRange(30, 45)), EndScan(), If(CountIs(SquadRange(0, 40), Is::Empty, 3)),
               EndIf(), AttackLowest({15}, 50, EmptySquads::Skip, Test::Idle),
               If(PointWithin(ControllerPosition(42), 0.0f)), EndIf()}}}};
// Blocks must close with their own kind. In "c" an EndIf meets an open Scan, which gives two
// lines: the EndIf is out of place and the scan stays open. In "e" the part after Otherwise no
// longer counts as inside the scan, so ScanOn is told there. In "g" the first FoundIs fails for
// standing outside a scan, the one inside for asking for squad 40.
constexpr TriggerProgram kBlocks{.name = "blocks", .first = "a", .think = {
    {"a", {If(FlagIs(1)), Next(1.0f)}},
    {"b", {Else(), EndIf()}},
    {"c", {Scan(80.0f, {15}), EndIf()}},
    {"d", {ScanOn(), Remember(kFoundSquad)}},
    {"e", {Scan(80.0f, {15}), Otherwise(), ScanOn(), EndScan()}},
    {"f", {If(FlagIs(1)), Otherwise(), EndIf()}},
    {"g", {If(FoundIs(20)), EndIf(), Scan(80.0f, {20}), If(FoundIs(40)), EndIf(), EndScan()}}}};

// Matches part of a line, so the cases can leave out the mission and program prefix. An empty list
// gives false.
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(TriggerLint, EveryTriggerDescriptionInTheTreeIsSound) {
  const auto sets = OfferedTriggerSets();
  std::vector<std::string> missions;
  for (const TriggerSet* set : sets) {
    const std::vector<std::string> problems = Lint(*set);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    missions.emplace_back(set->mission);
    // A program without a description would escape the lint above, so the two counts must agree.
    EXPECT_EQ(set->programs.programs.size(), set->descriptions.size()) << set->mission;
  }
  // The loop above passes on an empty list; these names make a mission that drops out of the
  // offered sets fail.
  for (const char* mission : {"map01", "map02", "map03", "map04", "map05", "map06", "map07", "map08", "map09",
                              "map10", "map11", "map12", "map13", "map14", "map18"}) {
    EXPECT_NE(std::find(missions.begin(), missions.end(), mission), missions.end()) << mission;
  }
}

TEST(TriggerLint, TellsEachKindOfFault) {
  struct Case {
    const TriggerProgram* program;
    // Parts of the lines expected from Lint, in no order; empty means that no line may come.
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {&kSound, {}},
      {&kUnlisted, {"installs \"gone\", which its Think row does not list"}},
      {&kNoFirst, {"starts with \"nowhere\""}},
      {&kNoArmed, {"is armed with \"nowhere\""}},
      {&kArmedNotArming, {"names an armed routine but its Command does not arm"}},
      {&kNoLoad, {"loads with \"nowhere\""}},
      {&kTwins, {"two routines are named \"watch\""}},
      {&kTooMany, {"holds 21 routines, more than 20"}},
      {&kSquads,
       {"placed in squad 41", "a move order names squad 40", "a scan lists squad -1", "searches below 41",
        "takes a point of squad 45", "a free order names squad 77", "spans squads 30 to 45", "spans squads 0 to 40",
        "lowest squad searches below 50", "takes a point of squad 42", "a point within no radius"}},
      {&kBlocks,
       {"routine \"a\" leaves a block open", "routine \"b\" has an Else out of place",
        "routine \"b\" has an EndIf out of place", "routine \"c\" has an EndIf out of place",
        "routine \"c\" leaves a block open", "routine \"d\" goes on with a scan outside one",
        "names the found squad outside a scan", "routine \"e\" goes on with a scan outside one",
        "routine \"f\" has an Otherwise out of place", "asks for the found squad outside a scan",
        "a condition asks for squad 40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program->name);
    const std::vector<std::string> problems = Lint("test", *c.program);
    // The loop over told does nothing for an empty list, so a sound description needs its own
    // check.
    if (c.told.empty()) {
      EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
    for (const std::string& text : c.told) EXPECT_TRUE(Mentions(problems, text)) << text << "\n" << Joined(problems);
    // rfind from position 0 can only match at the start, so a line must begin like "test twins: ".
    for (const std::string& line : problems) EXPECT_EQ(line.rfind(std::string("test ") + c.program->name + ": ", 0), 0u);
  }
  // Signal(39) stands among the faulty steps of kSquads, so this pins the upper bound: a limit one
  // too low would tell it.
  EXPECT_FALSE(Mentions(Lint("test", kSquads), "squad 39")) << "39 is a squad";
}

TEST(TriggerLint, TriggerNamesAreUniqueInALibrary) {
  // The same sound description twice leaves the shared name as the fault. The line starts with the
  // mission alone, since it concerns the set and not one program.
  const TriggerSet twice = MakeTriggerSet<kSound, kSound>("test");
  EXPECT_TRUE(Mentions(Lint(twice), "test: two triggers are named \"trigger1\"")) << Joined(Lint(twice));
  // Used once, the same description gives no line, so the one above came from the repetition.
  const TriggerSet once = MakeTriggerSet<kSound>("test");
  EXPECT_TRUE(Lint(once).empty()) << Joined(Lint(once));
}

}  // namespace lint_test
