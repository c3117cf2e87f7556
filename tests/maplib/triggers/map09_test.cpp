// map09's eight triggers on the fake host with the real squad controller and
// map09's support call: the armed triggers' chain (two points for trigger2
// and trigger4 with a squad skipped in the when-ordered style, trigger6's
// attack for every near soldier and its 10 s wait, trigger8 leaving at the
// first arrival with no player's squad to attack), trigger9's count of
// empty squads, trigger1's loss, trigger3 and trigger5 that only renew their
// think time from a stored routine, and save and load at random moments.
#include "tests/maplib/triggers/MissionUnderTest.h"
#include "tests/maplib/triggers/TriggerWorld.h"

// Checks the mission in two ways. The fixture lays all the triggers and lets attacks on chosen
// squads arm them one after another, so targets, positions and deaths from one block carry over to
// the next. The tables for trigger9 and trigger1 instead build a new world for each case with just
// that trigger in it, because emptied squads or an ended mission would spoil the next case. The
// remaining tests put a routine in by hand or reload at random moments.
TRIGGER_TEST_MISSION(map09, {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger6"},
                     {"trigger8"}, {"trigger9"})

namespace triggers_test {
namespace {

namespace gs = maplib::group_sign;

// An index counts within one program's own routine table, which is why kMain and kPause can both
// be 0. A trigger without a Think shows -1.
constexpr int32_t kMain = 0, kWatch9 = 2, kPause = 0;
const Vec3 kAt[10] = {{},
                      {0, 0, 0},       {3000, 0, 0},    {6000, 0, 0},  {0, 3000, 0}, {3000, 3000, 0},
                      {6000, 3000, 0}, {},              {0, 6000, 0},  {3000, 6000, 0}};

class Map09 : public ::testing::Test, public TriggerWorld {
 protected:
  // trigger3 and trigger5 stand first in squads 33 and 35, the partners of
  // the support calls that arm trigger2 and trigger4.
  void SetUp() override {
    Lay({{1, 31, kAt[1]}, {2, 32, kAt[2]}, {3, 33, kAt[3]}, {4, 34, kAt[4]}, {5, 35, kAt[5]}, {6, 36, kAt[6]},
         {8, 38, kAt[8]}, {9, 39, kAt[9]}},
        {3, 5});
  }
  // The ASSERT keeps back() off an empty vector, but in a helper it leaves only the helper: the
  // calling test records the failure and goes on.
  void ExpectLastMove(int32_t n, uint32_t squad, const Vec3& at) {
    const std::vector<Sent> moves = Orders(laid[n], squad, 126);
    ASSERT_FALSE(moves.empty()) << "squad " << squad;
    ExpectPoint(moves.back().point, at);
  }
};

TEST_F(Map09, TheArmedTriggersAnswerTheirCalls) {
  {
    SCOPED_TRACE("squad 29 attacked: trigger2 takes its own position and trigger3's");
    Advance(1.0f);
    EXPECT_TRUE(Orders(laid[2], TriggerWorld::kAnyone, 126).empty());
    Attacked(29, 3);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[2], 16, 126).empty(); }, 0.05f));
    ExpectLastMove(2, 22, kAt[2]);
    ExpectLastMove(2, 23, Off(kAt[2], 40, 40));
    ExpectLastMove(2, 15, kAt[3]);
    ExpectLastMove(2, 16, Off(kAt[3], 40, 40));
  }
  {
    SCOPED_TRACE("squad 22 attacked while squad 25 has a target: 26 goes to P + (-60, -60)");
    // The target must be set before the attack, so that trigger4's first run already finds squad
    // 25 busy and passes it over.
    gs::TargetSquad::Set(*Sign(25), 5);
    Attacked(22, 3);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[4], 18, 126).empty(); }, 0.05f));
    ExpectLastMove(4, 24, kAt[4]);
    EXPECT_TRUE(Orders(laid[4], 25, 126).empty());
    ExpectLastMove(4, 26, Off(kAt[4], -60, -60));
    ExpectLastMove(4, 17, kAt[5]);
    ExpectLastMove(4, 18, kAt[5]);
    gs::TargetSquad::Set(*Sign(25), -1);
    Advance(2.05f);
    // Steps add up over the squads really sent. Squad 26's step is (-60, -60) from the last point
    // used: from P it gives (-60, -60) while squad 25 is skipped, and from squad 25's (30, -60) it
    // gives (-30, -120).
    ExpectLastMove(4, 25, Off(kAt[4], 30, -60));
    ExpectLastMove(4, 26, Off(kAt[4], -30, -120));
    ExpectLastMove(2, 22, kAt[2]);  // answering its attacker, squad 22 is still sent
  }
  {
    SCOPED_TRACE("squad 24 attacked: trigger6 gathers 15 and 16, then attacks once per near soldier");
    Attacked(24, 3);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[6], 16, 126).empty(); }, 0.05f));
    ExpectLastMove(6, 15, kAt[6]);
    ExpectLastMove(6, 16, Off(kAt[6], 30, 30));
    // Two soldiers of squad 15 and one of squad 16 are near, 100, 50 and 50 units away. Each of
    // the three brings an attack order to both squads, hence three orders per squad and not one.
    MoveMember(15, 0, Off(kAt[6], 100, 0));
    MoveMember(15, 1, Off(kAt[6], 0, 50));
    MoveMember(16, 0, Off(kAt[6], -50, 0));
    sent.clear();
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[6], 15, 127).empty(); }, 1.05f));
    EXPECT_EQ(Orders(laid[6], 15, 127).size(), 3u);
    EXPECT_EQ(Orders(laid[6], 16, 127).size(), 3u);
    EXPECT_EQ(Orders(laid[6], 16, 127)[0].squad, 3);
    EXPECT_TRUE(Orders(laid[6], 15, 126).empty()) << "targeted now";
    // The tick that ran the routine has since moved the clock on by kTick, so one tick is taken
    // off to get the time of the run.
    EXPECT_NEAR(T(6)->NextThink - (host.gameTime - kTick), 10.0f, 1e-3f);
    Advance(9.5f);
    EXPECT_EQ(Orders(laid[6], 15, 127).size(), 3u);
    // 9.5 + 0.6 = 10.1 s passes the 10 s wait once, and the same three soldiers bring three more
    // orders: 3 + 3 = 6.
    Advance(0.6f);
    EXPECT_EQ(Orders(laid[6], 15, 127).size(), 6u);
  }
  {
    SCOPED_TRACE("squad 17 attacked: trigger8 gathers 19 to 21; with no player's squad left it just leaves");
    Attacked(17, 3);
    ASSERT_TRUE(RunUntil([&] { return !Orders(laid[8], 21, 126).empty(); }, 0.05f));
    ExpectLastMove(8, 19, kAt[8]);
    ExpectLastMove(8, 20, Off(kAt[8], 30, 30));
    ExpectLastMove(8, 21, Off(kAt[8], -30, -30));
    Kill(3);
    Kill(5);
    // Both player's squads must be gone before this arrival, or there would be one to attack. The
    // soldier stands about 99 units off, the square root of 70 x 70 + 70 x 70.
    MoveMember(20, 1, Off(kAt[8], 70, 70));
    const uint32_t id = laid[8];
    ASSERT_TRUE(RunUntil([&] { return T(8) == nullptr; }, 0.55f));
    EXPECT_TRUE(Orders(id, TriggerWorld::kAnyone, 127).empty());
    const size_t moves = Orders(id, TriggerWorld::kAnyone, 126).size();
    Advance(1.0f);
    EXPECT_EQ(Orders(id, TriggerWorld::kAnyone, 126).size(), moves);
  }
}

