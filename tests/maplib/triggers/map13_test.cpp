// map13's eight triggers on the fake host with the real squad controller:
// the two relays (trigger1 arming trigger2 through squad 32 and removing
// itself, trigger3 arming trigger4 through squad 34 and stopping), the next
// target after a wipe-out, what an arrival does with none of the player's
// squads 0 to 7 left, trigger5's target other than the last, trigger7's
// chooser, trigger8 and trigger9 behind their waits, the routines reached
// only through a stored index, trigger1 starting again at its wait when read,
// missing controllers, and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// There is no trigger6, so entry 6 of kAt and kInSquad below is empty, as is entry 0.
TRIGGER_TEST_MISSION(map13, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger7"},
                     {"trigger8"}, {"trigger9"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;
using maplib::trigger::RememberedWord;

// Rows: trigger1 and trigger3 [advance, rest, hand-over, watch]; trigger2 and
// trigger4 [advance, rest, engage]; trigger5 [advance, rest, squad-4, watch,
// engage]; trigger7 [chooser, engage, watch]; trigger8 [advance, rest,
// engage, watch]; trigger9 [advance, rest, watch].
constexpr int32_t kAdvance = 0, kRest = 1, kHandOver = 2, kWatch13 = 3, kEngage24 = 2;
// trigger5 has two attacking routines. kEngage5 follows an arrival, while kSquad4 is entered by a
// test that sets it as the Think.
constexpr int32_t kSquad4 = 2, kWatch5 = 3, kEngage5 = 4;
constexpr int32_t kChooser = 0, kEngage7 = 1, kWatch7 = 2;
constexpr int32_t kEngage8 = 2, kWatch8 = 3, kWatch9 = 2;
// Some triggers end by dropping their Think and staying, others by removing their entity. The
// difference matters, because one that stays can be started again by a code 0.
constexpr int32_t kStopped = -1, kGone = -2;

const Vec3 kAt[10] = {{},             {0, 3000, 0},    {3000, 3000, 0}, {6000, 3000, 0}, {0, 6000, 0},
                      {3000, 6000, 0}, {},             {6000, 6000, 0}, {0, 9000, 0},    {3000, 9000, 0}};
// trigger2 stands first in squad 32 and trigger4 in squad 34, where the
// signals of trigger1 and trigger3 reach them.
constexpr int32_t kInSquad[10] = {0, 31, 32, 33, 34, 35, 0, 36, 37, 38};

// The common course of these triggers: a watch waits for something to happen to a squad, then an
// advance orders the trigger's squads to a point again and again, with a rest in between, until
// one of their soldiers is near. After that the trigger attacks a player's squad from 0 to 7,
// hands over to another trigger, or simply stops. trigger2 and trigger4 have no watch and are
// armed by a signal, and trigger7 goes from its watch straight to choosing a target. The tests
// stage these events and read the orders and Index.
class Map13 : public ::testing::Test, public TriggerWorld {
 protected:
  // With squads 2 and 4 as the default a test can wipe out 2, see 4 chosen next, and then see what
  // happens with nobody left.
  void LayOnly(std::initializer_list<int32_t> triggers, std::initializer_list<int32_t> playerSquads = {2, 4}) {
    std::vector<Placement> placed;
    for (int32_t n : triggers) placed.push_back({n, kInSquad[n], kAt[n]});
    LayPlaced(placed, playerSquads);
  }
  void LayPlaced(const std::vector<Placement>& placed, std::initializer_list<int32_t> playerSquads) {
    for (const Placement& p : placed) {
      const std::string name = "trigger" + std::to_string(p.n);
      laid[p.n] = Trigger(name.c_str(), p.squad, p.at)->Id;
    }
    for (int32_t g = 15; g <= 29; ++g) Squad(g, 2, OpponentRow(g));
    for (int32_t g : playerSquads) Squad(g, 2, Vec3(-6000, -6000.0f - 300.0f * static_cast<float>(g), 0));
    Rebirth();
  }
  // Read `point` from these orders and `squad` from those of Attacks, which name the squad to go
  // for.
  std::vector<Sent> Moves(int32_t n, int32_t squad) const { return Orders(laid[n], squad, 126); }
  std::vector<Sent> Attacks(int32_t n, int32_t squad) const { return Orders(laid[n], squad, 127); }
  // The same signal a relay gives, but from no sender. It starts the advance 0.01 s later and
  // takes a trigger that has a watch past it.
  void Arm(int32_t n) { maplib::SendCommand(nullptr, T(n), maplib::trigger::kArmCode); }
};

TEST(Map13SetUp, EachTriggerStartsInItsFormWithItsFields) {
  struct Case {
    const char* name;
    bool thinks;
    float firstDelay;
    int32_t remembered, flag;  // over a record holding 7 and 9
  };
  // The 7 and 9 lie under the set-up so that an untouched field shows. Triggers 2 and 4 still hold
  // the 9, so their set-up writes -1 to the remembered word but leaves the flag byte alone.
  const Case cases[] = {
      {"trigger1", true, 0.1f, 0, 0},   {"trigger2", false, 0, -1, 9},   {"trigger3", true, 0.1f, 0, 0},
      {"trigger4", false, 0, -1, 9},    {"trigger5", true, 0.1f, -1, 0}, {"trigger7", true, 0.01f, -1, 0},
      {"trigger8", true, 0.1f, -1, 0},  {"trigger9", true, 0.1f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerWorld w;
    Entity* t = w.PlaceOverFields(c.name, 7, 9);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(+RememberedWord::Get(*t), c.remembered);
    EXPECT_EQ(+maplib::trigger::FlagByte::Get(*t), c.flag);
    EXPECT_EQ(t->Think != nullptr, c.thinks);
    if (c.thinks) {
      EXPECT_NEAR(+t->NextThink, kStartTime + c.firstDelay, 1e-5f);
    }
    // trigger7 takes no commands, yet it has a handler that ignores them rather than a null one.
    const bool ignores = std::string(c.name) == "trigger7";
    EXPECT_EQ(t->Command == &maplib::trigger::TriggerIgnoreCommand, ignores);
    EXPECT_NE(t->Command, nullptr);
  }
}

TEST_F(Map13, TheFirstRelayArmsTrigger2WhichFightsUntilNoPlayersSquadIsLeft) {
  LayOnly({1, 2});
  {
    SCOPED_TRACE("trigger1 waits while squad 27 stands; trigger2 has no Think until it is armed");
    Advance(2.0f);
    EXPECT_EQ(Index(1), kWatch13);
    EXPECT_EQ(T(2)->Think, nullptr);
    EXPECT_TRUE(Orders(laid[1], TriggerWorld::kAnyone, 126).empty());
    EXPECT_TRUE(Orders(laid[1], TriggerWorld::kAnyone, 0).empty());
  }
  {
    SCOPED_TRACE("squad 27 gone: trigger1 arms itself and brings 20 to it and 21 to (20, 20) off it every 1.5 s");
    Kill(27);
    const float killed = host.gameTime;
    ASSERT_TRUE(RunUntil([&] { return !Moves(1, 21).empty(); }, 0.5f));
    // The watch looks every 0.4 s, and arming adds 0.01 s before the advance runs.
    EXPECT_LE(Moves(1, 21)[0].time - killed, 0.4f + 0.01f + 2 * kTick);
    // The watch doesn't enter the advance directly. It sends the trigger the same code 0 that
    // another entity would send.
    EXPECT_EQ(Orders(laid[1], laid[1], 0).size(), 1u) << "through its own Command";
    ExpectPoint(Moves(1, 20)[0].point, kAt[1]);
    ExpectPoint(Moves(1, 21)[0].point, Off(kAt[1], 20, 20));
    ASSERT_TRUE(RunUntil([&] { return Moves(1, 21).size() == 2; }, 1.6f));
    EXPECT_NEAR(Moves(1, 21)[1].time - Moves(1, 21)[0].time, 1.5f, 2 * kTick);
  }
  {
    SCOPED_TRACE("squad 20 answering an attack gets no move; squad 21 keeps its step");
    gs::AttackerSquad::Set(*Sign(20), 4);
    ASSERT_TRUE(RunUntil([&] { return Moves(1, 21).size() == 3; }, 1.6f));
    EXPECT_EQ(Moves(1, 20).size(), 2u);
    // The offset of squad 21 is fixed and doesn't shift when squad 20 is passed over. In map11's
    // trigger2 a skipped squad takes its step with it.
    ExpectPoint(Moves(1, 21)[2].point, Off(kAt[1], 20, 20));
    gs::AttackerSquad::Set(*Sign(20), -1);
  }
  {
    SCOPED_TRACE("a soldier of squad 21 within 80: trigger2 is signalled and trigger1 removes itself");
    // The soldier is not the leader and stands exactly 80 units away, so the limit is inclusive.
    MoveMember(21, 1, Off(kAt[1], 0, -80));
    ASSERT_TRUE(RunUntil([&] { return T(1) == nullptr; }, 1.6f));
    // trigger1 is gone by now, but its orders stay in the record under its old id.
    ASSERT_EQ(Orders(laid[1], laid[2], 0).size(), 1u);
    EXPECT_EQ(Orders(laid[1], laid[2], 0)[0].hasB, false);
  }
  {
    SCOPED_TRACE("trigger2, armed, brings 20 and 21 both to its position");
    ASSERT_TRUE(RunUntil([&] { return !Moves(2, 21).empty(); }, 0.1f));
    ExpectPoint(Moves(2, 20)[0].point, kAt[2]);
    ExpectPoint(Moves(2, 21)[0].point, kAt[2]);
    EXPECT_EQ(+RememberedWord::Get(*T(2)), -1);
  }
  {
    SCOPED_TRACE("squad 20 arrives: both attack squad 2, the lowest of 0 to 7 with members, while idle only");
    MoveMember(20, 0, Off(kAt[2], 40, 40));
    ASSERT_TRUE(RunUntil([&] { return !Attacks(2, 21).empty(); }, 1.7f));
    EXPECT_EQ(Index(2), kEngage24);
    EXPECT_EQ(Attacks(2, 20)[0].squad, 2);
    EXPECT_EQ(Attacks(2, 21)[0].squad, 2);
    // The engagement goes on looking all this time, but a squad that is no longer idle gets no
    // second order, so the count stays at 1.
    Advance(2.5f);
    EXPECT_EQ(Attacks(2, 21).size(), 1u) << "squad 21 chases squad 2 and is no longer idle";
  }
  {
    SCOPED_TRACE("squad 2 wiped out: squad 4 is the next target");
    Kill(2);
    // Entry 0 remains the attack on squad 2, so the newest order is the one to look at.
    ASSERT_TRUE(RunUntil([&] { return Attacks(2, 21).back().squad == 4; }, 2.5f));
    EXPECT_EQ(+RememberedWord::Get(*T(2)), 4);
  }
  {
    SCOPED_TRACE("squad 4 wiped out too: trigger2 removes itself, giving no order in that run");
    // Counted before the kill, because the run that finds nobody left must remove the trigger
    // without a last attack order.
    const size_t attacks = Orders(laid[2], TriggerWorld::kAnyone, 127).size();
    Kill(4);
    ASSERT_TRUE(RunUntil([&] { return T(2) == nullptr; }, 2.5f));
    EXPECT_EQ(Orders(laid[2], TriggerWorld::kAnyone, 127).size(), attacks);
  }
  EXPECT_EQ(LogText().find("trigger"), std::string::npos) << LogText();
}

TEST_F(Map13, TheSecondRelayArmsTrigger4AndAStoppedTriggerStartsAgainOnCode0) {
  LayOnly({3, 4});
  Kill(27);
  ASSERT_TRUE(RunUntil([&] { return !Moves(3, 23).empty(); }, 0.5f));
  ExpectPoint(Moves(3, 22)[0].point, kAt[3]);
  ExpectPoint(Moves(3, 23)[0].point, Off(kAt[3], 50, 50));
  {
    SCOPED_TRACE("squad 22 busy: squad 23 goes to (50, 50) off the trigger all the same");
    gs::TargetSquad::Set(*Sign(22), 4);
    ASSERT_TRUE(RunUntil([&] { return Moves(3, 23).size() == 2; }, 1.6f));
    EXPECT_EQ(Moves(3, 22).size(), 1u);
    ExpectPoint(Moves(3, 23)[1].point, Off(kAt[3], 50, 50));
    gs::TargetSquad::Set(*Sign(22), -1);
  }
  {
    SCOPED_TRACE("squad 22 arrives: trigger4 is signalled, trigger3 stops and stays");
    MoveMember(22, 0, kAt[3]);
    ASSERT_TRUE(RunUntil([&] { return Index(3) == kStopped; }, 1.6f));
    // trigger1 removes itself after its signal. trigger3 stays, which is what lets the last block
    // wake it again.
    ASSERT_NE(T(3), nullptr);
    EXPECT_EQ(Orders(laid[3], laid[4], 0).size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return !Moves(4, 23).empty(); }, 0.1f));
    ExpectPoint(Moves(4, 22)[0].point, kAt[4]);
    ExpectPoint(Moves(4, 23)[0].point, Off(kAt[4], 20, 20));
  }
  {
    SCOPED_TRACE("squad 23 arrives at trigger4: 22 and 23 attack squad 2, then squad 4; with none left it stops");
    MoveMember(23, 1, Off(kAt[4], -80, 0));
    ASSERT_TRUE(RunUntil([&] { return !Attacks(4, 23).empty(); }, 1.7f));
    EXPECT_EQ(Attacks(4, 22)[0].squad, 2);
    EXPECT_EQ(Attacks(4, 23)[0].squad, 2);
    Kill(2);
    ASSERT_TRUE(RunUntil([&] { return Attacks(4, 23).back().squad == 4; }, 2.5f));
    // The clock is read just before the kill, so the bound below measures a single interval
    // between looks.
    const float wiped = host.gameTime;
    Kill(4);
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kStopped; }, 1.0f));
    EXPECT_LE(host.gameTime - wiped, 0.9f + 2 * kTick) << "its engagement looks every 0.9 s";
    ASSERT_NE(T(4), nullptr) << "trigger4 stays";
  }
  {
    SCOPED_TRACE("a code 0 to the stopped trigger3 starts its advance again");
    // With squad 22 still by the trigger, the restarted advance would find it arrived and stop
    // again.
    MoveMember(22, 0, OpponentRow(22));
    const size_t moves = Moves(3, 22).size();
    Arm(3);
    EXPECT_EQ(Index(3), kAdvance);
    EXPECT_NEAR(+T(3)->NextThink, host.gameTime + 0.01f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return Moves(3, 22).size() == moves + 1; }, 0.05f));
  }
}

