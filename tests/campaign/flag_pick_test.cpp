// The squads' flags under the mouse in 1805_2, on the game's own host with
// the demo's models: the camera is brought onto a squad's flag as a right
// click on its panel button brings it, one frame is drawn, and its model
// triangles are laid out on the screen with their depths as the render
// draws them (the world matrix and the vertices of every recorded model
// draw, through the camera's view and projection). The pixels where the
// flag is the nearest thing drawn are the flag a player sees above the
// riders. Through each of them the mouse ray finds the flag of the
// player's cavalry; and with that squad selected, once an enemy squad is
// in sight (enemies unseen are not drawn), the cursor picker shows the
// attack cursor over the seen pixels of the enemy's flag, cloth and all,
// not over the pole's few.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "VyxCode/CursorSet.h"
#include "VyxCode/VyxInterface/GameView.h"
#include "core/input/Mouse.h"
#include "render/ViewMath.h"
#include "tests/campaign/CampaignMission.h"
#include "tests/support/RecordingRender.h"
#include "world/Camera.h"
#include "world/HostServices.h"
#include "world/Model.h"
#include "world/ModelStore.h"

namespace campaign_test {
namespace {

// A flag seen whole at the camera's height over a squad covers some
// thousands of pixels; its pole alone about 900.
constexpr size_t kLeastFlagPixels = 500;
// Of the flag's seen pixels, the share through which the ray must find it
// (a pick box round the pole alone gives about a third).
constexpr double kPickedShare = 0.95;
constexpr int kGlidePasses = 90;     // the camera glides onto the flag and settles
constexpr int kRidePasses = 20000;   // the cavalry's ride until an enemy is in sight
constexpr float kFlagStep = 5.0f;    // how far a moving flag may go between its draw and the tick after it

using Pixel = std::pair<int, int>;

// The frame's model triangles on the screen, the nearest at each pixel,
// marked where it is one of the flag's draws.
class DrawnFrame {
 public:
  DrawnFrame(int width, int height, const Matrix4& viewProjection)
      : width_(width), height_(height), viewProjection_(viewProjection),
        depth_(static_cast<size_t>(width * height), std::numeric_limits<float>::max()),
        flag_(static_cast<size_t>(width * height), false) {}

  // Every model draw of the recorded calls; isFlag tells a draw of the flag
  // by its world matrix and vertices.
  template <typename IsFlag>
  void Lay(const IsFlag& isFlag) {
    Matrix4 world;
    for (const recording_render::Call& c : recording_render::Calls()) {
      if (c.name == "gfxfakeSetWorldMatrix" && c.matrix) world = *c.matrix;
      if (c.name != "gfxfakeITriangleListD3D" && c.name != "gfxfakeTriangleListD3D") continue;
      const bool flag = isFlag(world, c.modelVertices);
      std::vector<uint16_t> order = c.indices;
      if (order.empty())
        for (size_t k = 0; k < c.modelVertices.size(); ++k) order.push_back(static_cast<uint16_t>(k));
      for (size_t k = 0; k + 2 < order.size(); k += 3) {
        render::Projected p[3];
        bool seen = true;
        for (int j = 0; j < 3 && seen; ++j) {
          const Vec3 at = TransformPoint(c.modelVertices.at(order[k + j]).position, world);
          seen = render::ProjectPoint(at, viewProjection_, width_, height_, p[j]);
        }
        if (seen) Triangle(p, flag);
      }
    }
  }

  std::vector<Pixel> FlagPixels() const {
    std::vector<Pixel> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (flag_[static_cast<size_t>(y * width_ + x)]) out.push_back({x, y});
    return out;
  }

 private:
  void Triangle(const render::Projected (&p)[3], bool flag) {
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float cx = x + 0.5f, cy = y + 0.5f;
        const float a = ((p[1].x - cx) * (p[2].y - cy) - (p[2].x - cx) * (p[1].y - cy)) / area;
        const float b = ((p[2].x - cx) * (p[0].y - cy) - (p[0].x - cx) * (p[2].y - cy)) / area;
        const float c = 1.0f - a - b;
        if (a < 0 || b < 0 || c < 0) continue;
        const float depth = a * p[0].depth + b * p[1].depth + c * p[2].depth;
        const size_t at = static_cast<size_t>(y * width_ + x);
        if (depth >= depth_[at]) continue;
        depth_[at] = depth;
        flag_[at] = flag;
      }
  }

  int width_, height_;
  Matrix4 viewProjection_;
  std::vector<float> depth_;
  std::vector<bool> flag_;
};

class FlagPick : public CampaignMissionTest {
 protected:
  // The first squad of the side and arm in the mission's battle.
  static int32_t FirstOf(const std::string& folder, tools::content::Side side, tools::content::Arm arm) {
    for (const tools::content::SquadInfo& s : tools::content::MissionSquads(folder))
      if (s.side == side && s.arm == arm) return s.number;
    return -1;
  }

