// The render component at 1920 by 1080 (the screen of this test's Xvfb):
// the window, the matrix conventions and the overlay at that size.
#include "platform/gdi.h"
#include "platform/window.h"
#include "tests/render/gl_fixture.h"
#include "tests/render/gl_matrix_checks.h"

namespace gl_test {
namespace {

class GlHd : public Gl {
 protected:
  void SetUp() override {
    // The base set-up has to come first, as it calls gfxInit and sets the plain state. It leaves
    // the mode at 800 by 600, so the call after it changes the size of a component already
    // running.
    Gl::SetUp();
    ASSERT_EQ(gfx.gfxSetVideoMode(1920, 1080, 32), 1);
  }
};

TEST_F(GlHd, TheWindowFollowsTheMode) {
  platform::WindowRect rect;
  // Only the differences of the edges are compared, so the window's place on the screen does not
  // matter.
  ASSERT_TRUE(platform::GetWindowRect(static_cast<platform::WindowHandle>(gfx.mainWindow), &rect));
  EXPECT_EQ(rect.right - rect.left, 1920);
  EXPECT_EQ(rect.bottom - rect.top, 1080);
  int32_t w = 0, h = 0;
  gfx.gfxGetResolution(&w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
}

TEST_F(GlHd, MatrixConventionsAt1920x1080) { CheckMatrixConventions(gfx, Render(), 1920, 1080); }

TEST_F(GlHd, TheOverlayCoversTheWholeScreen) {
  gfx.gfxClearBuffer(0x000080);
  RenderSurface* picture = gfx.gfxMakeSurf(40, 30);
  ASSERT_NE(picture, nullptr);
  HDC dc = nullptr;
  ASSERT_EQ(picture->GetDC(&dc), kSurfaceOk);
  dc->Target().Fill(platform::MakePixel(255, 255, 0));
  picture->ReleaseDC(dc);
  const Rect32 all{0, 0, 40, 30};
  // The picture would span x 1900 to 1939 and y 1060 to 1089, but the screen ends at 1919 and
  // 1079, so only 20 by 20 pixels of it fit. The call must still succeed, fill the last pixel of
  // the screen and leave x 1899, just left of it, in the clear colour.
  ASSERT_EQ(gfx.gfxGetActiveSurf()->BltFast(1900, 1060, picture, &all, kBltFastWait), kSurfaceOk);
  gfx.gfxFlip();
  auto& f = Frame();
  ASSERT_EQ(f.Width(), 1920);
  EXPECT_EQ(Rgb(f.PixelAt(1919, 1079)), 0xFFFF00u);
  EXPECT_EQ(Rgb(f.PixelAt(1899, 1079)), 0x000080u);
  picture->Release();
}

}  // namespace
}  // namespace gl_test
