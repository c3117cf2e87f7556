// The bridge at Velzau seen through render.so under Xvfb: the demo's built
// 1805_2 (its mission file and library) on the game's own host with the demo
// installation's models and textures, the camera over the bridge looking
// down the river. The frame holds the bridge's own pixels over the river bed:
// the same frame drawn with the bridge hidden lacks them, and there they are
// the colours of its timber and stone. Its deck reads as planks laid across
// the river's way: the rows of the frame that cross it alternate between
// light boards and the dark gaps between them, and up and down the river
// from it the frame without it shows the river's water.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "RenderedMission.h"
#include "tools/content/BattleKit.h"
#include "tools/world/ModelWriter.h"
#include "world/Camera.h"

namespace mission_test {
namespace {

constexpr int32_t kWidth = kViewWidth, kHeight = kViewHeight;
constexpr int32_t kGlideSteps = 400;
constexpr float kCameraHeight = 300.0f;
constexpr int32_t kChanged = 60;  // the sum of the channels a pixel changes by to count as the bridge's
constexpr int32_t kWaterBlueOverRed = 20;  // the river's water is blue
constexpr int32_t kGreyTolerance = 2;
constexpr int32_t kLeastBridgePixels = 2000;  // the deck fills much of the frame from this height
constexpr int32_t kBandContrast = 120;  // the sum of the channels a board stands above a gap by
constexpr int32_t kLeastPlanks = 8;     // boards a row over the deck crosses, each with a gap beside it
constexpr int32_t kLeastDeckRows = 20;  // rows over the deck from this height

int32_t Channel(uint32_t rgb, int shift) { return static_cast<int32_t>((rgb >> shift) & 0xFF); }
int32_t Sum(uint32_t rgb) { return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0); }

bool Water(uint32_t rgb) { return Channel(rgb, 0) > Channel(rgb, 16) + kWaterBlueOverRed; }

// How often the bridge's own pixels of one row (those the frame without it
// lacks) turn from a dark gap to a light board, halfway between the row's
// darkest and lightest; none where the row is as plain as one slab.
int32_t BoardsInRow(const std::vector<uint32_t>& with, const std::vector<bool>& own, int32_t y) {
  const auto k = [y](int32_t x) { return static_cast<size_t>(y * kWidth + x); };
  int32_t darkest = 3 * 255, lightest = 0;
  for (int32_t x = 0; x < kWidth; ++x)
    if (own[k(x)]) {
      darkest = std::min(darkest, Sum(with[k(x)]));
      lightest = std::max(lightest, Sum(with[k(x)]));
    }
  if (lightest - darkest < kBandContrast) return 0;
  const int32_t middle = (darkest + lightest) / 2;
  int32_t boards = 0;
  bool inGap = false;
  for (int32_t x = 0; x < kWidth; ++x) {
    if (!own[k(x)]) continue;
    const bool dark = Sum(with[k(x)]) < middle;
    if (inGap && !dark) ++boards;
    inGap = dark;
  }
  return boards;
}

class BridgeViewTest : public RenderedMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    StartRender("1805_2");
    std::filesystem::copy_file(std::filesystem::path(OSTREL_DEMO_DIR) / "maps/1805_2.map", folder_ / "maps/1805_2.map",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The frame's pixels.
  std::vector<uint32_t> Pixels() {
    const platform::Surface* shot = Draw();
    std::vector<uint32_t> pixels;
    if (shot == nullptr) return pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(shot->PixelAt(x, y) & 0xFFFFFF);
    return pixels;
  }
  static Entity* Bridge() {
    for (int32_t i = 0; i < EntityTable.count; ++i) {
      Entity* e = EntityTable.pairs[i].entity;
      if (e != nullptr && (e->Kind & EntityKind::Building) != 0 && e->UnitClass == tools::content::kBridgeKind) return e;
    }
    return nullptr;
  }
};

TEST_F(BridgeViewTest, TheBridgeIsDrawnOverTheRiver) {
  driver_ = std::make_unique<mission_driver::MissionDriver>(0.03);
  ASSERT_TRUE(StartGame()) << log_.All();
  game().Resume();
  Pass();
  Entity* bridge = Bridge();
  ASSERT_NE(bridge, nullptr) << "1805_2 has no bridge";
  // Over the bridge, looking down the river (along the deck's side), so the
  // deck runs across the view from bank to bank.
  const Vec3 at = EntityPosition(*bridge);
  const Vec3 across(bridge->Transform.m[0], bridge->Transform.m[1], 0.0f);
  game().CameraForward = Vec3(-across.y, across.x, 0.0f);
  game().CameraRight = Vec3(-across.x, -across.y, 0.0f);
  game().CameraPoint = Vec3(at.x, at.y, at.z + kCameraHeight);
  game().CameraChanged = 1;
  Camera::SetProjection(kMissionFieldOfView);
  for (int32_t k = 0; k < kGlideSteps; ++k) Camera::Update();

  const std::vector<uint32_t> with = Pixels();
  ASSERT_EQ(with.size(), static_cast<size_t>(kWidth) * kHeight);
  const int32_t flags = bridge->DrawFlags;
  bridge->DrawFlags = kDrawHidden;
  const std::vector<uint32_t> without = Pixels();
  bridge->DrawFlags = flags;
  ASSERT_EQ(without.size(), with.size());

  int32_t changed = 0, timber = 0;
  std::vector<bool> own(with.size(), false);
  for (size_t k = 0; k < with.size(); ++k) {
    if (std::abs(Sum(with[k]) - Sum(without[k])) < kChanged) continue;
    ++changed;
    own[k] = true;
    // The planks and rails are brown, the stone grey: never blue.
    if (Channel(with[k], 16) >= Channel(with[k], 0) - kGreyTolerance) ++timber;
  }
  EXPECT_GT(changed, kLeastBridgePixels) << "the bridge is not drawn";
  EXPECT_GT(timber, changed * 9 / 10) << "the bridge's pixels are its timber and stone";

  // The view looks down the river, so the planks, laid across its way, run
  // up the frame and a row crosses them one by one.
  int32_t deckRows = 0, top = kHeight, bottom = -1;
  for (int32_t y = 0; y < kHeight; ++y) {
    if (BoardsInRow(with, own, y) < kLeastPlanks) continue;
    ++deckRows;
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  ASSERT_GE(deckRows, kLeastDeckRows) << "no planks with gaps between them are seen across the deck";
  // The deck crosses the river: its water lies up and down the river from it.
  bool upstream = false, downstream = false;
  for (int32_t x = 0; x < kWidth; ++x) {
    if (!own[static_cast<size_t>((top + bottom) / 2 * kWidth + x)]) continue;
    for (int32_t y = 0; y < top; ++y) upstream = upstream || Water(without[static_cast<size_t>(y * kWidth + x)]);
    for (int32_t y = bottom + 1; y < kHeight; ++y)
      downstream = downstream || Water(without[static_cast<size_t>(y * kWidth + x)]);
  }
  EXPECT_TRUE(upstream && downstream) << "the deck does not lie across the river";
}

}  // namespace
}  // namespace mission_test