TEST(Map13Arrivals, WithNoPlayersSquad0To7LeftAnArrivalEndsEachTriggerItsOwnWay) {
  struct Case {
    int32_t trigger, arriving;
    int32_t index;      // afterwards; kGone removed
    size_t movesOf;     // move orders to `arriving` in that run
  };
  // The player has squads 9 and 12 here, both outside the range searched for a target. trigger2
  // then removes itself, and triggers 4 and 8 stop. trigger5 orders squad 26 to itself as if
  // nobody had arrived and goes to its rest, so it will look again.
  const Case cases[] = {{2, 21, kGone, 0}, {4, 22, kStopped, 0}, {8, 16, kStopped, 0}, {5, 26, kRest, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger));
    TriggerWorld w;
    w.Lay({{c.trigger, kInSquad[c.trigger], kAt[c.trigger]}}, {9, 12});
    w.MoveMember(c.arriving, 0, Off(kAt[c.trigger], 50, 0));
    // Code 0 takes triggers 5 and 8 past their watches. The squad was moved beforehand, so the
    // first run, 0.01 s from now, already finds it there.
    maplib::SendCommand(nullptr, w.T(c.trigger), maplib::trigger::kArmCode);
    w.Advance(0.05f);
    EXPECT_EQ(w.Index(c.trigger), c.index);
    EXPECT_EQ(w.Orders(w.laid[c.trigger], c.arriving, 126).size(), c.movesOf);
    EXPECT_TRUE(w.Orders(w.laid[c.trigger], TriggerWorld::kAnyone, 127).empty());
    if (c.trigger == 5) ExpectPoint(w.Orders(w.laid[5], 26, 126)[0].point, kAt[5]);
  }
}

