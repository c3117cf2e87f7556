// map18's seven triggers on the fake host with the real squad controller:
// the edge cases of the mission as one timeline (gathering every second, an
// arrival that throws three squads on the lowest player's squad, an attack
// that stops at an empty squad 0, triggers that free a squad and leave, a
// reload that sends two triggers back to waiting), and save and load at
// random moments of every trigger.
#include <algorithm>
#include <random>
#include <set>

#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"
#include "tests/maplib/triggers/TriggerWorld.h"

namespace maplib {
namespace {

// The seven triggers stand here under the names the fixture builds as "trigger" plus a number.
// Member carries a loss category of its own, while GroupSign is NotCounted and takes its flags
// from map18's squad data.
constexpr MissionRow kRows[] = {
    {"Member", LossCategory::HeavyInfantry, 2},
    {"mtrigger"},
    {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"}, {"trigger6"}, {"trigger7"},
    {"GroupSign", LossCategory::NotCounted, 0, 0, missions::map18::kFlags},
};

}  // namespace

// A const at namespace scope is private to its source file by default; extern makes this one
// visible to the code the test is linked with. The squads, master trigger and programs point at
// map18's own data, so the tests run the mission itself and not a copy.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jul 31 18:09:38 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map18::kSquads,
    .masterTrigger = &missions::map18::kMasterTrigger,
    .ownPrograms = &missions::map18::kTriggers.programs,
};

}  // namespace maplib

namespace triggers_test {
namespace {

// Arrays indexed by trigger number have one more element than this, so that trigger n sits at n;
// element 0 is a filler.
constexpr int32_t kTriggers = 7;
// The numbers Index returns for a trigger's installed Think routine.
constexpr int32_t kMain = 0, kWaiting = 1;
// Where each trigger stands and the squad it stands in (trigger3 is the
// first member of squad 33, the marker trigger1 sends squad 28 to).
const Vec3 kAt[kTriggers + 1] = {{},
                                 {0, 0, 0},       {3000, 0, 0},    {6000, 0, 0},   {0, 3000, 0},
                                 {3000, 3000, 0}, {6000, 3000, 0}, {0, 6000, 0}};
// Squads 31 to 37 are apart from all the squads the tests move, attack or kill, so a trigger never
// counts as a soldier of a squad it looks at.
constexpr int32_t kInSquad[kTriggers + 1] = {0, 31, 32, 33, 34, 35, 36, 37};

// Triggers are kept by id and looked up on each use, because some of them leave during a test and
// a reload comes in between.
class Map18 : public ::testing::Test, public TriggerWorld {
 protected:
  Map18() {
    for (int32_t n = 1; n <= kTriggers; ++n) {
      const std::string name = "trigger" + std::to_string(n);
      id[n] = Trigger(name.c_str(), kInSquad[n], kAt[n])->Id;
    }
    // The opponent's squads in a row far from every trigger, the player's
    // squads 2 and 7 far from them (squads 0 and 1 are empty).
    for (int32_t g = 15; g <= 29; ++g) Squad(g, 2, Vec3(1000.0f + 300.0f * static_cast<float>(g - 15), -3000, 0));
    // Squad 2 is the lowest player's squad with soldiers and so the expected target; squad 7 is
    // there to show that a higher one is not picked.
    Squad(2, 2, Vec3(-6000, -6000, 0));
    Squad(7, 2, Vec3(-6000, -7000, 0));
    Rebirth();
  }
  // Null once the trigger has left, so a test must not dereference it after that point.
  Entity* T(int32_t n) const { return host.ById(id[n]); }
  // A trigger that has left gives -2, which equals neither routine, so a RunUntil condition can
  // call this at any time.
  int32_t Index(int32_t n) const { return T(n) != nullptr ? ThinkIndex(*T(n)) : -2; }

