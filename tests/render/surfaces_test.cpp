// The component's surfaces: made surfaces and their limits, colour-keyed and
// clipped blits, device contexts, descriptions, and the composited frame that
// a blit from the active surface reads.
#include "render/Surfaces.h"

#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "tests/render/log_capture.h"

namespace {

using platform::MakePixel;

// A frame of one colour, as the 3D frame under the overlay.
class FlatFrame final : public render::FrameSource {
 public:
  explicit FlatFrame(uint32_t pixel) : pixel_(pixel) {}
  // Fills the whole surface it is given and counts the call, so a test can tell how often a blit
  // fetched the frame.
  bool ReadFrame(platform::Surface& frame) override {
    frame.Fill(pixel_);
    ++reads;
    return true;
  }
  int reads = 0;

 private:
  uint32_t pixel_;
};

// Hands a made surface back through its own Release instead of delete, which is how these surfaces
// end their life for their user.
struct Released {
  void operator()(RenderSurface* s) const {
    if (s) s->Release();
  }
};
using Owned = std::unique_ptr<RenderSurface, Released>;

// Reaches the pixels without a blit or a context, to set up or inspect a picture. The pointer is
// dereferenced at once, so s must be a surface for which PixelsOf gives one.
platform::Surface& Pixels(RenderSurface* s) { return *render::SurfaceSet::PixelsOf(s); }

// Each side must lie in 1 to 4096 by itself: 4097x1 is refused for its width alone, while
// 4096x4096 passes although it takes 64 MB of pixels.
TEST(Surfaces, MakeRefusesSizesOutOfRange) {
  LogCapture log;
  render::SurfaceSet set(800, 600);
  for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 10}, {10, 0}, {-5, 10}, {4097, 1}, {1, 4097}})
    EXPECT_EQ(set.Make(w, h), nullptr) << w << "x" << h;
  EXPECT_TRUE(log.Has("gfxMakeSurf: surface of 4097x1 refused (sides 1 to 4096)")) << log.All();
  Owned big(set.Make(4096, 4096));
  ASSERT_NE(big, nullptr);
  SurfaceDesc desc{};
  // The caller states the structure's size before the call; the same call with 100 here is refused
  // below.
  desc.dwSize = sizeof desc;
  ASSERT_EQ(big->GetSurfaceDesc(&desc), kSurfaceOk);
  EXPECT_EQ(desc.dwWidth, 4096u);
  EXPECT_EQ(desc.dwHeight, 4096u);
  // The pitch counts bytes, not pixels: four for each pixel, so 16384 for a row of 4096.
  EXPECT_EQ(desc.lPitch, 4096 * 4);
  // Masked, so that further flags may be set without failing the test.
  EXPECT_EQ(desc.dwFlags & (kSurfaceDescWidth | kSurfaceDescHeight), kSurfaceDescWidth | kSurfaceDescHeight);
  desc.dwSize = 100;
  EXPECT_EQ(big->GetSurfaceDesc(&desc), kSurfaceInvalid);
  EXPECT_EQ(big->GetSurfaceDesc(nullptr), kSurfaceInvalid);
}

// The same four pixels are drawn on three rows: keyed on row 10, without the key flag on row 11,
// and with the no-key flag and no rectangle on row 12. Only exact black counts as the key.
TEST(Surfaces, ColourKeyedBlitLeavesTheKeyColourOut) {
  render::SurfaceSet set(100, 100);
  Owned picture(set.Make(4, 1));
  auto& p = Pixels(picture.get());
  p.Row(0)[0] = MakePixel(255, 0, 0);
  p.Row(0)[1] = MakePixel(0, 0, 0);  // the key
  p.Row(0)[2] = MakePixel(1, 0, 0);  // near black is drawn
  p.Row(0)[3] = MakePixel(0, 0, 255);
  // A background unlike any pixel of the picture tells a skipped pixel (still 9, 9, 9) from a
  // black one that was copied.
  set.Overlay().Fill(MakePixel(9, 9, 9));
  RenderSurface* active = set.Active();
  // Right and bottom lie outside the rectangle, so this is four pixels of one row.
  const Rect32 all{0, 0, 4, 1};
  ASSERT_EQ(active->BltFast(10, 10, picture.get(), &all, kBltFastSrcColorKey | kBltFastWait), kSurfaceOk);
  EXPECT_EQ(set.Overlay().PixelAt(10, 10), MakePixel(255, 0, 0));
  EXPECT_EQ(set.Overlay().PixelAt(11, 10), MakePixel(9, 9, 9));
  EXPECT_EQ(set.Overlay().PixelAt(12, 10), MakePixel(1, 0, 0));
  ASSERT_EQ(active->BltFast(10, 11, picture.get(), &all, kBltFastWait), kSurfaceOk);
  EXPECT_EQ(set.Overlay().PixelAt(11, 11), MakePixel(0, 0, 0)) << "without the key flag black is copied";
  ASSERT_EQ(active->BltFast(10, 12, picture.get(), nullptr, kBltFastNoColorKey), kSurfaceOk) << "null: the whole";
  EXPECT_EQ(set.Overlay().PixelAt(13, 12), MakePixel(0, 0, 255));
}

