// The gameplay screen with the input handler's real mouse device (under
// Xvfb): its mouse speed bar spans 0 to 9 and shows the device's speed
// factor when bound (a factor of 10 or more is not shown), and any mouse
// movement over the bar, dragging or not, makes its position the factor.
#include <gtest/gtest.h>

#include <memory>

#include "ControlFixture.h"
#include "VyxCode/VyxInterface/OptionMenus.h"
#include "VyxCode/VyxScrollBar.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/window/MainWindow.h"
#include "tests/support/Deadline.h"

namespace {

using namespace platform;
using namespace toolkit_test;

class GameplayMenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The mouse device belongs to the game's real main window.
    ASSERT_TRUE(MakeMainWindow());
    // The device is acquired for the foreground window only.
    ASSERT_TRUE(BringWindowToFront(MainWindow));
    ASSERT_TRUE(test_support::WaitUntil([] {
      PumpMessages();
      return GetActiveWindow() == MainWindow;
    })) << "the main window becomes active";
    TheInput = new iohandler(MainWindow);
    ASSERT_NE(TheInput->Mouse(), nullptr) << "the mouse device works under the X server";
    Cache("bitmaps/common/thumb.bmp", Framed(16, 24, 0xD0A048));
  }
  void TearDown() override {
    menu.reset();
    delete TheInput;
    TheInput = nullptr;
    DestroyAllControls();
    DestroyMainWindow();
    ControlTest::TearDown();
  }
  // The screen with the three gameplay bars of the demo's script.
  GameplayMenuScreen& Make() {
    menu = std::make_unique<GameplayMenuScreen>(nullptr, nullptr);
    EXPECT_TRUE(menu->Create(sink, 0, 0, 800, 600));
    const char* names[] = {"gameplay_menu.scroll.1", kMouseSpeedScroll, "gameplay_menu.scroll.3"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(CreateControl(names[i], kControlScrollBar, 250, 230 + 80 * i, 300, 24, {"bitmaps/common/thumb.bmp"}));
      menu->AddChild(FindControl(names[i]));
    }
    menu->ShowChildren();
    return *menu;
  }
  static VyxScrollBar& Bar(const char* name) { return *dynamic_cast<VyxScrollBar*>(FindControl(name)); }
  static MouseForwarder& Mouse() { return *TheInput->Mouse(); }
  std::unique_ptr<GameplayMenuScreen> menu;
};

TEST_F(GameplayMenuTest, TheSpeedBarShowsTheFactorAndSetsIt) {
  const struct {
    int32_t factor, shown;
  } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, kScrollDefaultPosition}, {-1, kScrollDefaultPosition}};
  for (const auto& c : cases) {
    DestroyAllControls();
    Mouse().SetSpeedFactor(c.factor);
    GameplayMenuScreen& screen = Make();
    screen.BindScrolls();
    VyxScrollBar& speed = Bar(kMouseSpeedScroll);
    EXPECT_EQ(speed.Minimum(), kMouseSpeedMinimum);
    EXPECT_EQ(speed.Maximum(), kMouseSpeedMaximum);
    EXPECT_EQ(speed.GetPosition(), c.shown) << c.factor;
    EXPECT_EQ(screen.Binding().bar, &speed);
    EXPECT_EQ(Bar("gameplay_menu.scroll.1").Maximum(), kScrollDefaultMaximum) << "the others keep their range";
  }

  GameplayMenuScreen& screen = *menu;
  VyxScrollBar& speed = Bar(kMouseSpeedScroll);
  speed.SetPosition(4);
  Mouse().SetSpeedFactor(1);
  // The mouse over the bar without a button: its position is copied.
  Send(speed, kMsgMouseMove, 0, PackPoint(100, 320));
  EXPECT_EQ(Mouse().SpeedFactor(), 4);
  EXPECT_EQ(screen.Binding().value, 4);
  // A press on the track jumps and copies at once.
  Send(speed, kMsgLButtonDown, kMouseLeft, PackPoint(250 + 290, 320));
  EXPECT_EQ(speed.GetPosition(), 9);
  EXPECT_EQ(Mouse().SpeedFactor(), 9);
  Send(speed, kMsgLButtonUp, 0, PackPoint(250 + 290, 320));
  // Another bar's movements leave the factor alone.
  Send(Bar("gameplay_menu.scroll.1"), kMsgLButtonDown, kMouseLeft, PackPoint(260, 240));
  EXPECT_EQ(Mouse().SpeedFactor(), 9);
}

}  // namespace
