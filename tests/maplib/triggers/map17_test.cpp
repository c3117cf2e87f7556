// map17's seven triggers on the fake host with the real squad controller:
// the route of squads 12 to 14 (trigger1's three start orders, every
// soldier near a route trigger sending its own squad on, fighting or not,
// the win at the last one), trigger4 bringing squad 24, setting 25 on squad
// 12 and arming trigger5 before it leaves, trigger5 armed again by a later
// code 0, trigger6 woken only by the other side, trigger7 waiting for an
// engaged squad 22; trigger1's count of start orders with missing
// controllers; the set-up forms and the fields they keep; what each Load
// installs; missing markers; and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

TRIGGER_TEST_MISSION(map17, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger6"},
                     {"trigger7"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;
using maplib::trigger::FlagByte;
using maplib::trigger::RememberedWord;
using maplib::trigger::SpareByteA;
using maplib::trigger::SpareByteB;

// The rows: the route triggers have one routine; trigger4 and trigger7
// advance, attack, watch; trigger5 advance, attack; trigger6 advance, watch.
constexpr int32_t kRoute = 0, kAdvance = 0, kAttack = 1, kWatch = 2, kWatch6 = 1, kStopped = -1;
// trigger2 and trigger3 are the first members of squads 32 and 33: the
// markers of the route.
const Vec3 kAt[8] = {{},           {0, 0, 0},       {3000, 0, 0},    {6000, 0, 0},
                     {0, 3000, 0}, {3000, 3000, 0}, {6000, 3000, 0}, {0, 6000, 0}};
constexpr int32_t kInSquad[8] = {0, 31, 32, 33, 34, 35, 36, 37};

class Map17 : public ::testing::Test, public TriggerWorld {
 protected:
  void SetUp() override {
    Lay({{1, kInSquad[1], kAt[1]}, {2, kInSquad[2], kAt[2]}, {3, kInSquad[3], kAt[3]}, {4, kInSquad[4], kAt[4]},
         {5, kInSquad[5], kAt[5]}, {6, kInSquad[6], kAt[6]}, {7, kInSquad[7], kAt[7]}},
        {0, 12, 13, 14});
  }
};

TEST_F(Map17, TheRouteOfTheEscortedSquadsAndItsWin) {
  {
    SCOPED_TRACE("trigger1 calls squads 12 to 14 to its position once, in its first run");
    Advance(3.2f);
    for (uint32_t g : {12u, 13u, 14u}) {
      const std::vector<Sent> moves = Orders(laid[1], g, 126);
      ASSERT_EQ(moves.size(), 1u) << g;
      EXPECT_NEAR(moves[0].time, kStartTime + 0.1f, kTick);
      ExpectPoint(moves[0].point, kAt[1]);
    }
    EXPECT_EQ(RememberedWord::Get(*T(1)), 3);
    EXPECT_EQ(host.exitCode, 0);
  }
  {
    SCOPED_TRACE("two soldiers of an engaged squad 13 near trigger1: two orders on to squad 32's marker a run");
    Attacked(13, 20);
    MoveMember(13, 0, Off(kAt[1], 130, 0));
    MoveMember(13, 1, Off(kAt[1], -50, 60));
    Member(13, Off(kAt[1], 0, -131));  // a third one 131 away does not count
    sent.clear();
    Advance(2.0f);
    const std::vector<Sent> on = Orders(laid[1], 13, 126);
    ASSERT_EQ(on.size(), 4u) << "the route orders ignore whether the squad is fighting";
    EXPECT_FLOAT_EQ(on[0].time, on[1].time);
    EXPECT_NEAR(on[2].time - on[0].time, 1.0f, kTick);
    for (const Sent& s : on) ExpectPoint(s.point, kAt[2]);
    EXPECT_TRUE(Orders(laid[1], 12, 126).empty());
    EXPECT_TRUE(Orders(laid[2], TriggerWorld::kAnyone, 126).empty());
  }
  {
    SCOPED_TRACE("a soldier of squad 14 within 140 of trigger2: on to squad 33's marker every second");
    MoveMember(14, 0, Off(kAt[2], 0, 140));
    MoveMember(13, 0, Off(kAt[2], 0, 141));
    sent.clear();
    Advance(2.0f);
    const std::vector<Sent> on = Orders(laid[2], 14, 126);
    ASSERT_EQ(on.size(), 2u);
    ExpectPoint(on[1].point, kAt[3]);
    EXPECT_TRUE(Orders(laid[2], 13, 126).empty()) << "141 units away";
  }
  {
    SCOPED_TRACE("a soldier of a routed squad 12 within 140 of trigger3 wins; trigger3 goes on");
    gs::OrderState::Set(*Sign(12), -1);
    MoveMember(12, 1, Off(kAt[3], -98, -98));
    ASSERT_TRUE(RunUntil([&] { return host.exitCode != 0; }, 1.1f));
    EXPECT_EQ(host.exitCode, 6);
    EXPECT_EQ(Index(3), kRoute);
    EXPECT_NEAR(T(3)->NextThink - host.gameTime, 1.0f, 2 * kTick);
  }
}

TEST_F(Map17, TheOpponentsComeForwardAndAreSetOnTheEscort) {
  {
    SCOPED_TRACE("nothing engaged: trigger4, trigger6 and trigger7 wait, trigger5 sleeps");
    Advance(1.2f);
    EXPECT_EQ(Index(4), kWatch);
    EXPECT_EQ(Index(5), kStopped);
    EXPECT_EQ(Index(6), kWatch6);
    EXPECT_EQ(Index(7), kWatch);
  }
  {
    SCOPED_TRACE("squad 15 engaged: squad 24 called to trigger4, squad 25 set on squad 12, every 0.6 s");
    Attacked(15, 0);
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kAdvance; }, 0.6f));
    sent.clear();
    Advance(1.25f);
    ExpectCalls(laid[4], 24, 2, 0.6f, kAt[4]);
    const std::vector<Sent> by25 = Orders(laid[4], 25, 127);
    ASSERT_EQ(by25.size(), 1u) << "only while idle";
    EXPECT_EQ(by25[0].squad, 12);
    EXPECT_NEAR(by25[0].time - Orders(laid[4], 24, 126).at(0).time, 0.1f, kTick);
  }
  {
    SCOPED_TRACE("squad 24 arrives at trigger4: trigger5 is armed by code 0, and trigger4 leaves");
    MoveMember(24, 0, Off(kAt[4], 0, 80));
    ASSERT_TRUE(RunUntil([&] { return T(4) == nullptr; }, 0.7f));
    const std::vector<Sent> signals = Orders(laid[4], laid[5], 0);
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_FALSE(signals[0].hasB);
    EXPECT_EQ(Index(5), kAdvance);
    EXPECT_NEAR(T(5)->NextThink - host.gameTime, 0.1f, 2 * kTick);
  }
  {
    SCOPED_TRACE("trigger5 calls squad 24 every second, then sets it on squad 14 every 0.5 s");
    sent.clear();
    Advance(1.6f);
    ExpectCalls(laid[5], 24, 2, 1.0f, kAt[5]);
    MoveMember(24, 1, Off(kAt[5], 50, 50));
    ASSERT_TRUE(RunUntil([&] { return Index(5) == kAttack; }, 1.1f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[5], 24, 127).empty(); }, 0.2f));
    EXPECT_EQ(Orders(laid[5], 24, 127)[0].squad, 14);
    Advance(2.0f);
    EXPECT_EQ(Index(5), kAttack) << "the attack routine stays installed";
    EXPECT_LE(T(5)->NextThink - host.gameTime, 0.5f);
    EXPECT_EQ(Orders(laid[5], 24, 127).size(), 1u) << "squad 24 is no longer idle";
  }
  {
    SCOPED_TRACE("a later code 0 starts trigger5's advance again");
    maplib::SendCommand(nullptr, T(5), maplib::trigger::kArmCode);
    EXPECT_EQ(Index(5), kAdvance);
    EXPECT_NEAR(T(5)->NextThink - host.gameTime, 0.1f, 1e-4f);
  }
  {
    SCOPED_TRACE("trigger6: an opponent's soldier near it changes nothing, a player's soldier starts the calls");
    MoveMember(20, 0, Off(kAt[6], 10, 0));
    Advance(1.0f);
    EXPECT_EQ(Index(6), kWatch6);
    MoveMember(0, 0, Off(kAt[6], -80, 0));
    ASSERT_TRUE(RunUntil([&] { return Index(6) == kAdvance; }, 0.6f));
    EXPECT_NEAR(T(6)->NextThink - host.gameTime, 0.1f, 2 * kTick);
    sent.clear();
    Advance(2.15f);
    ExpectCalls(laid[6], 19, 3, 1.0f, kAt[6]);
    ExpectCalls(laid[6], 22, 3, 1.0f, Off(kAt[6], 20, 20));
  }
  {
    SCOPED_TRACE("squad 22 engaged: trigger6 leaves it alone, trigger7 calls squad 23 every 0.5 s");
    Attacked(22, 0);
    ASSERT_TRUE(RunUntil([&] { return Index(7) == kAdvance; }, 0.6f));
    sent.clear();
    Advance(1.2f);
    EXPECT_TRUE(Orders(laid[6], 22, 126).empty());
    const std::vector<Sent> to23 = Orders(laid[7], 23, 126);
    ASSERT_GE(to23.size(), 2u);
    EXPECT_NEAR(to23[1].time - to23[0].time, 0.5f, kTick);
    ExpectPoint(to23[0].point, kAt[7]);
  }
  {
    SCOPED_TRACE("squad 23 arrives: set on squad 13 at once, then every 3 s while idle");
    MoveMember(23, 0, kAt[7]);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[7], 23, 127).empty(); }, 0.8f));
    EXPECT_EQ(Orders(laid[7], 23, 127)[0].squad, 13);
    EXPECT_EQ(Index(7), kAttack);
    EXPECT_NEAR(T(7)->NextThink - host.gameTime, 3.0f, 2 * kTick);
  }
  EXPECT_EQ(host.exitCode, 0);
}