TEST(Surfaces, BlitsAreClippedAtEveryEdge) {
  render::SurfaceSet set(50, 40);
  Owned picture(set.Make(20, 20));
  Pixels(picture.get()).Fill(MakePixel(7, 8, 9));
  RenderSurface* active = set.Active();
  const Rect32 all{0, 0, 20, 20};
  // Of the 20 by 20 picture only 10 by 10 fits, ending at the overlay's last pixel (49, 39). Being
  // cut is no error.
  EXPECT_EQ(active->BltFast(40, 30, picture.get(), &all, kBltFastWait), kSurfaceOk);
  EXPECT_EQ(set.Overlay().PixelAt(49, 39), MakePixel(7, 8, 9));
  // From -15 the picture ends before 5, so its last five columns and rows land on 0 to 4 and pixel
  // (5, 5) stays untouched.
  EXPECT_EQ(active->BltFast(-15, -15, picture.get(), &all, kBltFastWait), kSurfaceOk);
  EXPECT_EQ(set.Overlay().PixelAt(4, 4), MakePixel(7, 8, 9));
  EXPECT_EQ(set.Overlay().PixelAt(5, 5), 0u);
  const Rect32 beyond{10, 10, 60, 60};  // past the source's own edges
  // The rectangle asks for 50 by 50 from (10, 10), but the source ends at 20, which leaves 10 by
  // 10. Drawn at (20, 0) it covers x 20 to 29 and y 0 to 9.
  EXPECT_EQ(active->BltFast(20, 0, picture.get(), &beyond, kBltFastWait), kSurfaceOk);
  EXPECT_EQ(set.Overlay().PixelAt(29, 9), MakePixel(7, 8, 9));
  EXPECT_EQ(set.Overlay().PixelAt(30, 10), 0u);
  // Right is less than left, so the rectangle is empty; the blit succeeds without drawing.
  const Rect32 reversed{10, 10, 0, 0};
  EXPECT_EQ(active->BltFast(0, 0, picture.get(), &reversed, kBltFastWait), kSurfaceOk) << "nothing to do";
}

// A missing source or a flag that is not supported is an error, unlike an empty or clipped
// rectangle, which still returns kSurfaceOk.
TEST(Surfaces, BadBlitsAreRefused) {
  render::SurfaceSet set(50, 40);
  Owned picture(set.Make(2, 2));
  EXPECT_EQ(set.Active()->BltFast(0, 0, nullptr, nullptr, kBltFastWait), kSurfaceInvalid);
  EXPECT_EQ(set.Active()->BltFast(0, 0, picture.get(), nullptr, 2), kSurfaceInvalid) << "destination key";
  EXPECT_EQ(set.Active()->BltFast(0, 0, picture.get(), nullptr, 32), kSurfaceOk) << "do-not-wait is known";
}

TEST(Surfaces, DeviceContextsComeOneAtATimeAndMarkTheOverlay) {
  render::SurfaceSet set(64, 48);
  RenderSurface* active = set.Active();
  EXPECT_FALSE(set.OverlayTouched());
  HDC dc = nullptr, second = nullptr;
  ASSERT_EQ(active->GetDC(&dc), kSurfaceOk);
  // The first context is still out, so the surface gives no second one, and there is nothing in
  // second to release.
  EXPECT_EQ(active->GetDC(&second), kSurfaceDcAlreadyCreated);
  EXPECT_EQ(platform::GetDeviceCaps(dc, platform::HORZRES), 64) << "the screen's size";
  platform::RECT box{1, 2, 5, 6};
  platform::FillRect(dc, &box, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH)));
  // A handle the surface did not give out is refused and leaves the real one held, so the next
  // release still succeeds.
  EXPECT_EQ(active->ReleaseDC(reinterpret_cast<HDC>(0x10)), kSurfaceInvalid);
  EXPECT_EQ(active->ReleaseDC(dc), kSurfaceOk);
  EXPECT_EQ(set.Overlay().PixelAt(1, 2), MakePixel(255, 255, 255));
  EXPECT_TRUE(set.OverlayTouched());
  // The brush fills x 1 to 4 and y 2 to 5; the dirty rectangle has its right and bottom edges
  // outside in the same way, hence 5 and 6.
  const platform::RECT dirty = set.OverlayDirty();
  EXPECT_TRUE(dirty.left == 1 && dirty.top == 2 && dirty.right == 5 && dirty.bottom == 6) << "what the context drew";
  EXPECT_EQ(active->GetDC(nullptr), kSurfaceInvalid);
}

