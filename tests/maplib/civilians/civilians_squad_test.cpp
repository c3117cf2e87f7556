// The civilians and the officer figures among squads led by the real squad
// controller: a peasant squad attacked outside a fight turns on its attacker
// as one; a skirmish of every program saved and loaded at random moments
// goes on as it was; every handler of every table loads back in its slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>

#include "maplib/EntityKit.h"
#include "platform/random.h"
#include "tests/maplib/StandIns.h"
#include "tests/maplib/civilians/CivilianWorld.h"

namespace civilians_test {
namespace {

using P = CivilianProgram;
// Squad numbers, which are also the ids of the controllers, so they can be compared with the
// sender and receiver of a recorded command.
constexpr int32_t kPeasants = 2, kFigures = 3, kCommanderSquad = 4, kAttackers = 17;

class SquadWorld : public CivilianWorld {
 protected:
  // Four peasants of squad 2 in a line along y, three soldiers of squad 17
  // 300 away, facing them, beyond the look-out of either controller; the
  // controllers born over them.
  void Skirmish() {
    // The tests rely on this order: index 1 is a peasant2, index 2 is the peasant3 that shoots,
    // and index 0 is a peasant that has to close in.
    const char* programs[] = {"peasant", "peasant2", "peasant3", "peasant"};
    // Ids are kept instead of pointers, since a round trip loads the records anew.
    for (int i = 0; i < 4; ++i) peasants.push_back(+Unit(programs[i], kPeasants, {0, 40.0f * i, 0})->Id);
    for (int i = 0; i < 3; ++i) attackers.push_back(+Unit("trooperf", kAttackers, {300, 40.0f * i, 0}, {-1, 0, 0})->Id);
    Rebirth();
  }
  std::vector<uint32_t> peasants, attackers;
};

TEST_F(SquadWorld, APeasantSquadAttackedOutsideAFightTurnsOnTheAttackers) {
  Skirmish();
  // A while of idling first: the shot plays at the pace of the animation before.
  for (int i = 0; i < 100; ++i) host.Tick(0.005f);
  Entity* hit = host.ById(peasants[1]);
  // The report is expected from a peasant outside a fight, so the test makes no sense unless the
  // idling has left this one free.
  ASSERT_EQ(+hit->ControlState, kFree);
  // Drops what was sent while idling, so the counts below belong to this one hit.
  sent.clear();
  host.Hurt(hit->Id, attackers[0], 2);

  const std::vector<Sent> reports = SentWith(10);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].from, peasants[1]);
  EXPECT_EQ(reports[0].to, uint32_t(kPeasants));
  // The report carries the attacker's squad, not its id.
  EXPECT_EQ(reports[0].squad, kAttackers);
  EXPECT_TRUE(reports[0].delivered);

  // The controller engages every member against the attacking squad.
  std::set<uint32_t> engaged;
  for (const Sent& s : SentWith(6)) {
    // The attackers' own controller may send the same code to its soldiers, so orders are kept by
    // sender.
    if (s.from == uint32_t(kPeasants)) engaged.insert(s.to);
  }
  EXPECT_EQ(engaged, std::set<uint32_t>(peasants.begin(), peasants.end()));
  for (uint32_t id : peasants) {
    const Entity* p = host.ById(id);
    EXPECT_EQ(+p->ControlState, kEngaged) << p->ProgramName;
    // A member may be given another soldier of the attacking squad than the one that fired, so all
    // three are accepted.
    EXPECT_NE(std::find(attackers.begin(), attackers.end(), +p->TargetId), attackers.end()) << p->ProgramName;
    // Each program has its own combat handler, so the expected one is chosen by the record's name.
    EXPECT_EQ(p->Think, CodeOf(p->ProgramName == std::string("peasant2")   ? P::Peasant2
                               : p->ProgramName == std::string("peasant3") ? P::Peasant3
                                                                           : P::Peasant)
                            .handlers.combatThink);
  }
  // A second hit on an engaged peasant reports nothing.
  sent.clear();
  host.Hurt(hit->Id, attackers[1], 1);
  EXPECT_TRUE(SentWith(10).empty());

  // The fight goes on: the blows close in, the shooter fires from where it stands.
  bool shot = false;
  // Measured along x from the line where the soldiers started, not from where they are now. A
  // peasant that has walked to x = 25 counts as 275.
  float closest = 300.0f;
  for (int i = 0; i < 400 && !shot; ++i) {
    host.Tick(0.005f);
    // Even the farthest soldier starts in reach of this peasant at y = 80: the one at y = 0 is
    // about 310 away, below 320.
    for (const fakehost::HurtCall& h : host.hurts) shot |= h.attacker == peasants[2];
    if (const Entity* p = host.ById(peasants[0])) closest = std::min(closest, 300.0f - EntityPosition(*p).x);
  }
  EXPECT_TRUE(shot) << "peasant3 reaches 320";
  EXPECT_LT(closest, 280.0f) << "the blows close in";
}

