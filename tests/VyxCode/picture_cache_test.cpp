// Picture surfaces and the program-wide picture cache.
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "VyxCode/RenderSurfaces.h"

namespace {

using namespace toolkit_test;
using namespace platform;

// Runs pictures through their whole life on a recording renderer: an image is loaded into a
// surface, drawn, stored in the shared cache under a name, found again and released. The checks
// read the recorded renderer calls as well as pixels and sizes, so the recording is cleared just
// before a step whose calls are counted. The cache is shared state, and the counts expected here
// rely on a test starting with it empty.
class PictureCacheTest : public DrawingTest {};

TEST_F(PictureCacheTest, LoadFillsASurfaceOfTheImagesSize) {
  BitmapFile image;
  ReadPicture(image, Framed(12, 7, 0x804020));
  PictureSurface picture;
  EXPECT_EQ(picture.Surface(), nullptr);
  ASSERT_TRUE(picture.Load(image));
  EXPECT_EQ(picture.Width(), 12);
  EXPECT_EQ(picture.Height(), 7);
  EXPECT_EQ(recording_render::LastCall("gfxMakeSurf")->ints, (std::vector<int64_t>{12, 7}));
  const Surface& pixels = *recording_render::PixelsOf(picture.Surface());
  EXPECT_EQ(pixels.PixelAt(0, 3), MakePixel(0, 0, 0));
  EXPECT_EQ(pixels.PixelAt(11, 6), MakePixel(0x80, 0x40, 0x20));

  // Cleared so that the count below covers the reload alone, before the explicit release adds its
  // own.
  recording_render::ClearCalls();
  ASSERT_TRUE(picture.Load(image));
  EXPECT_EQ(recording_render::CountOf("Release"), 1u) << "a reload releases the old surface";
  picture.Release();
  EXPECT_EQ(picture.Surface(), nullptr);
  // The OR is 0 only when both width and height are 0.
  EXPECT_EQ(picture.Width() | picture.Height(), 0);

  const Image empty;
  EXPECT_FALSE(picture.Load(empty)) << "no surface for an image without a header";
  picture.Draw(0, 0, false, 16);
  picture.DrawPart(0, 0, 0, 0, 5, 5, false, 16);
  EXPECT_TRUE(ScreenBlits().empty()) << "a picture without a surface draws nothing";
}

TEST_F(PictureCacheTest, LoadWithoutADrawingContextKeepsTheSurfaceWithNoSize) {
  BitmapFile image;
  ReadPicture(image, Framed(8, 8, 0xFFFFFF));
  // The failure must be set before the constructor runs, as that already loads the image. It still
  // holds for the Add below, which makes a surface of its own.
  recording_render::SetResult("GetDC", kSurfaceLost);
  PictureSurface picture(image);
  EXPECT_NE(picture.Surface(), nullptr);
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.Height(), 0);
  // Add goes by whether a surface exists, not by its size, so a found picture can have width 0.
  EXPECT_TRUE(BitmapCache::Add("bitmaps/nodc.bmp", image)) << "stored with size 0";
  EXPECT_EQ(BitmapCache::Find("bitmaps/nodc.bmp")->Width(), 0);
}

// At 1024x768 a scaled place grows by 1.28: 400 becomes 512 and 300 becomes 384. Unscaled places
// pass through as they are.
TEST_F(PictureCacheTest, ScaledDrawsConvertThePlaceOnly) {
  UseScreen(1024, 768);
  PictureSurface* picture = Cache("bitmaps/common/marker.bmp", Framed(20, 10, 0x00FF00));
  ASSERT_NE(picture, nullptr);
  const struct {
    bool part, scaled;
    int64_t x, y;
  } cases[] = {{false, true, 512, 384}, {false, false, 400, 300}, {true, true, 512, 384}, {true, false, 400, 300}};
  for (const auto& c : cases) {
    recording_render::ClearCalls();
    if (c.part)
      picture->DrawPart(400, 300, 2, 3, 4, 5, c.scaled, kBltFastSrcColorKey | kBltFastWait);
    else
      picture->Draw(400, 300, c.scaled, kBltFastSrcColorKey | kBltFastWait);
    const auto blits = ScreenBlits();
    ASSERT_EQ(blits.size(), 1u);
    // 17 is the two flags combined, 1 for the source colour key and 16 for waiting, handed on
    // unchanged.
    EXPECT_EQ(blits[0]->ints, (std::vector<int64_t>{c.x, c.y, 17}));
    if (c.part) {
      EXPECT_EQ(blits[0]->rect->left, 2) << "the source rectangle stays in the picture's pixels";
      EXPECT_EQ(blits[0]->rect->top, 3);
      // The last two arguments are a width and a height, while the rectangle holds edges: 2 + 4 =
      // 6 and 3 + 5 = 8.
      EXPECT_EQ(blits[0]->rect->right, 6);
      EXPECT_EQ(blits[0]->rect->bottom, 8);
    }
  }
}

