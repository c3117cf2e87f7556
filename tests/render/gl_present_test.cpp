// What the window shows after a flip: the 3D frame with the overlay where
// the overlay has something, pictures cut at the screen's four edges, an
// overlay cleared away on the next frame, parts of it far apart of which one
// changes, moves or goes while the rest stays, a frame that was only cleared, and
// flips that bring nothing new, and every pixel of the window as a capture
// composes it on the processor. It is read from the X server: what the
// window shows.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/XWindows.h"

namespace gl_test {
namespace {

constexpr uint32_t kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00, kGrey = 0x808080;
constexpr int kBlendRounding = 1;  // a channel of the blended window against the capture's sum

class Present : public Gl {
 protected:
  void SetUp() override {
    Gl::SetUp();
    picture_ = gfx.gfxMakeSurf(20, 20);
    ASSERT_NE(picture_, nullptr);
    HDC dc = nullptr;
    ASSERT_EQ(picture_->GetDC(&dc), kSurfaceOk);
    dc->Target().Fill(platform::MakePixel(0, 255, 0));
    picture_->ReleaseDC(dc);
  }
  void TearDown() override {
    if (picture_) picture_->Release();
  }

  void Picture(int x, int y) {
    const Rect32 all{0, 0, 20, 20};
    ASSERT_EQ(gfx.gfxGetActiveSurf()->BltFast(x, y, picture_, &all, kBltFastWait), kSurfaceOk);
  }
  void RedQuarter() {
    ScreenVertex q[4];
    Quad(q, 0, 0, 400, 300, 0xFFFF0000);
    gfx.gfxTriangleFan(q, 4);
  }

  // The window's pixel at x, y (top row 0), as last shown.
  uint32_t Shown(int x, int y) {
    if (shown_.pixels.empty()) {
      shown_ = test_support::GrabXWindow(test_support::FindXWindow(kWindowTitle));
      EXPECT_EQ(shown_.width, width_);
      EXPECT_EQ(shown_.height, height_);
      if (shown_.width != width_ || shown_.height != height_) shown_.pixels.assign(size_t(width_) * size_t(height_), 0);
    }
    return shown_.pixels[size_t(y) * size_t(width_) + size_t(x)];
  }
  void Flip() {
    ASSERT_EQ(gfx.gfxFlip(), 1);
    ShowFlipped();
    shown_ = {};
  }
  // The tests' display (X11) lets the component write the window's own
  // pixels: every flip that shows something goes that way.
  void ExpectShownInWindowPixels(const RenderStatistics& before, uint64_t flips) {
    EXPECT_EQ(ReadStatistics().framesInWindowPixels - before.framesInWindowPixels, flips);
  }

  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  void Expect(const std::vector<Probe>& probes, const char* what) {
    for (const Probe& p : probes) EXPECT_EQ(Shown(p.x, p.y), p.rgb) << what << " at " << p.x << ", " << p.y;
  }

  // Every pixel of the window against the capture's composition of the same
  // frame and overlay, each channel within the rounding of the blend.
  void ExpectTheWindowIsTheCapture(const char* what) {
    const platform::Surface& captured = Frame();
    ASSERT_EQ(captured.Width(), width_);
    int differing = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const uint32_t shown = Shown(x, y), wanted = Rgb(captured.PixelAt(x, y));
        int most = 0;
        for (int shift : {0, 8, 16})
          most = std::max(most, std::abs(int(shown >> shift & 0xFF) - int(wanted >> shift & 0xFF)));
        if (most > kBlendRounding && differing++ == 0)
          ADD_FAILURE() << what << ": first at " << x << ", " << y << std::hex << " shows " << shown << " for "
                        << wanted;
      }
    EXPECT_EQ(differing, 0) << what;
  }