// trigger1 counts the start orders it gives; it gives them while the count
// is not 3, so a missing controller can make it give them every second.
TEST(Map17StartOrders, CountedUntilThreeAndRepeatedWhileTheCountMissesIt) {
  struct Case {
    std::vector<int32_t> missing;   // controllers removed
    bool noCommand;                 // squad 14's controller has no Command handler
    int32_t ordersTo12;             // after 5.2 s (six runs)
    int32_t count;
  };
  const Case cases[] = {
      {{}, false, 1, 3},      // all three in the first run
      {{13}, false, 6, 12},   // 2, 4, 6, ...: never 3
      {{13, 14}, false, 3, 3},  // 1, 2, 3: done after the third run
      {{}, true, 6, 12},      // a controller without Command does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("without " + ::testing::PrintToString(c.missing) + (c.noCommand ? ", 14 without Command" : ""));
    TriggerWorld w;
    w.Lay({{1, 31, kAt[1]}}, {0, 12, 13, 14});
    for (int32_t g : c.missing) w.host.Destroy(static_cast<uint32_t>(g));
    if (c.noCommand) w.Sign(14)->Command = nullptr;
    w.Advance(5.2f);
    EXPECT_EQ(w.Orders(w.laid[1], 12, 126).size(), static_cast<size_t>(c.ordersTo12));
    EXPECT_EQ(RememberedWord::Get(*w.T(1)), c.count);
    EXPECT_EQ(w.LogText().find("trigger"), std::string::npos) << w.LogText();
  }
}