TEST_F(PictureCacheTest, NamesAreExactAndTheFirstPictureStays) {
  PictureSurface* first = Cache("bitmaps/common/sidebar_0.bmp", Framed(4, 4, 0xFF0000));
  ASSERT_NE(first, nullptr);
  BitmapFile other;
  ReadPicture(other, Framed(6, 6, 0x0000FF));
  recording_render::ClearCalls();
  EXPECT_FALSE(BitmapCache::Add("bitmaps/common/sidebar_0.bmp", other));
  EXPECT_EQ(recording_render::CountOf("gfxMakeSurf"), 0u) << "nothing is made for a name already there";
  EXPECT_EQ(BitmapCache::Find("bitmaps/common/sidebar_0.bmp"), first);
  EXPECT_EQ(BitmapCache::Find(std::string("bitmaps/common/sidebar_0.bmp"))->Width(), 4);

  // Lookup folds neither case nor slashes and trims nothing, so each of these near misses finds no
  // picture.
  const char* near[] = {"Bitmaps/common/sidebar_0.bmp", "BITMAPS/COMMON/SIDEBAR_0.BMP", "bitmaps\\common\\sidebar_0.bmp",
                        "bitmaps/common/sidebar_0.bmp ", "bitmaps/common/sidebar_0", ""};
  for (const char* name : near) EXPECT_EQ(BitmapCache::Find(name), nullptr) << name;
  EXPECT_EQ(BitmapCache::Find(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_FALSE(BitmapCache::Add(static_cast<const char*>(nullptr), other));

  const Image empty;
  EXPECT_FALSE(BitmapCache::Add("bitmaps/empty.bmp", empty)) << "no surface: nothing stored";
  EXPECT_EQ(BitmapCache::Find("bitmaps/empty.bmp"), nullptr);
  // The refused duplicate, the null name and the empty image left no entry behind.
  EXPECT_EQ(BitmapCache::Count(), 1u);
}

TEST_F(PictureCacheTest, ClearReleasesEveryPicture) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) ASSERT_NE(Cache(name, Framed(2, 2, 0x123456)), nullptr);
  recording_render::ClearCalls();
  BitmapCache::Clear();
  EXPECT_EQ(recording_render::CountOf("Release"), 3u);
  EXPECT_EQ(BitmapCache::Count(), 0u);
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) EXPECT_EQ(BitmapCache::Find(name), nullptr);
  EXPECT_NE(Cache("a.bmp", Framed(2, 2, 0x123456)), nullptr) << "the cache is usable again";
}

TEST_F(PictureCacheTest, ColourKeyedDrawsLeaveTheKeyColourOut) {
  PictureSurface* picture = Cache("bitmaps/cursors/normalcursor.bmp", Framed(3, 2, 0xC0C0C0));
  // The background differs from black, so a skipped key pixel can be told from a copied black one.
  Screen().Fill(MakePixel(10, 20, 30));
  picture->Draw(100, 50, false, kBltFastSrcColorKey | kBltFastWait);
  EXPECT_EQ(Screen().PixelAt(100, 50), MakePixel(10, 20, 30));
  EXPECT_EQ(Screen().PixelAt(101, 51), MakePixel(0xC0, 0xC0, 0xC0));
  picture->Draw(200, 50, false, kBltFastWait);
  EXPECT_EQ(Screen().PixelAt(200, 50), MakePixel(0, 0, 0));
}

}  // namespace