TEST(Surfaces, ResizeWaitsForTheContextAndClearsTheOverlay) {
  render::SurfaceSet set(64, 48);
  HDC dc = nullptr;
  ASSERT_EQ(set.Active()->GetDC(&dc), kSurfaceOk);
  // The same size is refused while the context is out and taken once it is released, so callers
  // must release first and look at the result.
  EXPECT_FALSE(set.Resize(128, 96));
  set.Active()->ReleaseDC(dc);
  EXPECT_TRUE(set.Resize(128, 96));
  EXPECT_EQ(set.Overlay().Width(), 128);
  EXPECT_FALSE(set.OverlayTouched());
  // No context is out by now, so it is the zero width that is refused.
  EXPECT_FALSE(set.Resize(0, 96));
}

TEST(Surfaces, ClearingTheOverlayHidesItButLeavesItDirty) {
  render::SurfaceSet set(20, 20);
  Owned dot(set.Make(1, 1));
  Pixels(dot.get()).Fill(MakePixel(1, 2, 3));
  set.Active()->BltFast(5, 6, dot.get(), nullptr, kBltFastWait);
  EXPECT_TRUE(set.OverlayTouched());
  EXPECT_EQ(set.OverlayDirty().left, 5);
  EXPECT_EQ(set.OverlayDirty().right, 6);
  // Dropped before the clear, so the 20 found at the end stems from the clear: the second dot
  // alone would reach only to 6.
  set.ForgetDirty();
  set.ClearOverlay();
  EXPECT_FALSE(set.OverlayTouched());
  EXPECT_EQ(set.Overlay().PixelAt(5, 6), 0u);
  set.Active()->BltFast(5, 6, dot.get(), nullptr, kBltFastWait);
  EXPECT_EQ(set.OverlayDirty().right, 20) << "the clear must still reach the device";
}

// What was written since the last clear (the content) and what the device's
// copy may lack (the stale part), for pictures cut at the screen's edges,
// a clear and a device context.
TEST(Surfaces, ContentAndStaleFollowWhatWasWrittenAndCleared) {
  render::SurfaceSet set(50, 40);
  auto same = [](const platform::RECT& a, const platform::RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // Edges are exclusive, so this covers the whole 50 by 40 overlay; none is the rectangle of zeros
  // that an empty content or stale part is compared with.
  const platform::RECT all{0, 0, 50, 40}, none{};
  EXPECT_TRUE(same(set.OverlayStale(), all)) << "nothing uploaded yet";
  EXPECT_TRUE(platform::IsRectEmpty(set.OverlayContent()));
  // Stands in for an upload: from here the stale part holds only what later steps write.
  set.ForgetStale();
  EXPECT_TRUE(platform::IsRectEmpty(set.OverlayStale()));
  Owned picture(set.Make(10, 10));
  Pixels(picture.get()).Fill(MakePixel(9, 9, 9));
  // The content expected here builds up from case to case, while the stale part is emptied before
  // each. The content is one bounding rectangle: {0, 0, 6, 7} joined with {45, 35, 50, 40} gives
  // {0, 0, 50, 40}, including the unwritten middle.
  struct Case {
    int x, y;
    platform::RECT content;
  } cases[] = {
      {-4, -3, {0, 0, 6, 7}},      // cut at the left and the top
      {45, 35, {0, 0, 50, 40}},    // at the right and the bottom
      {20, 15, {0, 0, 50, 40}},    // inside what is there already
  };
  for (const Case& c : cases) {
    set.ForgetStale();
    set.Active()->BltFast(c.x, c.y, picture.get(), nullptr, kBltFastWait);
    EXPECT_TRUE(same(set.OverlayContent(), c.content)) << c.x << ", " << c.y;
    // The picture's place cut to the overlay: at (-4, -3) the rectangle {-4, -3, 6, 7} becomes {0,
    // 0, 6, 7}.
    const platform::RECT written =
        platform::IntersectRects(platform::RECT{c.x, c.y, c.x + 10, c.y + 10}, all);
    EXPECT_TRUE(same(set.OverlayStale(), written)) << c.x << ", " << c.y;
  }
  // Emptied first, so the stale part seen after the clear comes from the clear itself. The content
  // was the whole overlay by then, so the whole overlay turns stale.
  set.ForgetStale();
  set.ClearOverlay();
  EXPECT_EQ(set.Overlay().PixelAt(0, 0), 0u);
  EXPECT_EQ(set.Overlay().PixelAt(49, 39), 0u);
  EXPECT_TRUE(same(set.OverlayContent(), none));
  EXPECT_TRUE(same(set.OverlayStale(), all)) << "the clear must reach the device where there was something";
  set.ForgetStale();
  // A context marks what it drew, and nothing when it drew nothing.
  HDC dc = nullptr;
  ASSERT_EQ(set.Active()->GetDC(&dc), kSurfaceOk);
  set.Active()->ReleaseDC(dc);
  EXPECT_FALSE(set.OverlayTouched());
  EXPECT_TRUE(same(set.OverlayContent(), none));
  EXPECT_TRUE(same(set.OverlayStale(), none));
  ASSERT_EQ(set.Active()->GetDC(&dc), kSurfaceOk);
  // The second box runs past the overlay and is cut to {45, 30, 50, 40}. Joined with the first it
  // gives {3, 4, 50, 40}, the single rectangle expected for both content and stale part.
  const platform::RECT box{3, 4, 8, 9}, beyond{45, 30, 70, 70};
  const auto white = static_cast<platform::HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH));
  platform::FillRect(dc, &box, white);
  platform::FillRect(dc, &beyond, white);
  set.Active()->ReleaseDC(dc);
  EXPECT_TRUE(set.OverlayTouched());
  EXPECT_TRUE(same(set.OverlayContent(), platform::RECT{3, 4, 50, 40}));
  EXPECT_TRUE(same(set.OverlayStale(), platform::RECT{3, 4, 50, 40}));
  // The clear has to go by the content, not by the stale part, which is empty here while the
  // pixels are still there.
  set.ForgetStale();
  set.ClearOverlay();
  EXPECT_EQ(set.Overlay().PixelAt(3, 4), 0u) << "what a context drew is cleared";
  EXPECT_EQ(set.Overlay().PixelAt(49, 39), 0u);
}