TEST(Map17Markers, NoOnwardOrderWhileTheMarkerIsMissing) {
  struct Case {
    int32_t trigger;
    bool marker;  // squad 32 (trigger1) or 33 (trigger2) has a first member
  };
  for (const Case& c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}}) {
    SCOPED_TRACE("trigger" + std::to_string(c.trigger) + (c.marker ? " with" : " without") + " its marker");
    TriggerWorld w;
    w.Lay({{c.trigger, 31, kAt[1]}}, {12, 13, 14});
    const int32_t markerSquad = c.trigger == 1 ? 32 : 33;
    const Vec3 marker(-500, 700, 3);
    if (c.marker) w.Member(markerSquad, marker);
    w.MoveMember(12, 0, Off(kAt[1], 20, 20));
    w.sent.clear();
    w.Advance(1.05f);
    const std::vector<Sent> to12 = w.Orders(w.laid[c.trigger], 12, 126);
    if (c.marker) {
      ASSERT_EQ(to12.size(), c.trigger == 1 ? 2u : 1u) << "trigger1's start order as well";
      ExpectPoint(to12[0].point, marker);
    } else {
      EXPECT_EQ(to12.size(), c.trigger == 1 ? 1u : 0u);
      for (const Sent& s : to12) ExpectPoint(s.point, kAt[1]);
    }
    EXPECT_EQ(w.Index(c.trigger), kRoute) << "a missing marker does not stop it";
  }
}

