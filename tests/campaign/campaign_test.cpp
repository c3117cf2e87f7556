// Every described mission of the demo played to its end on the game's own
// host, twice: by a scripted player who plays to win (Exit 6 within the
// play's bound) and by one who loses (Exit 5 through the rule the mission's
// triggers or master trigger name); in both runs every trigger is seen
// doing its work on the field.
#include <gtest/gtest.h>

#include "tests/campaign/MissionPlay.h"
#include "world/Camera.h"

namespace campaign_test {

std::vector<const MissionPlay*>& Plays() {
  static std::vector<const MissionPlay*> plays;
  return plays;
}

void CheckWaves(const MissionPlay& play, const Record& record) {
  for (const Wave& w : play.waves) {
    SCOPED_TRACE(w.trigger);
    float from = 0.0f;
    if (w.gate >= 0) {
      const auto opened = w.gateRouted ? record.EmptiedOrRouted(w.gate) : record.Emptied(w.gate);
      ASSERT_TRUE(opened.has_value()) << "squad " << w.gate << " never fell; " << record.Summary();
      from = *opened;
    }
    std::optional<float> reached;
    for (int32_t g : w.movers)
      if (const auto at = record.Reached(g, w.point, w.radius, from); at && (!reached || *at < *reached)) reached = at;
    ASSERT_TRUE(reached.has_value()) << "no squad of the wave came to " << w.trigger << " after " << from << " s; closest "
                                     << record.Closest(w.movers.front(), w.point, from) << "; " << record.Summary();
    if (!w.attacks) continue;
    for (int32_t g : w.movers)
      EXPECT_TRUE(record.TookPlayerTarget(g, from).has_value())
          << "squad " << g << " never attacked after " << from << " s; " << record.Summary();
  }
}

namespace {

struct MissionRun {
  const MissionPlay* play;
  RunKind kind;
};

std::vector<MissionRun> AllRuns() {
  std::vector<MissionRun> runs;
  for (const MissionPlay* p : Plays())
    for (RunKind k : {RunKind::Win, RunKind::Lose}) runs.push_back({p, k});
  return runs;
}

tools::content::DemoMission MissionOf(const std::string& folder) {
  for (const tools::content::DemoMission& m : tools::content::DemoMissions())
    if (m.folder == folder) return m;
  return {};
}

class CampaignRun : public CampaignMissionTest, public ::testing::WithParamInterface<MissionRun> {};

TEST_P(CampaignRun, EndsAsItsTriggersDecide) {
  const MissionRun& run = GetParam();
  const tools::content::DemoMission mission = MissionOf(run.play->folder);
  ASSERT_FALSE(mission.name.empty()) << run.play->folder;
  Play(mission);
  const auto& turn = run.kind == RunKind::Win ? run.play->win : run.play->lose;
  const int32_t exit = RunMission(run.play->seconds, run.play->every, [&] {
    if (turn) turn(*this);
  });
  EXPECT_EQ(exit, run.kind == RunKind::Win ? kWon : kLost)
      << "after " << GameTime << " s\n" << record().Timeline();
  CheckWaves(*run.play, record());
  if (run.play->more) run.play->more(*this, run.kind);
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

INSTANTIATE_TEST_SUITE_P(Demo, CampaignRun, ::testing::ValuesIn(AllRuns()), [](const auto& info) {
  const MissionPlay& p = *info.param.play;
  return std::string(p.folder) + (info.param.kind == RunKind::Win ? "_win" : "_lose");
});

}  // namespace
}  // namespace campaign_test

namespace campaign_test {
namespace {

constexpr float kDegrees = 57.2957795f;
constexpr float kSteepest = 40.0f, kFlattest = 60.0f;  // the view's angle from the vertical
constexpr float kOverTheArmy = 400.0f;                 // the point looked at, from the army's middle
constexpr int32_t kGlideSteps = 400;

class StartCamera : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {};

// The mission opens looking over the player's army, tilted enough to show
// the field, as the camera code places its eye for the chunk's point and
// height.
TEST_P(StartCamera, LooksOverThePlayersArmyAtAnAngleThatShowsTheField) {
  Play(GetParam());
  for (int32_t k = 0; k < kGlideSteps; ++k) Camera::Update();
  const Vec3 look = Host().CameraLook;
  const float fromVertical = std::acos(std::clamp(-look.z, -1.0f, 1.0f)) * kDegrees;
  EXPECT_GE(fromVertical, kSteepest);
  EXPECT_LE(fromVertical, kFlattest);
  EXPECT_GE(Host().CameraPoint.z - TheEarth->HeightAt(Host().CameraPoint.x, Host().CameraPoint.y),
            kCameraMinAltitude - 1.0f);
  const tools::content::Point army = ArmyMiddle();
  EXPECT_LE(std::hypot(Host().CameraPoint.x - army.x, Host().CameraPoint.y - army.y), kOverTheArmy)
      << "camera at " << Host().CameraPoint.x << ", " << Host().CameraPoint.y << "; army at " << army.x << ", "
      << army.y;
}

INSTANTIATE_TEST_SUITE_P(Demo, StartCamera, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
