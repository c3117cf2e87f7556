// The effects of the built installation (build/demo/data/common.pak): the
// sprites of effects.tga that the unit programs and the figures ask for are
// bright at their heart and keyed (black) at their rim, as the particles'
// blend shows them; and the texels of font.tga the pointer toward the
// selected squad is painted with are light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Memory.h"
#include "platform/files.h"
#include "render/TextureFile.h"
#include "tools/content/Missions.h"
#include "tools/world/EffectsAtlas.h"
#include "world/MapLibraryHost.h"
#include "world/Model.h"
#include "world/Particles.h"

namespace {

constexpr int32_t kCellPixels = 64;

int32_t Brightness(uint32_t rgb) { return static_cast<int32_t>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3; }

class DemoEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::GameFolder();
    platform::SetGameFolder(OSTREL_DEMO_DIR);
    ASSERT_TRUE(space_.Mount("data\\common.pak"));
  }
  void TearDown() override { platform::SetGameFolder(previous_); }

  texfile::TextureImage Texture(const char* name) {
    space_.SetSection("common\\textures");
    uint32_t length = 0;
    void* bytes = space_.Load(name, length);
    texfile::TextureImage image;
    std::string error;
    EXPECT_NE(bytes, nullptr) << name;
    if (bytes != nullptr) {
      EXPECT_TRUE(texfile::ReadTextureFile(bytes, length, image, error)) << name << error;
    }
    MemFree(bytes);
    return image;
  }
  static uint32_t Rgb(const texfile::TextureImage& image, int32_t x, int32_t y) {
    return texfile::TexelArgb(image, x, y) & 0xFFFFFFu;
  }

  VirtualDriveSpace space_;
  std::string previous_;
};

TEST_F(DemoEffectsTest, TheSpritesTheProgramsAskForShineAtTheirHeartAndFadeToTheKey) {
  const texfile::TextureImage atlas = Texture(kParticleTexture);
  ASSERT_EQ(atlas.width, 4 * kCellPixels);
  const struct {
    int32_t cell;
    const char* use;
  } sprites[] = {{tools::EffectsCell::Blob, "the hit puffs"},
                 {tools::EffectsCell::Smoke, "a burst's smoke"},
                 {tools::EffectsCell::Flash, "a burst's flash"},
                 {tools::EffectsCell::MuzzleFlash, "the muzzles' flame"}};
  for (const auto& s : sprites) {
    float ul, ur, vt, vb;
    ParticleTextureCell(s.cell, ul, ur, vt, vb);
    const int32_t x0 = static_cast<int32_t>(ul * atlas.width), y0 = static_cast<int32_t>(vt * atlas.height);
    EXPECT_GT(Brightness(Rgb(atlas, x0 + kCellPixels / 2, y0 + kCellPixels / 2)), 120) << s.use;
    EXPECT_EQ(Rgb(atlas, x0, y0), 0u) << s.use << ": the corner is the key colour";
    EXPECT_EQ(Rgb(atlas, x0 + kCellPixels - 1, y0 + kCellPixels - 1), 0u) << s.use;
  }
  // The smoke is grey, the flashes warm: the smoke's heart has no hue.
  float ul, ur, vt, vb;
  ParticleTextureCell(tools::EffectsCell::Smoke, ul, ur, vt, vb);
  const uint32_t heart = Rgb(atlas, static_cast<int32_t>(ul * atlas.width) + kCellPixels / 2,
                             static_cast<int32_t>(vt * atlas.height) + kCellPixels / 2);
  EXPECT_NEAR(static_cast<int32_t>((heart >> 16) & 0xFF), static_cast<int32_t>(heart & 0xFF), 12);
}

TEST_F(DemoEffectsTest, ThePointersTexelsOfTheGlyphSheetAreLight) {
  const texfile::TextureImage sheet = Texture("font.tga");
  ASSERT_GT(sheet.width, 0);
  // The pointer's texture points lie on v = 0.6 from u 0 to 0.6; a linear
  // filter reads the rows on either side of it.
  const float v = 0.6f * static_cast<float>(sheet.height) - 0.5f;
  for (int32_t row : {static_cast<int32_t>(v), static_cast<int32_t>(v) + 1})
    for (int32_t x = 0; x <= static_cast<int32_t>(0.6f * static_cast<float>(sheet.width)); x += 4)
      EXPECT_GT(Brightness(Rgb(sheet, x, row)), 180) << x << ", " << row;
}

}  // namespace
