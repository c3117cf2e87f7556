// map12's nine triggers on the fake host with the real squad controller:
// the edge cases of the mission as timelines (the order mark of trigger1, a
// relay that waits and then gathers, the next target after a wipe-out, the
// phases of trigger5 and trigger7, a reload that restarts every trigger,
// the inert trigger6, map13's routines behind the waits of trigger8 and
// trigger9), and save and load at random moments of every trigger.
#include <random>
#include <set>

#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"
#include "tests/maplib/triggers/TriggerWorld.h"

namespace maplib {
namespace {

// This file spells out its mission description, where map11 and map13 use a macro: a row for each
// program name, the flags for the GroupSign row and, in kMission, map12's own squads, master
// trigger and trigger programs.
constexpr MissionRow kRows[] = {
    {"Member", LossCategory::HeavyInfantry, 2},
    {"mtrigger"},
    {"trigger1"}, {"trigger2"}, {"trigger3"}, {"trigger4"}, {"trigger5"},
    {"trigger6"}, {"trigger7"}, {"trigger8"}, {"trigger9"},
    {"GroupSign", LossCategory::NotCounted, 0, 0, missions::map12::kFlags},
};

}  // namespace

// A const at namespace scope is visible in its own file only. The extern gives it the outside
// linkage that lets the rest of the test program find it.
extern const MissionDescription kMission = {
    .buildDate = "Sun Jul 23 13:39:28 2000",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map12::kSquads,
    .masterTrigger = &missions::map12::kMasterTrigger,
    .ownPrograms = &missions::map12::kTriggers.programs,
};

}  // namespace maplib

namespace triggers_test {
namespace {

// Where each trigger stands and the squad the mission file puts it in
// (trigger8 and trigger9 put themselves into squads 35 and 39).
const Vec3 kAt[10] = {{},
                      {0, 0, 0},       {3000, 0, 0},    {6000, 0, 0},  {0, 3000, 0}, {3000, 3000, 0},
                      {6000, 3000, 0}, {0, 6000, 0},    {3000, 6000, 0}, {6000, 6000, 0}};
// Triggers 8 and 9 are laid in squad 31, so finding them in 35 and 39 afterwards proves that they
// moved themselves.
constexpr int32_t kInSquad[10] = {0, 31, 32, 33, 34, 35, 37, 37, 31, 31};

// Rows: trigger1 [watch, attack, delay]; trigger2 to trigger4 [follow-in,
// follow-up, delay, wait]; trigger5 [phase 1, delay, wait, phase 2, delay];
// trigger7 [phase 1, delay, wait, phase 2, phase 3, delay, delay]; trigger8
// [main, delay, follow-up, wait]; trigger9 [main, delay, wait].
constexpr int32_t kWatch = 0, kAttack = 1;
// Positions in the lists of routines written out above. If the order of a list changes, these
// numbers must change with it.
constexpr int32_t kFollowIn = 0, kFollowUp = 1, kRelayWait = 3;
constexpr int32_t kPhase1 = 0, kPhaseWait = 2, kPhase2 = 3, kPhase3 = 4, kPhase3Delay = 6;
constexpr int32_t kMain = 0, kFollowUp8 = 2, kWait8 = 3, kWait9 = 2;

// Build lays the wanted triggers and squads. A test then stages events with Attacked, Kill and
// MoveMember, lets time run, and reads the outcome from the recorded orders and from Index. The
// trigger ids are kept in `id`, because a trigger sends its orders under its own id.
class Map12 : public ::testing::Test, public TriggerWorld {
 protected:
  // The triggers of the list; the opponent's squads in a row far from
  // every trigger; the player's squads 3 and 5 (0 to 2 are empty).
  void Build(std::initializer_list<int32_t> triggers, std::initializer_list<int32_t> playerSquads) {
    for (int32_t n : triggers) {
      const std::string name = "trigger" + std::to_string(n);
      id[n] = Trigger(name.c_str(), kInSquad[n], kAt[n])->Id;
    }
    // The row runs from (1000, -3000) to (5200, -3000), at least 3000 units from the triggers, so
    // at the start no squad counts as arrived.
    for (int32_t g = 15; g <= 29; ++g) Squad(g, 2, Vec3(1000.0f + 300.0f * static_cast<float>(g - 15), -3000, 0));
    for (int32_t g : playerSquads) Squad(g, 2, Vec3(-6000, -6000.0f - 300.0f * static_cast<float>(g), 0));
    Rebirth();
  }
  // The entity is looked up by id at each call. Don't keep the pointer across Advance or Reload,
  // since a trigger may be gone or rebuilt by then.
  Entity* T(int32_t n) const { return host.ById(id[n]); }
  // -2 tells a trigger that no longer exists from one that stands there without a Think.
  int32_t Index(int32_t n) const { return T(n) != nullptr ? ThinkIndex(*T(n)) : -2; }
  // Takes in orders of whatever code and receiver, so an unchanged size shows that a trigger has
  // fallen silent.
  std::vector<Sent> From(int32_t n) const {
    std::vector<Sent> out;
    for (const Sent& s : sent) {
      if (s.from == id[n]) out.push_back(s);
    }
    return out;
  }