  static constexpr const char* kWindowTitle = "Ostrel";  // the loader's window
  RenderSurface* picture_ = nullptr;
  test_support::XPicture shown_;
  int width_ = 800, height_ = 600;
};

TEST_F(Present, TheOverlayShowsWhereItWasDrawnUpToTheScreensEdges) {
  const RenderStatistics before = ReadStatistics();
  gfx.gfxClearBuffer(kBlue);
  RedQuarter();
  for (auto [x, y] : {std::pair{-5, -5}, {785, -5}, {-5, 585}, {785, 585}, {390, 290}}) Picture(x, y);
  Flip();
  Expect({{0, 0, kGreen},
          {14, 14, kGreen},
          {15, 15, kRed},
          {799, 0, kGreen},
          {784, 14, kBlue},
          {0, 599, kGreen},
          {799, 599, kGreen},
          {784, 584, kBlue},
          {785, 585, kGreen},
          {390, 290, kGreen},
          {409, 309, kGreen},
          {399, 299, kGreen},
          {410, 310, kBlue},
          {200, 150, kRed}},
         "the first frame");

  // The next frame draws two corners: what the last one had elsewhere is
  // gone, also between them.
  gfx.gfxClearBuffer(kBlue);
  RedQuarter();
  Picture(-5, -5);
  Picture(785, 585);
  Flip();
  Expect({{0, 0, kGreen}, {799, 0, kBlue}, {0, 599, kBlue}, {799, 599, kGreen}, {395, 295, kRed}, {405, 305, kBlue}},
         "the second frame");

  // Flips without anything new, and a context that draws nothing, show the
  // same; a context that draws does show.
  Flip();
  RenderSurface* active = gfx.gfxGetActiveSurf();
  HDC dc = nullptr;
  ASSERT_EQ(active->GetDC(&dc), kSurfaceOk);
  active->ReleaseDC(dc);
  Flip();
  Expect({{0, 0, kGreen}, {799, 599, kGreen}, {395, 295, kRed}}, "flips with nothing new");
  ASSERT_EQ(active->GetDC(&dc), kSurfaceOk);
  dc->Target().FillRect({795, 0, 800, 600}, platform::MakePixel(128, 128, 128));
  active->ReleaseDC(dc);
  Flip();
  Expect({{797, 0, kGrey}, {799, 300, kGrey}, {794, 300, kBlue}, {799, 599, kGrey}, {785, 590, kGreen}},
         "a strip at the right edge");
  ExpectShownInWindowPixels(before, 3);  // the two flips with nothing new showed nothing
}

// A flip leaves the frame to the rasterizer and the game goes on: the next
// frame's clear and its drawing into the overlay come before the flipped
// frame is shown, and its first 3D drawing shows it, as it was flipped.
TEST_F(Present, AFlippedFrameIsShownAsItWasFlippedBeforeTheNextDrawsOverIt) {
  const RenderStatistics before = ReadStatistics();
  gfx.gfxClearBuffer(kBlue);
  RedQuarter();
  Picture(100, 100);
  ASSERT_EQ(gfx.gfxFlip(), 1);
  gfx.gfxClearBuffer(kBlue);
  Picture(500, 400);
  ScreenVertex q[4];
  Quad(q, 0, 0, 800, 600, 0xFFFFFFFF);
  gfx.gfxTriangleFan(q, 4);
  Expect({{200, 150, kRed}, {110, 110, kGreen}, {510, 410, kBlue}, {600, 500, kBlue}}, "the flipped frame");
  ExpectShownInWindowPixels(before, 1);

  Flip();
  Expect({{200, 150, 0xFFFFFF}, {110, 110, 0xFFFFFF}, {510, 410, kGreen}}, "the next frame");
  ExpectShownInWindowPixels(before, 2);
}

// A flip that changes only the overlay over the kept frame (a loading
// screen's step) is shown at once, also right after a 3D frame's flip: the
// program may do nothing else for a while.
TEST_F(Present, AFlipOfTheOverlayAloneOverTheKeptFrameIsShownAtOnce) {
  const RenderStatistics before = ReadStatistics();
  gfx.gfxClearBuffer(kBlue);
  RedQuarter();
  ASSERT_EQ(gfx.gfxFlip(), 1);
  Picture(500, 400);
  ASSERT_EQ(gfx.gfxFlip(), 1);
  shown_ = {};
  Expect({{200, 150, kRed}, {510, 410, kGreen}, {600, 500, kBlue}}, "the kept frame and the new picture");
  // The 3D frame's flip was shown before the second one, each once.
  ExpectShownInWindowPixels(before, 2);
  ShowFlipped();
  ExpectShownInWindowPixels(before, 2);
}

TEST_F(Present, AFrameThatWasOnlyClearedShowsItsColour) {
  gfx.gfxClearBuffer(0x336699);
  Flip();
  Expect({{0, 0, 0x336699}, {400, 300, 0x336699}, {799, 599, 0x336699}}, "nothing drawn");
  EXPECT_EQ(Rgb(Frame().PixelAt(400, 300)), 0x336699u) << "a capture of it";
  gfx.gfxClearBuffer(0x996633);
  Picture(100, 100);
  Picture(600, 400);
  Flip();
  Expect({{100, 100, kGreen}, {119, 119, kGreen}, {120, 120, 0x996633}, {99, 99, 0x996633}, {300, 250, 0x996633},
          {610, 410, kGreen}},
         "with two pictures");
  // Drawing after the clear draws on the cleared frame.
  gfx.gfxClearBuffer(kBlue);
  RedQuarter();
  Flip();
  Expect({{100, 100, kRed}, {500, 400, kBlue}}, "a quad on the cleared frame");
}

// Overlay pixels of every kind of alpha (a colour at alpha 0 adds itself to
// the frame, sums beyond full stop there) in some tiles of a frame of many
// colours: the window is what a capture composes; the next frame, without
// them, shows the frame there again.
TEST_F(Present, TheWindowShowsWhatACaptureComposes) {
  const RenderStatistics before = ReadStatistics();
  ScreenVertex q[4];
  Quad(q, 0, 0, 800, 600);
  const uint32_t corners[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (int k = 0; k < 4; ++k) q[k].color = corners[k];
  const uint32_t alphas[] = {0, 1, 64, 127, 128, 200, 254, 255};
  gfx.gfxClearBuffer(0x204060);
  gfx.gfxTriangleFan(q, 4);
  RenderSurface* active = gfx.gfxGetActiveSurf();
  HDC dc = nullptr;
  ASSERT_EQ(active->GetDC(&dc), kSurfaceOk);
  for (int y = 100; y < 170; ++y)
    for (int x = 300; x < 560; ++x) {
      const uint32_t alpha = alphas[x / 3 % 8], c = uint32_t(x * 7 + y * 13) & 0xFF;
      dc->Target().Row(y)[x] = alpha << 24 | c << 16 | (c * 3 & 0xFF) << 8 | (255 - c);
    }
  dc->Target().Row(599)[799] = 0x00102030;  // alone in the last tile
  active->ReleaseDC(dc);
  Flip();
  ExpectTheWindowIsTheCapture("the overlay over the frame");

  gfx.gfxClearBuffer(0x204060);
  gfx.gfxTriangleFan(q, 4);
  Flip();
  ExpectTheWindowIsTheCapture("the next frame without them");
  ExpectShownInWindowPixels(before, 2);
}

// Boxes drawn each through a context of its own and pictures, more of them
// than the overlay keeps apart and far from each other: the next frame changes one box's
// colour, moves another and leaves a picture out, and the window shows that
// and the rest as before; the place left shows the frame again.
TEST_F(Present, PartsApartChangeAloneAndTheRestStays) {
  constexpr int kBoxes = 10, kSide = 12;
  auto boxAt = [](int k) { return std::pair{40 + k % 5 * 150, 60 + k / 5 * 420}; };
  auto draw = [&](uint32_t changedColour, int moved) {
    gfx.gfxClearBuffer(kBlue);
    RedQuarter();
    RenderSurface* active = gfx.gfxGetActiveSurf();
    for (int k = 0; k < kBoxes; ++k) {
      auto [x, y] = boxAt(k);
      if (k == 7) x += moved;
      const platform::COLORREF colour = k == 3 ? changedColour : platform::RGB(20 * k, 255 - 20 * k, 128);
      HDC dc = nullptr;
      ASSERT_EQ(active->GetDC(&dc), kSurfaceOk);
      platform::HBRUSH brush = platform::CreateSolidBrush(colour);
      const platform::RECT box{x, y, x + kSide, y + kSide};
      platform::FillRect(dc, &box, brush);
      platform::DeleteObject(brush);
      active->ReleaseDC(dc);
    }
  };
  draw(platform::RGB(255, 255, 255), 0);
  Picture(100, 300);
  Picture(600, 300);
  Flip();
  ExpectTheWindowIsTheCapture("the first frame");
  Expect({{boxAt(3).first, boxAt(3).second, 0xFFFFFF}, {610, 310, kGreen}}, "the first frame");

  draw(platform::RGB(255, 0, 255), 40);
  Picture(100, 300);
  Flip();
  ExpectTheWindowIsTheCapture("the second frame");
  const auto [x7, y7] = boxAt(7);
  Expect({{boxAt(3).first + 5, boxAt(3).second + 5, 0xFF00FF},
          {x7 + 2, y7 + 2, kBlue},
          {x7 + 42, y7 + 2, 0x8C7380},
          {610, 310, kBlue},
          {110, 310, kGreen},
          {boxAt(9).first, boxAt(9).second, 0xB44B80}},
         "the second frame");
  draw(platform::RGB(255, 0, 255), 40);
  Picture(100, 300);
  Flip();
  ExpectTheWindowIsTheCapture("the same again");
}

}  // namespace
}  // namespace gl_test