TEST_F(Map13, Trigger5AttacksASquadOtherThanItsLastAndAttacksBusySquadsToo) {
  LayOnly({5}, {2, 4, 6});
  RememberedWord::Set(*T(5), 2);  // as if it had attacked squad 2 before
  Kill(27);
  ASSERT_TRUE(RunUntil([&] { return !Moves(5, 26).empty(); }, 1.1f));
  // The watch looks at 0.1 s and then a second later, and arming adds 0.01 s, so the bound allows
  // for one look that came too early.
  EXPECT_LE(Moves(5, 26)[0].time, kStartTime + 1.2f) << "its wait looks every second";
  ExpectPoint(Moves(5, 26)[0].point, kAt[5]);
  // Squad 26 is now busy with squad 9. trigger7 passes over a squad in that state, but trigger5
  // orders the attack all the same and repeats it every 0.5 s.
  gs::TargetSquad::Set(*Sign(26), 9);
  MoveMember(26, 0, kAt[5]);
  ASSERT_TRUE(RunUntil([&] { return !Attacks(5, 26).empty(); }, 2.2f));
  EXPECT_EQ(Attacks(5, 26)[0].squad, 4) << "squad 2 was its target before";
  EXPECT_EQ(Index(5), kEngage5);
  ASSERT_TRUE(RunUntil([&] { return Attacks(5, 26).size() == 2; }, 0.6f));
  EXPECT_NEAR(Attacks(5, 26)[1].time - Attacks(5, 26)[0].time, 0.5f, 2 * kTick);
  Kill(4);
  ASSERT_TRUE(RunUntil([&] { return Attacks(5, 26).back().squad != 4; }, 0.7f));
  // The squad passed over is the one remembered last, which is now 4, so 2 may be chosen again.
  // Squad 6 has members too but a higher number.
  EXPECT_EQ(Attacks(5, 26).back().squad, 2) << "the lowest again, once its target is gone";
  Kill(2);
  Kill(6);
  ASSERT_TRUE(RunUntil([&] { return Index(5) == kStopped; }, 0.7f));
  // With nobody left the remembered squad goes back to -1, the value from the set-up.
  EXPECT_EQ(+RememberedWord::Get(*T(5)), -1);
}