  uint32_t id[kTriggers + 1] = {};
};

// The blocks build on each other and cannot be reordered: each starts from the squads moved,
// engaged or emptied before it. Squad 24, for one, must get its order from trigger2 before it is
// killed to start trigger4.
TEST_F(Map18, TheEdgeCasesOfTheMissionOnOneTimeline) {
  {
    SCOPED_TRACE("trigger1 gathers squads 15, 16 and 17 every second; trigger2 waits");
    // The orders fall at 0.1, 1.1 and 2.1 s; the fourth would come at 3.1 s, just past this
    // stretch.
    Advance(3.05f);
    const std::vector<Sent> to15 = Orders(id[1], 15, 126), to16 = Orders(id[1], 16, 126), to17 = Orders(id[1], 17, 126);
    ASSERT_EQ(to15.size(), 3u);
    ASSERT_EQ(to16.size(), 3u);
    ASSERT_EQ(to17.size(), 3u);
    EXPECT_NEAR(to15[0].time, kStartTime + 0.1f, kTick);
    // Half a tick of tolerance, so a step that is a whole tick too long or too short fails.
    for (size_t i = 1; i < to15.size(); ++i) EXPECT_NEAR(to15[i].time - to15[i - 1].time, 1.0f, kTick / 2);
    ExpectPoint(to15[2].point, kAt[1]);
    ExpectPoint(to16[2].point, Off(kAt[1], 30, 30));
    ExpectPoint(to17[2].point, Off(kAt[1], -30, -30));
    EXPECT_TRUE(Orders(id[2], TriggerWorld::kAnyone, 126).empty());
    EXPECT_EQ(Index(2), kWaiting);
  }
  {
    SCOPED_TRACE("squad 16 arrives: 15, 16 and 17 attack squad 2, squad 28 goes to squad 33's first member");
    // Without this the earlier gathering orders would still be listed, and the last check of this
    // block, that squads 15 and 16 get none, would fail.
    sent.clear();
    MoveMember(16, 0, Off(kAt[1], 10, 0));
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[1], TriggerWorld::kAnyone, 127).empty(); }, 1.1f));
    const std::vector<Sent> attacks = Orders(id[1], TriggerWorld::kAnyone, 127);
    ASSERT_EQ(attacks.size(), 3u) << "one each: once ordered, a controller is no longer idle";
    for (const Sent& s : attacks) {
      EXPECT_TRUE(s.to == 15 || s.to == 16 || s.to == 17) << s.to;
      EXPECT_EQ(s.squad, 2) << "squads 0 and 1 are empty; squad 7 is never chosen";
    }
    const std::vector<Sent> to28 = Orders(id[1], 28, 126);
    ASSERT_EQ(to28.size(), 1u);
    ExpectPoint(to28[0].point, kAt[3]);
    // The trigger set its think time during the tick that has just ended, and gameTime has moved
    // on by that tick since; it is taken off again to compare with the full 5 s.
    EXPECT_NEAR(T(1)->NextThink - (host.gameTime - kTick), 5.0f, 1e-3f);
    EXPECT_TRUE(Orders(id[1], 15, 126).empty() && Orders(id[1], 16, 126).empty());
  }
  {
    SCOPED_TRACE("trigger2 starts once squad 15 is engaged and gathers 24 and 25");
    // Nothing here attacks squad 15: the attack order trigger1 has just given it is what engages
    // it and wakes trigger2. At one look every 0.1 s, 0.2 s is enough.
    ASSERT_TRUE(RunUntil([&] { return Index(2) == kMain; }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[2], 24, 126).empty(); }, 1.1f));
    ExpectPoint(Orders(id[2], 24, 126)[0].point, kAt[2]);
    ExpectPoint(Orders(id[2], 25, 126)[0].point, Off(kAt[2], 30, 30));
  }
  {
    SCOPED_TRACE("trigger4 starts once squad 24 is empty; squad 21 arrives while squad 0 is empty: no attack");
    EXPECT_EQ(Index(4), kWaiting);
    Kill(24);
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kMain; }, 0.2f));
    // The wait is for squad 22, but the checks below also read the first order to 20 and 21, so
    // those must have been sent no later than squad 22's.
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[4], 22, 126).empty(); }, 1.1f));
    ExpectPoint(Orders(id[4], 20, 126)[0].point, kAt[4]);
    ExpectPoint(Orders(id[4], 21, 126)[0].point, Off(kAt[4], 30, 30));
    ExpectPoint(Orders(id[4], 22, 126)[0].point, Off(kAt[4], -30, -30));
    // With squad 2 already there, squads 1 to 6 now all have soldiers, which leaves the empty
    // squad 0 as the one thing that can stop the search.
    for (int32_t g : {1, 3, 4, 5, 6}) Squad(g, 1, Vec3(-6000, -8000.0f - 300.0f * static_cast<float>(g), 0));
    MoveMember(21, 0, Off(kAt[4], 5, 5));
    // There is no attack order to wait for, so the long pause after an arrival marks that the run
    // has happened. Gathering never sets a think time that far ahead, and without this wait the
    // next check would pass before the trigger had looked.
    ASSERT_TRUE(RunUntil([&] { return T(4)->NextThink - host.gameTime > 4.0f; }, 1.1f));
    EXPECT_TRUE(Orders(id[4], TriggerWorld::kAnyone, 127).empty()) << "the search stops at the empty squad 0";
  }
  {
    SCOPED_TRACE("trigger5 starts once squad 20 is engaged; squad 27 arrives: code 0 once, and it leaves");
    // The attacker, squad 3, has had soldiers only since the block before.
    Attacked(20, 3);
    // Trigger5 looks every 0.3 s, slower than the others, hence the longer limit.
    ASSERT_TRUE(RunUntil([&] { return Index(5) == kMain; }, 0.4f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[5], 27, 126).empty(); }, 0.6f));
    ExpectPoint(Orders(id[5], 27, 126)[0].point, kAt[5]);
    MoveMember(27, 1, Off(kAt[5], 0, 79));
    ASSERT_TRUE(RunUntil([&] { return T(5) == nullptr; }, 0.6f));
    // Counted after trigger5 has left, so that a single order more in the next 2 s shows up.
    const size_t gathered = Orders(id[5], 27, 126).size();
    Advance(2.0f);
    EXPECT_EQ(Orders(id[5], 27, 0).size(), 1u);
    EXPECT_EQ(Orders(id[5], 27, 126).size(), gathered) << "never gathered again";
    EXPECT_EQ(Sign(27)->Select, nullptr) << "squad 27 stays out of the player's hands";
    EXPECT_NE(std::find(host.destroyed.begin(), host.destroyed.end(), id[5]), host.destroyed.end());
  }
  {
    SCOPED_TRACE("trigger6 starts once squad 27 is empty; trigger7 once squad 18 is engaged");
    Kill(27);
    ASSERT_TRUE(RunUntil([&] { return Index(6) == kMain; }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[6], 19, 126).empty(); }, 1.1f));
    ExpectPoint(Orders(id[6], 18, 126)[0].point, kAt[6]);
    // Not numbered
    ExpectPoint(Orders(id[6], 19, 126)[0].point, Off(kAt[6], 30, 30));
    // Squad 19 arrives while squad 0 is empty (1 to 6 have members): the
    // search stops there, as trigger4's does.
    MoveMember(19, 0, Off(kAt[6], 5, 5));
    ASSERT_TRUE(RunUntil([&] { return T(6)->NextThink - host.gameTime > 4.0f; }, 1.1f));
    EXPECT_TRUE(Orders(id[6], TriggerWorld::kAnyone, 127).empty()) << "the search stops at the empty squad 0";
    Attacked(18, 3);
    ASSERT_TRUE(RunUntil([&] { return Index(7) == kMain; }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[7], 23, 126).empty(); }, 1.1f));
    // Squads 26 and 23 share one point, unlike the squads of the other triggers, which are set 30
    // units apart.
    ExpectPoint(Orders(id[7], 26, 126)[0].point, kAt[7]);
    ExpectPoint(Orders(id[7], 23, 126)[0].point, kAt[7]);
  }
  {
    SCOPED_TRACE("a reload: trigger6 and trigger7 wait again, the others go on where they were");
    Reload();
    // Both were in their main routine before the reload, so they have to find their condition met
    // once more before they go on.
    EXPECT_EQ(Index(6), kWaiting);
    EXPECT_EQ(Index(7), kWaiting);
    for (int32_t n : {1, 2, 3, 4}) EXPECT_EQ(Index(n), kMain) << "trigger" << n;
    EXPECT_EQ(T(5), nullptr);
    // The stored next think time stands: the waiting Think runs when the main one would have.
    ASSERT_TRUE(RunUntil([&] { return Index(7) == kMain; }, 1.2f)) << "squad 18 still answers its attacker";
  }
  {
    SCOPED_TRACE("trigger7 leaves as soon as a soldier of squad 26 is within 80, with no order in that run");
    MoveMember(26, 0, Off(kAt[7], 40, 40));
    bool gone = false;
    // Stepped tick by tick so that the count is taken right before the run in which trigger7
    // leaves; an order given in that same run would then raise it.
    for (int tick = 0; tick < 200 && !gone; ++tick) {
      const size_t before = Orders(id[7], TriggerWorld::kAnyone, 126).size();
      host.Tick(kTick);
      gone = T(7) == nullptr;
      if (gone) {
        EXPECT_EQ(Orders(id[7], TriggerWorld::kAnyone, 126).size(), before);
      }
    }
    EXPECT_TRUE(gone);
  }
  {
    SCOPED_TRACE("trigger3 frees squad 28 when it arrives and leaves");
    // The list was last cleared when squad 16 arrived, so this covers all that trigger3 has sent
    // since then.
    EXPECT_TRUE(Orders(id[3], 28, 0).empty());
    MoveMember(28, 0, kAt[3]);
    ASSERT_TRUE(RunUntil([&] { return T(3) == nullptr; }, 0.6f));
    EXPECT_EQ(Orders(id[3], 28, 0).size(), 1u);
  }
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

