// A firefight seen through render.so under Xvfb: two lines of a real
// library's infantry (map01's French and Austrians, 150 apart) fight on the
// game's own host with the demo installation's figures, textures and
// effects, and the frames the mission draws are read back. While the
// volleys go, the frame holds smoke at the firing line: pixels that the
// same frame drawn without its particles lacks, light and grey. After a
// death the fallen soldier lies drawn where he fell: the frame without his
// figure differs there.
#include <strings.h>

#include <cmath>
#include <cstring>

#include "Firefight.h"
#include "RenderedMission.h"
#include "Common/DataMgr/VirtualDrive.h"
#include "tools/world/FigureEffects.h"
#include "tools/world/BattleWriter.h"
#include "world/Camera.h"
#include "world/Particles.h"

namespace mission_test {
namespace {

using namespace firefight;

constexpr int32_t kWidth = kViewWidth, kHeight = kViewHeight;
constexpr int32_t kMaxPasses = 3000;
// A pixel the particles lighten by this much (the sum of its channels) is
// smoke, when it stays grey.
constexpr int32_t kLighter = 45, kGreyish = 40;
constexpr int32_t kNear = 60;  // pixels about a screen point that count as near it
// A fallen figure lies at full length from where his feet stood: at this
// camera about 80 pixels.
constexpr int32_t kBodyReach = 120;

int32_t Channel(uint32_t rgb, int shift) { return static_cast<int32_t>((rgb >> shift) & 0xFF); }
int32_t Sum(uint32_t rgb) { return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0); }

struct Screen {
  float x = 0, y = 0;
  bool in = false;
};

class BattleViewTest : public RenderedMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    StartRender("1805_2");
  }

  // Two lines facing each other across the gap, the camera over them.
  void StartFirefight() {
    std::string error;
    const auto battle = tools::WriteBattle(Spec(LibraryPath()), error);
    ASSERT_TRUE(battle.has_value()) << error;
    tools::MissionFileWriter file;
    file.Bytes(battle->bytes);
    ASSERT_TRUE(file.Save(folder_ / ("maps/" + std::string(MissionName) + ".map")));
    for (size_t i = 0; i < battle->entries.size(); ++i)
      if (battle->entries[i].squad == kPlayer || battle->entries[i].squad == kOpponent) soldiers_.push_back(battle->ids[i]);
    driver_ = std::make_unique<mission_driver::MissionDriver>(0.03);
    ASSERT_TRUE(StartGame()) << log_.All();
    game().Resume();
    Pass();
    ASSERT_EQ(game().groupLists.Size(kPlayer), kSoldiers);
    ASSERT_EQ(game().groupLists.Size(kOpponent), kSoldiers);
    Attack(kPlayer, kOpponent, kEngage);
  }
  // A pass of the mission loop (the frame drawn, then the tick).
  void Step() {
    mission_driver::MissionDriver::Advance(0.03);
    Draw();
    game().Tick();
    messages_.Look(game());
  }
  bool StepUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < kMaxPasses; ++i) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }

  // Where a world point stands on the screen, through the camera's view and
  // the mission's projection.
  static Screen Project(const Vec3& p) {
    Matrix4 projection;
    SetProjectionMatrix(projection, kMissionFieldOfView * 3.1415f / 180.0f, kProjectionAspect, kProjectionNear,
                        kProjectionFar);
    const Vec3 v = TransformPoint(p, ViewMatrix);
    const float* m = projection.m;
    const float cx = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
    const float cy = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
    const float cw = v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15];
    Screen s;
    if (!(cw > 0.0f)) return s;
    s.x = (cx / cw + 1.0f) * 0.5f * kWidth;
    s.y = (1.0f - cy / cw) * 0.5f * kHeight;
    s.in = s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight;
    return s;
  }
  static bool Near(int x, int y, const Screen& s, int32_t reach = kNear) {
    return std::fabs(x - s.x) < reach && std::fabs(y - s.y) < reach;
  }

  // The soldiers of both squads still on the field, the dying among them
  // (who have left their squads' lists).
  std::vector<Entity*> Soldiers() {
    std::vector<Entity*> out;
    for (uint32_t id : soldiers_)
      if (Entity* e = ObjectById(id)) out.push_back(e);
    return out;
  }
  static bool EndsWith(const char* name, const char* tail) {
    const size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && strcasecmp(name + n - t, tail) == 0;
  }

  std::vector<uint32_t> soldiers_;
};

