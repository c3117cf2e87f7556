// The master trigger: its record, its four forms as tables of report
// sequences with the Exit after each report, and the counts after loading.
#include <cstring>

#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

namespace mt = maplib::master_trigger;
using maplib::CountersSet;
using maplib::MasterTriggerForm;
using maplib::MasterTriggerRules;

// Left counts the squads (or wagons) not yet destroyed, panicking those in panic now. The tables
// below fill this by position, so the order of the fields matters.
struct Counts {
  int32_t opponents, players, opponentsPanicking, playersPanicking;
};

// One row of the table. codes and exits must have the same length, because the vectors are
// compared whole.
struct Sequence {
  const char* what;
  MasterTriggerRules rules;
  std::vector<int32_t> codes;
  std::vector<int32_t> exits;  // Exit after each report
  Counts after;
  // Null keeps the counts that the init set from rules.
  const Counts* start = nullptr;  // counts set before the first report
};

// Returns n copies of value followed by then: Repeat(0, 13, {6}) is thirteen zeros and a 6, the
// exits of a mission won by its fourteenth report. n must not be negative, since it is cast to
// size_t.
std::vector<int32_t> Repeat(int32_t value, int n, std::vector<int32_t> then = {}) {
  std::vector<int32_t> out(static_cast<size_t>(n), value);
  out.insert(out.end(), then.begin(), then.end());
  return out;
}
// Takes a by value, so it extends its own copy and leaves the caller's list alone.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The numbers are the opponent's count first, then the player's.
const MasterTriggerRules kMap18{MasterTriggerForm::SquadCount, 14, 8};
const MasterTriggerRules kMap12{MasterTriggerForm::SquadCount, 10, 12};
// The last flag makes only a count of exactly 0 lose. PlayerOnly leaves the other three counters
// untouched by the init and by loading.
const MasterTriggerRules kEscortExact{MasterTriggerForm::WagonEscort, 0, 3, CountersSet::PlayerOnly, true};
const MasterTriggerRules kEscort{MasterTriggerForm::WagonEscort, 15, 3};
// Keeps no counters: the first report of code 0 or 1 decides, and the counts stay as they were.
const MasterTriggerRules kFirstLoss{MasterTriggerForm::FirstLoss, 0, 0, CountersSet::None};
// Here the first number counts wagons: code 8 lowers it, while code 0 leaves it alone.
const MasterTriggerRules kHunt{MasterTriggerForm::WagonHunt, 4, 3};
// The one opponent left is already panicking, so a single code 6 must take both of its counts to
// 0.
const Counts kLastOfEach{1, 1, 1, 0};
// More squads left than the mission started with: only the starting count decides.
const Counts kOpponentsAbove{20, 8, 13, 0};
// One more panic makes 8, the starting count, and loses although 20 squads are left.
const Counts kPlayersAbove{14, 20, 0, 7};

