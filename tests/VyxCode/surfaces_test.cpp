// The blits to the screen with their clipping and retries, the active
// surface's drawing context, the surface holder and the screen snapshot.
#include <gtest/gtest.h>

#include <deque>

#include "ToolkitFixture.h"
#include "VyxCode/RenderSurfaces.h"

namespace {

using namespace toolkit_test;
using namespace platform;

// Keeps the surfaces a test makes and releases them at the end, before the drawing fixture itself
// is taken down.
class SurfacesTest : public DrawingTest {
 protected:
  // The test must not release the result itself, since TearDown does. TearDown also calls Release
  // on each entry without a null check, so ask only for sizes the render accepts.
  RenderSurface* Made(int32_t width, int32_t height) {
    RenderSurface* s = gfxMakeSurf(width, height);
    made.push_back(s);
    return s;
  }
  void TearDown() override {
    for (RenderSurface* s : made) s->Release();
    DrawingTest::TearDown();
  }
  std::vector<RenderSurface*> made;
};

TEST_F(SurfacesTest, BlitToScreenCutsAtTheRightAndBottomEdges) {
  RenderSurface* picture = Made(300, 200);
  // On the 800 x 600 screen the width left is 800 - x: at x 700, 100 of the 300 columns remain,
  // and at 650, 450 both sides are cut to 150. A negative place is passed on unchanged with the
  // full rectangle. At x 800 or y 600 nothing is left, so no blit is made.
  const struct {
    int32_t x, y;
    bool drawn;
    Rect32 rect;
  } cases[] = {
      {700, 100, true, {0, 0, 100, 200}},  // only the left 100 columns
      {100, 500, true, {0, 0, 300, 100}},
      {650, 450, true, {0, 0, 150, 150}},
      {0, 0, true, {0, 0, 300, 200}},
      {-50, -20, true, {0, 0, 300, 200}},  // the render cuts the left and top
      {800, 0, false, {}},                 // at the right edge: nothing
      {0, 600, false, {}},
      {900, 700, false, {}},
  };
  for (const auto& c : cases) {
    recording_render::ClearCalls();
    BlitToScreen(picture, c.x, c.y, kBltFastSrcColorKey | kBltFastWait);
    const auto blits = ScreenBlits();
    ASSERT_EQ(blits.size(), c.drawn ? 1u : 0u) << c.x << ", " << c.y;
    if (!c.drawn) continue;
    // 17 is the two flags together; waiting alone is 16. The place must arrive as it was given.
    EXPECT_EQ(blits[0]->ints, (std::vector<int64_t>{c.x, c.y, 17}));
    EXPECT_EQ(blits[0]->source, picture);
    ASSERT_TRUE(blits[0]->rect);
    EXPECT_EQ(blits[0]->rect->right, c.rect.right) << c.x;
    EXPECT_EQ(blits[0]->rect->bottom, c.rect.bottom) << c.y;
    // The OR is zero only when left and top are both zero, so one check covers both.
    EXPECT_EQ(blits[0]->rect->left | blits[0]->rect->top, 0);
  }
  recording_render::ClearCalls();
  BlitToScreen(nullptr, 0, 0, 16);
  EXPECT_TRUE(ScreenBlits().empty()) << "no surface, no blit";
}

TEST_F(SurfacesTest, BlitPartToScreenHoldsThePlaceAndCutsTheRectangle) {
  RenderSurface* picture = Made(100, 50);
  // The corner is clamped into the surface first, then the size is added and cut at the far edges:
  // 80 + 50 = 130 becomes 100 and 40 + 50 = 90 becomes 50. From -10, -5 the full 30 x 20 is kept,
  // counted from 0, 0. The place is held to 0..800 and 0..600, so a blit is still issued at y 600,
  // where BlitToScreen makes none.
  const struct {
    int32_t x, y, left, top, width, height;
    int64_t atX, atY;
    Rect32 rect;
  } cases[] = {
      {10, 20, 5, 6, 30, 20, 10, 20, {5, 6, 35, 26}},
      {10, 20, 80, 40, 50, 50, 10, 20, {80, 40, 100, 50}},   // past the surface: cut
      {10, 20, -10, -5, 30, 20, 10, 20, {0, 0, 30, 20}},     // before it: the size counts from the clamped corner
      {-30, 700, 0, 0, 100, 50, 0, 600, {0, 0, 100, 50}},    // the place held inside the screen
      {900, -4, 0, 0, 10, 10, 800, 0, {0, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    recording_render::ClearCalls();
    BlitPartToScreen(picture, c.x, c.y, c.left, c.top, c.width, c.height, kBltFastWait);
    const auto blits = ScreenBlits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->ints[0], c.atX);
    EXPECT_EQ(blits[0]->ints[1], c.atY);
    EXPECT_EQ(blits[0]->ints[2], 16);
    const Rect32 r = *blits[0]->rect;
    EXPECT_EQ(r.left, c.rect.left) << c.left;
    EXPECT_EQ(r.top, c.rect.top) << c.top;
    EXPECT_EQ(r.right, c.rect.right) << c.width;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.height;
  }
  recording_render::ClearCalls();
  // Left 120 lies beyond the 100 columns, so nothing remains after the cut; the other two have a
  // zero and a negative width.
  BlitPartToScreen(picture, 0, 0, 120, 0, 10, 10, kBltFastWait);
  BlitPartToScreen(picture, 0, 0, 10, 10, 0, 5, kBltFastWait);
  BlitPartToScreen(picture, 0, 0, 10, 10, -4, 5, kBltFastWait);
  EXPECT_TRUE(ScreenBlits().empty()) << "a rectangle of no size draws nothing";
}

TEST_F(SurfacesTest, BlitsReachThePixels) {
  BitmapFile image;
  ReadPicture(image, Framed(40, 30, 0x336699));
  PictureSurface picture(image);
  ASSERT_NE(picture.Surface(), nullptr);
  // Nearly black but not the key colour, so a skipped pixel can be told from one drawn black.
  Screen().Fill(MakePixel(1, 1, 1));
  // Only 20 columns and 10 rows of the 40 x 30 picture fit here, so pixel 799, 599 shows that the
  // cut blit still reaches the last corner.
  BlitToScreen(picture.Surface(), 780, 590, kBltFastSrcColorKey | kBltFastWait);
  EXPECT_EQ(Screen().PixelAt(780, 590), MakePixel(1, 1, 1)) << "the black column is the key colour";
  EXPECT_EQ(Screen().PixelAt(781, 590), MakePixel(0x33, 0x66, 0x99));
  EXPECT_EQ(Screen().PixelAt(799, 599), MakePixel(0x33, 0x66, 0x99));
  BlitToScreen(picture.Surface(), 0, 0, kBltFastWait);
  EXPECT_EQ(Screen().PixelAt(0, 0), MakePixel(0, 0, 0)) << "opaque: the key colour is drawn";
}

// A surface whose BltFast answers from a list (then succeeds), for the retries.
class ScriptedSurface final : public RenderSurface {
 public:
  // Each BltFast takes the next answer from the list, and once it is empty returns `last` every
  // time. A `last` of kSurfaceStillDrawing therefore plays a render that never finishes.
  explicit ScriptedSurface(std::deque<int32_t> answers, int32_t last = kSurfaceOk)
      : answers_(std::move(answers)), last_(last) {}
  // Deletes nothing, because these surfaces live on the test's stack.
  uint32_t Release() override { return 0; }
  int32_t BltFast(int32_t, int32_t, RenderSurface*, const Rect32*, uint32_t) override {
    ++blits;
    if (answers_.empty()) return last_;
    const int32_t a = answers_.front();
    answers_.pop_front();
    return a;
  }
  int32_t GetDC(HDC* dc) override {
    ++dcs;
    // GetDC uses up the same list, but an empty list means success here whatever `last` is. A
    // failing answer leaves *dc unset.
    if (!answers_.empty()) {
      const int32_t a = answers_.front();
      answers_.pop_front();
      if (a != kSurfaceOk) return a;
    }
    *dc = &context;
    return kSurfaceOk;
  }
  int32_t GetSurfaceDesc(SurfaceDesc* desc) override {
    desc->dwWidth = 10;
    desc->dwHeight = 10;
    return kSurfaceOk;
  }
  int32_t ReleaseDC(HDC) override {
    ++releases;
    return kSurfaceOk;
  }
  int32_t Restore() override {
    ++restores;
    return kSurfaceOk;
  }
  int blits = 0, dcs = 0, releases = 0, restores = 0;
  // Must be declared before context, which is built from *pixels, as members are initialised in
  // the order they are declared.
  std::unique_ptr<Surface> pixels = Surface::Create(10, 10);
  DeviceContext context{*pixels};

 private:
  std::deque<int32_t> answers_;
  int32_t last_;
};

// ScriptedActive takes no arguments, so the surface it should return is handed over through this
// global. It points at a local of the running case and is cleared before the test ends.
ScriptedSurface* gActive = nullptr;
RenderSurface* ScriptedActive() { return gActive; }

TEST_F(SurfacesTest, BlitsRetryWhileStillDrawingAndDropALostSurface) {
  ScriptedSurface picture({});
  // Only kSurfaceStillDrawing is tried again: two such answers make three blits. A lost or invalid
  // surface ends the attempt at once, so still drawing followed by lost makes two. Endless still
  // drawing stops after kMaxBlitRetries calls in all.
  const struct {
    std::deque<int32_t> answers;
    int32_t last;
    int blits;
  } cases[] = {
      {{}, kSurfaceOk, 1},
      {{kSurfaceStillDrawing, kSurfaceStillDrawing}, kSurfaceOk, 3},
      {{kSurfaceStillDrawing, kSurfaceLost}, kSurfaceOk, 2},
      {{kSurfaceInvalid}, kSurfaceOk, 1},
      {{}, kSurfaceStillDrawing, kMaxBlitRetries},  // a render that never finishes does not hang the game
  };
  // The render's entry is global and must be put back for later tests. Only EXPECT checks stand
  // between here and the restore, since a failing ASSERT would return early and leave it replaced.
  const auto saved = gfxGetActiveSurf;
  gfxGetActiveSurf = ScriptedActive;
  for (const auto& c : cases) {
    ScriptedSurface active(c.answers, c.last);
    gActive = &active;
    BlitToScreen(&picture, 0, 0, kBltFastWait);
    EXPECT_EQ(active.blits, c.blits);
    // The first blit has used up the answers, so the second function gets a new surface with the
    // same list.
    ScriptedSurface again(c.answers, c.last);
    gActive = &again;
    BlitPartToScreen(&picture, 0, 0, 0, 0, 5, 5, kBltFastWait);
    EXPECT_EQ(again.blits, c.blits);
  }
  gfxGetActiveSurf = saved;
  gActive = nullptr;
}

TEST_F(SurfacesTest, TheActiveContextIsRestoredOnceWhenLost) {
  const auto saved = gfxGetActiveSurf;
  gfxGetActiveSurf = ScriptedActive;
  // Only a lost surface is restored and asked again, and only once: lost then fine gives two GetDC
  // calls and one Restore. Lost twice gives the same counts but no context. An invalid surface is
  // not restored at all.
  const struct {
    std::deque<int32_t> answers;
    bool usable;
    int dcs, restores;
  } cases[] = {
      {{}, true, 1, 0},
      {{kSurfaceLost}, true, 2, 1},
      {{kSurfaceLost, kSurfaceLost}, false, 2, 1},
      {{kSurfaceInvalid}, false, 1, 0},
  };
  for (const auto& c : cases) {
    ScriptedSurface active(c.answers);
    gActive = &active;
    {
      // The inner block ends the context's life before the counts are read, since it is released
      // by the destructor. A context that was never obtained must not be released.
      ActiveSurfaceDC dc;
      EXPECT_EQ(static_cast<bool>(dc), c.usable);
      EXPECT_EQ(dc.Get() != nullptr, c.usable);
    }
    EXPECT_EQ(active.dcs, c.dcs);
    EXPECT_EQ(active.restores, c.restores);
    EXPECT_EQ(active.releases, c.usable ? 1 : 0);
  }
  gActive = nullptr;
  {
    ActiveSurfaceDC none;
    EXPECT_FALSE(none) << "no active surface";
  }
  gfxGetActiveSurf = saved;
}

TEST_F(SurfacesTest, HolderAsksForTheScaledSize) {
  UseScreen(1024, 768);
  // Scaled sizes are relative to 800 x 600: 400 * 1024 / 800 = 512 and 300 * 768 / 600 = 384. 1 x
  // 1 gives 1.28, truncated to 1. Width() and Height() report the scaled size, not the one passed
  // in.
  const struct {
    int32_t width, height;
    bool scaled;
    int64_t askedWidth, askedHeight;
  } cases[] = {{400, 300, true, 512, 384}, {400, 300, false, 400, 300}, {800, 600, true, 1024, 768}, {1, 1, true, 1, 1}};
  for (const auto& c : cases) {
    RenderSurfaceHolder holder;
    EXPECT_TRUE(holder.Create(c.width, c.height, c.scaled));
    EXPECT_EQ(recording_render::LastCall("gfxMakeSurf")->ints, (std::vector<int64_t>{c.askedWidth, c.askedHeight}));
    EXPECT_EQ(holder.Width(), c.askedWidth);
    EXPECT_EQ(holder.Height(), c.askedHeight);
    ASSERT_NE(holder.Surface(), nullptr);
  }
  RenderSurfaceHolder holder;
  EXPECT_EQ(holder.Surface(), nullptr);
  ASSERT_TRUE(holder.Create(10, 10, false));
  recording_render::ClearCalls();
  // The old surface goes even though the new one fails, so a failed Create leaves the holder empty
  // and not with its former surface.
  EXPECT_FALSE(holder.Create(0, 10, false)) << "the render refuses the size";
  EXPECT_EQ(recording_render::CountOf("Release"), 1u) << "the old surface is released";
  EXPECT_EQ(holder.Surface(), nullptr);
  ASSERT_TRUE(holder.Create(10, 10, false));
  recording_render::ClearCalls();
  {
    // The outer holder still has its surface when the count is read, so the single Release belongs
    // to this one.
    RenderSurfaceHolder gone;
    ASSERT_TRUE(gone.Create(5, 5, false));
  }
  EXPECT_EQ(recording_render::CountOf("Release"), 1u) << "released with its holder";
}

TEST_F(SurfacesTest, ScreenSnapshotCapturesAndCoversTheScreen) {
  ScreenSurface snapshot;
  EXPECT_EQ(snapshot.Enabled(), 0);
  EXPECT_FALSE(snapshot.Capture()) << "no surface yet";
  ASSERT_TRUE(snapshot.Create(800, 600, true));

  recording_render::Frame().Fill(MakePixel(0, 0, 90));  // the 3D frame under the overlay
  // The red square covers only part of the screen. Below, 50, 50 tests the overlay's pixels and
  // 500, 300 a place where only the 3D frame has colour.
  Screen().FillRect(RECT{0, 0, 100, 100}, MakePixel(200, 0, 0));
  ASSERT_TRUE(snapshot.Capture());
  const Call* capture = recording_render::LastCall("BltFast");
  EXPECT_EQ(capture->surface, snapshot.Surface());
  EXPECT_EQ(capture->source, gfxGetActiveSurf());
  EXPECT_EQ(capture->rect->right, 800);
  EXPECT_EQ(capture->rect->bottom, 600);
  EXPECT_EQ(capture->ints[2], 16);

  // Wiped so that whatever is on the screen afterwards can only have come from Clear, which blits
  // the snapshot back over it.
  Screen().Fill(0);
  recording_render::ClearCalls();
  snapshot.Clear();
  EXPECT_TRUE(ScreenBlits().empty()) << "a snapshot that is not enabled leaves the screen alone";
  EXPECT_EQ(Screen().PixelAt(50, 50), 0u);

  snapshot.SetEnabled(1);
  snapshot.Clear();
  ASSERT_EQ(ScreenBlits().size(), 1u);
  // One opaque blit at 0, 0, without the colour key, so black parts of the snapshot cover the
  // screen too.
  EXPECT_EQ(ScreenBlits()[0]->ints, (std::vector<int64_t>{0, 0, 16}));
  EXPECT_EQ(Screen().PixelAt(50, 50), MakePixel(200, 0, 0));
  EXPECT_EQ(Screen().PixelAt(500, 300), MakePixel(0, 0, 90)) << "the 3D frame is in the snapshot";

  // Capture reports a failed blit through its result, even though the snapshot's surface exists.
  recording_render::SetResult("BltFast", kSurfaceLost);
  EXPECT_FALSE(snapshot.Capture());
}

}  // namespace
