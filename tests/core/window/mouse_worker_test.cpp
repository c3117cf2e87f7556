// The mouse worker, driven by a scripted mouse: a device that the test feeds
// itself, under a window tree of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "../../platform/window/window_probe.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/shell/ShellValues.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/mouse.h"
#include "tests/support/Deadline.h"

namespace {

using namespace platform;
using probe::Seen;
using probe::Take;

class MouseWorkerTest : public probe::TreeTest {
 protected:
  void SetUp() override {
    probe::TreeTest::SetUp();
    // The root stands where a main window would: at the screen's origin.
    MoveWindow(root_, 0, 0, 640, 480);
    SetActiveWindow(root_);
    auto device = std::make_unique<MouseDevice>();
    device_ = device.get();
    ASSERT_TRUE(holder_.ConfigureDevice(&mouse_, std::move(device), root_)) << holder_.LastResult();
    mouse_.SetBounds(0, 0, 640, 480);
    MouseX = 0;
    MouseY = 0;
    Take();
  }
  void TearDown() override {
    mouse_.Restart(true);
    probe::TreeTest::TearDown();
  }
  // What the worker would do on one wake-up, on this thread.
  void WakeUp() { mouse_.Process(); }
  std::vector<Seen> Mouse() {
    return SeenOf({kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonDown, kMsgRButtonUp});
  }