  uint32_t id[10] = {};
};

TEST_F(Map12, TheEdgeCasesOfTriggers1To7OnOneTimeline) {
  // Triggers 8 and 9 stay out of this run: trigger9 would put itself into squad 39, which the
  // third phase of trigger7 has to find empty.
  Build({1, 2, 3, 4, 5, 6, 7}, {3, 5});
  {
    SCOPED_TRACE("trigger1 with squad 20 fighting elsewhere: byte 465 is 1 and squad 19 goes 20 off");
    Attacked(20, 3);
    // trigger1 orders at 0.1, 1.6 and 3.1 s, hence three orders in 3.2 s.
    Advance(3.2f);
    EXPECT_EQ(+maplib::trigger::FlagByte::Get(*T(1)), 1);
    const std::vector<Sent> to19 = Orders(id[1], 19, 126);
    ASSERT_EQ(to19.size(), 3u);
    EXPECT_NEAR(to19[0].time, kStartTime + 0.1f, kTick);
    EXPECT_NEAR(to19[1].time - to19[0].time, 1.5f, kTick);
    ExpectPoint(to19[2].point, Off(kAt[1], 20, 20));
    EXPECT_TRUE(Orders(id[1], 20, 126).empty());
    EXPECT_NE(Index(1), kAttack) << "nobody arrived";
  }
  {
    SCOPED_TRACE("trigger2 waits while squad 19 is idle, then gathers squad 22 every 1.5 s");
    EXPECT_TRUE(From(2).empty());
    EXPECT_EQ(Index(2), kRelayWait);
    Attacked(19, 3);
    ASSERT_TRUE(RunUntil([&] { return Orders(id[2], 22, 126).size() == 2; }, 2.0f));
    const std::vector<Sent> to22 = Orders(id[2], 22, 126);
    EXPECT_NEAR(to22[1].time - to22[0].time, 1.5f, kTick);
    ExpectPoint(to22[0].point, kAt[2]);
  }
  {
    SCOPED_TRACE("squad 22 arrives and attacks squad 3; squad 3 destroyed: the next target within 0.1 s");
    MoveMember(22, 0, Off(kAt[2], 10, 0));
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[2], 22, 127).empty(); }, 1.6f));
    EXPECT_EQ(Orders(id[2], 22, 127)[0].squad, 3) << "squads 0 to 2 are empty";
    EXPECT_EQ(Index(2), kFollowUp);
    Advance(0.5f);
    Kill(3);
    const float killed = host.gameTime;
    // Entry 1 has to be the order on squad 5. Had the attack on squad 3 been repeated in the half
    // second before, the count of two would be met too early and the next check would fail.
    ASSERT_TRUE(RunUntil([&] { return Orders(id[2], 22, 127).size() == 2; }, 0.2f));
    EXPECT_EQ(Orders(id[2], 22, 127)[1].squad, 5);
    EXPECT_LE(Orders(id[2], 22, 127)[1].time - killed, 0.1f + 2 * kTick);
  }
  {
    SCOPED_TRACE("trigger5: phase 1 frees squad 29; in phase 2, squad 36 empty, 15 and 16 go to the trigger");
    EXPECT_EQ(Index(5), kPhaseWait);
    Kill(17);
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[5], 29, 126).empty(); }, 0.3f));
    ExpectPoint(Orders(id[5], 29, 126)[0].point, kAt[5]);
    MoveMember(29, 0, kAt[5]);
    ASSERT_TRUE(RunUntil([&] { return Index(5) == kPhase2; }, 1.6f));
    // Code 0 is how the trigger lets squad 29 go, and it is sent once, when phase 1 ends.
    EXPECT_EQ(Orders(id[5], 29, 0).size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[5], 16, 126).empty(); }, 0.2f));
    ExpectPoint(Orders(id[5], 15, 126)[0].point, kAt[5]);
    ExpectPoint(Orders(id[5], 16, 126)[0].point, kAt[5]);
    // (50, 50) is about 71 units away and so within the 80. Moving member 1 shows that the leader
    // himself need not come.
    MoveMember(15, 1, Off(kAt[5], 50, 50));
    ASSERT_TRUE(RunUntil([&] { return T(5)->Think == nullptr; }, 1.6f)) << "a soldier of squad 15 within 80 stops it";
    const size_t given = From(5).size();
    // Twice the 1.5 s period, in which a running trigger would have given orders again.
    Advance(3.0f);
    EXPECT_EQ(From(5).size(), given);
  }
  {
    SCOPED_TRACE("trigger7 in phase 3 with squads 38 and 39 empty gives no orders but keeps running");
    ASSERT_TRUE(RunUntil([&] { return Orders(id[7], 24, 126).size() >= 1; }, 1.6f));
    ExpectPoint(Orders(id[7], 21, 126)[0].point, kAt[7]);
    MoveMember(21, 0, kAt[7]);
    ASSERT_TRUE(RunUntil([&] { return Index(7) == kPhase2; }, 1.6f));
    // Phase 2 leads squad 21 to the first soldier of squad 38. With that squad empty there is no
    // point to send it to, so its count must stand still while squad 23 goes on getting orders.
    const size_t to21 = Orders(id[7], 21, 126).size();
    ASSERT_TRUE(RunUntil([&] { return Orders(id[7], 23, 126).size() >= 2; }, 1.6f));
    EXPECT_EQ(Orders(id[7], 21, 126).size(), to21) << "squad 38 has no member 0";
    MoveMember(23, 0, Off(kAt[7], 0, 70));
    ASSERT_TRUE(RunUntil([&] { return Index(7) == kPhase3; }, 1.6f));
    const size_t given = From(7).size();
    Advance(4.0f);
    EXPECT_EQ(From(7).size(), given);
    // The phase and its delay take turns, and the test doesn't fix which of them the 4 s end in,
    // so both are right.
    EXPECT_TRUE(Index(7) == kPhase3 || Index(7) == kPhase3Delay) << Index(7);
    // A trigger that had quit renewing its think time would have it in the past.
    EXPECT_GT(+T(7)->NextThink, host.gameTime - kTick);
  }
  {
    SCOPED_TRACE("trigger7 in phase 3 sends squads 23 and 24 to squad 39's first soldier, squad 21 to squad 38's");
    const Vec3 at39(-2000, 5000, 0), at38(-2500, 5200, 0);
    Squad(39, 1, at39);
    Squad(38, 1, at38);
    // Squad 21 already holds orders from phase 1, so the wait compares with the count from before,
    // and back() reads the newest order.
    const size_t to21 = Orders(id[7], 21, 126).size();
    ASSERT_TRUE(RunUntil([&] { return Orders(id[7], 21, 126).size() > to21; }, 1.6f));
    for (int32_t g : {23, 24}) {
      const std::vector<Sent> orders = Orders(id[7], g, 126);
      ASSERT_FALSE(orders.empty()) << g;
      ExpectPoint(orders.back().point, at39);
    }
    ExpectPoint(Orders(id[7], 21, 126).back().point, at38);
    ASSERT_TRUE(RunUntil([&] { return Orders(id[7], 23, 126).size() >= 2; }, 1.6f)) << "again at every run";
  }
  {
    SCOPED_TRACE("a reload restarts trigger4 from its wait; every trigger starts again at its first Think");
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[4], 18, 126).empty(); }, 1.6f));
    MoveMember(18, 0, kAt[4]);
    ASSERT_TRUE(RunUntil([&] { return Index(4) == kFollowUp; }, 1.6f));
    // These triggers don't resume after a load. trigger4 was at its follow-up and trigger5 had no
    // Think at all, and both are back at their waits.
    Reload();
    EXPECT_EQ(Index(4), kRelayWait);
    EXPECT_EQ(Index(1), kWatch);
    EXPECT_EQ(Index(2), kRelayWait);
    EXPECT_EQ(Index(5), kPhaseWait) << "even after it stopped";
    EXPECT_EQ(Index(7), kPhaseWait);
  }
  {
    SCOPED_TRACE("trigger6 is inert");
    EXPECT_EQ(T(6)->Think, nullptr);
    EXPECT_EQ(T(6)->Command, nullptr);
    EXPECT_TRUE(From(6).empty());
  }
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