TEST_F(Map13, Trigger7ChoosesOnceSquad22Or23IsGoneAndSends24_25And17) {
  LayOnly({7});
  EXPECT_NEAR(+T(7)->NextThink, kStartTime + 0.01f, 1e-5f);
  EXPECT_EQ(+RememberedWord::Get(*T(7)), -1);
  Advance(1.0f);
  EXPECT_EQ(Index(7), kWatch7);
  gs::TargetSquad::Set(*Sign(25), 9);
  Kill(23);
  const float killed = host.gameTime;
  ASSERT_TRUE(RunUntil([&] { return !Attacks(7, 17).empty(); }, 0.3f));
  // Three waits of 0.08, 0.01 and 0.1 s add up to 0.19 s between the loss of squad 23 and the
  // attack, with one tick of slack for each.
  EXPECT_LE(Attacks(7, 17)[0].time - killed, 0.08f + 0.01f + 0.1f + 3 * kTick);
  for (int32_t g : {24, 17}) EXPECT_EQ(Attacks(7, g)[0].squad, 2) << g;
  EXPECT_TRUE(Attacks(7, 25).empty()) << "a busy squad gets no attack";
  EXPECT_EQ(Index(7), kEngage7);
  gs::TargetSquad::Set(*Sign(25), -1);
  Kill(2);
  ASSERT_TRUE(RunUntil([&] { return Attacks(7, 17).back().squad == 4; }, 2.5f));
  // The mark was cleared and squad 2 killed at the same moment, so squad 25's first attack is
  // already on squad 4.
  EXPECT_EQ(Attacks(7, 25).back().squad, 4);
  Kill(4);
  ASSERT_TRUE(RunUntil([&] { return Index(7) == kStopped; }, 2.5f));
}