  DirectInputHolder holder_;
  MouseForwarder mouse_;
  MouseDevice* device_ = nullptr;
};

TEST_F(MouseWorkerTest, TheDeviceIsExclusiveForegroundWithSixteenItemsAndANotification) {
  EXPECT_EQ(holder_.LastResult(), kInputOk);
  EXPECT_TRUE(device_->Exclusive());
  EXPECT_EQ(mouse_.Window(), root_);
  for (int i = 0; i < 20; ++i) device_->FeedMotion(1, 0);
  DeviceItem items[32];
  uint32_t count = 32;
  EXPECT_EQ(device_->GetData(items, &count), DeviceResult::kBufferOverflow);
  EXPECT_EQ(count, 16u);

  // Without the active window the device is made but not taken; once the
  // window is in front, acquiring it takes it.
  SetActiveWindow(nullptr);
  MouseForwarder other;
  auto later = std::make_unique<MouseDevice>();
  MouseDevice* device = later.get();
  EXPECT_TRUE(holder_.ConfigureDevice(&other, std::move(later), root_));
  EXPECT_EQ(holder_.LastResult(), kInputNotAcquired);
  EXPECT_FALSE(device->Acquired());
  EXPECT_EQ(other.Acquire(), kInputNotAcquired) << "still not in front";
  SetActiveWindow(root_);
  EXPECT_EQ(other.Acquire(), kInputOk);
  EXPECT_TRUE(device->Acquired());
  EXPECT_FALSE(holder_.ConfigureDevice(nullptr, std::make_unique<MouseDevice>(), root_));
  EXPECT_EQ(holder_.LastResult(), kInputInvalidParameter);
}

TEST_F(MouseWorkerTest, TheSpeedFactorMultipliesTheMotionAndTheBoundsHoldTheCursor) {
  struct Case {
    int32_t factor, dx, dy;
    int32_t x, y;  // from (100, 100)
  } cases[] = {
      {1, 3, 0, 106, 100},      // factor 1: twice the motion
      {0, 3, -2, 103, 98},      // factor 0: as read
      {9, 1, 1, 110, 110},
      {1, -1000, 0, 0, 100},    // far left stops at 0
      {1, 1000, 1000, 640, 480},  // far right at the screen width itself
      {2, 0, -40, 100, 0},
  };
  for (const Case& c : cases) {
    mouse_.SetSpeedFactor(0);
    mouse_.Move(-100000, -100000);
    mouse_.Move(100, 100);
    mouse_.SetSpeedFactor(c.factor);
    device_->FeedMotion(c.dx, c.dy);
    WakeUp();
    EXPECT_EQ(MouseX, c.x) << c.factor << " " << c.dx;
    EXPECT_EQ(MouseY, c.y) << c.factor << " " << c.dy;
  }
}

TEST_F(MouseWorkerTest, ThePointersPlaceIsTakenAsItIsWithinTheBounds) {
  // Whatever the speed factor, a place puts the cursor there, clamped as a
  // motion is; the motions after it move on from there.
  struct Case {
    int32_t factor, placeX, placeY;
    int32_t x, y;
  } const cases[] = {
      {1, 320, 200, 320, 200}, {9, 5, 470, 5, 470},    {0, -20, 30, 0, 30},
      {1, 640, 480, 640, 480}, {1, 900, 900, 640, 480}, {3, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    mouse_.SetSpeedFactor(c.factor);
    device_->FeedPlace(c.placeX, c.placeY);
    WakeUp();
    EXPECT_EQ(MouseX, c.x) << c.factor << " " << c.placeX;
    EXPECT_EQ(MouseY, c.y) << c.factor << " " << c.placeY;
    EXPECT_EQ(mouse_.MessageKind(), kMsgMouseMove);
  }
  mouse_.SetSpeedFactor(1);
  device_->FeedPlace(100, 100);
  device_->FeedMotion(3, -2);
  WakeUp();
  EXPECT_EQ(MouseX, 106);
  EXPECT_EQ(MouseY, 96);

  // A slowed motion's kept counts go with a place: it starts afresh.
  mouse_.SetSpeedFactor(-2);
  mouse_.Move(2, 2);  // two counts kept, no step yet
  device_->FeedPlace(50, 60);
  device_->FeedMotion(1, 1);
  WakeUp();
  EXPECT_EQ(MouseX, 50) << "one count alone is no step";
  EXPECT_EQ(MouseY, 60);

  // A click at a place: the message carries the place.
  Take();
  device_->FeedPlace(200, 150);
  device_->FeedButton(kButtonRight, true);
  WakeUp();
  auto seen = Mouse();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, kMsgRButtonDown);
  EXPECT_EQ(seen[0].second, PackPoint(200, 150));
}

TEST_F(MouseWorkerTest, ANegativeFactorSlowsTheMotionAndKeepsTheRest) {
  mouse_.SetBounds(-1000, -1000, 1000, 1000);
  mouse_.SetSpeedFactor(-2);  // a third of the motion
  mouse_.Move(5, -5);
  EXPECT_EQ(mouse_.X(), 1);
  EXPECT_EQ(mouse_.Y(), -1);
  mouse_.Move(1, -1);  // with the two counts kept, a whole step more
  EXPECT_EQ(mouse_.X(), 2);
  EXPECT_EQ(mouse_.Y(), -2);
  mouse_.Move(2, 0);  // nothing kept this time: not yet a step
  EXPECT_EQ(mouse_.X(), 2);
}

TEST_F(MouseWorkerTest, EachWakeUpWithoutTwoButtonChangesSendsOneMessageOfTheLastKind) {
  WindowHandle panel = Child(root_, 100, 100, 200, 200);
  Child(panel, 10, 10, 0, 50);                                       // zero width: never hit
  WindowHandle button = Child(panel, 10, 10, 50, 50, kWindowChild);  // hidden and
  EnableWindow(button, false);                                      // disabled: still hit
  Take();

  mouse_.SetSpeedFactor(0);
  struct Step {
    int32_t dx, dy;
    int button;  // -1 none
    bool down;
    uint32_t kind;
    uintptr_t buttons;
    WindowHandle target;
  } steps[] = {
      {120, 120, -1, false, kMsgMouseMove, 0, button},
      {0, 0, kButtonLeft, true, kMsgLButtonDown, kMouseLeft, button},
      {0, 0, kButtonRight, true, kMsgRButtonDown, kMouseLeft | kMouseRight, button},
      {0, 0, kButtonRight, false, kMsgRButtonUp, kMouseLeft, button},
      {100, 0, kButtonLeft, false, kMsgLButtonUp, 0, panel},  // a motion and a click: one message, the click's
      {300, 0, -1, false, kMsgMouseMove, 0, root_},
  };
  int32_t x = 0, y = 0;
  for (const Step& step : steps) {
    device_->FeedMotion(step.dx, step.dy);
    if (step.button >= 0) device_->FeedButton(step.button, step.down);
    WakeUp();
    x = std::min(x + step.dx, 640);
    y = std::min(y + step.dy, 480);
    auto seen = Mouse();
    ASSERT_EQ(seen.size(), 1u) << step.kind;
    EXPECT_EQ(seen[0].message, step.kind);
    EXPECT_EQ(seen[0].first, step.buttons) << step.kind;
    EXPECT_EQ(seen[0].second, PackPoint(x, y)) << "screen pixels, not the window's own";
    EXPECT_EQ(seen[0].window, step.target) << step.kind;
  }

  // A wake-up that finds nothing still sends the last kind again.
  WakeUp();
  auto seen = Mouse();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, kMsgMouseMove);
  EXPECT_EQ(seen[0].second, PackPoint(x, y));
}

