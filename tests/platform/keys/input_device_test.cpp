// The buffered input device: acquisition, the buffer and its overflow, loss,
// the notification event a reader sleeps on, and what a driven frame waits
// for: a notification held until the frame's input is all in, and the
// reader settled once it has taken the input and sleeps again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/input.h"

namespace {

using platform::DeviceItem;
using platform::DeviceResult;

std::vector<DeviceItem> Read(platform::InputDevice& device, uint32_t room, DeviceResult* result = nullptr) {
  std::vector<DeviceItem> items(room);
  uint32_t count = room;
  DeviceResult r = device.GetData(items.data(), &count);
  if (result) *result = r;
  items.resize(count);
  return items;
}

TEST(InputDeviceTest, KeysAreBufferedInOrderWhileAcquired) {
  platform::KeyboardDevice keyboard;
  keyboard.SetBufferSize(16);
  keyboard.FeedKey(30, true);  // not acquired: lost
  DeviceResult result;
  EXPECT_TRUE(Read(keyboard, 16, &result).empty());
  EXPECT_EQ(result, DeviceResult::kNotAcquired);

  EXPECT_EQ(keyboard.Acquire(), DeviceResult::kOk);
  keyboard.FeedKey(30, true);
  keyboard.FeedKey(42, true);
  keyboard.FeedKey(30, false);
  std::vector<DeviceItem> items = Read(keyboard, 2, &result);
  EXPECT_EQ(result, DeviceResult::kOk);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].offset, 30u);
  EXPECT_EQ(items[0].data, platform::kKeyItemDown);
  EXPECT_EQ(items[1].offset, 42u);
  EXPECT_EQ(items[1].sequence, items[0].sequence + 1);
  EXPECT_LE(items[0].timestamp, items[1].timestamp);
  items = Read(keyboard, 16);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].offset, 30u);
  EXPECT_EQ(items[0].data, 0u);
  EXPECT_TRUE(Read(keyboard, 16).empty());
}

TEST(InputDeviceTest, AFullBufferDropsNewItemsAndSaysSoOnce) {
  platform::KeyboardDevice keyboard;
  keyboard.SetBufferSize(2);
  keyboard.Acquire();
  for (uint8_t key : {2, 3, 4}) keyboard.FeedKey(key, true);
  DeviceResult result;
  std::vector<DeviceItem> items = Read(keyboard, 16, &result);
  EXPECT_EQ(result, DeviceResult::kBufferOverflow);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].offset, 3u);
  keyboard.FeedKey(5, true);
  items = Read(keyboard, 16, &result);
  EXPECT_EQ(result, DeviceResult::kOk);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].offset, 5u);

  for (uint8_t key : {6, 7}) keyboard.FeedKey(key, true);
  keyboard.SetBufferSize(1);  // shrinking keeps the newest
  items = Read(keyboard, 16);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].offset, 7u);
}

TEST(InputDeviceTest, LosingTheDeviceIsReportedOnceAndAcquiringAgainStartsEmpty) {
  platform::KeyboardDevice keyboard;
  keyboard.SetBufferSize(8);
  keyboard.Acquire();
  keyboard.FeedKey(30, true);
  keyboard.Lose();
  EXPECT_FALSE(keyboard.Acquired());
  DeviceResult result;
  EXPECT_TRUE(Read(keyboard, 8, &result).empty());
  EXPECT_EQ(result, DeviceResult::kInputLost);
  Read(keyboard, 8, &result);
  EXPECT_EQ(result, DeviceResult::kNotAcquired);
  keyboard.Acquire();
  EXPECT_TRUE(Read(keyboard, 8, &result).empty());
  EXPECT_EQ(result, DeviceResult::kOk);
  keyboard.FeedKey(31, true);
  keyboard.Unacquire();
  keyboard.Acquire();
  EXPECT_TRUE(Read(keyboard, 8).empty());
}

TEST(InputDeviceTest, TheNotificationWakesAWaitingReader) {
  platform::KeyboardDevice keyboard;
  platform::DeviceEvent event;
  keyboard.SetBufferSize(16);
  keyboard.SetNotification(&event);
  keyboard.Acquire();
  EXPECT_FALSE(event.Wait(10));  // nothing yet: the wait times out

  std::vector<DeviceItem> seen;
  std::thread reader([&] {
    if (event.Wait(5000)) seen = Read(keyboard, 16);
  });
  keyboard.FeedKey(57, true);
  reader.join();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].offset, 57u);
  EXPECT_FALSE(event.IsSet());  // the wait cleared it

  keyboard.Unacquire();
  keyboard.FeedKey(57, false);  // not acquired: no signal
  EXPECT_FALSE(event.IsSet());
}

// Items fed while the notification is held wake the reader once, when it is
// let go, and then all of them are there.
TEST(InputDeviceTest, AHeldNotificationWakesTheReaderOnceForEverythingFed) {
  platform::KeyboardDevice keyboard;
  platform::DeviceEvent event;
  keyboard.SetBufferSize(16);
  keyboard.SetNotification(&event);
  keyboard.Acquire();
  keyboard.HoldNotification(true);
  keyboard.FeedKey(30, true);
  keyboard.FeedKey(30, false);
  EXPECT_FALSE(event.IsSet()) << "no wake-up while held";
  keyboard.HoldNotification(false);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_EQ(Read(keyboard, 16).size(), 2u);
  EXPECT_FALSE(event.IsSet()) << "one signal for both";

  keyboard.HoldNotification(true);
  keyboard.HoldNotification(false);
  EXPECT_FALSE(event.IsSet()) << "nothing fed, nothing told";
  keyboard.FeedKey(31, true);
  EXPECT_TRUE(event.IsSet()) << "let go, each feed signals again";
}

// A device is settled once its reader has taken what was fed and sleeps on
// the notification again; one without a notification is settled at once,
// whoever reads it.
TEST(InputDeviceTest, ADeviceIsSettledOnceItsReaderHasTakenItAllAndSleepsAgain) {
  platform::KeyboardDevice keyboard;
  platform::DeviceEvent event;
  keyboard.SetBufferSize(16);
  keyboard.SetNotification(&event);
  keyboard.Acquire();
  EXPECT_TRUE(keyboard.Settled()) << "nothing fed";
  keyboard.FeedKey(30, true);
  EXPECT_FALSE(keyboard.Settled()) << "fed, nobody has read it";

  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop)
      if (event.Wait(20)) Read(keyboard, 16);
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!keyboard.Settled() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  EXPECT_TRUE(keyboard.Settled());
  EXPECT_TRUE(event.Slept());
  stop = true;
  reader.join();
  EXPECT_FALSE(event.Slept()) << "no reader sleeps on it";

  keyboard.FeedKey(30, false);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_EQ(Read(keyboard, 16).size(), 1u);
  EXPECT_FALSE(keyboard.Settled()) << "taken, but the reader has not gone back to sleep";

  platform::KeyboardDevice polled;
  polled.SetBufferSize(16);
  polled.Acquire();
  polled.FeedKey(30, true);
  EXPECT_TRUE(polled.Settled()) << "a reader without a notification looks when it likes";
}

TEST(InputDeviceTest, TheSystemKeyboardIsOneDevice) {
  EXPECT_EQ(&platform::SystemKeyboard(), &platform::SystemKeyboard());
}

}  // namespace
