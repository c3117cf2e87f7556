// A click on a flag as soon as the battle shows, in every demo mission, on
// the game's own host with the demo's library, mission file and models: in
// the mission's first pass the mouse ray straight down onto every flag that
// is drawn finds that flag (the player's, to select his squad, and the
// enemy's), and with one of the player's squads selected a left click on
// each drawn enemy flag makes the squad attack its squad; none turns into a
// plain move for want of the flag being found where it is drawn.
#include <gtest/gtest.h>

#include <string>

#include "tests/campaign/CampaignMission.h"
#include "world/HostServices.h"
#include "world/RayPick.h"

namespace tools::content {
inline void PrintTo(const DemoMission& m, std::ostream* out) { *out << m.folder << " " << m.name; }
}  // namespace tools::content

namespace campaign_test {
namespace {

class FirstClick : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {
 protected:
  // The first of the player's squads that can take an attack order by a
  // click: a gun that holds refuses one.
  int32_t Attacker() {
    for (int32_t g : OwnSquads())
      if (!IsGunSquad(g)) return g;
    return -1;
  }
};

TEST_P(FirstClick, AClickOnADrawnFlagInTheFirstPassFindsItAndAttacksAnEnemysSquad) {
  const tools::content::DemoMission& mission = GetParam();
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  const int32_t own = Attacker();
  ASSERT_GE(own, 0) << "no squad of the player can attack";
  int found = 0;
  for (int32_t g = 0; g < kSquads; ++g) {
    const Entity* flag = Sign(g);
    if (flag == nullptr || Size(g) == 0 || !Drawn(*flag)) continue;
    const Vec3 at = EntityPosition(*flag);
    const Vec3 origin(at.x, at.y, at.z + kClickHeight), down(0.0f, 0.0f, -1.0f);
    const Entity* picked = RayPickObject(origin, down, static_cast<uint32_t>(EntityKind::GroupSign), kNoId);
    EXPECT_EQ(picked, flag) << "the ray onto squad " << g << "'s flag at " << at.x << ", " << at.y << " finds "
                            << (picked != nullptr ? "squad " + std::to_string(picked->UnitClass) + "'s" : "none");
    ++found;
    if (g < kFirstOpponent) continue;
    ASSERT_TRUE(Attack(own, g));
    EXPECT_EQ(TargetOf(own), g) << "squad " << own << "'s click on enemy squad " << g << "'s flag at " << at.x << ", "
                                << at.y << " at " << Elapsed() << " s";
  }
  EXPECT_GT(found, 0) << "no flag drawn: nothing was clicked";
}

INSTANTIATE_TEST_SUITE_P(Demo, FirstClick, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