// Even codes 0 to 6 report on the opponent and odd codes 1 to 7 on the player: destroyed,
// panicking, recovered, destroyed while panicking. Code 8 is a lost wagon. Exit 6 is a win, 5 a
// loss and 0 undecided. A side is also beaten when its panicking squads equal those left: after
// six of code 1 the player has 8 - 6 = 2, so the second code 3 loses.
const Sequence kSequences[] = {
    {"the fourteenth destroyed opponent wins", kMap18, Repeat(0, 14), Repeat(0, 13, {6}), {0, 8, 0, 0}},
    {"the two squads left panic", kMap18, Repeat(1, 6, {3, 3}), Repeat(0, 7, {5}), {14, 2, 0, 2}},
    {"eight panics without losses", kMap18, Repeat(3, 8), Repeat(0, 7, {5}), {14, 8, 0, 8}},
    {"a recovery lowers the panic count, never below 0", kMap18, {2, 4, 4, 5}, {0, 0, 0, 0}, {14, 8, 0, 0}},
    {"destroyed while panicking lowers both", kMap18, {6}, {6}, {0, 1, 0, 0}, &kLastOfEach},
    {"a player's squad destroyed while panicking", kMap18, {3, 7, 7}, {0, 0, 0}, {14, 6, 0, 0}},
    {"as many opponents panic as the mission counts", kMap18, {2}, {6}, {20, 8, 14, 0}, &kOpponentsAbove},
    {"as many of the player's squads panic as the mission counts", kMap18, {3}, {5}, {14, 20, 0, 8},
     &kPlayersAbove},
    {"codes 8 and up and below 0 change nothing", kMap18, {8, 9, 100, -1}, {0, 0, 0, 0}, {14, 8, 0, 0}},
    {"the last opponent panicking with the rest destroyed", kMap18, Repeat(0, 13, {2}), Repeat(0, 13, {6}),
     {1, 8, 1, 0}},
    {"the first decision stands", kMap18, Join(Repeat(3, 8), Repeat(0, 14, {1})), Join(Repeat(0, 7), Repeat(5, 16)),
     {0, 7, 0, 8}},
    {"counts go on below 0", kMap18, Repeat(0, 16), Repeat(0, 13, {6, 6, 6}), {-2, 8, 0, 0}},
    {"map12: ten opponents", kMap12, Repeat(0, 10), Repeat(0, 9, {6}), {0, 12, 0, 0}},
    {"map12: twelve panics", kMap12, Repeat(3, 12), Repeat(0, 11, {5}), {10, 12, 0, 12}},
    {"map12: a panic among the last two", kMap12, Repeat(1, 10, {3, 3}), Repeat(0, 11, {5}), {10, 2, 0, 2}},
    {"escort, exactly 0: squad reports ignored", kEscortExact, {0, 1, 3, 7, 8, 8, 8, 8},
     {0, 0, 0, 0, 0, 0, 5, 5}, {0, -1, 0, 0}},
    {"escort, 0 or below", kEscort, {1, 8, 8, 8}, {0, 0, 0, 5}, {15, 0, 0, 0}},
    {"first loss: panics and panicking losses ignored", kFirstLoss, {2, 3, 6, 7, 8, 0}, {0, 0, 0, 0, 0, 6},
     {0, 0, 0, 0}},
    {"first loss: the player's", kFirstLoss, {1}, {5}, {0, 0, 0, 0}},
    {"wagon hunt: four wagons", kHunt, {0, 7, 8, 8, 8, 8}, {0, 0, 0, 0, 0, 6}, {0, 3, 0, 0}},
    {"wagon hunt: three squads", kHunt, {1, 6, 1, 1}, {0, 0, 0, 5}, {4, 0, 0, 0}},
};

// The empty TestBody lets the fixture be built as a plain local, one per row. gRules has to be set
// before Trigger(), because the init takes its counts from it.
struct TriggerWorld : SquadWorld {
  void TestBody() override {}
  explicit TriggerWorld(const MasterTriggerRules& rules) {
    gRules = rules;
    trigger = Trigger();
  }
  Entity* trigger = nullptr;
};

Counts CountsOf(const Entity& e) {
  return {mt::OpponentSquadsLeft::Get(e), mt::PlayerSquadsLeft::Get(e), mt::OpponentSquadsPanicking::Get(e),
          mt::PlayerSquadsPanicking::Get(e)};
}

TEST(MasterTrigger, ReportSequencesEndTheMissionOnce) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.what);
    TriggerWorld w(s.rules);
    Entity* t = w.trigger;
    // Overwrites only the counters in the record. The rules keep the starting counts, which is how
    // the rows with more squads left than that can tell the two apart.
    if (s.start != nullptr) {
      mt::OpponentSquadsLeft::Set(*t, s.start->opponents);
      mt::PlayerSquadsLeft::Set(*t, s.start->players);
      mt::OpponentSquadsPanicking::Set(*t, s.start->opponentsPanicking);
      mt::PlayerSquadsPanicking::Set(*t, s.start->playersPanicking);
    }
    std::vector<int32_t> exits;
    for (int32_t code : s.codes) {
      t->Command(t, code, 0, 0);
      // Recorded after every report, so a decision that comes too early or is later replaced shows
      // up as well as a wrong final one.
      exits.push_back(w.host.exitCode);
    }
    EXPECT_EQ(exits, s.exits);
    const Counts c = CountsOf(*t);
    EXPECT_EQ(c.opponents, s.after.opponents);
    EXPECT_EQ(c.players, s.after.players);
    EXPECT_EQ(c.opponentsPanicking, s.after.opponentsPanicking);
    EXPECT_EQ(c.playersPanicking, s.after.playersPanicking);
  }
}