TEST(Surfaces, BlitFromTheActiveSurfaceReadsTheCompositedFrame) {
  render::SurfaceSet set(8, 4);
  // Declared after the set, so it is destroyed first; the set must let go of it before the test
  // ends.
  FlatFrame frame(MakePixel(0, 0, 200));
  set.SetFrameSource(&frame);
  auto& overlay = set.Overlay();
  overlay.Row(0)[0] = MakePixel(255, 0, 0);  // opaque
  overlay.Row(0)[1] = 0x80404040u;           // premultiplied half grey
  Owned snapshot(set.Make(8, 4));
  const Rect32 screen{0, 0, 8, 4};
  // With the active surface as the source, the blit reads the overlay laid over the 3D frame, not
  // the overlay alone.
  ASSERT_EQ(snapshot->BltFast(0, 0, set.Active(), &screen, kBltFastWait), kSurfaceOk);
  EXPECT_EQ(frame.reads, 1);
  const auto& s = Pixels(snapshot.get());
  EXPECT_EQ(s.PixelAt(0, 0), MakePixel(255, 0, 0));
  // Alpha 0x80 is 128, which leaves 127 of 255 for the frame: (200 * 127 + 127) / 255 = 100, so
  // blue is 64 + 100 = 164. The overlay's colour is premultiplied and is added as it stands.
  EXPECT_EQ(s.PixelAt(1, 0), MakePixel(0x40, 0x40, 0x40 + (200 * 127 + 127) / 255));
  EXPECT_EQ(s.PixelAt(5, 3), MakePixel(0, 0, 200)) << "the frame where nothing is drawn";
  // Capturing into the active surface itself bakes the frame into the overlay.
  ASSERT_EQ(set.Active()->BltFast(0, 0, set.Active(), &screen, kBltFastWait), kSurfaceOk);
  EXPECT_EQ(overlay.PixelAt(5, 3), MakePixel(0, 0, 200));
  set.SetFrameSource(nullptr);
  std::unique_ptr<platform::Surface> composed;
  // The capture above left the frame's blue in the overlay as opaque pixels; without this clear
  // the composed picture would show that instead of black.
  set.ClearOverlay();
  set.Compose(composed);
  EXPECT_EQ(composed->PixelAt(3, 3), MakePixel(0, 0, 0)) << "no frame: opaque black";
}

TEST(Surfaces, MadeSurfacesOutliveTheSet) {
  // Plain pointers declared outside the block, so that picture can be used after the set is
  // destroyed.
  RenderSurface* picture;
  RenderSurface* active;
  {
    render::SurfaceSet set(10, 10);
    picture = set.Make(4, 4);
    active = set.Active();
    // Release still reports one reference, so a user who releases the active surface by habit does
    // not end it while the set needs it.
    EXPECT_EQ(active->Release(), 1u) << "the active surface is never released by its users";
  }
  // Ownership is taken only now, after the set is gone, and the surface must still give a context
  // and release itself without it.
  Owned owned(picture);
  HDC dc = nullptr;
  ASSERT_EQ(picture->GetDC(&dc), kSurfaceOk);
  EXPECT_EQ(picture->ReleaseDC(dc), kSurfaceOk);
  EXPECT_EQ(picture->Restore(), kSurfaceOk);
}

}  // namespace
