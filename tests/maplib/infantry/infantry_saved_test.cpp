// A soldier's state in the mission file: every handler of every program's
// table is saved as its position and loaded back; a duel saved and loaded at
// random moments goes on as it was; the loaded soldier's class, destination
// and squad reference; a duel fought to the end, its loss counted by the row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "maplib/EntityKit.h"
#include "platform/random.h"
#include "tests/maplib/infantry/InfantryWorld.h"

namespace infantry_test {
namespace {

using namespace maplib::trooper;
using P = InfantryProgram;

// The host's log is compared after each load with the copy taken in SetUp, so one line written
// while saving or loading fails the test. The load replaces the entities, so tests keep ids across
// RoundTrip and look the records up again with ById.
class SavedWorld : public InfantryWorld {
 protected:
  // Saves the whole world and loads it back, as a saved mission would be.
  void RoundTrip() {
    fakehost::MemoryStream stream;
    host.SaveObjects(stream);
    stream.Rewind();
    const bool loaded = host.LoadObjects(stream);
    // The host's complaints become failures before the assertion, because ASSERT_TRUE leaves the
    // function and would hide the reason for a failed load. It leaves only RoundTrip: the calling
    // test goes on.
    for (const std::string& line : host.hostLog) ADD_FAILURE() << line;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(host.LogText(), connectLog);
  }
  void SetUp() override { connectLog = host.LogText(); }
  std::string connectLog;
};

TEST_F(SavedWorld, EveryHandlerOfEveryTableLoadsBackInItsSlot) {
  for (P program : AllPrograms()) {
    const HandlerTable& table = *CodeOf(program).table;
    const uint32_t id = Soldier(program, 5)->Id;
    for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
      // The loop below starts at -1, so a row of 5 functions gives 6 round trips, and a slot
      // without functions still gives one.
      const int32_t size = maplib::HandlerRowSize(table, slot);
      // -1: the slot empty (not Save's: the host saves a record through it).
      for (int32_t position = slot == HandlerSlot::Save ? 0 : -1; position < size; ++position) {
        const AnyHandler f = position < 0 ? nullptr : maplib::HandlerRowEntry(table, slot, position);
        // The soldier is fetched by id again, as the round trip before may have put another record
        // in place of the one Soldier returned.
        SetHandlerSlot(*host.ById(id), slot, f);
        RoundTrip();
        Entity* loaded = host.ById(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(GetHandlerSlot(*loaded, slot), f) << NameOf(program) << " slot " << slot << " #" << position;
      }
    }
  }
}

TEST_F(SavedWorld, TheRowsOfTheTable) {
  // The positions are the saved format: this order, and no other.
  const InfantryCode& code = CodeOf(P::Jagger);
  const HandlerTable& t = *code.table;
  using maplib::HandlerRowEntry;
  auto as = [](auto f) { return reinterpret_cast<AnyHandler>(f); };
  EXPECT_EQ(HandlerRowEntry(t, HandlerSlot::Think, 1), as(code.handlers.removeThink));
  EXPECT_EQ(HandlerRowEntry(t, HandlerSlot::Think, 2), as(code.handlers.idleThink));
  EXPECT_EQ(HandlerRowEntry(t, HandlerSlot::Think, 3), as(code.handlers.combatThink));
  EXPECT_EQ(HandlerRowEntry(t, HandlerSlot::Think, 4), as(code.handlers.turnThink));
  const EntityHandler over[] = {code.handlers.idleOver,   code.handlers.deathOver,  code.handlers.attackOver,
                                code.handlers.stepOver,   code.handlers.strideOver, code.handlers.startRun};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(HandlerRowEntry(t, HandlerSlot::AnimationOver, i), as(over[i])) << i;
  // One count per slot, in slot order: Think, slot 7, has 5 functions and AnimationOver, slot 10,
  // has 6. A function added to a row changes its count here.
  const int32_t sizes[kEntityHandlerCount] = {1, 1, 0, 0, 0, 0, 1, 5, 0, 1, 6, 1, 1, 1, 1};
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    EXPECT_EQ(maplib::HandlerRowSize(t, slot), sizes[slot]) << slot;
  }
  // Every program has handlers of its own.
  std::set<AnyHandler> all;
  size_t count = 0;
  for (P program : AllPrograms()) {
    for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
      for (int32_t i = 0; i < maplib::HandlerRowSize(*CodeOf(program).table, slot); ++i) {
        all.insert(HandlerRowEntry(*CodeOf(program).table, slot, i));
        ++count;
      }
    }
  }
  // The set drops repeats and count does not, so the two agree only if no function stands twice,
  // within one program or across two.
  EXPECT_EQ(all.size(), count);
}

