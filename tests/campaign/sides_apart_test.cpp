// Every battle of the demo as the game opens it (the built library, mission
// file and models, the mission's own figures first): each squad of men or
// riders looks as its figures stand, every man in the model he is drawn
// in, every horse in its coat with its rider on it; and no squad of one side
// could be taken for a squad of the other side in the same arm (their whole
// looks at least kFiguresApart apart).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/campaign/CampaignMission.h"
#include "tools/content/Wardrobe.h"
#include "tools/world/FigureLook.h"

namespace campaign_test {
namespace {

using tools::content::Arm;
using tools::content::Side;

class SidesApart : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {};

TEST_P(SidesApart, NoSquadOfOneSideLooksLikeOneOfTheOtherInItsArm) {
  Play(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  struct Seen {
    tools::content::SquadInfo squad;
    tools::SeenPaint look;
  };
  std::vector<Seen> seen;
  for (const tools::content::SquadInfo& s : tools::content::MissionSquads(GetParam().folder))
    if ((s.arm == Arm::Infantry || s.arm == Arm::Cavalry) && s.number < kSquads && Size(s.number) > 0)
      seen.push_back({s, SquadLook(s.number, s.arm == Arm::Cavalry)});
  for (const Seen& ours : seen)
    for (const Seen& theirs : seen) {
      if (ours.squad.side == Side::Opponent || theirs.squad.side != Side::Opponent || ours.squad.arm != theirs.squad.arm)
        continue;
      EXPECT_GE(tools::LooksApart(ours.look, theirs.look), tools::content::kFiguresApart)
          << "squad " << ours.squad.number << " (" << ours.squad.program << ") and squad " << theirs.squad.number
          << " (" << theirs.squad.program << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, SidesApart, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