TEST(Map13Chooser, WithNoPlayersSquadToChooseTrigger7Stops) {
  TriggerWorld w;
  w.Lay({{7, 36, kAt[7]}}, {9});
  // The test before this one kills squad 23. Together they show that the loss of either squad ends
  // the watch.
  w.Kill(22);
  w.Advance(0.2f);
  EXPECT_EQ(w.Index(7), kStopped);
  EXPECT_TRUE(w.Orders(w.laid[7], TriggerWorld::kAnyone, 127).empty());
}

TEST_F(Map13, Trigger8StartsOnATargetOfSquad24AndTrigger9OnSquad20Engaged) {
  LayOnly({8, 9});
  {
    SCOPED_TRACE("squad 24 only answering an attack: trigger8 waits; squad 20 answering: trigger9 starts");
    // AttackerSquad marks a squad as answering an attack, TargetSquad as having a target of its
    // own. trigger8 needs the second on squad 24, while for trigger9 the first on squad 20 is
    // enough.
    gs::AttackerSquad::Set(*Sign(24), 2);
    gs::AttackerSquad::Set(*Sign(20), 2);
    ASSERT_TRUE(RunUntil([&] { return Moves(9, 19).size() == 1; }, 0.5f));
    ExpectPoint(Moves(9, 18)[0].point, kAt[9]);
    ExpectPoint(Moves(9, 19)[0].point, Off(kAt[9], 40, 50));
    Advance(1.0f);
    EXPECT_EQ(Index(8), kWatch8);
    EXPECT_TRUE(Moves(8, 15).empty());
  }
  {
    SCOPED_TRACE("squad 24 with a target: trigger8 brings squad 15 alone");
    gs::TargetSquad::Set(*Sign(24), 2);
    ASSERT_TRUE(RunUntil([&] { return !Moves(8, 15).empty(); }, 0.9f));
    ExpectPoint(Moves(8, 15)[0].point, kAt[8]);
    Advance(3.0f);
    EXPECT_TRUE(Moves(8, 16).empty());
  }
  {
    SCOPED_TRACE("squad 16 arrives at trigger8: 15 and 16 attack squad 2; squad 19 at trigger9 stops it");
    MoveMember(16, 0, kAt[8]);
    MoveMember(19, 0, Off(kAt[9], 100, 0));
    ASSERT_TRUE(RunUntil([&] { return !Attacks(8, 16).empty(); }, 1.7f));
    EXPECT_EQ(Index(8), kEngage8);
    EXPECT_EQ(Attacks(8, 15)[0].squad, 2);
    ASSERT_TRUE(RunUntil([&] { return Index(9) == kStopped; }, 1.6f));
  }
  {
    SCOPED_TRACE("a fresh trigger8 without squad 24's controller stops at its wait");
    Reload();
    // trigger8 keeps its routine over a reload and would still be engaged, so it is put back to
    // its watch by hand, through the program's table, and made due at once.
    T(8)->Think = TableOf("trigger8")->Think.functions[kWatch8];
    T(8)->NextThink = host.gameTime;
    host.Destroy(24);
    Advance(0.9f);
    EXPECT_EQ(Index(8), kStopped);
  }
}