using maplib_test::SameKeptState;

// Comparing seven characters takes in peasant, peasant2 and peasant3 alike.
bool IsPeasant(const Entity& e) { return std::strncmp(e.ProgramName, "peasant", 7) == 0; }
bool Ours(const Entity& e) {
  return IsPeasant(e) || std::strcmp(e.ProgramName, "adjutant") == 0 || std::strcmp(e.ProgramName, "ardelon") == 0;
}

// Runs a long fight and reloads the world at about one tick in four, comparing each civilian and
// figure with a copy taken just before. The handlers met at those moments are collected, to prove
// at the end that the saves really fell into the different phases.
TEST_F(SquadWorld, ASkirmishSavedAtRandomMomentsGoesOnAsItWas) {
  Skirmish();
  const uint32_t adjutant = Unit("adjutant", kFigures, {-100, 0, 0}, {1, 0, 0})->Id;
  const uint32_t commander = Unit("ardelon", kCommanderSquad, {-150, 50, 0})->Id;
  Rebirth();
  // A generator with a fixed seed, apart from the game's own random numbers: the moments are the
  // same on each run and drawing them does not shift the game's sequence.
  std::mt19937 moments(25);
  std::set<AnyHandler> seen;
  int trips = 0;
  auto tick = [&] {
    host.Tick(0.005f);
    if (moments() % 4 != 0) return;
    // Whole records are copied as bytes, because the load puts new contents in place of the ones
    // being compared.
    std::map<uint32_t, std::vector<uint8_t>> before;
    for (Entity* e : host.Entities()) {
      if (!Ours(*e)) continue;
      const auto* p = reinterpret_cast<const uint8_t*>(e);
      before[+e->Id].assign(p, p + kEntityRecordBytes);
      for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) seen.insert(GetHandlerSlot(*e, slot));
    }
    RoundTrip();
    ++trips;
    for (const auto& [id, bytes] : before) {
      const Entity* e = host.ById(id);
      // Leaves just this lambda on failure; the skirmish itself ticks on.
      ASSERT_NE(e, nullptr) << "entity " << id << " after " << trips << " round trips";
      const auto& was = *reinterpret_cast<const Entity*>(bytes.data());
      EXPECT_TRUE(SameKeptState(was, *e, IsPeasant(*e))) << e->ProgramName << " after " << trips << " round trips";
      // The time is compared apart and with a tolerance, as it need not come back to the last bit.
      EXPECT_NEAR(+e->NextThink, +was.NextThink, 1e-3f);
      if (IsPeasant(*e)) {
        // The controller and the destination are checked against the squad and the position, which
        // is what a load derives them from.
        EXPECT_EQ(maplib::trooper::SquadSign::Get(*e), EntityRefOf(+e->Group));
        EXPECT_EQ(Vec3(e->Points[0]).x, EntityPosition(*e).x);
      }
    }
  };

  // A quiet while: the figures idle, the adjutant walks off and back.
  for (int i = 0; i < 150; ++i) tick();
  const Vec3 there(-100, 150, 0);
  // Looked up afresh on each use, since any tick may have reloaded the world and left an older
  // pointer stale.
  host.ById(adjutant)->Points[2] = Vec3(0, -1, 0);
  host.ById(adjutant)->Command(host.ById(adjutant), 0, 0, reinterpret_cast<intptr_t>(&there));
  for (int i = 0; i < 400 && host.ById(adjutant)->WalkOver != nullptr; ++i) tick();
  for (int i = 0; i < 100; ++i) tick();
  // Then the attack on the peasants, and shots at the figures.
  host.Hurt(peasants[0], attackers[0], 1);
  host.Hurt(adjutant, attackers[1], 1);
  for (int i = 0; i < 1500; ++i) {
    tick();
    // 20 points are more than the commander's 14, so it falls about 3.5 seconds into the fight.
    // The check for null covers a commander that fell earlier.
    if (i == 700 && host.ById(commander) != nullptr) host.Hurt(commander, attackers[2], 20);
  }
  // At least 150 + 100 + 1500 = 1750 ticks are run, and a quarter of them is about 437, so 300
  // leaves ample room for chance.
  EXPECT_GT(trips, 300);
  EXPECT_EQ(host.exitCode, 5) << "the commander fell";

  auto saw = [&](auto f) { return seen.count(reinterpret_cast<AnyHandler>(f)) > 0; };
  const CivilianCode& p1 = CodeOf(P::Peasant);
  const CivilianCode& p3 = CodeOf(P::Peasant3);
  for (auto f : {p1.handlers.idleThink, p1.handlers.combatThink, p1.handlers.idleOver, p1.handlers.stepOver,
                 p3.handlers.combatThink, p3.handlers.attackOver}) {
    EXPECT_TRUE(saw(f));
  }
  for (auto f : {&maplib::adjutant::IdleThink, &maplib::adjutant::TurnThink, &maplib::commander::IdleThink}) {
    EXPECT_TRUE(saw(f));
  }
  // The step and the walk are short, so a save caught in either of them is enough.
  EXPECT_TRUE(saw(&maplib::adjutant::StrideOver) || saw(&maplib::adjutant::Arrive));
  EXPECT_TRUE(saw(&maplib::commander::IdleOver));
}

