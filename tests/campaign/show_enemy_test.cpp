// E (ShowEnemy) in the demo's battles, on the game's own host: the camera
// goes to the enemy squad announced last, which must be one that a squad of
// the player's still standing has met a little while ago. A player who
// gives no order loses squad after squad; an enemy that only a destroyed
// squad of his had met stayed seen, drawn and reported for the rest of the
// battle, so E took the camera to it wherever it went, into a wood far from
// every squad of his, with no message about it since.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "tests/campaign/CampaignMission.h"
#include "world/EnemyDetection.h"

namespace campaign_test {
namespace {

constexpr float kBound = 120.0f;  // game seconds an idle run may take
constexpr float kEveryPass = 0.0f;
// The sweep tests every pair again within one pass over them (a few ticks
// when many flags need a sight test), and the enemy stays seen 200 ticks
// after: the contact a report rests on is at most that old.
constexpr int32_t kContactKept = 2 * kSeenTicks;

class ShowEnemy : public CampaignMissionTest {};

// 1805_2's idle player loses his line while the first wave he met lives on.
TEST_F(ShowEnemy, GoesOnlyToAnEnemyAStandingSquadHasMet) {
  for (const tools::content::DemoMission& m : tools::content::DemoMissions())
    if (m.folder == "map01") Play(m);
  ASSERT_FALSE(HasFatalFailure());
  // The tick at which a squad of the player's with members last stood in
  // contact with each enemy squad.
  std::array<int32_t, kSquadCount> lastMet{};
  lastMet.fill(-1);
  int32_t tick = 0, reports = 0;
  std::string stale;
  RunMission(kBound, kEveryPass, [&] {
    ++tick;
    Game& game = Host();
    for (int32_t g = kFirstOpponent; g < kSquads; ++g)
      for (int32_t p = 0; p < kFirstOpponent; ++p)
        if (Size(p) > 0 && game.contactMatrix[p][g] == 1) lastMet[g] = tick;
    const int32_t shown = game.reportedEnemy;
    if (shown < 0) return;
    ++reports;
    if (stale.empty() && (lastMet[shown] < 0 || tick - lastMet[shown] > kContactKept)) {
      char text[160];
      std::snprintf(text, sizeof text, "at %.1f s E goes to squad %d, met last %d ticks before by a standing squad",
                    Elapsed(), shown, lastMet[shown] < 0 ? tick : tick - lastMet[shown]);
      stale = text;
    }
  });
  EXPECT_GT(reports, 0) << "no enemy was ever reported: nothing was checked";
  EXPECT_TRUE(stale.empty()) << stale << "\n" << record().Timeline(5.0f);
}

}  // namespace
}  // namespace campaign_test