TEST(Map13Stored, RoutinesReachedOnlyThroughAStoredIndexDoTheirWork) {
  enum class Before { Untargeted, TargetIs4, TargetIs3, NoController };
  struct Case {
    int32_t trigger, routine;
    Before squad26;
    int32_t index;            // afterwards
    uint32_t signalled;       // the first member of this squad got code 0; 0 none
    size_t attacksOn4;
  };
  // A hand-over signals the first member of squad 32 or 34, after which trigger1 is gone and
  // trigger3 stopped. kSquad4 turns on what squad 26 is doing: with no target it is sent against
  // squad 4, and with 4 as its target already the trigger removes itself. With another target, or
  // without a controller, nothing is ordered and the routine tries again.
  const Case cases[] = {
      {1, kHandOver, Before::Untargeted, kGone, 32, 0},
      {3, kHandOver, Before::Untargeted, kStopped, 34, 0},
      {5, kSquad4, Before::Untargeted, kSquad4, 0, 1},
      {5, kSquad4, Before::TargetIs4, kGone, 0, 0},
      {5, kSquad4, Before::TargetIs3, kSquad4, 0, 0},
      {5, kSquad4, Before::NoController, kSquad4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + ", case " + std::to_string(static_cast<int>(c.squad26)));
    TriggerWorld w;
    w.Lay({{c.trigger, kInSquad[c.trigger], kAt[c.trigger]}}, {2, 4});
    // trigger2 and trigger4 are not laid in this test, so a plain member stands first in the squad
    // to receive the signal.
    const uint32_t receiver = c.signalled != 0 ? w.Member(static_cast<int32_t>(c.signalled), kAt[5])->Id : 0;
    switch (c.squad26) {
      case Before::Untargeted: break;
      case Before::TargetIs4: gs::TargetSquad::Set(*w.Sign(26), 4); break;
      case Before::TargetIs3: gs::TargetSquad::Set(*w.Sign(26), 3); break;
      case Before::NoController: w.host.Destroy(26); break;
    }
    Entity* t = w.T(c.trigger);
    // The routine is taken from the table of the trigger's own program, so the index means the
    // same as the constants above.
    t->Think = TableOf(t->ProgramName)->Think.functions[c.routine];
    t->NextThink = w.host.gameTime;
    w.host.Tick(kTick);
    w.host.Tick(kTick);
    EXPECT_EQ(w.Index(c.trigger), c.index);
    if (c.signalled != 0) {
      EXPECT_EQ(w.Orders(w.laid[c.trigger], receiver, 0).size(), 1u);
    }
    const std::vector<Sent> attacks = w.Orders(w.laid[c.trigger], 26, 127);
    EXPECT_EQ(attacks.size(), c.attacksOn4);
    for (const Sent& s : attacks) EXPECT_EQ(s.squad, 4) << "squad 26 attacks squad 4";
    if (c.trigger == 5 && c.index == kSquad4) {
      const float wait = c.attacksOn4 == 1 ? 0.8f : 1.0f;
      // The routine ran in the first of the two ticks and set its next time then, so one tick of
      // the wait has already passed. The wait is 0.8 s after an attack order and 1 s when none was
      // given.
      EXPECT_NEAR(+w.T(5)->NextThink - w.host.gameTime, wait - kTick, 2 * kTick);
    }
  }
}

