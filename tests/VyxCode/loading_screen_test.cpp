// The loading of interface pictures: the resampler's lines and images, the
// loading screen's steps, the cache file names, and PreloadGraphics over a
// generated archive with its store Rsm/<folder>.bpk: rebuilt at a new screen
// size, used as it is at the same size, made anew when it cannot be opened.
// The progress indicator on the recording render's screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ArchiveFixture.h"
#include "ControlFixture.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/Image.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/VyxInterface/ProgressIndicator.h"
#include "core/components/EntryPoints.h"
#include "core/services/Memory.h"
#include "platform/events.h"
#include "platform/messages.h"

namespace {

using namespace toolkit_test;
using Bytes = std::vector<uint8_t>;

Bytes Resampled(const Bytes& in, size_t outCount) {
  Bytes out(outCount, 0xEE);
  ResampleLine(in.data(), in.size(), 1, out.data(), out.size(), 1);
  return out;
}

TEST(ResampleLine, AveragesAreasAndBlendsTowardTheNextValue) {
  struct Case {
    Bytes in;
    size_t outCount;
    Bytes out;
  } cases[] = {
      {{10, 30}, 4, {10, 20, 30, 30}},
      {{10, 30, 50}, 3, {10, 30, 50}},
      {{10, 20, 30, 40}, 2, {15, 30}},
      {{200, 100}, 1, {200}},
      {{90}, 3, {90, 90, 90}},  // one value blends toward itself
      {{0, 255, 0, 255}, 8, {0, 127, 255, 127, 0, 127, 255, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(Resampled(c.in, c.outCount), c.out) << c.in.size() << " to " << c.outCount;
}

TEST(ResampleImage, ScalesA24BitPictureAndRefusesOthers) {
  BitmapFile image;
  ReadPicture(image, tools::FilledPicture(100, 50, 0x336699));
  ASSERT_TRUE(ResampleImage(image, 128, 64));
  EXPECT_EQ(image.Width(), 128);
  EXPECT_EQ(image.Height(), 64);
  const uint8_t* pixel = image.Pixels() + 63 * image.Stride() + 127 * 3;
  EXPECT_EQ(pixel[0], 0x99);  // a flat picture stays flat to the last pixel
  EXPECT_EQ(pixel[2], 0x33);

  BitmapFile palette;
  ReadPicture(palette, tools::FilledPicture(20, 10, 0x336699), 8);
  EXPECT_FALSE(ResampleImage(palette, 40, 20));
  EXPECT_EQ(palette.Width(), 20);
}

TEST(LoadingSteps, SevenPicturesShowTruncatedPercentagesOfAtLeastTwoDigits) {
  const char* percents[] = {"00", "14", "28", "42", "57", "71", "85", "99"};
  for (size_t i = 0; i <= 7; ++i)
    EXPECT_EQ(LoadingStepText(i, 7), std::string(kLoadingGraphicsText) + percents[i] + "%") << i;
  EXPECT_EQ(LoadingStepProgress(7, 7), 10000);
  EXPECT_EQ(LoadingStepProgress(1, 7), 1428);
  EXPECT_EQ(LoadingStepText(100, 100), std::string(kLoadingGraphicsText) + "100%");
}

TEST(CacheFileName, OneStorePerFolderInRsm) {
  EXPECT_EQ(CacheFileName("Bitmaps/"), "Rsm/Bitmaps.bpk");
  EXPECT_EQ(CacheFileName("briefing/1805_1/"), "Rsm/briefing_1805_1.bpk");
  EXPECT_EQ(CacheFileName("1812_3\\"), "Rsm/1812_3.bpk");
}

class PreloadTest : public ControlTest {
 protected:
  void TearDown() override {
    GraphicsCache.Close();
    GraphicsCacheOpen = false;
    ControlTest::TearDown();
  }
  // The folder's pictures, and the two loading pictures in their colours.
  void Archive(uint32_t colour) {
    WriteGraphicsArchive(folder, {{"bitmaps/menu/back.bmp", {tools::FilledPicture(100, 50, colour)}},
                                  {"bitmaps/menu/palette.bmp", {tools::FilledPicture(10, 10, colour), 8}},
                                  {"bitmaps/other.bmp", {tools::FilledPicture(4, 4, colour)}},
                                  {"splash.bmp", {tools::FilledPicture(200, 100, kSplashColour)}},
                                  {"wait.bmp", {tools::FilledPicture(200, 100, kWaitColour)}}});
  }
  // The loading picture last shown, by the colour in the screen's middle.
  std::string LoadingPictureShown() {
    const uint32_t middle = Rgb(Screen().PixelAt(Screen().Width() / 2, Screen().Height() / 2));
    return middle == kSplashColour ? "splash" : middle == kWaitColour ? "wait" : "none";
  }
  static constexpr uint32_t kSplashColour = 0x40A060, kWaitColour = 0xA04060;
  // A fresh start at that screen size: an empty picture cache, then the folder.
  void Launch(int32_t width, int32_t height) {
    BitmapCache::Clear();
    recording_render::SetResolution(width, height);
    ScreenWidth = static_cast<float>(width);
    ScreenHeight = static_cast<float>(height);
    PreloadGraphics("Bitmaps/Menu/");
    GraphicsCache.Close();
  }
  // The store's screen size, or 0 by 0 when it has none.
  std::pair<float, float> StoredSize() {
    MappedStore store;
    EXPECT_TRUE(store.Open("Rsm/Bitmaps_Menu.bpk"));
    void* value = nullptr;
    uint32_t length = 0;
    std::pair<float, float> size{0, 0};
    if (store.Get(&kScreenSizeKey, 1, value, length) && length == 8) {
      std::memcpy(&size.first, value, 4);
      std::memcpy(&size.second, static_cast<uint8_t*>(value) + 4, 4);
    }
    if (value) MemFree(value);
    return size;
  }
  uint32_t ColourOf(const char* name) {
    PictureSurface* p = BitmapCache::Find(name);
    return p ? Rgb(recording_render::PixelsOf(p->Surface())->PixelAt(1, 1)) : 0xDEAD;
  }
};

TEST_F(PreloadTest, AFirstStartRebuildsTheStoreAndTheNextOneUsesIt) {
  Archive(0x336699);
  Launch(1024, 768);
  const PictureSurface* back = BitmapCache::Find("bitmaps/menu/back.bmp");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 128);
  EXPECT_EQ(back->Height(), 64);
  EXPECT_EQ(BitmapCache::Find("bitmaps/other.bmp"), nullptr) << "outside the folder";
  const PictureSurface* palette = BitmapCache::Find("bitmaps/menu/palette.bmp");
  ASSERT_NE(palette, nullptr) << "a picture with a palette is kept at its own size";
  EXPECT_EQ(palette->Width(), 10);
  EXPECT_EQ(StoredSize(), std::make_pair(1024.0f, 768.0f));

  // The archive changes; at the same size the stored pictures are used.
  Archive(0x996633);
  Launch(1024, 768);
  EXPECT_EQ(ColourOf("bitmaps/menu/back.bmp"), 0x336699u);
  EXPECT_EQ(ColourOf("bitmaps/menu/palette.bmp"), 0x996633u) << "never stored: read again";

  // Another size rebuilds the store from the archive.
  Launch(800, 600);
  EXPECT_EQ(ColourOf("bitmaps/menu/back.bmp"), 0x996633u);
  EXPECT_EQ(BitmapCache::Find("bitmaps/menu/back.bmp")->Width(), 100);
  EXPECT_EQ(StoredSize(), std::make_pair(800.0f, 600.0f));
}

// "wait.bmp" while the store is rebuilt, "splash.bmp" while it is read.
TEST_F(PreloadTest, TheLoadingScreenTellsARebuildFromAStoredFolder) {
  Archive(0x336699);
  const struct {
    int32_t width, height;
    const char* shown;
  } starts[] = {{1024, 768, "wait"}, {1024, 768, "splash"}, {800, 600, "wait"}, {800, 600, "splash"}};
  for (const auto& start : starts) {
    recording_render::ClearCalls();
    Launch(start.width, start.height);
    EXPECT_EQ(LoadingPictureShown(), start.shown) << start.width << " x " << start.height;
    EXPECT_EQ(recording_render::CallsTo("gfxFlip").size(), 3u) << "one flip for each of the two pictures and the last step";
  }
}

// The loading reads no input: a key typed meanwhile waits, and goes with the
// loading screen instead of reaching the screen after it; a message the
// program posted stays.
TEST_F(PreloadTest, TheKeysTypedWhileTheLoadingScreenShowsGoWithIt) {
  constexpr int kEscapeScancode = 41;  // the window system's (SDL2's) scancode of Escape
  Archive(0x336699);
  platform::SetFocus(sink);
  platform::InputEvent escape;
  escape.scancode = kEscapeScancode;
  platform::DeliverInput(sink, escape);
  platform::PostMessage(sink, platform::kMsgKeyDown, kKeyReturn, 0);
  Launch(1024, 768);
  std::vector<uintptr_t> keys;
  platform::Message m;
  while (platform::PeekMessage(&m, true))
    if (m.message == platform::kMsgKeyDown || m.message == platform::kMsgSysKeyDown) keys.push_back(m.first);
  EXPECT_EQ(keys, std::vector<uintptr_t>{kKeyReturn}) << "the posted Return alone";
  escape.kind = platform::InputKind::kKeyUp;
  platform::DeliverInput(sink, escape);
}

TEST_F(PreloadTest, AStoreThatCannotBeOpenedIsMadeAnew) {
  Archive(0x336699);
  std::filesystem::create_directories(folder + "/Rsm/Bitmaps_Menu.bpk");  // a folder where the file should be
  Launch(1024, 768);
  EXPECT_NE(BitmapCache::Find("bitmaps/menu/back.bmp"), nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Rsm/Bitmaps_Menu.bpk"));
  EXPECT_EQ(StoredSize(), std::make_pair(1024.0f, 768.0f));
}

TEST_F(PreloadTest, AFolderWithoutPicturesStillGetsItsStore) {
  Archive(0x336699);
  BitmapCache::Clear();
  PreloadGraphics("Bitmaps/Nothing/");
  GraphicsCache.Close();
  EXPECT_EQ(BitmapCache::Count(), 0u);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Rsm/Bitmaps_Nothing.bpk"));
}

TEST_F(PreloadTest, DamagedPictureRecordsAreReadAgainFromTheArchive) {
  Archive(0x336699);
  Launch(1024, 768);
  MappedStore store;
  ASSERT_TRUE(store.Open("Rsm/Bitmaps_Menu.bpk"));
  const std::string key = "bitmaps/menu/back.bmp";
  const uint8_t shortRecord[16] = {128, 0, 0, 0, 64, 0, 0, 0, 24, 0, 0, 0};
  ASSERT_TRUE(store.Put(key.data(), static_cast<uint32_t>(key.size()), shortRecord, sizeof shortRecord));
  store.Close();
  Launch(1024, 768);
  ASSERT_NE(BitmapCache::Find(key.c_str()), nullptr);
  EXPECT_EQ(ColourOf(key.c_str()), 0x336699u);
}

// The progress indicator's drawing on the active surface.
class ProgressTest : public ControlTest {
 protected:
  // The first and last rows with white (or, at the letters' smoothed
  // edges, nearly white) pixels.
  std::pair<int, int> LetterRows() {
    const platform::Surface& screen = Screen();
    int top = screen.Height(), bottom = -1;
    for (int y = 0; y < screen.Height(); ++y) {
      const auto* row = screen.Row(y);
      for (int x = 0; x < screen.Width(); ++x) {
        const uint32_t rgb = Rgb(row[x]);
        if ((rgb & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0xC0 && (rgb >> 16) > 0xC0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return {top, bottom};
  }
  // Rows of the screen whose pixel at x is the bar's colour.
  std::vector<int> RowsOf(int x, uint32_t rgb) {
    std::vector<int> rows;
    for (int y = 0; y < Screen().Height(); ++y)
      if (Rgb(Screen().PixelAt(x, y)) == rgb) rows.push_back(y);
    return rows;
  }
};

TEST_F(ProgressTest, TheBarRunsAcrossTheScreenUnderTheText) {
  WriteGraphicsArchive(folder, {{"splash.bmp", {tools::FilledPicture(200, 100, 0x404080)}},
                                {"progress.bmp", {tools::FilledPicture(16, 8, 0xC03010)}}});
  ProgressIndicator indicator("splash.bmp", "progress.bmp");
  indicator.DrawText("Загрузка миссии...100%", 10000);
  EXPECT_EQ(indicator.PictureX(), 300);
  EXPECT_EQ(indicator.PictureY(), 250);
  EXPECT_EQ(Rgb(Screen().PixelAt(400, 300)), 0x404080u);
  EXPECT_EQ(indicator.BarHeight(), 8);
  EXPECT_EQ(RowsOf(1, 0xC03010).size(), 8u);
  // 10000 asks for ScreenWidth - 1 pixels; the strip of ScreenWidth - 2 ends them.
  EXPECT_EQ(RowsOf(798, 0xC03010).size(), 8u);
  EXPECT_EQ(RowsOf(0, 0xC03010).size(), 0u);
  const int barTop = RowsOf(1, 0xC03010).front();
  EXPECT_GT(barTop, 520);
  EXPECT_LT(barTop, 570);
  EXPECT_EQ(recording_render::CallsTo("gfxFlip").size(), 1u);

  indicator.DrawText("", 0);
  EXPECT_EQ(RowsOf(1, 0xC03010).size(), 0u) << "no bar at 0";
  indicator.DrawFrame(false);
  EXPECT_EQ(recording_render::CallsTo("gfxFlip").size(), 2u) << "a frame flips only when asked";
}

// The text stands 30 pixels above the bottom edge (at 800 x 600 a line 13
// pixels high begins at y 557) and the bar is centred on it.
TEST_F(ProgressTest, TheTextStandsThirtyPixelsAboveTheBottomWithTheBarOnIt) {
  WriteGraphicsArchive(folder, {{"progress.bmp", {tools::FilledPicture(16, 8, 0xC03010)}}});
  const std::string line = "ЖЖ";
  const struct {
    int32_t width, height;
  } screens[] = {{800, 600}, {1024, 768}, {640, 480}};
  for (const auto& size : screens) {
    UseScreen(size.width, size.height);
    // The line in the indicator's font on this screen: its height, and the
    // rows its letters take when it is written at the top of a black screen.
    HDC dc = nullptr;
    ASSERT_EQ(gfxGetActiveSurf()->GetDC(&dc), kSurfaceOk);
    const platform::HFONT font = CreateDeciPointFont(dc, kProgressFontFace, kProgressFontDeciPoints, 0, 0, true);
    ASSERT_NE(font, nullptr);
    platform::SelectObject(dc, font);
    platform::SIZE extent{};
    platform::GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    platform::SelectObject(dc, platform::GetStockObject(platform::BLACK_BRUSH));
    platform::Rectangle(dc, 0, 0, size.width, size.height);
    platform::SetTextColor(dc, 0xFFFFFF);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    platform::TextOut(dc, 0, 0, line.c_str(), static_cast<int>(line.size()));
    platform::SelectObject(dc, platform::GetStockObject(platform::SYSTEM_FIXED_FONT));
    platform::DeleteObject(font);
    gfxGetActiveSurf()->ReleaseDC(dc);
    const std::pair<int, int> letters = LetterRows();
    ASSERT_GT(letters.second, letters.first + 4) << size.width << ": the letters are drawn";

    ProgressIndicator indicator("nothing.bmp", "progress.bmp");
    indicator.DrawText(line.c_str(), 10000);
    const int textTop = size.height - extent.cy - 30;
    if (size.height == 600 && extent.cy == 13) {
      EXPECT_EQ(textTop, 557);
    }
    EXPECT_EQ(LetterRows(), std::make_pair(textTop + letters.first, textTop + letters.second)) << size.width;
    const std::vector<int> bar = RowsOf(1, 0xC03010);
    ASSERT_EQ(bar.size(), 8u) << size.width;
    EXPECT_EQ(bar.front(), textTop + (extent.cy - 8) / 2) << size.width << ": the bar centred on the line";
  }
}

TEST_F(ProgressTest, MissingPicturesGiveABlackScreenAndAWhiteBar) {
  WriteGraphicsArchive(folder, {{"wide.bmp", {tools::FilledPicture(900, 20, 0x408040)}}});
  ProgressIndicator missing("nothing.bmp", "nothing.bmp");
  missing.DrawText("x", 5000);
  EXPECT_FALSE(missing.HasPicture());
  EXPECT_EQ(Rgb(Screen().PixelAt(400, 300)), 0u);
  EXPECT_EQ(missing.BarHeight(), kPlainBarHeight);
  EXPECT_EQ(RowsOf(1, 0xFFFFFF).size() >= static_cast<size_t>(kPlainBarHeight), true);
  EXPECT_EQ(Rgb(Screen().PixelAt(450, RowsOf(1, 0xFFFFFF).back())), 0u) << "half the bar at 5000";

  ProgressIndicator wide("wide.bmp", "nothing.bmp");
  wide.DrawFrame(true);
  EXPECT_EQ(wide.PictureX(), 0) << "a picture wider than the screen starts at its left edge";
  EXPECT_EQ(Rgb(Screen().PixelAt(0, 290)), 0x408040u);
}

}  // namespace
