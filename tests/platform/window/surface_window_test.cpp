// Surface windows under a real X server: what is presented is what the
// server shows (read back from the window), uncovering shows it again, and
// the pointer, the keys and the close request reach the input root's tree as
// the system's messages. Every wait is for a condition, with a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/surface_window.h"
#include "platform/virtual_keys.h"
#include "window_probe.h"

// Last: Xlib's macros (None, Status ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace platform;
using probe::Seen;

constexpr int kWidth = 200, kHeight = 120;

// Pumps the caller's queue until the condition holds or 10 s have gone by.
bool PumpUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    probe::PumpAll();
    if (condition()) return true;
    SleepMilliseconds(5);
  }
  return false;
}

// A window not mapped yet answers a read with an error: the read then gives
// nothing, and the test looks again.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The pixel the X server shows at x, y of the window, as 0xRRGGBB.
uint32_t ShownPixel(Display* display, unsigned long window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFFu;
  const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

// One connection of the test's own to the X server, for the whole run
// (opened again with a deadline when the server is slow to answer).
Display* TheDisplay() {
  static Display* display = [] {
    Display* d = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(d = XOpenDisplay(nullptr)) && std::chrono::steady_clock::now() < deadline) SleepMilliseconds(20);
    if (d) XSetErrorHandler(IgnoreXError);
    return d;
  }();
  return display;
}

// Four quadrants of red, green, blue and white; the left half is 100 wide.
std::unique_ptr<Surface> Quadrants(int width, int height) {
  auto picture = Surface::Create(width, height);
  const int w = width / 2, h = height / 2;
  picture->FillRect({0, 0, w, h}, MakePixel(255, 0, 0));
  picture->FillRect({w, 0, width, h}, MakePixel(0, 255, 0));
  picture->FillRect({0, h, w, height}, MakePixel(0, 0, 255));
  picture->FillRect({w, h, width, height}, 0x00FFFFFF);  // alpha 0: shown opaque all the same
  return picture;
}

class SurfaceWindowTest : public probe::TreeTest {
 protected:
  void SetUp() override {
    probe::TreeTest::SetUp();
    display_ = TheDisplay();
    ASSERT_NE(display_, nullptr) << "the tests run under an X server";
  }
  void TearDown() override {
    window_.reset();
    probe::TreeTest::TearDown();
  }
  void OpenShown() {
    std::string error;
    window_ = SurfaceWindow::Open("Поверхность", kWidth, kHeight, root_, &error);
    ASSERT_NE(window_, nullptr) << error;
    ASSERT_NE(window_->SystemId(), 0u);
    ASSERT_TRUE(window_->Present(*Quadrants(kWidth, kHeight)));
    ASSERT_TRUE(window_->Show());
    ASSERT_TRUE(Shows(5, 5, 0xFF0000));
  }
  bool Shows(int x, int y, uint32_t rgb) {
    return PumpUntil([&] { return ShownPixel(display_, window_->SystemId(), x, y) == rgb; });
  }
  // Runs xdotool against the window.
  void Xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string Id() const { return std::to_string(window_->SystemId()); }

  Display* display_ = nullptr;
  std::unique_ptr<SurfaceWindow> window_;
};

