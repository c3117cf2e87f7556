#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"

namespace {

using namespace platform;

TEST(WindowClassTest, NamesAreUniqueWithoutRegardToCaseAndMustFit) {
  EXPECT_TRUE(RegisterWindowClass({"VyxButton", 0, nullptr}));
  EXPECT_FALSE(RegisterWindowClass({"vyxbutton", 0, nullptr}));
  EXPECT_TRUE(IsWindowClassRegistered("VYXBUTTON"));
  EXPECT_FALSE(RegisterWindowClass({"", 0, nullptr}));
  EXPECT_FALSE(RegisterWindowClass({nullptr, 0, nullptr}));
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