TEST_F(SavedWorld, ALoadedSoldierTakesItsClassStandsWhereItIsAndFindsItsSquad) {
  struct Case {
    P program;
    int32_t squad;
    int32_t unitClass;
  };
  std::vector<std::pair<uint32_t, Case>> placed;
  for (const Case& c : {Case{P::StpeterMob, 3, 5}, Case{P::Eger, 17, 8}, Case{P::Trooperaus, 30, 7},
                        Case{P::Trooperlit, 60, 7}}) {
    Entity* s = Soldier(c.program, c.squad, {40, 50, 0});
    // Class, destination and squad reference are spoilt before the save, so the right values
    // afterwards can only have been set by the load. Trooperaus, for one, goes in with class 99
    // and must come out with 7.
    s->UnitClass = 99;
    s->Points[0] = Vec3(7, 7, 7);
    SquadSign::Set(*s, kNoEntity);
    placed.push_back({+s->Id, c});
  }
  RoundTrip();
  for (const auto& [id, c] : placed) {
    Entity* s = host.ById(id);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->ProgramName, NameOf(c.program));
    EXPECT_EQ(+s->UnitClass, c.unitClass) << NameOf(c.program);
    const Vec3 dest = s->Points[0];
    EXPECT_EQ(dest.x, 40.0f);
    EXPECT_EQ(dest.y, 50.0f);
    // A squad without a controller (60 is none) leaves the reference empty.
    EXPECT_EQ(SquadSign::Get(*s), c.squad < kSquadCount ? EntityRefOf(c.squad) : kNoEntity);
  }
}

using maplib_test::SameKeptState;