TEST_F(Map12, Trigger8AndTrigger9RunMap13sRoutinesBehindTheirWaits) {
  Build({8, 9}, {2, 4});
  EXPECT_EQ(+T(8)->Group, 35u);
  EXPECT_EQ(+T(9)->Group, 39u);
  EXPECT_EQ(+T(8)->UnitClass, 0) << "the unit class is left as the record had it";
  {
    SCOPED_TRACE("both wait while squads 24 and 20 are idle");
    Advance(2.0f);
    EXPECT_TRUE(From(8).empty() && From(9).empty());
    EXPECT_EQ(Index(8), kWait8);
    EXPECT_EQ(Index(9), kWait9);
  }
  {
    SCOPED_TRACE("trigger9 gathers 18 at the trigger and 19 at (40, 50) off it, and stops when one is within 100");
    Attacked(20, 2);
    ASSERT_TRUE(RunUntil([&] { return Orders(id[9], 19, 126).size() == 2; }, 2.0f));
    ExpectPoint(Orders(id[9], 18, 126)[0].point, kAt[9]);
    ExpectPoint(Orders(id[9], 19, 126)[0].point, Off(kAt[9], 40, 50));
    EXPECT_NEAR(Orders(id[9], 18, 126)[1].time - Orders(id[9], 18, 126)[0].time, 1.5f, kTick);
    // (60, 80) lies exactly 100 units off, so the limit is inclusive.
    MoveMember(19, 0, Off(kAt[9], 60, 80));
    ASSERT_TRUE(RunUntil([&] { return T(9)->Think == nullptr; }, 1.6f));
    const size_t given = From(9).size();
    Advance(2.0f);
    EXPECT_EQ(From(9).size(), given);
  }
  {
    SCOPED_TRACE("trigger8 starts once squad 24 is engaged and gathers squad 15 alone");
    Attacked(24, 2);
    // Leaves room for the wait to notice squad 24 and for one gathering period of 1.5 s.
    ASSERT_TRUE(RunUntil([&] { return Orders(id[8], 15, 126).size() == 2; }, 2.5f));
    ExpectPoint(Orders(id[8], 15, 126)[0].point, kAt[8]);
    EXPECT_NEAR(Orders(id[8], 15, 126)[1].time - Orders(id[8], 15, 126)[0].time, 1.5f, kTick);
    EXPECT_TRUE(Orders(id[8], 16, 126).empty());
  }
  {
    SCOPED_TRACE("squad 16 arrives: 15 and 16 attack squad 2, then squad 4 when 2 is wiped out, then it stops");
    // Squad 16 was never called, yet its arrival starts the attack, and it attacks together with
    // squad 15.
    MoveMember(16, 0, Off(kAt[8], 10, 0));
    ASSERT_TRUE(RunUntil([&] { return !Orders(id[8], 16, 127).empty(); }, 1.7f));
    EXPECT_EQ(Index(8), kFollowUp8);
    // The remembered word holds the squad under attack and follows the target: 2 here, 4 after the
    // wipe-out.
    EXPECT_EQ(maplib::trigger::RememberedWord::Get(*T(8)), 2);
    EXPECT_EQ(Orders(id[8], 15, 127)[0].squad, 2);
    EXPECT_EQ(Orders(id[8], 16, 127)[0].squad, 2);
    Kill(2);
    ASSERT_TRUE(RunUntil([&] { return Orders(id[8], 16, 127).size() == 2; }, 1.3f));
    EXPECT_EQ(Orders(id[8], 16, 127)[1].squad, 4);
    EXPECT_EQ(maplib::trigger::RememberedWord::Get(*T(8)), 4);
    Kill(4);
    ASSERT_TRUE(RunUntil([&] { return T(8)->Think == nullptr; }, 1.2f)) << "none of squads 0 to 7 has members";
  }
}