TEST_F(SurfaceWindowTest, OpeningWantsAnAreaAndALiveTopLevelInProcessRoot) {
  WindowHandle child = Child(root_, 0, 0, 10, 10);
  WindowHandle dead = Child(root_, 0, 0, 10, 10);
  DestroyWindow(dead);
  struct Case {
    const char* what;
    int width, height;
    WindowHandle root;
  } cases[] = {
      {"no width", 0, 10, root_},       {"negative height", 10, -1, root_}, {"too wide", kMaxSurfaceSide + 1, 1, root_},
      {"no root", 10, 10, nullptr},     {"a child as root", 10, 10, child}, {"a dead root", 10, 10, dead},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(SurfaceWindow::Open("x", c.width, c.height, c.root, &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST_F(SurfaceWindowTest, ThePresentedPictureIsShownAndShownAgainWhenUncovered) {
  OpenShown();
  EXPECT_TRUE(Shows(kWidth - 5, 5, 0x00FF00));
  EXPECT_TRUE(Shows(5, kHeight - 5, 0x0000FF));
  EXPECT_TRUE(Shows(kWidth - 5, kHeight - 5, 0xFFFFFF));
  EXPECT_EQ(window_->Width(), kWidth);
  EXPECT_EQ(window_->Height(), kHeight);

  // The root is placed and sized like the window.
  WindowRect rect;
  ASSERT_TRUE(GetWindowRect(root_, &rect));
  EXPECT_EQ(rect.right - rect.left, kWidth);
  EXPECT_EQ(rect.bottom - rect.top, kHeight);

  // A smaller picture covers the top-left corner; the rest turns black.
  auto small = Surface::Create(50, 40);
  small->Fill(MakePixel(255, 255, 0));
  ASSERT_TRUE(window_->Present(*small));
  EXPECT_TRUE(Shows(10, 10, 0xFFFF00));
  EXPECT_TRUE(Shows(kWidth - 5, kHeight - 5, 0x000000));

  // Unmapped and mapped again, the window is exposed anew and shows the copy
  // it kept: nobody presents in between.
  ASSERT_TRUE(window_->Show(false));
  ASSERT_TRUE(PumpUntil([&] { return ShownPixel(display_, window_->SystemId(), 10, 10) != 0xFFFF00; }));
  ASSERT_TRUE(window_->Show(true));
  EXPECT_TRUE(Shows(10, 10, 0xFFFF00));
}

TEST_F(SurfaceWindowTest, ThePointerReachesTheDeepestWindowUnderItInClientCoordinates) {
  WindowHandle panel = Child(root_, 100, 0, 100, 120);
  WindowHandle button = Child(panel, 10, 20, 50, 30);
  OpenShown();
  probe::Take();
  Xdotool("mousemove --sync --window " + Id() + " 130 40 click 1");
  std::vector<Seen> clicks;
  ASSERT_TRUE(PumpUntil([&] {
    for (const Seen& s : probe::Take())
      if (s.message == kMsgLButtonDown || s.message == kMsgLButtonUp) clicks.push_back(s);
    return clicks.size() == 2;
  }));
  for (const Seen& s : clicks) {
    EXPECT_EQ(s.window, button);
    EXPECT_EQ(s.second, PackPoint(20, 20));  // 130 - 100 - 10, 40 - 20
  }
  EXPECT_EQ(clicks[0].message, kMsgLButtonDown);
  EXPECT_EQ(clicks[1].message, kMsgLButtonUp);
}

TEST_F(SurfaceWindowTest, KeysReachTheFocusWindowAndActivationIsPostedToTheRoot) {
  WindowHandle field = Child(root_, 0, 0, 10, 10);
  OpenShown();
  SetFocus(field);
  Xdotool("windowfocus --sync " + Id());
  ASSERT_TRUE(PumpUntil([&] {
    for (const Seen& s : probe::Take())
      if (s.message == kMsgActivate && s.window == root_ && s.first == kActive) return true;
    return false;
  }));
  // The focus stays where the program put it; the tree's active window is not ours to change.
  EXPECT_EQ(GetFocus(), field);
  EXPECT_NE(GetActiveWindow(), root_);

  Xdotool("key --window " + Id() + " Escape");
  std::vector<Seen> keys;
  ASSERT_TRUE(PumpUntil([&] {
    for (const Seen& s : probe::Take())
      if (s.message == kMsgKeyDown || s.message == kMsgKeyUp) keys.push_back(s);
    return keys.size() == 2;
  }));
  EXPECT_EQ(keys[0].window, field);
  EXPECT_EQ(keys[0].message, kMsgKeyDown);
  EXPECT_EQ(keys[0].first, uintptr_t{kVkEscape});
  EXPECT_EQ(keys[1].message, kMsgKeyUp);
}

TEST_F(SurfaceWindowTest, TheWindowManagersCloseRequestBecomesTheCloseCommandOfTheRoot) {
  OpenShown();
  // What a window manager sends when the user closes the window.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window_->SystemId();
  close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  ASSERT_NE(XSendEvent(display_, window_->SystemId(), False, NoEventMask, &close), 0);
  XFlush(display_);
  bool closing = false;
  ASSERT_TRUE(PumpUntil([&] {
    for (const Seen& s : probe::Take()) closing |= s.window == root_ && s.message == kMsgClose;
    return closing;
  }));
  // The probe's default handling destroyed the root; the window only shows.
  EXPECT_FALSE(IsWindow(root_));
}

TEST_F(SurfaceWindowTest, TwoWindowsEachGiveTheirInputToTheirOwnRoot) {
  OpenShown();
  // Both are centred: the smaller one, shown last, lies in the middle of the other.
  WindowHandle otherRoot = CreateWindow(probe::kClass, "other", kWindowVisible, 0, 0, 80, 60, nullptr);
  ASSERT_NE(otherRoot, nullptr);
  auto other = SurfaceWindow::Open("другое", 80, 60, otherRoot);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->Present(*Quadrants(80, 60)));
  ASSERT_TRUE(other->Show());
  ASSERT_TRUE(PumpUntil([&] { return ShownPixel(display_, other->SystemId(), 5, 5) == 0xFF0000; }));
  probe::Take();
  Xdotool("mousemove --sync --window " + std::to_string(other->SystemId()) + " 5 5 click 1");
  Xdotool("mousemove --sync --window " + Id() + " 7 9 click 1");
  std::vector<Seen> downs;
  ASSERT_TRUE(PumpUntil([&] {
    for (const Seen& s : probe::Take())
      if (s.message == kMsgLButtonDown) downs.push_back(s);
    return downs.size() == 2;
  }));
  EXPECT_EQ(downs[0].window, otherRoot);
  EXPECT_EQ(downs[0].second, PackPoint(5, 5));
  EXPECT_EQ(downs[1].window, root_);
  EXPECT_EQ(downs[1].second, PackPoint(7, 9));
  other.reset();
  DestroyWindow(otherRoot);
}

}  // namespace
