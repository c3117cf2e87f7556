/*
 * Drives the one native window on a real display through SDL: creation, the refusal of a second,
 * showing, a GL context, destruction, a framed successor, and the pointer's place. NativeWindowOf
 * gives SDL's own window, so its flags and title can be held against what the platform layer says.
 * The handle is kept in the fixture, so teardown destroys the window before its class goes, even
 * after a failed assertion.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/events.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/Deadline.h"

namespace {

using namespace platform;

class NativeWindowDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RegisterWindowClass({"Plain", 0, nullptr})); }
  void TearDown() override {
    DestroyWindow(window_);
    UnregisterWindowClass("Plain");
  }
  WindowHandle window_ = nullptr;
};

TEST_F(NativeWindowDisplayTest, ThereIsOneOpenGlWindowWithItsTitleInUnicode) {
  window_ = CreateNativeWindow("Plain", "Остр", kWindowPopup, 0, 0, 320, 200);
  ASSERT_NE(window_, nullptr) << WindowError();
  auto* sdl = static_cast<SDL_Window*>(NativeWindowOf(window_));
  ASSERT_NE(sdl, nullptr);
  Uint32 flags = SDL_GetWindowFlags(sdl);
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
  EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);  // until shown
  // SDL takes titles in UTF-8, hence the u8 literal; the cast is needed where such literals are of
  // char8_t.
  EXPECT_EQ(std::string(SDL_GetWindowTitle(sdl)), reinterpret_cast<const char*>(u8"Остр"));
  EXPECT_EQ(GetWindowTitle(window_), "Остр");  // code page 1251 for the game

  EXPECT_EQ(CreateNativeWindow("Plain", "second", 0, 0, 0, 10, 10), nullptr);
  EXPECT_EQ(WindowError(), "the native window exists already");

  EXPECT_TRUE(ShowWindow(window_));
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  EXPECT_NE(context, nullptr) << SDL_GetError();
  if (context) SDL_GL_DeleteContext(context);

  EXPECT_TRUE(DestroyWindow(window_));
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(NativeWindowOf(window_), nullptr);
  window_ = CreateNativeWindow("Plain", "again", 0, 10, 20, 64, 48);  // a framed window this time
  ASSERT_NE(window_, nullptr) << WindowError();
  EXPECT_FALSE(SDL_GetWindowFlags(static_cast<SDL_Window*>(NativeWindowOf(window_))) & SDL_WINDOW_BORDERLESS);
}

// The window system's pointer over the window or beside it, as the camera
// asks before it scrolls at the screen's edge.
TEST_F(NativeWindowDisplayTest, ThePointerIsOutsideTheWindowOnlyWhileItStandsBesideIt) {
  EXPECT_FALSE(PointerOutsideNativeWindow()) << "no native window";
  window_ = CreateNativeWindow("Plain", "pointer", kWindowPopup, 0, 0, 320, 200);
  ASSERT_NE(window_, nullptr) << WindowError();
  ShowWindow(window_);
  const auto pumped = [] {
    Message m;
    while (PeekMessage(&m, true)) {
    }
  };
  const struct {
    // The window covers columns 0 to 319 and rows 0 to 199, so 319 is still inside and 320 is the
    // first column beside it.
    int x, y;
    bool outside;
  } places[] = {{100, 100, false}, {600, 400, true}, {319, 50, false}, {320, 50, true}, {10, 199, false}};
  for (const auto& p : places) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    EXPECT_TRUE(test_support::WaitUntil([&] {
      // The window system moves the pointer in its own time, so each try warps again and drains
      // the queue before it asks.
      SDL_WarpMouseGlobal(p.x, p.y);
      pumped();
      return PointerOutsideNativeWindow() == p.outside;
    }));
  }
}

}  // namespace
