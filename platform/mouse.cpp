/*
 * Keeps a shared list of system mouse devices and passes pointer input from the feed functions
 * into each device's buffer. A device joins the list when constructed and leaves it when
 * destroyed, and the list's mutex is held for the whole of every walk. Before it is fed or read, a
 * device compares its window with the active one and gives up a foreground acquisition that no
 * longer holds. The last place told is kept beside the buffer under a mutex of its own, so that
 * repeats can be left out.
 */
#include "platform/mouse.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// The devices of the system mouse, fed by the event pump.
struct SystemMice {
  std::mutex mutex;
  std::vector<MouseDevice*> devices;
};

// Built on first use, so a device created during static initialization still finds the list ready.
SystemMice& Mice() {
  static SystemMice mice;
  return mice;
}

class SystemMouse : public MouseDevice {
 public:
  SystemMouse() {
    std::lock_guard<std::mutex> lock(Mice().mutex);
    Mice().devices.push_back(this);
  }
  ~SystemMouse() override {
    // Waits for a walk in progress, so no feed can reach a device that has left the list.
    std::lock_guard<std::mutex> lock(Mice().mutex);
    auto& devices = Mice().devices;
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
  }
};

// True when exactly one of the two bits is set: for 0x1 and 0x2, level 0x5 passes, while 0x7
// (both) and 0x4 (neither) fail.
bool OneOf(uint32_t level, uint32_t a, uint32_t b) { return ((level & a) != 0) != ((level & b) != 0); }

// The mutex is not recursive, so an action must not create or destroy a system mouse.
template <typename Action>
void ForEachSystemMouse(Action action) {
  std::lock_guard<std::mutex> lock(Mice().mutex);
  for (MouseDevice* device : Mice().devices) action(*device);
}

}  // namespace

bool MouseDevice::SetCooperativeLevel(WindowHandle window, uint32_t level) {
  if (!IsWindow(window)) return false;
  if (!OneOf(level, kCooperativeExclusive, kCooperativeNonExclusive)) return false;
  if (!OneOf(level, kCooperativeForeground, kCooperativeBackground)) return false;
  window_ = window;
  level_ = level;
  return true;
}

void MouseDevice::FollowForeground() {
  if (!(level_ & kCooperativeForeground)) return;
  if (buffer_.Acquired() && GetActiveWindow() != GetRootWindow(window_)) {
    buffer_.Lose();
    ForgetPlace();
  }
}

void MouseDevice::Unacquire() {
  buffer_.Unacquire();
  ForgetPlace();
}

void MouseDevice::ForgetPlace() {
  std::lock_guard<std::mutex> lock(placeMutex_);
  placeKnown_ = false;
}

void MouseDevice::RememberPlace(bool fed, int32_t x, int32_t y) {
  // A place the buffer did not take must stay unknown, or the next feed of it would be dropped as
  // a repeat.
  if (!fed) return;
  std::lock_guard<std::mutex> lock(placeMutex_);
  placeKnown_ = true;
  placeX_ = x;
  placeY_ = y;
}

size_t MouseDevice::PlaceChanges(int32_t x, int32_t y, InputDevice::Change* changes) {
  {
    std::lock_guard<std::mutex> lock(placeMutex_);
    if (placeKnown_ && placeX_ == x && placeY_ == y) return 0;
  }
  changes[0] = {kMousePlaceX, static_cast<uint32_t>(x)};
  changes[1] = {kMousePlaceY, static_cast<uint32_t>(y)};
  return 2;
}

DeviceResult MouseDevice::Acquire() {
  if ((level_ & kCooperativeForeground) && (!window_ || GetActiveWindow() != GetRootWindow(window_)))
    return DeviceResult::kNotAcquired;
  if (!buffer_.Acquired()) ForgetPlace();  // a fresh acquisition starts with an empty buffer
  return buffer_.Acquire();
}

bool MouseDevice::Acquired() {
  FollowForeground();
  return buffer_.Acquired();
}

bool MouseDevice::Exclusive() { return (level_ & kCooperativeExclusive) && Acquired(); }

DeviceResult MouseDevice::GetData(DeviceItem* items, uint32_t* count) {
  FollowForeground();
  return buffer_.GetData(items, count);
}

void MouseDevice::FeedMotion(int32_t dx, int32_t dy) {
  FollowForeground();
  // A negative count keeps its bits: -3 is stored as 0xFFFFFFFD and reads back as -3 when cast to
  // int32_t.
  if (dx) buffer_.Feed(kMouseAxisX, static_cast<uint32_t>(dx));
  if (dy) buffer_.Feed(kMouseAxisY, static_cast<uint32_t>(dy));
}

void MouseDevice::FeedPlace(int32_t x, int32_t y) {
  FollowForeground();
  InputDevice::Change changes[2];
  const size_t count = PlaceChanges(x, y, changes);
  if (count > 0) RememberPlace(buffer_.FeedTogether(changes, count), x, y);
}

void MouseDevice::FeedButton(int button, bool down) {
  FollowForeground();
  if (button < 0) return;
  buffer_.Feed(kMouseButton0 + static_cast<uint32_t>(button), down ? kMouseButtonDown : 0);
}

void MouseDevice::FeedButtonAt(int32_t x, int32_t y, int button, bool down) {
  FollowForeground();
  if (button < 0) return;
  InputDevice::Change changes[3];
  const size_t places = PlaceChanges(x, y, changes);
  // The button goes after the place items: at index 2 when the place is new, at index 0 when it is
  // a repeat.
  changes[places] = {kMouseButton0 + static_cast<uint32_t>(button), down ? kMouseButtonDown : 0u};
  const bool fed = buffer_.FeedTogether(changes, places + 1);
  if (places > 0) RememberPlace(fed, x, y);
}

std::unique_ptr<MouseDevice> CreateSystemMouse() { return std::make_unique<SystemMouse>(); }

bool SystemMouseExclusive() {
  bool exclusive = false;
  ForEachSystemMouse([&](MouseDevice& device) { exclusive |= device.Exclusive(); });
  return exclusive;
}

void FeedSystemMouseMotion(int32_t dx, int32_t dy) {
  ForEachSystemMouse([&](MouseDevice& device) { device.FeedMotion(dx, dy); });
}

void FeedSystemMousePlace(int32_t x, int32_t y) {
  ForEachSystemMouse([&](MouseDevice& device) { device.FeedPlace(x, y); });
}

void FeedSystemMouseButton(int button, bool down) {
  ForEachSystemMouse([&](MouseDevice& device) { device.FeedButton(button, down); });
}

void FeedSystemMouseButtonAt(int32_t x, int32_t y, int button, bool down) {
  ForEachSystemMouse([&](MouseDevice& device) { device.FeedButtonAt(x, y, button, down); });
}

void HoldSystemMiceNotifications(bool held) {
  ForEachSystemMouse([&](MouseDevice& device) { device.HoldNotification(held); });
}

bool SystemMiceSettled() {
  bool settled = true;
  // Settled() stands on the left so that every device is asked even after one has said no; with no
  // devices the answer is true.
  ForEachSystemMouse([&](MouseDevice& device) { settled = device.Settled() && settled; });
  return settled;
}

}  // namespace platform