TEST(Map09Reserve, Trigger9StartsOnlyWhenExactlyElevenOfTwelveAreEmptyAtACheck) {
  struct Case {
    int32_t before;  // squads 15 on emptied before the first check
    int32_t after;   // emptied before the second check, in all
    bool starts;
  };
  // The count must be exactly 11 when a check looks. Going from 10 to 12 between two checks skips
  // 11 and never starts the trigger, while 10 then 11 starts it at the second check.
  const Case cases[] = {{11, 11, true}, {12, 12, false}, {10, 12, false}, {10, 11, true}, {10, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after) + " empty");
    TriggerWorld w;
    w.Lay({{9, 39, kAt[9]}}, {3});
    for (int32_t g = 15; g < 15 + c.before; ++g) w.Kill(g);
    w.Advance(1.0f);
    // Starts where the first loop ended, since the second number is a total: 10 then 11 empties
    // only squad 25 here, and 11 then 11 nobody.
    for (int32_t g = 15 + c.before; g < 15 + c.after; ++g) w.Kill(g);
    w.Advance(3.0f);
    EXPECT_EQ(w.Index(9), c.starts ? kMain : kWatch9);
    if (c.starts) {
      ASSERT_FALSE(w.Orders(w.laid[9], 29, 126).empty());
      ExpectPoint(w.Orders(w.laid[9], 27, 126).back().point, kAt[9]);
      ExpectPoint(w.Orders(w.laid[9], 28, 126).back().point, Off(kAt[9], 20, 20));
      ExpectPoint(w.Orders(w.laid[9], 29, 126).back().point, Off(kAt[9], 40, 40));
    }
  }
}

