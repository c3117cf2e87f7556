// The effects of the built installation (build/demo/data/common.pak): the
// sprites of effects.tga that the unit programs and the figures ask for are
// bright at their heart and keyed (black) at their rim, as the particles'
// blend shows them; every library's volley and gun-fire figures smoke and
// flash at the muzzle; the texels of font.tga the pointer toward the
// selected squad is painted with are the console's own dark ground, so that
// they draw no stroke across the open console's text and read on the lit
// field; and the console's glyphs keep within the
// 13 rows between two of its lines and fill their cells' width without
// reaching into the next cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Memory.h"
#include "platform/files.h"
#include "render/TextureFile.h"
#include "tools/content/Missions.h"
#include "tools/world/EffectsAtlas.h"
#include "tools/world/FigureEffects.h"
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

TEST_F(DemoEffectsTest, ThePointersTexelsOfTheGlyphSheetAreTheConsolesDarkGroundWithNoStrokeAcrossIt) {
  const texfile::TextureImage sheet = Texture("font.tga");
  ASSERT_GT(sheet.width, 0);
  // The pointer's texture points lie on v = 0.6 from u 0 to 0.6; a linear
  // filter reads them from the two rows round v.
  const int32_t row = static_cast<int32_t>(0.6f * static_cast<float>(sheet.height) - 0.5f);
  for (int32_t x = 0; x <= static_cast<int32_t>(0.6f * static_cast<float>(sheet.width)); x += 4) {
    const uint32_t c = Rgb(sheet, x, row);
    EXPECT_NE(c, 0u) << "not the key colour, which would not be drawn: " << x;
    EXPECT_LT(Brightness(c), 60) << "dark on the lit field: " << x << ", " << row;
  }

  // The console's background, the lower half, is dark and grey, and no row
  // of it stands out from the rows beside it: the open console shows no
  // stroke across its text.
  constexpr int32_t kGrain = 8;  // the background's own grain and shading, a channel
  const auto channelsApart = [](uint32_t a, uint32_t b) {
    int32_t most = 0;
    for (int shift : {16, 8, 0})
      most = std::max(most, std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)));
    return most;
  };
  for (int32_t y = sheet.height / 2; y < sheet.height; ++y)
    for (int32_t x = 0; x < sheet.width; ++x) {
      const uint32_t c = Rgb(sheet, x, y);
      ASSERT_LT(Brightness(c), 60) << x << ", " << y;
      ASSERT_LE(static_cast<int32_t>((c >> 16) & 0xFF) - static_cast<int32_t>(c & 0xFF), 0) << "grey-blue, not red: " << x << ", " << y;
      if (y > sheet.height / 2) ASSERT_LE(channelsApart(c, Rgb(sheet, x, y - 1)), kGrain) << "a stroke at " << x << ", " << y;
    }
}

TEST_F(DemoEffectsTest, TheConsolesGlyphsKeepWithinTheRowsBetweenTwoLines) {
  constexpr int32_t kCellWidth = 14, kCellHeight = 20, kPerRow = 18, kLineStep = 13;
  const texfile::TextureImage sheet = Texture("font.tga");
  ASSERT_GT(sheet.width, 0);
  int32_t top = kCellHeight, bottom = -1;  // the ink's rows within a cell, over every glyph
  for (int32_t c = 33; c < 127; ++c) {
    const int32_t x0 = (c - 32) % kPerRow * kCellWidth, y0 = (c - 32) / kPerRow * kCellHeight;
    for (int32_t y = 0; y < kCellHeight; ++y)
      for (int32_t x = 0; x < kCellWidth; ++x)
        if (Brightness(Rgb(sheet, x0 + x, y0 + y)) > 60) top = std::min(top, y), bottom = std::max(bottom, y);
  }
  ASSERT_GE(bottom, 0) << "no ink";
  EXPECT_LE(bottom - top + 1, kLineStep) << "rows " << top << " to " << bottom;
  EXPECT_GE(bottom - top + 1, 9) << "readable letters";

  // The letters stand 14 pixels apart: a capital's ink is most of that, and
  // no glyph reaches its cell's last column, where its neighbour begins.
  const auto inkColumns = [&](int32_t c, int32_t& first, int32_t& last) {
    const int32_t x0 = (c - 32) % kPerRow * kCellWidth, y0 = (c - 32) / kPerRow * kCellHeight;
    first = kCellWidth, last = -1;
    for (int32_t y = 0; y < kCellHeight; ++y)
      for (int32_t x = 0; x < kCellWidth; ++x)
        if (Brightness(Rgb(sheet, x0 + x, y0 + y)) > 60) first = std::min(first, x), last = std::max(last, x);
  };
  for (int32_t c = 33; c < 127; ++c) {
    int32_t first = 0, last = 0;
    inkColumns(c, first, last);
    EXPECT_LT(last, kCellWidth - 1) << "glyph " << c << " runs into the next cell";
  }
  for (char c : {'H', 'N', 'U', 'O'}) {
    int32_t first = 0, last = 0;
    inkColumns(c, first, last);
    EXPECT_GE(last - first + 1, 9) << c << ": columns " << first << " to " << last;
  }
}

TEST_F(DemoEffectsTest, EveryLibrarysVolleysAndGunShotsSmokeAtTheMuzzle) {
  int32_t firing = 0;
  space_.SetSection("common\\models");
  for (const tools::content::DemoMission& m : tools::content::DemoMissions()) {
    ASSERT_TRUE(MapLibraryHost::Load(("maps/" + m.name + ".dll").c_str())) << m.name;
    for (int32_t i = 0; i < TheLibrary.NumProgs(); ++i) {
      const ProgInfo* row = ProgramInfo(TheLibrary.GetName(static_cast<uint32_t>(i)));
      for (int32_t k = 0; row != nullptr && row->models != nullptr && row->models[k] != nullptr && row->models[k][0];
           ++k) {
        const std::string name = row->models[k];
        const bool volley = name.size() > 7 && name.compare(name.size() - 7, 7, "_sh.mdl") == 0;
        const bool shot = name.size() > 9 && name.compare(name.size() - 9, 9, "can_f.mdl") == 0;
        if (!volley && !shot) continue;
        Model model;
        if (model.Load(space_, name.c_str()) != 1) continue;  // every file loads: the figures' own test
        bool smoke = false, flame = false;
        for (int32_t lod = 0; lod < model.LodCount(); ++lod)
          for (const ModelFrame& frame : model.Level(lod)->records)
            for (const ModelPart* part : frame.parts) {
              if (part->kind != ModelPartKind::Emitter) continue;
              smoke |= part->preset.emitter == (shot ? tools::kGunSmokeEmitter : tools::kMusketSmokeEmitter);
              flame |= part->preset.emitter == tools::kMuzzleFlashEmitter;
            }
        // A volley with a pitchfork shows no flash, and smokes none.
        if (volley && !smoke && name.find("peas") != std::string::npos) continue;
        EXPECT_TRUE(smoke && flame) << m.name << " " << name;
        ++firing;
      }
    }
    MapLibraryHost::Unload();
  }
  EXPECT_GT(firing, 20) << "volleys and guns of the nineteen missions";
}

}  // namespace