// The waiting triggers look at their squads every 0.1 s, trigger5 every 0.3 s.
TEST_F(Map18, EachWaitingTriggerLooksOnItsOwnBeat) {
  const struct {
    int32_t trigger;
    float every;
  } beats[] = {{2, 0.1f}, {4, 0.1f}, {5, 0.3f}, {6, 0.1f}, {7, 0.1f}};
  std::vector<float> last(kTriggers + 1, 0.0f);
  std::vector<std::vector<float>> steps(kTriggers + 1);
  for (int tick = 0; tick < 256; ++tick) {
    host.Tick(kTick);
    for (const auto& b : beats) {
      const float next = T(b.trigger)->NextThink;
      // Each change of the think time is one look. The first value seen is only stored, since 0 in
      // last means that there is nothing to compare with yet.
      if (next != last[b.trigger] && last[b.trigger] != 0.0f) steps[b.trigger].push_back(next - last[b.trigger]);
      last[b.trigger] = next;
    }
  }
  for (const auto& b : beats) {
    EXPECT_EQ(Index(b.trigger), kWaiting) << "trigger" << b.trigger;
    // Without a minimum, a trigger that never looked would leave the loop below empty and pass.
    ASSERT_GE(steps[b.trigger].size(), 4u) << "trigger" << b.trigger;
    for (float step : steps[b.trigger]) EXPECT_NEAR(step, b.every, kTick) << "trigger" << b.trigger;
  }
}