TEST_F(Map12, Trigger8StopsAtAnArrivalWithNoPlayersSquadAndOnAMissingController) {
  // Squad 9 lies outside the range 0 to 7 that is searched for a target. The player still has
  // soldiers, but trigger8 finds nobody to attack.
  Build({8, 9}, {9});
  Attacked(24, 9);
  ASSERT_TRUE(RunUntil([&] { return !Orders(id[8], 15, 126).empty(); }, 1.0f));
  // Counted before the arrival, because the run that finds squad 15 there must stop without first
  // moving it once more.
  const size_t moves = Orders(id[8], 15, 126).size();
  MoveMember(15, 0, kAt[8]);
  ASSERT_TRUE(RunUntil([&] { return T(8)->Think == nullptr; }, 1.6f));
  EXPECT_EQ(Orders(id[8], 15, 126).size(), moves) << "squad 15 is not moved again";
  EXPECT_TRUE(Orders(id[8], TriggerWorld::kAnyone, 127).empty());

  // Without squad 24's controller the wait of a fresh trigger8 stops it;
  // without squad 20's, trigger9 keeps waiting.
  Reload();
  EXPECT_EQ(Index(8), kWait8);
  host.Destroy(24);
  host.Destroy(20);
  Advance(1.0f);
  EXPECT_EQ(T(8)->Think, nullptr);
  EXPECT_EQ(Index(9), kWait9);
}

