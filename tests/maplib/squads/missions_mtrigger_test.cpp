// The master triggers of the seventeen missions: the counts their init sets,
// every squad-counting mission beaten by its own numbers, and the Parts'
// report sequences of the other forms, as the Exit after each report.
#include <string>
#include <vector>

#include "maplib/squads/MasterTrigger.h"
#include "tests/maplib/squads/Missions.h"
#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

namespace mt = maplib::master_trigger;

struct TriggerWorld : SquadWorld {
  void TestBody() override {}
  explicit TriggerWorld(const MissionSquads& m) : SquadWorld(*m.squads) {
    gRules = *m.rules;
    trigger = Trigger();
  }
  std::vector<int32_t> Run(const std::vector<int32_t>& codes) {
    std::vector<int32_t> exits;
    for (int32_t code : codes) {
      trigger->Command(trigger, code, 0, 0);
      exits.push_back(host.exitCode);
    }
    return exits;
  }
  Entity* trigger = nullptr;
};

// The counts of a fresh master trigger: squads (or wagons) of the opponent
// and of the player; 0 where the form sets none.
struct Counted {
  const char* mission;
  int32_t opponents, players;
  bool squadCount;  // the form that codes 0 to 3 decide by these counts
};

const Counted kCounted[] = {
    {"map01", 7, 6, true},   {"map02", 14, 12, true}, {"map03", 14, 11, true}, {"map04", 15, 3, true},
    {"map05", 15, 12, true}, {"map06", 14, 12, true}, {"map07", 14, 12, true}, {"map08", 4, 3, false},
    {"map09", 15, 8, true},  {"map10", 0, 0, false},  {"map11", 0, 3, false},  {"map13", 13, 8, true},
    {"map14", 15, 12, true}, {"map15", 15, 8, true},  {"map16", 15, 12, true}, {"map17", 15, 3, false},
    {"map19", 12, 7, true},
};

std::vector<int32_t> Repeat(int32_t value, int32_t n, std::vector<int32_t> then = {}) {
  std::vector<int32_t> out(static_cast<size_t>(n), value);
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

TEST(MissionTrigger, EachMissionCountsItsOwnNumbers) {
  ASSERT_EQ(std::size(kCounted), std::size(kSeventeen));
  for (const Counted& c : kCounted) {
    SCOPED_TRACE(c.mission);
    {
      TriggerWorld w(MissionNamed(c.mission));
      EXPECT_EQ(mt::OpponentSquadsLeft::Get(*w.trigger), c.opponents);
      EXPECT_EQ(mt::PlayerSquadsLeft::Get(*w.trigger), c.players);
      EXPECT_EQ(mt::OpponentSquadsPanicking::Get(*w.trigger), 0);
      EXPECT_EQ(mt::PlayerSquadsPanicking::Get(*w.trigger), 0);
      EXPECT_EQ(w.host.LogText().find("Error"), std::string::npos) << w.host.LogText();
      if (!c.squadCount) continue;
      // The last opponent's squad destroyed wins; a supply wagon means nothing.
      EXPECT_EQ(w.Run(Repeat(8, 1, Repeat(0, c.opponents))), Repeat(0, c.opponents, {6}));
    }
    {
      TriggerWorld w(MissionNamed(c.mission));
      EXPECT_EQ(w.Run(Repeat(3, c.players)), Repeat(0, c.players - 1, {5})) << "all the player's squads panic";
    }
    {
      TriggerWorld w(MissionNamed(c.mission));
      EXPECT_EQ(w.Run(Repeat(2, c.opponents)), Repeat(0, c.opponents - 1, {6})) << "all the opponent's squads panic";
    }
  }
}

struct Sequence {
  const char* what;
  const char* mission;
  std::vector<int32_t> codes;
  std::vector<int32_t> exits;  // Exit after each report
  int32_t playersLeft;         // PlayerSquadsLeft at the end
};

const Sequence kSequences[] = {
    {"map04: the three counted squads destroyed", "map04", {1, 1, 1}, {0, 0, 5}, 0},
    {"map04: the two left both panic", "map04", {1, 3, 3}, {0, 0, 5}, 2},
    {"map19: squads 0 to 2 alone never lose it", "map19", {3, 1, 3, 7, 7}, {0, 0, 0, 0, 0}, 4},
    {"map11: squad reports are ignored, the third wagon loses", "map11", {0, 1, 3, 7, 8, 8, 8},
     {0, 0, 0, 0, 0, 0, 5}, 0},
    {"map11: a fourth wagon takes the count below 0", "map11", {8, 8, 8, 8}, {0, 0, 5, 5}, -1},
    {"map17: squad reports are ignored, the third wagon loses", "map17", {1, 1, 1, 3, 0, 8, 8, 8},
     {0, 0, 0, 0, 0, 0, 0, 5}, 0},
    {"map17: and so does any further one", "map17", {8, 8, 8, 8}, {0, 0, 5, 5}, -1},
    {"map10: a panicking opponent destroyed wins nothing, the next one does", "map10", {2, 3, 4, 5, 6, 7, 8, 0},
     {0, 0, 0, 0, 0, 0, 0, 6}, 0},
    {"map10: the player's first loss", "map10", {1}, {5}, 0},
    {"map08: four wagons win; opponents and panics do not count", "map08", {0, 6, 2, 3, 7, 8, 8, 8, 8},
     {0, 0, 0, 0, 0, 0, 0, 0, 6}, 3},
    {"map08: the third of the player's squads lost", "map08", {1, 7, 1, 1}, {0, 0, 0, 5}, 0},
    {"map01: six opponents destroyed and the seventh panics", "map01", {0, 0, 0, 0, 0, 0, 2},
     {0, 0, 0, 0, 0, 0, 6}, 6},
};

TEST(MissionTrigger, TheFormsEndTheirMissionsAsTheReportsCome) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.what);
    TriggerWorld w(MissionNamed(s.mission));
    EXPECT_EQ(w.Run(s.codes), s.exits);
    EXPECT_EQ(mt::PlayerSquadsLeft::Get(*w.trigger), s.playersLeft);
  }
}

}  // namespace
}  // namespace squads_test
