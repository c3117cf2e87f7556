// The camera's screen edges and the window system's pointer: the game's
// cursor stops at the window's edge when the pointer leaves the window, and
// the camera scrolls there only while the pointer is over the window.
#include <SDL.h>

#include <string>

#include "MissionFixture.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "platform/events.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/Deadline.h"
#include "world/Camera.h"

namespace mission_test {
namespace {

constexpr float kFrame = 0.05f;  // seconds of one frame
constexpr int kWindowWidth = 320, kWindowHeight = 200;

class CameraPointerTest : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    StartInput();
    NewGame();
    ASSERT_TRUE(platform::RegisterWindowClass({"CameraPointer", 0, nullptr}) ||
                platform::IsWindowClassRegistered("CameraPointer"));
    window_ = platform::CreateNativeWindow("CameraPointer", "camera", platform::kWindowPopup, 0, 0, kWindowWidth,
                                           kWindowHeight);
    ASSERT_NE(window_, nullptr) << platform::WindowError();
    platform::ShowWindow(window_);
  }
  void TearDown() override {
    if (window_) platform::DestroyWindow(window_);
    StopInput();
    MissionTest::TearDown();
  }
  // The window system's pointer at x, y of the screen, once the pump has seen it there.
  bool PointerAt(int x, int y, bool outside) {
    return test_support::WaitUntil([&] {
      SDL_WarpMouseGlobal(x, y);
      platform::Message m;
      while (platform::PeekMessage(&m, true)) {
      }
      return platform::PointerOutsideNativeWindow() == outside;
    });
  }

  platform::WindowHandle window_ = nullptr;
};

TEST_F(CameraPointerTest, TheScreensEdgeScrollsOnlyWhileThePointerIsOverTheWindow) {
  const struct {
    const char* what;
    int x, y;  // the pointer, on the screen
    bool outside;
    float vx;  // after one frame with the game's cursor at the left edge
  } cases[] = {
      {"over the window", 100, 100, false, -4.0f * 0.505f},
      {"beside the window", kWindowWidth + 200, 100, true, 0.0f},
      {"over it again", 10, 100, false, -4.0f * 0.505f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PointerAt(c.x, c.y, c.outside));
    game().CameraVelocity = Vec3();
    MouseX = 3;  // where the game's cursor stopped
    MouseY = 100;
    Camera::KeyboardControl(kFrame);
    EXPECT_NEAR(game().CameraVelocity.x, c.vx, 1e-3f);
  }
}

}  // namespace
}  // namespace mission_test
