// 1805_2 played by a player who knows no plan: every few seconds each of
// his squads that stands idle is sent, by a click on its flag, at the
// nearest enemy squad he sees (its flag drawn, within a screen's reach of
// the squad or of his army's middle), and nothing else. Whatever the waves
// do to him, the mission must come to its end, won or lost: no squad of the
// opponent may stand for good where such a player never looks (the guns
// that trigger4 brings up stood out of reach east of the bridge, and runs
// of this table stood still there for minutes).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/campaign/CampaignMission.h"
#include "world/HostServices.h"

namespace campaign_test {
namespace {

// About what one screen of the battle shows round the point looked at.
constexpr float kScreenReach = 800.0f;
// The longest a run may take; the slowest ending seen took 170 s.
constexpr float kBound = 240.0f;

struct Player {
  float pace;       // game seconds between two rounds of clicks
  bool fromArmy;    // the enemy nearest to the army's middle, or to each squad
};

std::string NameOf(const Player& p) {
  return "every" + std::to_string(static_cast<int>(p.pace)) + (p.fromArmy ? "_army" : "_squad");
}

class FightingPlayer : public CampaignMissionTest, public ::testing::WithParamInterface<Player> {
 protected:
  // The enemy squad the player sees nearest to p, within a screen of it.
  int32_t SeenNear(tools::content::Point p) {
    std::vector<int32_t> unseen;
    for (int32_t e : LiveEnemies())
      if (!FlagShown(e) || !SquadSeen(static_cast<uint32_t>(e))) unseen.push_back(e);
    const int32_t enemy = NearestEnemy(p, unseen);
    if (enemy < 0) return -1;
    const tools::content::Point at = FlagAt(enemy);
    return std::hypot(at.x - p.x, at.y - p.y) <= kScreenReach ? enemy : -1;
  }
};

TEST_P(FightingPlayer, AttackingWhatHeSeesEndsTheMission) {
  const Player& player = GetParam();
  for (const tools::content::DemoMission& m : tools::content::DemoMissions())
    if (m.folder == "map01") Play(m);
  ASSERT_FALSE(HasFatalFailure());
  const int32_t exit = RunMission(kBound, player.pace, [&] {
    for (int32_t g : OwnSquads()) {
      if (!Idle(g) || Routed(g)) continue;
      const int32_t enemy = SeenNear(player.fromArmy ? ArmyMiddle() : FlagAt(g));
      if (enemy >= 0) Attack(g, enemy);
    }
  });
  EXPECT_NE(exit, 0) << "the mission stood still for " << kBound << " s\n"
                     << record().Summary() << "\n"
                     << record().Field(30.0f);
}

// The paces of a player who clicks often and of one who looks on a while
// between his orders.
INSTANTIATE_TEST_SUITE_P(Map01, FightingPlayer,
                         ::testing::Values(Player{2.0f, true}, Player{4.0f, false}, Player{4.0f, true},
                                           Player{8.0f, false}, Player{8.0f, true}),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
}  // namespace campaign_test