TEST_F(SavedWorld, ADuelSavedAtRandomMomentsGoesOnAndEndsInACountedLoss) {
  // The restarted random sequence and the fixed seed of moments make the duel and its save points
  // repeatable.
  platform::Rand15Restart();
  host.gameTime = 0.0f;
  const uint32_t a = Soldier(P::Trooperf, 0, {0, 0, 0}, {0, 1, 0})->Id;
  const uint32_t b = Soldier(P::Egerus, 15, {700, 0, 0}, {0, -1, 0})->Id;
  std::mt19937 moments(23);
  std::set<AnyHandler> seen;
  int trips = 0;
  auto tick = [&] {
    host.Tick(0.005f);
    if (moments() % 4 != 0) return;
    std::map<uint32_t, std::vector<uint8_t>> before;
    // The records are copied as raw bytes under their ids, since the load replaces them. The
    // handlers put into seen are those in place at a save, so the checks at the end speak of
    // states that really went through the file.
    for (Entity* e : host.Entities()) {
      const auto* p = reinterpret_cast<const uint8_t*>(e);
      before[+e->Id].assign(p, p + kEntityRecordBytes);
      for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) seen.insert(GetHandlerSlot(*e, slot));
    }
    RoundTrip();
    ++trips;
    ASSERT_EQ(host.Entities().size(), before.size());
    for (Entity* e : host.Entities()) {
      const auto& old = before.at(+e->Id);
      const auto& was = *reinterpret_cast<const Entity*>(old.data());
      const bool soldier = e->Kind == EntityKind::Unit;
      EXPECT_TRUE(SameKeptState(was, *e, soldier)) << e->ProgramName << " after " << trips << " round trips";
      // NextThink is saved relative to the game time and made absolute again on loading, so
      // rounding may change its last digits.
      EXPECT_NEAR(+e->NextThink, +was.NextThink, 1e-4f);
      if (soldier) {
        EXPECT_EQ(SquadSign::Get(*e), EntityRefOf(+e->Group));
        // Even a soldier in the middle of a walk comes back with its present position as its
        // destination.
        EXPECT_EQ(Vec3(e->Points[0]).x, EntityPosition(*e).x);
      }
    }
  };
  auto both = [&](auto&& f) {
    f(host.ById(a));
    f(host.ById(b));
  };

  // Idle for a while, then turn toward each other.
  for (int i = 0; i < 100; ++i) tick();
  both([](Entity* s) {
    // The first soldier, at x 0, gets +1 and the second, at x 700, gets -1, so each is to face the
    // other.
    s->Points[2] = Vec3(EntityPosition(*s).x > 0 ? -1.0f : 1.0f, 0, 0);
    TurnProgress::Set(*s, 0.0f);
    s->Command(s, 3, 0, 0);
  });
  const InfantryCode& ca = CodeOf(P::Trooperf);
  const InfantryCode& cb = CodeOf(P::Egerus);
  for (int i = 0; i < 400 && (host.ById(a)->Think == ca.handlers.turnThink || host.ById(b)->Think == cb.handlers.turnThink); ++i) tick();
  EXPECT_GT(FacingOf(*host.ById(a)).x, 0.98f);
  EXPECT_LT(FacingOf(*host.ById(b)).x, -0.98f);

  // A few steps closer.
  both([](Entity* s) {
    // From x 0 and 700 the goals are 100 and 600. The command gets the address of a local, which
    // lives only until the lambda returns.
    Vec3 to = EntityPosition(*s);
    to.x += to.x > 0 ? -100.0f : 100.0f;
    s->Command(s, 0, 0, reinterpret_cast<intptr_t>(&to));
  });
  for (int i = 0; i < 400 && (host.ById(a)->MovementMode != 0 || host.ById(b)->MovementMode != 0); ++i) tick();

  // Then the fight, until one of them is removed.
  host.ById(a)->TargetId = b;
  host.ById(b)->TargetId = a;
  both([](Entity* s) { s->Command(s, 6, 0, 0); });
  // 4000 ticks of 0.005 make at most 20 seconds of game time; the assertion after the loop tells a
  // finished fight from one that ran out of ticks.
  for (int i = 0; i < 4000 && host.ById(a) != nullptr && host.ById(b) != nullptr; ++i) tick();
  ASSERT_TRUE(host.ById(a) == nullptr || host.ById(b) == nullptr);
  EXPECT_GT(trips, 20);

  ASSERT_EQ(host.losses.size(), 1u);
  const fakehost::Loss& loss = host.losses[0];
  // Either soldier may lose, so the expected loss is chosen by who is missing: the one from squad
  // 0 counts for the player's side, the one from squad 15 does not.
  const bool aLost = host.ById(a) == nullptr;
  EXPECT_EQ(loss.id, aLost ? a : b);
  EXPECT_EQ(loss.program, aLost ? "trooperf" : "egerus");
  EXPECT_EQ(loss.category, aLost ? 3 : 2);
  EXPECT_EQ(loss.points, aLost ? 2 : 1);
  EXPECT_EQ(loss.playerSide, aLost);

  // The round trips met the soldiers in every state of the duel.
  auto saw = [&](auto f) { return seen.count(reinterpret_cast<AnyHandler>(f)) > 0; };
  for (auto f : {ca.handlers.idleThink, ca.handlers.turnThink, ca.handlers.combatThink, cb.handlers.idleThink,
                 cb.handlers.combatThink, ca.handlers.idleOver, cb.handlers.idleOver, ca.handlers.stepOver,
                 cb.handlers.stepOver, cb.handlers.attackOver}) {
    EXPECT_TRUE(saw(f));
  }
  // The fight stops at the first removal, so one death handler of the two is enough.
  EXPECT_TRUE(saw(ca.handlers.deathOver) || saw(cb.handlers.deathOver));
  EXPECT_TRUE(saw(ca.handlers.walkOver) && saw(cb.handlers.walkOver));
}

}  // namespace
}  // namespace infantry_test
