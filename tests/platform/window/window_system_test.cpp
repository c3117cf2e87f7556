// The window system's failures under the native window (platform/
// window_system.h): the window destroyed behind the program's back and its
// connection to the display lost. Each asks the program to end as SIGTERM
// does, says so in its report, and ends nothing itself: the process goes on
// calling the window system, whose further refusals are reported and passed
// over. A test a process: the end request stays once made.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/end_signal.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/window_system.h"
#include "tests/support/Deadline.h"
// Last: Xlib's macros (None, Status ...), which SDL's window-system header
// brings too, would clash with the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using namespace platform;
using test_support::WaitUntil;

std::mutex reportedMutex;
std::vector<std::string> reported;

void Keep(const char* line) {
  std::lock_guard<std::mutex> lock(reportedMutex);
  reported.emplace_back(line);
}

bool Reported(const std::string& part) {
  std::lock_guard<std::mutex> lock(reportedMutex);
  for (const std::string& line : reported)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Pumps the window system's events and takes every message; true once the
// quit message of the end request came.
bool PumpUntilQuit() {
  Message m;
  while (PeekMessage(&m, true))
    if (m.message == kMsgQuit) return true;
  return false;
}

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallEndSignals();  // the quit message of the request comes to this thread
    SetWindowSystemReporter(Keep);
    ASSERT_TRUE(RegisterWindowClass({"Watched", 0, nullptr}));
    window_ = CreateNativeWindow("Watched", "watched", kWindowPopup, 0, 0, 320, 200);
    ASSERT_NE(window_, nullptr) << WindowError();
    ShowWindow(window_);
    sdl_ = static_cast<SDL_Window*>(NativeWindowOf(window_));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdl_, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    xid_ = info.info.x11.window;
    other_ = XOpenDisplay(nullptr);
    ASSERT_NE(other_, nullptr);
    PumpUntilQuit();
    ASSERT_FALSE(EndRequested());
  }
  void TearDown() override {
    DestroyWindow(window_);
    UnregisterWindowClass("Watched");
    SetWindowSystemReporter(nullptr);
    if (other_) XCloseDisplay(other_);
  }
  // What the program goes on asking of the window system after the loss,
  // showing the window again included (SDL would wait for the window system
  // to say it is shown, which it never says of a window that is gone).
  void GoOn() {
    SDL_SetWindowTitle(sdl_, "still here");
    SDL_SetWindowSize(sdl_, 300, 180);
    ShowWindow(window_, false);
    ShowWindow(window_);
    PumpUntilQuit();
  }

  WindowHandle window_ = nullptr;
  SDL_Window* sdl_ = nullptr;
  unsigned long xid_ = 0;
  Display* other_ = nullptr;
};

TEST_F(WindowSystemTest, AWindowDestroyedByTheWindowSystemEndsTheProgramAsTheEndSignalDoes) {
  XDestroyWindow(other_, xid_);
  XSync(other_, False);
  // Told by the window's connection: its notice of the destruction, or the
  // refusal of the next request about the window.
  bool quit = false;
  EXPECT_TRUE(WaitUntil([&] { return (quit |= PumpUntilQuit()) && EndRequested(); }));
  EXPECT_TRUE(Reported("window system: the game's window is gone; the program ends\n"));
  // Every request about the window is refused now: reported, and no end of the process.
  GoOn();
  EXPECT_TRUE(WaitUntil([&] {
    GoOn();
    return Reported("refused with error 3 (resource 0x");
  })) << "BadWindow, reported";
}

TEST_F(WindowSystemTest, ALostConnectionEndsTheProgramAsTheEndSignalDoesAndTheProcessGoesOn) {
  XKillClient(other_, xid_);  // the server closes the connection that made the window
  XSync(other_, False);
  bool quit = false;
  EXPECT_TRUE(WaitUntil([&] { return (quit |= PumpUntilQuit()) && EndRequested(); }));
  EXPECT_TRUE(Reported("window system: the connection to the display is lost; the program ends\n"));
  for (int i = 0; i < 3; ++i) GoOn();  // calls on the dead connection do nothing
  EXPECT_TRUE(DestroyWindow(window_)) << "without waiting on the dead connection for the window to go";
  window_ = nullptr;
}

}  // namespace
