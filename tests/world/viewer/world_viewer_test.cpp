// tools/world-viewer draws the demo battlefield under Xvfb through the game's
// world code: the landscape with its river shows in both shots, the red-coated
// company and the roofs only when the figures are drawn. The render's batches
// leave that frame as the render draws it one primitive at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Screenshot.h"

namespace {

ScreenshotBmp RunViewer(const std::string& path, const char* flags) {
  const std::string command = std::string(WORLD_VIEWER) + " " + path + " " + flags + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  ScreenshotBmp bmp;
  EXPECT_TRUE(bmp.Read(path)) << path;
  std::filesystem::remove(path);
  return bmp;
}

struct Census {
  int grass = 0, water = 0, red = 0, canvas = 0, total = 0;
};

Census Count(const ScreenshotBmp& shot) {
  Census c;
  for (int y = 0; y < shot.height; y += 2)
    for (int x = 0; x < shot.width; x += 2) {
      const uint32_t p = shot.At(x, y);
      const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
      ++c.total;
      c.grass += g > r + 20 && g > b + 20;
      c.water += b > r + 40 && b > g + 10;
      c.red += r > 140 && g < 80 && b < 80;
      c.canvas += r > 150 && g > 140 && b > 110 && r - b > 12 && r - b < 50 && r - g < 20;
    }
  return c;
}

TEST(WorldViewer, TheBattlefieldShowsItsLandscapeAndItsFigures) {
  const auto folder = std::filesystem::temp_directory_path();
  const ScreenshotBmp full = RunViewer((folder / "ostrel_world_viewer.bmp").string(), "");
  const ScreenshotBmp bare = RunViewer((folder / "ostrel_world_viewer_bare.bmp").string(), "--bare");
  ASSERT_EQ(full.width, 800);
  ASSERT_EQ(full.height, 600);
  ASSERT_EQ(bare.width, 800);
  const Census withFigures = Count(full), landscape = Count(bare);
  EXPECT_GT(landscape.grass, landscape.total / 4) << "meadows";
  EXPECT_GT(landscape.water, landscape.total / 50) << "the river";
  EXPECT_LT(landscape.red, 20) << "nothing red in the bare landscape";
  EXPECT_GT(withFigures.red, 400) << "red coats and roofs";
  EXPECT_GT(withFigures.grass, withFigures.total / 5);
}

// The demo's own figures standing alone on the meadow: a hussar without his
// horse shows his red coat, and a supply wagon its canvas cover, each a
// figure of its own.
TEST(WorldViewer, ALoneRiderAndAWagonOfTheDemoShowTheirOwnFigures) {
  const auto folder = std::filesystem::temp_directory_path();
  const std::string demo = std::string("--bare --lineup ") + OSTREL_DEMO_DIR;
  const ScreenshotBmp bare = RunViewer((folder / "ostrel_viewer_lineup_bare.bmp").string(), "--bare");
  const ScreenshotBmp rider =
      RunViewer((folder / "ostrel_viewer_rider.bmp").string(), (demo + " '6husar\\G6_RtoH.mdl'").c_str());
  const ScreenshotBmp wagon =
      RunViewer((folder / "ostrel_viewer_wagon.bmp").string(), (demo + " 'truck\\oboz_m.mdl'").c_str());
  const Census landscape = Count(bare), alone = Count(rider), cart = Count(wagon);
  EXPECT_GT(alone.red, landscape.red + 15) << "the hussar's red coat, seated on no horse";
  EXPECT_GT(cart.canvas, landscape.canvas + 40) << "the wagon's canvas cover";
  EXPECT_LT(cart.red, landscape.red + 5) << "no hussar in the wagon's shot";
}

}  // namespace

namespace {

// The pixels of the two shots that differ by more than the tolerance in some
// channel.
int Differing(const ScreenshotBmp& a, const ScreenshotBmp& b, int tolerance) {
  int differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint32_t p = a.At(x, y), q = b.At(x, y);
      int most = 0;
      for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(p, shift) - Channel(q, shift)));
      differing += most > tolerance;
    }
  return differing;
}

// The battle frame of the viewer (terrain, water, figures, shadows, smoke,
// fog) through the render's batches against the same frame drawn one
// primitive at a time: the same pixels, but for the rounding of blends that
// commute and now meet in another order.
TEST(WorldViewer, TheBatchedFrameIsTheFrameOfPrimitivesDrawnOneByOne) {
  const auto folder = std::filesystem::temp_directory_path();
  const ScreenshotBmp batched = RunViewer((folder / "ostrel_world_viewer_batched.bmp").string(), "");
  const ScreenshotBmp alone = RunViewer((folder / "ostrel_world_viewer_alone.bmp").string(), "--each-alone");
  ASSERT_EQ(batched.width, 800);
  ASSERT_EQ(alone.width, 800);
  ASSERT_EQ(alone.height, batched.height);
  EXPECT_GT(Count(alone).red, 400) << "the figures are there to compare";
  const int pixels = batched.width * batched.height;
  EXPECT_LE(Differing(batched, alone, 2), pixels / 2000);
  EXPECT_EQ(Differing(batched, alone, 16), 0);
}

}  // namespace
