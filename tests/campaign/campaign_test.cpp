// Every described mission of the demo played to its end on the game's own
// host, twice: by a scripted player who plays to win (Exit 6 within the
// play's bound) and by one who loses (Exit 5 through the rule the mission's
// triggers or master trigger name); in both runs every trigger is seen
// doing its work on the field.
#include <gtest/gtest.h>

#include "tests/campaign/MissionPlay.h"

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
