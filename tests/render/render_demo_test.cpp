// tools/render-demo runs under Xvfb and its screenshot shows, at probed
// pixels, the sky, the fogged far ground, the lit near ground, the text and
// the colour-keyed picture of the overlay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Screenshot.h"
#include "tools/render-demo/Demo.h"

namespace {

ScreenshotBmp RunDemo(const std::string& path, const std::string& size = "") {
  const std::string command = std::string(RENDER_DEMO) + " " + path + " " + size + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  ScreenshotBmp bmp;
  EXPECT_TRUE(bmp.Read(path)) << path;
  return bmp;
}

void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const char* what) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(Channel(actual, shift), Channel(expected, shift), tolerance) << what << std::hex << " " << actual;
}

TEST(RenderDemo, TheScreenshotShowsTheLandscapeFogTextAndPicture) {
  const auto path = (std::filesystem::temp_directory_path() / "ostrel_render_demo.bmp").string();
  const ScreenshotBmp shot = RunDemo(path);
  ASSERT_EQ(shot.width, 800);
  ASSERT_EQ(shot.height, 600);
  ExpectNear(shot.At(400, 2), demo::kClearColor, 0, "the sky above the horizon");
  ExpectNear(shot.At(400, 100), demo::kFogColor, 12, "the far ground disappears in the fog");
  // The near ground: one of the two checker colours, lit and unfogged, so
  // clearly red or clearly green rather than grey.
  int red = 0, green = 0;
  for (int x = 0; x < 800; x += 7) {
    const uint32_t p = shot.At(x, 560);
    if (Channel(p, 16) > Channel(p, 8) + 60) ++red;
    if (Channel(p, 8) > Channel(p, 16) + 60) ++green;
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);
  // The lighting varies over the hills: the near ground is not one flat shade.
  int darkest = 255, brightest = 0;
  for (int x = 0; x < 800; x += 3) {
    const uint32_t p = shot.At(x, 590);
    const int level = std::max(Channel(p, 16), Channel(p, 8));
    darkest = std::min(darkest, level), brightest = std::max(brightest, level);
  }
  EXPECT_GT(brightest - darkest, 20);
  int white = 0;
  for (int y = demo::kTextY; y < demo::kTextY + 30; ++y)
    for (int x = demo::kTextX; x < demo::kTextX + 260; ++x) white += shot.At(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 200) << "the text";
  ExpectNear(shot.At(demo::kPictureX + 2, demo::kPictureY + 2), demo::kPictureColor, 0, "the picture's frame");
  const uint32_t centre = shot.At(demo::kPictureX + 32, demo::kPictureY + 32);
  EXPECT_NE(centre, 0u) << "its key colour shows what lies below";
  ExpectNear(centre, shot.At(demo::kPictureX - 20, demo::kPictureY + 32), 24, "the key shows the scene");
  std::filesystem::remove(path);
}

}  // namespace
