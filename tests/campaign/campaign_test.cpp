// Every described mission of the demo played to its end on the game's own
// host, twice: by a scripted player who plays to win (Exit 6 within the
// play's bound) and by one who loses (Exit 5 through the rule the mission's
// triggers or master trigger name); in both runs every trigger is seen
// doing its work on the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "render/ViewMath.h"
#include "tests/campaign/MissionPlay.h"
#include "tests/support/RecordingRender.h"
#include "tools/interface/FrameContent.h"
#include "tools/interface/GameViewContent.h"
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
    bool sent = false, anyStood = false;
    float closest = 1e9f;
    for (int32_t g : w.movers) {
      const Look* start = record.At(from);
      if (start->size[g] == 0) continue;
      anyStood = true;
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
    // Movers all destroyed before the gate opened leave the trigger nobody to send.
    if (anyStood) {
      EXPECT_TRUE(sent) << "no squad of the wave came toward " << w.trigger << " after " << from << " s; closest "
                        << closest << "; " << record.Summary();
    }
  }
}

namespace {
// The plays read these while their constants are made, before any test
// runs, where a failure cannot be recorded: a trigger or point the battle
// lacks stops the program rather than leave a play checking against nothing.
[[noreturn]] void NotStored(const std::string& folder, const std::string& trigger, const char* what) {
  std::fprintf(stderr, "%s: %s %s\n", folder.c_str(), trigger.c_str(), what);
  std::abort();
}

tools::content::TriggerPlace StoredTrigger(const std::string& folder, const std::string& trigger) {
  if (const auto battle = tools::content::DescribedBattle(folder))
    for (const tools::content::TriggerPlace& t : battle->triggers)
      if (t.program == trigger) return t;
  NotStored(folder, trigger, "is not in the battle's description");
}
}  // namespace

float StoredWait(const std::string& folder, const std::string& trigger) {
  return StoredTrigger(folder, trigger).thinkAfter.value_or(0.0f);
}

tools::content::Point StoredPoint(const std::string& folder, const std::string& trigger) {
  const tools::content::TriggerPlace t = StoredTrigger(folder, trigger);
  if (!t.targetPoint) NotStored(folder, trigger, "is stored with no point of its own");
  return *t.targetPoint;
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
// The army's middle at most this far from the middle of the view, as the
// eye sees it: well inside the vertical half field of view of 15 degrees.
constexpr float kArmyOffCentre = 4.0f;
// The flags of the player's squads this near the army's middle are on the
// screen (the view at the start height spans some 300 units of ground, less
// than most armies' fronts).
constexpr float kFlagsNearTheMiddle = 100.0f;
// The ground at the top of the view lies at least this far beyond the
// army toward the opponent's middle.
constexpr float kFieldAhead = 120.0f;
constexpr int32_t kGlideSteps = 400;
constexpr float kDesignWidth = 800.0f, kDesignHeight = 600.0f;

class StartCamera : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {
 protected:
  // The middle of the opponent's squads as they stand (none: nullopt).
  std::optional<tools::content::Point> OpponentMiddle() {
    tools::content::Point sum;
    int32_t n = 0;
    for (int32_t g : LiveEnemies()) {
      const tools::content::Point f = FlagAt(g);
      sum.x += f.x, sum.y += f.y, ++n;
    }
    if (n == 0) return std::nullopt;
    return tools::content::Point{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};
  }
};

// The mission opens looking over the player's army, tilted enough to show
// the field, as the camera code places its eye for the chunk's point and
// height: the army's middle (the middle of its flags) in the middle of the
// view, the flags about it inside the battlefield's part of the screen (left
// of the unit panel, above the order bar), and the ground ahead of the army
// toward the opponent at the view's top.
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
  const Vec3 middle(army.x, army.y, TheEarth->HeightAt(army.x, army.y));
  Vec3 toArmy;
  Vec3Sub(toArmy, middle, ViewEye);
  const float offCentre = std::acos(std::clamp(Vec3Dot(Vec3Normalized(toArmy), look), -1.0f, 1.0f)) * kDegrees;
  EXPECT_LE(offCentre, kArmyOffCentre) << "the army's middle at " << army.x << ", " << army.y << "; the view's at "
                                       << Host().CameraPoint.x << ", " << Host().CameraPoint.y;

  Camera::SetProjection(kMissionFieldOfView);  // as the mission start sets it
  const recording_render::Call* set = recording_render::LastCall("gfxSetProjectionMatrix");
  ASSERT_TRUE(set != nullptr && set->matrix);
  const Matrix4 viewProjection = render::Multiply(ViewMatrix, *set->matrix);
  const platform::Surface& frame = recording_render::Frame();  // the screen the game draws on
  const int width = frame.Width(), height = frame.Height();
  const float fieldRight = static_cast<float>(width) * tools::interface::kSidebarX / kDesignWidth;
  const float fieldBottom = static_cast<float>(height) * tools::interface::kOrderBarY / kDesignHeight;
  for (int32_t g : OwnSquads()) {
    const tools::content::Point f = FlagAt(g);
    if (std::hypot(f.x - army.x, f.y - army.y) > kFlagsNearTheMiddle) continue;
    render::Projected at{};
    const bool before = render::ProjectPoint(EntityPosition(*Sign(g)), viewProjection, width, height, at);
    EXPECT_TRUE(before && at.x >= 0.0f && at.x < fieldRight && at.y >= 0.0f && at.y < fieldBottom)
        << "the flag of squad " << g << " at " << at.x << ", " << at.y << " on a screen of " << width << " by "
        << height;
  }

  // The ground under the top middle of the field's part of the screen.
  const std::optional<tools::content::Point> enemy = OpponentMiddle();
  ASSERT_TRUE(enemy.has_value());
  Vec3 origin, direction;
  ASSERT_TRUE(render::MouseRay(static_cast<int>(fieldRight / 2.0f), 0, viewProjection, width, height, origin,
                               direction));
  ASSERT_LT(direction.z, 0.0f) << "the view's top edge looks above the horizon";
  const float reach = (middle.z - origin.z) / direction.z;
  Vec3 top;
  Vec3Add(top, origin, Vec3Scale(direction, reach));
  const float towardX = enemy->x - army.x, towardY = enemy->y - army.y;
  const float apart = std::hypot(towardX, towardY);
  ASSERT_GT(apart, 0.0f);
  const float ahead = ((top.x - army.x) * towardX + (top.y - army.y) * towardY) / apart;
  EXPECT_GE(ahead, kFieldAhead) << "the view's top shows the ground " << ahead << " beyond the army toward the enemy";
}

INSTANTIATE_TEST_SUITE_P(Demo, StartCamera, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