// A quick click brings its press and its release in one batch, a hand that
// moves on its release and the motion after it: every button change is sent
// in its order, each with the place it came at, and the motion after the last
// one follows; nothing is sent twice.
TEST_F(MouseWorkerTest, EveryButtonChangeOfABatchIsSentInItsOrder) {
  WindowHandle panel = Child(root_, 100, 100, 200, 200);
  Take();
  mouse_.SetSpeedFactor(0);
  struct Item {
    int32_t dx, dy;
    int button;  // -1: a motion alone
    bool down;
  };
  struct Sent {
    uint32_t kind;
    uintptr_t buttons;
    int32_t x, y;
    WindowHandle target;
  };
  const struct {
    const char* why;
    std::vector<Item> batch;
    std::vector<Sent> sent;
  } cases[] = {
      {"a click",
       {{150, 150, kButtonLeft, true}, {0, 0, kButtonLeft, false}},
       {{kMsgLButtonDown, kMouseLeft, 150, 150, panel}, {kMsgLButtonUp, 0, 150, 150, panel}}},
      {"a click and a motion off the panel",
       {{150, 150, kButtonLeft, true}, {0, 0, kButtonLeft, false}, {300, 0, -1, false}},
       {{kMsgLButtonDown, kMouseLeft, 150, 150, panel},
        {kMsgLButtonUp, 0, 150, 150, panel},
        {kMsgMouseMove, 0, 450, 150, root_}}},
      {"a release and the motion after it",
       {{150, 150, kButtonRight, false}, {20, 0, -1, false}},
       {{kMsgRButtonUp, 0, 150, 150, panel}, {kMsgMouseMove, 0, 170, 150, panel}}},
      {"both buttons",
       {{150, 150, kButtonRight, true}, {0, 0, kButtonLeft, true}, {0, 0, kButtonRight, false}},
       {{kMsgRButtonDown, kMouseRight, 150, 150, panel},
        {kMsgLButtonDown, kMouseLeft | kMouseRight, 150, 150, panel},
        {kMsgRButtonUp, kMouseLeft, 150, 150, panel}}},
  };
  for (const auto& c : cases) {
    // From the origin, both buttons up.
    device_->FeedButton(kButtonLeft, false);
    device_->FeedButton(kButtonRight, false);
    device_->FeedMotion(-MouseX, -MouseY);
    WakeUp();
    Mouse();
    for (const Item& item : c.batch) {
      device_->FeedMotion(item.dx, item.dy);
      if (item.button >= 0) device_->FeedButton(item.button, item.down);
    }
    WakeUp();
    const auto seen = Mouse();
    ASSERT_EQ(seen.size(), c.sent.size()) << c.why;
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].message, c.sent[k].kind) << c.why << ", message " << k;
      EXPECT_EQ(seen[k].first, c.sent[k].buttons) << c.why << ", message " << k;
      EXPECT_EQ(seen[k].second, PackPoint(c.sent[k].x, c.sent[k].y)) << c.why << ", message " << k;
      EXPECT_EQ(seen[k].window, c.sent[k].target) << c.why << ", message " << k;
    }
  }
}

TEST_F(MouseWorkerTest, ALostDeviceIsAcquiredAgainOnTheNextWakeUp) {
  SetActiveWindow(nullptr);
  device_->FeedMotion(5, 5);  // not taken: the device lost its window
  SetActiveWindow(root_);
  WakeUp();
  EXPECT_EQ(mouse_.LastResult(), kInputLostCode);
  EXPECT_TRUE(device_->Acquired());
  EXPECT_EQ(MouseX, 0);
  device_->FeedMotion(5, 0);
  WakeUp();
  EXPECT_EQ(MouseX, 10);

  // Unacquired, the device gives nothing and the wake-up only repeats.
  EXPECT_EQ(mouse_.Unacquire(), kInputOk);
  device_->FeedMotion(5, 0);
  WakeUp();
  EXPECT_EQ(mouse_.LastResult(), kInputNotAcquired);
  EXPECT_EQ(MouseX, 10);
  EXPECT_EQ(mouse_.Acquire(), kInputOk);
}

// ---- The worker thread ----

// Pumps this thread's queue until the window has seen count mouse messages
// (or the deadline passed).
std::vector<Seen> PumpUntil(size_t count, std::vector<Seen> (*take)()) {
  std::vector<Seen> seen;
  test_support::WaitUntil(
      [&] {
        for (const Seen& s : take()) seen.push_back(s);
        return seen.size() >= count;
      },
      [] {
        probe::PumpAll();
        platform::SleepMilliseconds(2);
      });
  return seen;
}