TEST_F(Map12, SaveAndLoadAtRandomMomentsKeepEveryTriggersState) {
  Build({1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 5});
  // The seed is fixed, so the same choices come again on the next run and a failing moment can be
  // repeated.
  std::mt19937 random(1812);
  // Who arrives where, and the squads the triggers wait for.
  const std::pair<int32_t, int32_t> arrivals[] = {{20, 1}, {22, 2}, {17, 3}, {18, 4}, {29, 5}, {15, 5},
                                                  {21, 7}, {23, 7}, {16, 8}, {19, 9}};
  const int32_t watched[] = {19, 22, 17, 24, 20};
  std::set<int32_t> saved;
  for (int moment = 0; moment < 24; ++moment) {
    switch (random() % 4) {
      case 0: {
        const auto [g, n] = arrivals[random() % std::size(arrivals)];
        // A squad wiped out at an earlier moment has no member 0 to move.
        if (host.GroupSize(g) > 0) MoveMember(g, 0, kAt[n]);
        break;
      }
      case 1: Attacked(watched[random() % std::size(watched)], 5); break;
      case 2:
        // Killing is possible from moment 17 on, which leaves the first 17 moments to whole
        // squads.
        if (moment > 16) Kill(arrivals[random() % std::size(arrivals)].first);
        break;
      // The fourth outcome lets time pass and does nothing else.
      default: break;
    }
    Advance(std::uniform_real_distribution<float>(0.05f, 3.0f)(random));
    SCOPED_TRACE("moment " + std::to_string(moment));
    for (int32_t think : ReloadKeepingEveryTrigger()) saved.insert(think);
  }
  // These are routine numbers without their trigger: number 3 of trigger2 and number 3 of trigger5
  // make one entry.
  EXPECT_GE(saved.size(), 4u) << "triggers were saved in several routines";
  EXPECT_EQ(LogText().find(">>>"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace triggers_test
