/*
 * Checks what the window layer decides without a visible window: how class names compare and how
 * long they may be, which creation arguments are refused, what calls on dead handles answer, and
 * that a surface window does not open on a driver that shows nothing. Classes registered here
 * outlive their test, so the tests use different names.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/surface_window.h"
#include "platform/window.h"

namespace {

using namespace platform;

TEST(WindowClassTest, NamesAreUniqueWithoutRegardToCaseAndMustFit) {
  EXPECT_TRUE(RegisterWindowClass({"VyxButton", 0, nullptr}));
  EXPECT_FALSE(RegisterWindowClass({"vyxbutton", 0, nullptr}));
  EXPECT_TRUE(IsWindowClassRegistered("VYXBUTTON"));
  EXPECT_FALSE(RegisterWindowClass({"", 0, nullptr}));
  EXPECT_FALSE(RegisterWindowClass({nullptr, 0, nullptr}));
  // One character over the limit is refused and exactly the limit is accepted. The temporary
  // string lives until the call has returned, so the pointer is good for that long.
  EXPECT_FALSE(RegisterWindowClass({std::string(kMaxClassNameLength + 1, 'x').c_str(), 0, nullptr}));
  EXPECT_TRUE(RegisterWindowClass({std::string(kMaxClassNameLength, 'x').c_str(), 0, nullptr}));

  EXPECT_TRUE(UnregisterWindowClass("vyxBUTTON"));
  EXPECT_FALSE(UnregisterWindowClass("VyxButton"));
  EXPECT_FALSE(IsWindowClassRegistered("VyxButton"));
  EXPECT_TRUE(RegisterWindowClass({"VyxButton", 0, nullptr}));  // free again
}

TEST(NativeWindowTest, RefusedBeforeTheDisplayIsAsked) {
  EXPECT_EQ(CreateNativeWindow("NoSuchClass", "x", kWindowPopup, 0, 0, 640, 480), nullptr);
  EXPECT_EQ(WindowError(), "no such window class");
  ASSERT_TRUE(RegisterWindowClass({"Flat", 0, nullptr}));
  EXPECT_EQ(CreateNativeWindow("Flat", "x", kWindowPopup, 0, 0, 0, 480), nullptr);
  EXPECT_EQ(CreateNativeWindow("Flat", "x", kWindowPopup, 0, 0, 640, -1), nullptr);
  EXPECT_EQ(WindowError(), "the window has no area");
}

TEST(NativeWindowTest, DeadHandlesAreRefused) {
  int notAWindow = 0;
  // Not null, yet never made by the layer: reading window state through this pointer would read a
  // foreign int.
  auto stale = reinterpret_cast<WindowHandle>(&notAWindow);
  for (WindowHandle h : {WindowHandle{nullptr}, stale}) {
    WindowRect rect;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(ShowWindow(h));
    EXPECT_FALSE(BringWindowToFront(h));
    EXPECT_FALSE(GetWindowRect(h, &rect));
    EXPECT_EQ(GetWindowTitle(h), "");
    EXPECT_EQ(NativeWindowOf(h), nullptr);
    EXPECT_FALSE(DestroyWindow(h));
  }
}

}  // namespace

namespace {

// Without a display the window system falls back to drivers that draw
// nowhere; a window there could never be seen or answered.
TEST(SurfaceWindowTest, NoWindowOpensWhereNothingWouldShowIt) {
  ASSERT_TRUE(RegisterWindowClass({"Blind", 0, nullptr}));
  WindowHandle root = CreateWindow("Blind", "root", 0, 0, 0, 100, 80, nullptr);
  ASSERT_NE(root, nullptr);
  for (const char* driver : {"offscreen", "dummy"}) {
    // The final 1 replaces a value already set. The setting belongs to the whole process, hence
    // the unsetenv after the loop.
    setenv("SDL_VIDEODRIVER", driver, 1);
    std::string error;
    EXPECT_EQ(SurfaceWindow::Open("x", 100, 80, root, &error), nullptr) << driver;
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
  }
  unsetenv("SDL_VIDEODRIVER");
  DestroyWindow(root);
}

}  // namespace
