// Every described mission of the demo played to its end on the game's own
// host, twice: by a scripted player who plays to win (Exit 6 within the
// play's bound) and by one who loses (Exit 5 through the rule the mission's
// triggers or master trigger name); in both runs every trigger is seen
// doing its work on the field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/campaign/MissionPlay.h"
#include "world/Camera.h"

namespace campaign_test {

std::vector<const MissionPlay*>& Plays() {
  static std::vector<const MissionPlay*> plays;
  return plays;
}

const MissionPlay* PlayOf(const std::string& folder) {
  for (const MissionPlay* p : Plays())
    if (folder == p->folder) return p;
  return nullptr;
}

namespace {

std::optional<float> GateOpened(const Wave& w, const Record& record) {
  if (w.gate < 0) return 0.0f;
  if (w.gateBusy) return record.Busy(w.gate);
  return w.gateRouted ? record.EmptiedOrRouted(w.gate) : record.Emptied(w.gate);
}

}  // namespace

void CheckWaves(const MissionPlay& play, const Record& record) {
  for (const Wave& w : play.waves) {
    SCOPED_TRACE(w.trigger);
    ASSERT_LT(w.point, record.Points().size());
    const std::optional<float> opened = GateOpened(w, record);
    if (!opened) {
      // The reserve stays away while the squad it waits for stands.
      if (!w.fromGateFlag)
        for (int32_t g : w.movers)
          EXPECT_GT(record.Closest(g, w.point), w.radius)
              << "squad " << g << " came to " << w.trigger << " though squad " << w.gate << " stood";
      continue;
    }
    const float from = *opened;
    tools::content::Point point = record.Points()[w.point];
    if (w.fromGateFlag) {
      const tools::content::Point flag = record.At(from)->flag[w.gate];
      point = {flag.x + w.fromGateFlag->x, flag.y + w.fromGateFlag->y};
    }
    bool sent = false;
    float closest = 1e9f;
    for (int32_t g : w.movers) {
      const Look* start = record.At(from);
      if (start->size[g] == 0) continue;
      const float was = record.ClosestTo(g, point, start->time, start->time);
      const float best = record.ClosestTo(g, point, from);
      closest = std::min(closest, best);
      sent = sent || best <= w.radius || was - best >= kApproach;
      if (!w.attacks || best > w.radius) continue;
      const std::optional<float> came =
          record.First([&](const Look& l) { return record.ClosestTo(g, point, l.time, l.time) <= w.radius; }, from);
      // A mover destroyed before its trigger looked again had no time to be
      // thrown at the player.
      const std::optional<float> gone = record.Emptied(g);
      if (gone && *gone - *came < kTriggerLooksAgain) continue;
      EXPECT_TRUE(record.TookPlayerTarget(g, *came).has_value())
          << "squad " << g << " came to " << w.trigger << " at " << *came << " s and never attacked; "
          << record.Summary();
    }
    EXPECT_TRUE(sent) << "no squad of the wave came toward " << w.trigger << " after " << from << " s; closest "
                      << closest << "; " << record.Summary();
  }
}

namespace {
std::optional<tools::content::TriggerPlace> StoredTrigger(const std::string& folder, const std::string& trigger) {
  if (const auto battle = tools::content::DescribedBattle(folder))
    for (const tools::content::TriggerPlace& t : battle->triggers)
      if (t.program == trigger) return t;
  return std::nullopt;
}
}  // namespace

float StoredWait(const std::string& folder, const std::string& trigger) {
  const auto t = StoredTrigger(folder, trigger);
  return t ? t->thinkAfter.value_or(0.0f) : 0.0f;
}

tools::content::Point StoredPoint(const std::string& folder, const std::string& trigger) {
  const auto t = StoredTrigger(folder, trigger);
  if (t && t->targetPoint) return *t->targetPoint;
  std::fprintf(stderr, "%s: %s is stored with no point of its own\n", folder.c_str(), trigger.c_str());
  return {};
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
  Play(mission, run.play->points);
  const auto& turn = run.kind == RunKind::Win ? run.play->win : run.play->lose;
  // A losing run with a quiet time is an idle player for that time: he
  // gives his first order only when it is over.
  const float idleUntil = GameTime + (run.kind == RunKind::Lose ? run.play->quiet : 0.0f);
  const int32_t exit = RunMission(run.play->seconds, run.play->every, [&] {
    if (turn && GameTime >= idleUntil) turn(*this);
  });
  // OSTREL_CAMPAIGN_TRACE=1 prints every run's course, for laying out a
  // battle; =2 also where the flags stood every second.
  if (const char* trace = std::getenv("OSTREL_CAMPAIGN_TRACE")) {
    std::printf("exit %d after %.1f s\n%s", exit, GameTime, record().Timeline(5.0f).c_str());
    if (std::string(trace) == "2") std::printf("%s", record().Field(1.0f).c_str());
  }
  EXPECT_EQ(exit, run.kind == RunKind::Win ? kWon : run.play->loseExit)
      << "after " << GameTime << " s\n" << record().Timeline();
  CheckWaves(*run.play, record());
  EXPECT_EQ(record().Wet(), "") << "men stood on water";
  if (run.kind == RunKind::Lose && run.play->quiet > 0.0f) {
    const std::optional<float> hurt = record().PlayerHurt();
    ASSERT_TRUE(hurt.has_value()) << "no man of the idle player was ever hurt\n" << record().Timeline();
    EXPECT_GE(*hurt - record().Looks().front().time, run.play->quiet)
        << "the idle player's first man was hurt too soon\n" << record().Timeline();
  }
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