  // The camera kept on the squad's flag while it glides there, one frame
  // drawn, and the pixels where the flag is the nearest thing drawn.
  std::vector<Pixel> SeenFlag(int32_t squad) {
    const platform::Surface& frame = recording_render::Frame();
    driver_->SetDrawEvery(1);
    for (int k = 0; k < kGlidePasses; ++k) {
      Camera::CenterOnGroup(squad);  // the squad may be on the move
      Camera::Update();  // as the mission loop's camera control does after a change
      Pass();
    }
    Camera::SetProjection(kMissionFieldOfView);  // as the game sets it when the mission starts
    const recording_render::Call* set = recording_render::LastCall("gfxSetProjectionMatrix");
    EXPECT_TRUE(set != nullptr && set->matrix);
    if (set == nullptr || !set->matrix) return {};
    const std::optional<Matrix4> projection = set->matrix;  // the pass forgets the calls before it
    Pass();
    const Entity* sign = Sign(squad);
    const Model* model = sign != nullptr ? FindModel(sign->ModelName) : nullptr;
    EXPECT_NE(model, nullptr) << "the flag of squad " << squad << " has no model";
    if (model == nullptr) return {};
    // The flag's parts as the model holds them, to tell its draws by.
    std::vector<const ModelPart*> parts;
    for (int32_t lod = 0; model->Level(lod) != nullptr; ++lod)
      for (const ModelFrame& record : model->Level(lod)->records)
        for (const ModelPart* part : record.parts) parts.push_back(part);
    const Vec3 at = EntityPosition(*sign);
    const auto isFlag = [&](const Matrix4& world, const std::vector<ModelVertex>& vertices) {
      if (std::hypot(world.m[12] - at.x, world.m[13] - at.y) > kFlagStep) return false;
      return std::any_of(parts.begin(), parts.end(), [&](const ModelPart* part) {
        return part->vertices.size() == vertices.size() && !vertices.empty() &&
               part->vertices.front().position.x == vertices.front().position.x &&
               part->vertices.back().position.z == vertices.back().position.z;
      });
    };
    DrawnFrame drawn(frame.Width(), frame.Height(), render::Multiply(ViewMatrix, *projection));
    drawn.Lay(isFlag);
    return drawn.FlagPixels();
  }
};

TEST_F(FlagPick, TheRayThroughAFlagSeenAboveCavalryFindsItAndTheAttackCursorCoversAnEnemyFlag) {
  using tools::content::Arm;
  using tools::content::Side;
  const auto missions = tools::content::DemoMissions();
  const auto mission = std::find_if(missions.begin(), missions.end(), [](const auto& m) { return m.name == "1805_2"; });
  ASSERT_NE(mission, missions.end());
  const int32_t own = FirstOf(mission->folder, Side::Player, Arm::Cavalry);
  ASSERT_GE(own, 0);
  Play(*mission);
  ASSERT_FALSE(HasFatalFailure());

  // The player's cavalry: every pixel of its flag that is seen finds it.
  const std::vector<Pixel> ownFlag = SeenFlag(own);
  EXPECT_GE(ownFlag.size(), kLeastFlagPixels) << "the flag of the player's cavalry squad " << own;
  size_t found = 0;
  for (const auto& [x, y] : ownFlag) {
    int32_t squad = -1;
    if (TheGameViewWorld.flagUnderPoint(x, y, &squad) && squad == own) ++found;
  }
  EXPECT_GE(found, static_cast<size_t>(std::ceil(kPickedShare * ownFlag.size())))
      << found << " of " << ownFlag.size() << " seen pixels find the flag";

  // An enemy flag is drawn once the player's men have seen its squad: the
  // cavalry rides at the nearest enemy until one is seen. With the cavalry
  // selected, the attack cursor over that flag's seen pixels.
  const int32_t nearest = NearestEnemy(FlagAt(own));
  ASSERT_GE(nearest, kFirstOpponent);
  ASSERT_TRUE(MoveTo(own, FlagAt(nearest)));
  driver_->SetDrawEvery(kDrawEvery);
  int32_t enemy = -1;
  const auto anEnemySeen = [&] {
    for (int32_t g = kFirstOpponent; g < kSquads && enemy < 0; ++g)
      if (Size(g) > 0 && SquadSeen(static_cast<uint32_t>(g))) enemy = g;
    return enemy >= 0;
  };
  ASSERT_TRUE(RunUntil(anEnemySeen, kRidePasses)) << "no enemy squad came in sight";
  const std::vector<Pixel> enemyFlag = SeenFlag(enemy);
  ASSERT_TRUE(SquadSeen(static_cast<uint32_t>(enemy)));
  ASSERT_TRUE(Select(own));
  CursorSet cursors;
  CursorPicker picker(&cursors);
  size_t attack = 0;
  for (const auto& [x, y] : enemyFlag) {
    MouseX = x;
    MouseY = y;
    picker.Pick();
    if (cursors.Current() == kCursorCanAttack) ++attack;
  }
  EXPECT_GE(attack, kLeastFlagPixels) << "the attack cursor over " << attack << " of enemy squad " << enemy << "'s "
                                      << enemyFlag.size() << " seen pixels";
  EXPECT_GE(attack, static_cast<size_t>(std::ceil(kPickedShare * enemyFlag.size())));
}

}  // namespace
}  // namespace campaign_test