// Puts each handler of a program's table into its slot by hand, saves and loads, and expects the
// same function back. The lookups by id are repeated because each round trip loads the record
// again.
TEST_F(SquadWorld, EveryHandlerOfEveryTableLoadsBackInItsSlot) {
  struct Program {
    const char* name;
    const HandlerTable* table;
  };
  const Program programs[] = {{"peasant", CodeOf(P::Peasant).table},
                              {"peasant2", CodeOf(P::Peasant2).table},
                              {"peasant3", CodeOf(P::Peasant3).table},
                              {"adjutant", &maplib::adjutant::kHandlers},
                              {"ardelon", &maplib::commander::kHandlers}};
  std::set<AnyHandler> all;
  size_t count = 0;
  for (const Program& p : programs) {
    const uint32_t id = Unit(p.name, 5)->Id;
    for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
      const int32_t size = maplib::HandlerRowSize(*p.table, slot);
      // Position -1 stands for an empty slot, so a row of 5 is tried six times, from -1 to 4. The
      // Save slot starts at 0, because the saving in RoundTrip needs it.
      for (int32_t position = slot == HandlerSlot::Save ? 0 : -1; position < size; ++position) {
        const AnyHandler f = position < 0 ? nullptr : maplib::HandlerRowEntry(*p.table, slot, position);
        if (f != nullptr) {
          all.insert(f);
          ++count;
        }
        SetHandlerSlot(*host.ById(id), slot, f);
        RoundTrip();
        ASSERT_NE(host.ById(id), nullptr);
        EXPECT_EQ(GetHandlerSlot(*host.ById(id), slot), f) << p.name << " slot " << slot << " #" << position;
      }
    }
  }
  // The set drops repeated addresses, so the two numbers agree only if no function appears twice,
  // be it in two programs or in two slots.
  EXPECT_EQ(all.size(), count) << "every program has handlers of its own";
  // The row sizes are the saved format.
  const int32_t peasant[kEntityHandlerCount] = {1, 1, 0, 0, 0, 0, 1, 5, 0, 1, 6, 1, 1, 1, 1};
  const int32_t adjutant[kEntityHandlerCount] = {1, 1, 0, 0, 0, 0, 1, 4, 0, 1, 3, 1, 1, 1, 1};
  const int32_t commander[kEntityHandlerCount] = {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1};
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    // Index 2 is peasant3, whose row sizes are the ones checked for the civilians.
    EXPECT_EQ(maplib::HandlerRowSize(*programs[2].table, slot), peasant[slot]) << slot;
    EXPECT_EQ(maplib::HandlerRowSize(maplib::adjutant::kHandlers, slot), adjutant[slot]) << slot;
    EXPECT_EQ(maplib::HandlerRowSize(maplib::commander::kHandlers, slot), commander[slot]) << slot;
  }
}

TEST_F(SquadWorld, ALoadedFigureTakesItsClassAndALoadedPeasantFindsItsSquad) {
  struct Case {
    const char* program;
    int32_t squad;
    int32_t unitClass;  // after loading
  };
  std::vector<std::pair<uint32_t, Case>> placed;
  // Squad 60 lies beyond the 40 controllers, so the second peasant must come back with no
  // controller at all.
  for (const Case& c : {Case{"peasant", 3, 99}, Case{"peasant3", 60, 99}, Case{"adjutant", 3, 5},
                        Case{"ardelon", 4, 99}}) {
    Entity* e = Unit(c.program, c.squad, {40, 50, 0});
    // Neither 99 nor the point (7, 7, 7) is a value the load would produce, so a field that still
    // holds it was left alone and one that differs was written by the load.
    e->UnitClass = 99;
    e->Points[0] = Vec3(7, 7, 7);
    placed.push_back({+e->Id, c});
  }
  RoundTrip();
  for (const auto& [id, c] : placed) {
    const Entity* e = host.ById(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(+e->UnitClass, c.unitClass) << c.program << ": only the adjutant's Load writes the class";
    // The destination and the controller are the peasants' business; the figures are done after
    // the class check.
    if (std::strncmp(c.program, "peasant", 7) != 0) continue;
    EXPECT_EQ(Vec3(e->Points[0]).x, 40.0f) << "the destination is where it stands";
    EXPECT_EQ(maplib::trooper::SquadSign::Get(*e), c.squad < kSquadCount ? EntityRefOf(c.squad) : kNoEntity);
  }
}

}  // namespace
}  // namespace civilians_test