std::vector<Seen> TakeMouse() {
  std::vector<Seen> out;
  for (const Seen& s : Take())
    if (s.message >= kMsgMouseMove && s.message <= kMsgRButtonUp) out.push_back(s);
  return out;
}

TEST_F(MouseWorkerTest, TheWorkerWakesOnDataAndTheMainThreadHandlesItsMessages) {
  mouse_.Restart(false);
  EXPECT_TRUE(mouse_.Running());
  device_->FeedButton(kButtonLeft, true);
  auto seen = PumpUntil(1, TakeMouse);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, kMsgLButtonDown);
  EXPECT_EQ(seen[0].thread, std::this_thread::get_id()) << "handled on the window's own thread";

  // Without data the worker sends nothing, however long it waits: a wait for
  // the device that ends empty posts no message.
  const uint32_t idle = mouse_.IdleWakeUps();
  EXPECT_TRUE(test_support::WaitUntil([&] { return mouse_.IdleWakeUps() > idle; },
                                      [] { probe::PumpAll(); platform::SleepMilliseconds(2); }));
  probe::PumpAll();
  EXPECT_TRUE(TakeMouse().empty());

  auto start = std::chrono::steady_clock::now();
  mouse_.Restart(true);
  EXPECT_FALSE(mouse_.Running());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kMouseWaitMs + 500));
}

TEST_F(MouseWorkerTest, TheWorkerGivesUpAfterHalfASecondWhenTheMainThreadDoesNotPump) {
  mouse_.SetSpeedFactor(0);
  mouse_.Restart(false);
  device_->FeedMotion(7, 0);
  ASSERT_TRUE(test_support::WaitUntil([] { return MouseX == 7; })) << "the worker read the motion";
  // Not pumping: the worker's send runs out after kMouseSendTimeoutMs and it
  // goes on to the next wake-up (whether it has yet or not, both messages
  // must arrive in order).
  platform::SleepMilliseconds(kMouseSendTimeoutMs + 200);
  device_->FeedButton(kButtonRight, true);
  auto seen = PumpUntil(2, TakeMouse);
  ASSERT_EQ(seen.size(), 2u) << "both arrive once the main thread looks, in order";
  EXPECT_EQ(seen[0].message, kMsgMouseMove);
  EXPECT_EQ(seen[1].message, kMsgRButtonDown);
  EXPECT_EQ(seen[1].first, kMouseRight);
}

// A click on a busy main thread: the release comes while the press's message
// still waits to be handled, and the worker sends it with the press's batch.
// The release is sent once only (a second release would give the squad its
// order twice); the motion after it comes next.
TEST_F(MouseWorkerTest, AReleaseThatComesWhileThePressWaitsIsSentOnce) {
  mouse_.SetSpeedFactor(0);
  mouse_.Restart(false);
  device_->FeedMotion(3, 0);
  device_->FeedButton(kButtonLeft, true);
  ASSERT_TRUE(test_support::WaitUntil([] { return MouseX == 3; })) << "the worker sends the press";
  device_->FeedButton(kButtonLeft, false);
  auto seen = PumpUntil(2, TakeMouse);
  ASSERT_EQ(seen.size(), 2u);
  // Whatever the worker would send on its own comes before the motion's message.
  device_->FeedMotion(4, 0);
  for (const Seen& s : PumpUntil(1, TakeMouse)) seen.push_back(s);
  for (size_t k = 0; k < 5 && seen.back().message != kMsgMouseMove; ++k)
    for (const Seen& s : PumpUntil(1, TakeMouse)) seen.push_back(s);
  std::vector<uint32_t> kinds;
  for (const Seen& s : seen) kinds.push_back(s.message);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kMsgLButtonDown, kMsgLButtonUp, kMsgMouseMove}));
}

// ---- The input handler ----

TEST(InputHandlerMouseTest, WithoutTheNativeWindowThereIsNoMouseAndTheResetClearsTheCursor) {
  ScreenWidth = 800;
  ScreenHeight = 600;
  MouseX = 5;
  MouseY = 6;
  iohandler input(nullptr);
  EXPECT_EQ(input.Mouse(), nullptr) << "the keyboard only";
  EXPECT_EQ(MouseX, 0);
  EXPECT_EQ(MouseY, 0);
  MouseX = 9;
  input.DeviceControl(kDeviceReset, kDeviceMouse);
  EXPECT_EQ(MouseX, 0);
}

}  // namespace