TEST_F(Map18, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  // The fixed seed repeats the same picks on each run. The lengths passed to Advance can still
  // differ between standard libraries, because the distribution's algorithm is not fixed by the
  // standard.
  std::mt19937 random(1813);
  const int32_t arriving[] = {16, 17, 21, 22, 23, 26, 27, 28, 24, 25, 18, 19};
  std::set<int32_t> saved;
  for (int moment = 0; moment < 16; ++moment) {
    const int32_t g = arriving[random() % std::size(arriving)];
    switch (random() % 4) {
      case 0:
        // A squad may have been killed at an earlier moment, hence the size check; 1 + random() %
        // 7 gives 1 to 7 and so skips the filler at 0.
        if (host.GroupSize(g) > 0) MoveMember(g, 0, kAt[1 + random() % kTriggers]);
        break;
      case 1: Attacked(g, 2); break;
      case 2:
        // Squads are emptied only from moment 9 on, so the first nine moments run with the squads
        // at full strength.
        if (moment > 8) Kill(g);
        break;
      default: break;
    }
    Advance(std::uniform_real_distribution<float>(0.05f, 3.0f)(random));
    SCOPED_TRACE("moment " + std::to_string(moment));
    for (int32_t think : ReloadKeepingEveryTrigger()) saved.insert(think);
  }
  // Equality checks both ways: each routine was met at least once, and no other index, such as
  // that of a trigger without a routine, turned up.
  EXPECT_EQ(saved, (std::set<int32_t>{kMain, kWaiting})) << "triggers were saved in both routines";
  EXPECT_TRUE(host.hostLog.empty());
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