TEST(MasterTrigger, TheInitMakesAnUnseenMemberOfSquad30) {
  TriggerWorld w(kMap18);
  const Entity* t = w.trigger;
  EXPECT_STREQ(t->ProgramName, "mtrigger");
  EXPECT_EQ(+t->Kind, EntityKind::Unit);
  EXPECT_EQ(+t->UnitClass, 34);
  EXPECT_EQ(+t->Category, 6);
  EXPECT_EQ(+t->Dead, 2);
  EXPECT_EQ(+t->MovementMode, 0);
  EXPECT_STREQ(t->ModelName, "");
  EXPECT_EQ(+t->DrawFlags, kDrawHidden);
  EXPECT_EQ(+t->AnimDirection, 0);
  EXPECT_EQ(t->Think, nullptr);
  EXPECT_EQ(t->Born, nullptr);
  EXPECT_EQ(t->Die, &mt::Die);
  EXPECT_EQ(t->Command, &mt::Command);
  const Counts c = CountsOf(*t);
  EXPECT_EQ(c.opponents, 14);
  EXPECT_EQ(c.players, 8);
  EXPECT_EQ(w.host.Members(30), std::vector<uint32_t>{+t->Id});
  // No search finds it, and a controller's Born takes it as its master trigger.
  EXPECT_EQ(w.host.FindObject(w.Sign(2), EntityKind::Unit, -1, 1e6f, 0), nullptr);
  // Squad 2 needs a member and a new Born before its controller can be asked for its master
  // trigger.
  w.Squad(2, 7, 1, Vec3(0, 0, 0));
  w.Rebirth();
  // The link holds the entity's Id plus one.
  EXPECT_EQ(maplib::group_sign::MasterTrigger::Get(*w.Sign(2)), +t->Id + 1);
  // Copied first, because t points to the record that Die removes.
  const uint32_t id = t->Id;
  w.trigger->Die(w.trigger);  // the record is gone
  EXPECT_EQ(w.host.destroyed, std::vector<uint32_t>{id});
}

TEST(MasterTrigger, LoadingStartsTheCountsAgainByTheForm) {
  struct Loaded {
    MasterTriggerRules rules;
    Counts after;  // the stored counts were 7, 7, 7, 7
  };
  // Only the counters that the form sets return to their starting values. PlayerOnly gives {7, 3,
  // 7, 7}, and the first-loss form keeps all four stored sevens.
  const Loaded cases[] = {{kMap18, {14, 8, 0, 0}}, {kMap12, {10, 12, 0, 0}}, {kEscortExact, {7, 3, 7, 7}},
                          {kFirstLoss, {7, 7, 7, 7}}, {kHunt, {4, 3, 0, 0}}};
  for (const Loaded& l : cases) {
    TriggerWorld w(l.rules);
    Entity* t = w.trigger;
    // No starting count in the cases is 7, so a counter that reads 7 after Load was kept from the
    // file.
    mt::OpponentSquadsLeft::Set(*t, 7);
    mt::PlayerSquadsLeft::Set(*t, 7);
    mt::OpponentSquadsPanicking::Set(*t, 7);
    mt::PlayerSquadsPanicking::Set(*t, 7);
    fakehost::MemoryStream file;
    t->Save(t, file.handle());
    // A zeroed record has no handlers, so the init must run before Load can be called through it.
    // Load then has the last word on the counts.
    Entity* copy = static_cast<Entity*>(w.host.MemAlloc(kEntityRecordBytes));
    std::memset(copy, 0, kEntityRecordBytes);
    ASSERT_EQ(LinkedLibrary().aiInitObject("mtrigger", copy), 1);
    file.Rewind();
    copy->Load(copy, file.handle());
    const Counts c = CountsOf(*copy);
    EXPECT_EQ(c.opponents, l.after.opponents);
    EXPECT_EQ(c.players, l.after.players);
    EXPECT_EQ(c.opponentsPanicking, l.after.opponentsPanicking);
    EXPECT_EQ(c.playersPanicking, l.after.playersPanicking);
    EXPECT_EQ(copy->Command, &mt::Command);
    EXPECT_EQ(+copy->Dead, 2);
    w.host.MemFree(copy);
  }
}

}  // namespace
}  // namespace squads_test
