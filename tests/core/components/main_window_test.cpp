#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/window/MainWindow.h"
#include "platform/clock.h"
#include "tests/support/Deadline.h"

namespace {

// What the X server says of the window named "Ostrel", through xdotool.
std::string XWindowGeometry() {
  FILE* pipe = popen("xdotool search --name '^Ostrel$' getwindowgeometry 2>/dev/null", "r");
  if (!pipe) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// A window with a frame and a title bar, so that a player can move and close
// it on a desktop like any other.
TEST(MainWindowTest, IsAFramedOpenGlWindowOf640By480AtTheOriginTitledOstrel) {
  ASSERT_TRUE(MakeMainWindow());
  ASSERT_NE(MainWindow, nullptr);
  platform::WindowRect rect;
  ASSERT_TRUE(platform::GetWindowRect(MainWindow, &rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 480);
  EXPECT_EQ(platform::GetWindowTitle(MainWindow), "Ostrel");

  auto* sdl = static_cast<SDL_Window*>(platform::NativeWindowOf(MainWindow));
  ASSERT_NE(sdl, nullptr);
  Uint32 flags = SDL_GetWindowFlags(sdl);
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
  EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);

  std::string geometry;
  test_support::WaitUntil([&] { return (geometry = XWindowGeometry()).find("Geometry") != std::string::npos; },
                          [] {
                            SDL_PumpEvents();
                            platform::SleepMilliseconds(20);
                          });
  EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 640x480"), std::string::npos) << geometry;

  DestroyMainWindow();
  EXPECT_EQ(MainWindow, nullptr);
  EXPECT_FALSE(platform::IsWindowClassRegistered(kMainWindowClass));
  DestroyMainWindow();  // nothing left to destroy
  ASSERT_TRUE(MakeMainWindow());  // the class and the window can be made again
  DestroyMainWindow();
}

}  // namespace