TEST(Map09Loss, ASoldierOfSquads24To29Within60LosesTheMission) {
  struct Case {
    int32_t squad;
    float distance;
    int32_t exit;
  };
  // 60 units still counts and 61 does not. Squad 23 lies just below the range of squads and squad
  // 3 is a player's, so neither loses the mission even at 10 units.
  const Case cases[] = {{24, 60, 5}, {29, 10, 5}, {27, 61, 0}, {23, 10, 0}, {3, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("squad " + std::to_string(c.squad) + " at " + std::to_string(c.distance));
    TriggerWorld w;
    w.Lay({{1, 31, kAt[1]}}, {3});
    w.MoveMember(c.squad, 0, Off(kAt[1], 0, c.distance));
    w.Advance(0.3f);
    EXPECT_EQ(w.host.exitCode, c.exit);
  }
}

TEST_F(Map09, TriggerThreeAndFiveOnlyRenewTheirThinkTimeFromAStoredRoutine) {
  Advance(1.0f);
  EXPECT_EQ(T(3)->Think, nullptr);
  EXPECT_EQ(T(5)->Think, nullptr);
  EXPECT_NE(T(3)->Command, nullptr);
  EXPECT_EQ(T(5)->Command, nullptr) << "no Command installed";
  EXPECT_NE(TableOf("trigger5")->Command.functions[0], nullptr) << "though its row holds one";
  struct Case {
    int32_t n;
    float delay;
  };
  for (const Case& c : {Case{3, 1.0f}, Case{5, 0.1f}}) {
    // Neither trigger has a Think of its own, so the routine is put in from the table and made due
    // at once. Reloading before the tick means it must survive the save to run at all.
    T(c.n)->Think = TableOf(T(c.n)->ProgramName)->Think.functions[kPause];
    T(c.n)->NextThink = host.gameTime;
  }
  Reload();
  host.Tick(kTick);
  for (const Case& c : {Case{3, 1.0f}, Case{5, 0.1f}}) {
    EXPECT_EQ(Index(c.n), kPause);
    EXPECT_NEAR(T(c.n)->NextThink - (host.gameTime - kTick), c.delay, 1e-3f);
  }
  EXPECT_TRUE(Orders(laid[3], TriggerWorld::kAnyone, 126).empty());
}

TEST_F(Map09, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  const auto saved = ReloadAtRandomMoments(1812, 20, {15, 16, 17, 19, 20, 22, 24, 29}, {kAt[6], kAt[8]}, 3);
  // Trigger2 at -1 needs a save before its call for help, trigger6 and trigger8 at kMain need one
  // after theirs.
  ExpectSavedIn(saved, {{"trigger1", 0},
                         {"trigger2", -1}, {"trigger6", kMain}, {"trigger8", kMain}, {"trigger9", kWatch9}});
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