TEST_F(Map13, Trigger1StartsAgainAtItsWaitWhenReadTheOthersKeepTheirState) {
  LayOnly({1, 2, 3, 4, 5, 7, 8, 9});
  Kill(27);
  // trigger1 and trigger3 both watch squad 27 and reach their rests together, so one reload shows
  // a trigger that starts over beside one that resumes.
  ASSERT_TRUE(RunUntil([&] { return Index(1) == kRest; }, 1.0f));
  Reload();
  EXPECT_EQ(Index(1), kWatch13);
  EXPECT_NEAR(+T(1)->NextThink - host.gameTime, 0.1f, 1e-4f);
  EXPECT_EQ(Index(3), kRest) << "trigger3 keeps the routine it was saved in";
  EXPECT_EQ(T(2)->Think, nullptr);
  // The Command must survive the load even though trigger2 has no Think yet, or the signal of
  // trigger1 could not start it afterwards.
  ASSERT_NE(T(2)->Command, nullptr) << "an armed trigger keeps its Command";
}

TEST_F(Map13, AMissingControllerGetsNoOrderAndTheTriggerGoesOn) {
  LayOnly({1, 9});
  // Destroy takes away the controller of squad 20, whereas Kill wipes out the soldiers of a squad.
  // trigger9 goes on watching without this controller, while trigger8 stops when squad 24 has
  // none.
  host.Destroy(20);
  Kill(27);
  ASSERT_TRUE(RunUntil([&] { return Moves(1, 21).size() == 2; }, 2.0f));
  ExpectPoint(Moves(1, 21)[0].point, Off(kAt[1], 20, 20));
  EXPECT_TRUE(Moves(1, 20).empty());
  EXPECT_EQ(Index(9), kWatch9) << "squad 20 has no controller to be engaged";
  EXPECT_EQ(LogText().find("trigger"), std::string::npos) << LogText();
}

TEST_F(Map13, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  LayOnly({1, 2, 3, 4, 5, 7, 8, 9});
  auto saved = ReloadAtRandomMoments(1812, 10, {20, 21, 22, 26, 16}, {kAt[1], kAt[3], kAt[5], kAt[8]}, 2);
  // The first stretch ran with the watches still holding. Now squad 27 releases triggers 1, 3 and
  // 5, squad 23 releases trigger7, and the target of squad 24 releases trigger8. The states asked
  // for at the end are those of the first stretch: the watches, and trigger2 before it is armed.
  Kill(27);
  Kill(23);
  gs::TargetSquad::Set(*Sign(24), 2);
  saved.merge(ReloadAtRandomMoments(1813, 14, {20, 21, 22, 26, 16, 19}, {kAt[1], kAt[2], kAt[3], kAt[4], kAt[5],
                                                                        kAt[8], kAt[9]}, 2));
  ExpectSavedIn(saved, {{"trigger1", kWatch13}, {"trigger2", -1}, {"trigger3", kWatch13}, {"trigger5", kWatch5},
                        {"trigger7", kWatch7}, {"trigger8", kWatch8}, {"trigger9", kWatch9}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