TEST_F(BattleViewTest, VolleysSmokeAtTheFiringLineAndTheDeadLieWhereTheyFell) {
  StartFirefight();
  if (HasFatalFailure()) return;

  // The first volleys: the smoke's emitter fills as the firing figures are drawn.
  ASSERT_TRUE(StepUntil([] { return TheParticles->LiveCount(tools::kMusketSmokeEmitter) > 40; }))
      << "no volley smoked\n" << messages_.All();
  platform::Surface* shot = Draw();
  ASSERT_NE(shot, nullptr);
  std::vector<uint32_t> with(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) with[static_cast<size_t>(y) * kWidth + x] = shot->PixelAt(x, y) & 0xFFFFFF;
  std::vector<Screen> firingLine;
  for (const Entity* e : Soldiers()) firingLine.push_back(Project(EntityPosition(*e)));
  // The same frame without particles.
  TheParticles->Clear();
  ParticlesOn = 0;
  shot = Draw();
  ASSERT_NE(shot, nullptr);
  int32_t smoke = 0, smokeNearTheLine = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t a = with[static_cast<size_t>(y) * kWidth + x], b = shot->PixelAt(x, y) & 0xFFFFFF;
      if (Sum(a) - Sum(b) < kLighter || std::abs(Channel(a, 16) - Channel(a, 0)) > kGreyish) continue;
      ++smoke;
      for (const Screen& s : firingLine)
        if (s.in && Near(x, y, s)) {
          ++smokeNearTheLine;
          break;
        }
    }
  EXPECT_GT(smokeNearTheLine, 200) << smoke << " smoke pixels in all";
  EXPECT_GT(smokeNearTheLine, smoke / 2) << "the smoke hangs about the firing line";
  ParticlesOn = 1;

  // A death: the soldier falls and lies drawn until he is taken off.
  Entity* dead = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    for (Entity* e : Soldiers())
      if (e->Dead != 0 && e->Frame >= e->EventFrame - 3 && e->EventFrame > 0) dead = e;
    return dead != nullptr;
  })) << "nobody fell\n" << messages_.All();
  const std::string model = dead->ModelName;
  EXPECT_TRUE(EndsWith(model.c_str(), "_d1.mdl") || EndsWith(model.c_str(), "_d2.mdl") ||
              EndsWith(model.c_str(), "_d3.mdl"))
      << model << ": the dying figure";
  const Screen where = Project(EntityPosition(*dead));
  ASSERT_TRUE(where.in);
  TheParticles->Clear();
  ParticlesOn = 0;  // the frames differ by the body alone
  shot = Draw();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) with[static_cast<size_t>(y) * kWidth + x] = shot->PixelAt(x, y) & 0xFFFFFF;
  const int32_t flags = dead->DrawFlags;
  dead->DrawFlags = kDrawHidden;
  shot = Draw();
  dead->DrawFlags = flags;
  int32_t body = 0, elsewhere = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (with[static_cast<size_t>(y) * kWidth + x] != (shot->PixelAt(x, y) & 0xFFFFFF))
        ++(Near(x, y, where, kBodyReach) ? body : elsewhere);
  EXPECT_GT(body, 40) << "the fallen soldier's figure at " << where.x << ", " << where.y;
  EXPECT_EQ(elsewhere, 0);
}

// The field's mark of the selected squad: a small pointer near the view's
// top right corner whose tip points, as seen on the screen, at the squad's
// flag. The frame with the squad selected differs from the same frame with
// nothing selected there alone.
TEST_F(BattleViewTest, TheSelectedSquadsPointerStandsInTheCornerAndPointsAtItsFlag) {
  StartFirefight();
  if (HasFatalFailure()) return;
  TheParticles->Clear();
  ParticlesOn = 0;  // the two frames differ by the pointer alone
  ASSERT_EQ(game().SelectGroup(kPlayer), 1);
  ASSERT_EQ(game().selectedSquad, kPlayer);
  const Screen flag = Project(EntityPosition(*Sign(kPlayer)));
  ASSERT_TRUE(flag.in);
  platform::Surface* shot = Draw();
  ASSERT_NE(shot, nullptr);
  std::vector<uint32_t> selected(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) selected[static_cast<size_t>(y) * kWidth + x] = shot->PixelAt(x, y) & 0xFFFFFF;
  game().selectedSquad = -1;
  shot = Draw();
  const Screen corner{0.85f * kWidth, 0.07f * kHeight, true};
  std::vector<std::pair<int, int>> mark;
  int32_t elsewhere = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (selected[static_cast<size_t>(y) * kWidth + x] != (shot->PixelAt(x, y) & 0xFFFFFF)) {
        if (Near(x, y, corner)) mark.emplace_back(x, y);
        else ++elsewhere;
      }
  EXPECT_EQ(elsewhere, 0) << "the selection changed the frame away from the corner";
  ASSERT_GT(mark.size(), 20u) << "no pointer in the corner";
  // The tip is the pointer's pixel furthest from its middle.
  float mx = 0, my = 0;
  for (const auto& [x, y] : mark) mx += static_cast<float>(x), my += static_cast<float>(y);
  mx /= static_cast<float>(mark.size());
  my /= static_cast<float>(mark.size());
  float tipX = mx, tipY = my, far = 0;
  for (const auto& [x, y] : mark)
    if (std::hypot(x - mx, y - my) > far) far = std::hypot(x - mx, y - my), tipX = static_cast<float>(x), tipY = static_cast<float>(y);
  const float toTip = std::atan2(tipY - my, tipX - mx), toFlag = std::atan2(flag.y - my, flag.x - mx);
  float off = std::fabs(toTip - toFlag);
  off = std::min(off, 2 * kPi - off);
  EXPECT_LT(off, 0.35f) << "the tip at " << tipX << ", " << tipY << " from " << mx << ", " << my
                        << " points away from the flag at " << flag.x << ", " << flag.y;
}

}  // namespace
}  // namespace mission_test
