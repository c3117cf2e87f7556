// E (ShowEnemy) in the demo's battles, on the game's own host: the camera
// goes to the enemy squad announced last, which must be one that a squad of
// the player's still standing has met a little while ago. A player who
// gives no order loses squad after squad; an enemy that only a destroyed
// squad of his had met stayed seen, drawn and reported for the rest of the
// battle, so E took the camera to it wherever it went, into a wood far from
// every squad of his, with no message about it since.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/campaign/CampaignMission.h"
#include "world/EnemyDetection.h"

namespace campaign_test {
namespace {

using tools::content::Point;

constexpr float kBound = 120.0f;  // game seconds an idle run may take
constexpr float kEveryPass = 0.0f;
// The sweep tests every pair again within one pass over them (a few ticks
// when many flags need a sight test), and the enemy stays seen 200 ticks
// after: the contact a report rests on is at most that old.
constexpr int32_t kContactKept = 2 * kSeenTicks;
constexpr int32_t kSearchPasses = 3000;             // the first lone meeting comes within
constexpr int32_t kWatchedPasses = 3 * kSeenTicks;  // the fallen squad is watched so long

class ShowEnemy : public CampaignMissionTest {
 protected:
  void Start() {
    for (const tools::content::DemoMission& m : tools::content::DemoMissions())
      if (m.folder == "map01") Play(m);
  }
  // Once a pass: the tick at which a squad of the player's with members last
  // stood in contact with each enemy squad.
  void Note() {
    ++tick_;
    for (int32_t g = kFirstOpponent; g < kSquads; ++g)
      for (int32_t p = 0; p < kFirstOpponent; ++p)
        if (Size(p) > 0 && Host().contactMatrix[p][g] == 1) lastMet_[g] = tick_;
  }
  // Whether a standing squad of the player's has met the enemy squad within kContactKept.
  bool MetLately(int32_t g) const { return lastMet_[g] >= 0 && tick_ - lastMet_[g] <= kContactKept; }
  int32_t Age(int32_t g) const { return lastMet_[g] < 0 ? tick_ : tick_ - lastMet_[g]; }
  // The player's one squad with members within reach of the enemy's flag
  // (no other can come into contact with it), when it is in contact; -1
  // otherwise.
  int32_t LoneWitness(int32_t g) {
    int32_t witness = -1;
    for (int32_t p : OwnSquads()) {
      const Point f = FlagAt(p), e = FlagAt(g);
      if (std::hypot(f.x - e.x, f.y - e.y) > kNoContactDistance) continue;
      if (witness >= 0) return -1;
      witness = p;
    }
    return witness >= 0 && Host().contactMatrix[witness][g] == 1 ? witness : -1;
  }

  std::array<int32_t, kSquadCount> lastMet_ = [] {
    std::array<int32_t, kSquadCount> a{};
    a.fill(-1);
    return a;
  }();
  int32_t tick_ = 0;
};

// 1805_2's idle player loses his line while the first wave he met lives on.
TEST_F(ShowEnemy, GoesOnlyToAnEnemyAStandingSquadHasMet) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  int32_t reports = 0;
  std::string stale;
  RunMission(kBound, kEveryPass, [&] {
    Note();
    const int32_t shown = Host().reportedEnemy;
    if (shown < 0) return;
    ++reports;
    if (stale.empty() && !MetLately(shown)) {
      char text[160];
      std::snprintf(text, sizeof text, "at %.1f s E goes to squad %d, met last %d ticks before by a standing squad",
                    Elapsed(), shown, Age(shown));
      stale = text;
    }
  });
  EXPECT_GT(reports, 0) << "no enemy was ever reported: nothing was checked";
  EXPECT_TRUE(stale.empty()) << stale << "\n" << record().Timeline(5.0f);
}

// The squad of the player's that first meets an enemy alone is struck down
// where it stands: from one sweep on it is in contact with no enemy (its row of
// contacts was never tested again and kept the enemy seen for good), and
// the enemy is seen, and E goes to it, only while a squad that stands has
// met it lately. Whether a squad that alone met an enemy falls in an idle
// battle depends on its course, and the run above no longer shows it: here
// that squad is struck down.
TEST_F(ShowEnemy, AFallenSquadKeepsNoEnemyInSight) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  int32_t enemy = -1, witness = -1;
  ASSERT_TRUE(RunUntil([&] {
    Note();
    for (int32_t g : LiveEnemies())
      if (Host().seenTicks[g] > 0 && (witness = LoneWitness(g)) >= 0) {
        enemy = g;
        return true;
      }
    return false;
  }, kSearchPasses)) << "no enemy met by one squad of the player's alone";
  ASSERT_TRUE(StrikeDown(witness, enemy, [&] { Note(); })) << "squad " << witness << " still stands";
  std::string failures;
  const auto fail = [&](const std::string& what) {
    if (failures.empty()) failures = "at " + std::to_string(Elapsed()) + " s: " + what;
  };
  for (int32_t pass = 0; pass < kWatchedPasses && Exit == 0; ++pass) {
    Pass();
    Note();
    // Within one sweep over the pairs, fewer ticks than a contact is kept.
    for (int32_t g = kFirstOpponent; g < kSquadCount && pass >= kSeenTicks; ++g)
      if (Host().contactMatrix[witness][g] != 0)
        fail("the fallen squad " + std::to_string(witness) + " is in contact with the enemy " + std::to_string(g));
    for (int32_t g : LiveEnemies())
      if (Host().seenTicks[g] > 0 && !MetLately(g))
        fail("squad " + std::to_string(g) + " is seen, met last " + std::to_string(Age(g)) +
             " ticks before by a standing squad");
    if (Host().reportedEnemy >= 0 && !MetLately(Host().reportedEnemy))
      fail("E goes to squad " + std::to_string(Host().reportedEnemy));
  }
  EXPECT_EQ(failures, "") << "squad " << witness << " met squad " << enemy << " alone and fell";
}

}  // namespace
}  // namespace campaign_test