// Which fields each set-up writes: the route triggers clear the two spare
// bytes as well; the armed trigger5 keeps +433 and +465 and never thinks.
TEST(Map17SetUp, TheFormsAndTheFieldsTheyKeep) {
  struct Case {
    const char* program;
    bool keepsFields, clearsSpare, thinks;
  };
  const Case cases[] = {{"trigger1", false, true, true},  {"trigger2", false, true, true},
                        {"trigger3", false, true, true},  {"trigger4", false, false, true},
                        {"trigger5", true, false, false}, {"trigger6", false, false, true},
                        {"trigger7", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TriggerWorld w;
    Entity* t = w.host.Place(c.program, [](Entity& r) {
      RememberedWord::Set(r, 77);
      FlagByte::Set(r, 9);
      SpareByteA::Set(r, 5);
      SpareByteB::Set(r, 6);
      r.NextThink = 1.0f;
    });
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(RememberedWord::Get(*t), c.keepsFields ? 77 : 0);
    EXPECT_EQ(+FlagByte::Get(*t), c.keepsFields ? 9 : 0);
    EXPECT_EQ(+SpareByteA::Get(*t), c.clearsSpare ? 0 : 5);
    EXPECT_EQ(+SpareByteB::Get(*t), c.clearsSpare ? 0 : 6);
    EXPECT_EQ(t->Think != nullptr, c.thinks);
    EXPECT_NEAR(+t->NextThink, c.thinks ? w.host.gameTime + 0.1f : 1.0f, 1e-4f);
    EXPECT_NE(t->Command, nullptr);
    EXPECT_EQ(TableOf(c.program)->Born.functions[0] != nullptr, std::string(c.program) == "trigger1")
        << "only trigger1's table has a Born row";
  }
}

// A mission file's trigger1 is not born: its stored count stands. trigger2
// and trigger3 install their routine after every load; the others keep the
// stored slot, an empty one included.
TEST_F(Map17, WhatEachLoadInstallsAndTrigger1KeepsItsStoredCount) {
  Advance(0.5f);
  RememberedWord::Set(*T(1), 2);
  for (int32_t n = 1; n <= 7; ++n) T(n)->Think = nullptr;
  Reload();
  EXPECT_EQ(RememberedWord::Get(*T(1)), 2);
  const int32_t after[8] = {0, kStopped, kRoute, kRoute, kStopped, kStopped, kStopped, kStopped};
  for (int32_t n = 1; n <= 7; ++n) EXPECT_EQ(Index(n), after[n]) << "trigger" << n;
  T(1)->Think = TableOf("trigger1")->Think.functions[kRoute];
  sent.clear();
  Advance(1.05f);
  EXPECT_EQ(Orders(laid[1], 12, 126).size(), 1u) << "2 is not 3: the start orders go out again";
  EXPECT_EQ(RememberedWord::Get(*T(1)), 5);
  EXPECT_TRUE(host.hostLog.empty());
}

TEST_F(Map17, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  auto saved = ReloadAtRandomMoments(1813, 10, {15, 22, 24, 13}, {kAt[4], kAt[5], kAt[6], kAt[7]}, 0);
  saved.merge(ReloadAtRandomMoments(1817, 12, {0, 23, 24, 25, 12, 14}, {kAt[1], kAt[5], kAt[6], kAt[7]}, 0));
  ExpectSavedIn(saved, {{"trigger1", kRoute}, {"trigger2", kRoute}, {"trigger3", kRoute}, {"trigger4", kWatch},
                        {"trigger5", kStopped}, {"trigger6", kWatch6}, {"trigger7", kWatch}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
