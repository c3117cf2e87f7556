/*
 * Passes device changes from a feeding thread to a reader through a bounded queue. Each change
 * that fits is stamped with the clock and a sequence number under the device's mutex; the
 * notification event is then signalled, or held back until HoldNotification(false). The reader
 * wakes in Wait and drains the queue with GetData. Nothing is kept until the device is acquired
 * and has a non-zero buffer size.
 */
#include "platform/input.h"

#include <chrono>

#include "platform/clock.h"

namespace platform {

void DeviceEvent::Signal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
  }
  changed_.notify_one();
}

bool DeviceEvent::Wait(unsigned milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A zero time-out only looks at the flag, so a polling reader is not counted as asleep by Slept.
  const int sleeper = milliseconds > 0 ? 1 : 0;
  sleepers_ += sleeper;
  const bool set = changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return set_; });
  sleepers_ -= sleeper;
  if (!set) return false;
  set_ = false;
  return true;
}

bool DeviceEvent::Slept() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A signalled reader that has not yet woken is still counted in sleepers_, so the flag must be
  // clear too.
  return !set_ && sleepers_ > 0;
}

bool DeviceEvent::IsSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

void InputDevice::SetBufferSize(size_t items) {
  std::lock_guard<std::mutex> lock(mutex_);
  capacity_ = items;
  while (items_.size() > capacity_) items_.pop_front();
}

void InputDevice::SetNotification(DeviceEvent* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  event_ = event;
}

DeviceResult InputDevice::Acquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (acquired_) return DeviceResult::kOk;
  acquired_ = true;
  lost_ = false;
  // sequence_ is not reset here, so numbering runs on across acquisitions.
  overflow_ = false;
  items_.clear();
  return DeviceResult::kOk;
}

void InputDevice::Unacquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  acquired_ = false;
  lost_ = false;
  items_.clear();
}

void InputDevice::Lose() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!acquired_) return;
  acquired_ = false;
  lost_ = true;
  items_.clear();
}

bool InputDevice::Acquired() {
  std::lock_guard<std::mutex> lock(mutex_);
  return acquired_;
}

DeviceResult InputDevice::GetData(DeviceItem* items, uint32_t* count) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t room = count ? *count : 0;
  if (count) *count = 0;
  if (lost_) {
    // Cleared so that the loss is told once; later reads return kNotAcquired until Acquire.
    lost_ = false;
    return DeviceResult::kInputLost;
  }
  if (!acquired_) return DeviceResult::kNotAcquired;
  uint32_t taken = 0;
  while (taken < room && !items_.empty()) {
    items[taken++] = items_.front();
    items_.pop_front();
  }
  *count = taken;
  if (overflow_) {
    overflow_ = false;
    return DeviceResult::kBufferOverflow;
  }
  return DeviceResult::kOk;
}

void InputDevice::Feed(uint32_t offset, uint32_t data) {
  const Change change{offset, data};
  FeedTogether(&change, 1);
}

bool InputDevice::FeedTogether(const Change* changes, size_t count) {
  DeviceEvent* event = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!acquired_) return false;
    const uint32_t milliseconds = static_cast<uint32_t>(ClockNanos() / 1000000u);
    for (size_t i = 0; i < count; ++i) {
      // A full buffer drops the new item, not the oldest, and uses up no sequence number.
      if (items_.size() >= capacity_) {
        overflow_ = true;
        break;
      }
      items_.push_back(DeviceItem{changes[i].offset, changes[i].data, milliseconds, sequence_++});
      event = event_;
      unsettled_ = true;
    }
    if (notificationHeld_ && event) {
      notificationDue_ = true;
      event = nullptr;
    }
  }
  // Signalled after the device's lock is released, so the woken reader can enter GetData at once.
  if (event) event->Signal();
  return true;
}

void InputDevice::HoldNotification(bool held) {
  DeviceEvent* event = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    notificationHeld_ = held;
    if (!held && notificationDue_) event = event_;
    if (!held) notificationDue_ = false;
  }
  if (event) event->Signal();
}

bool InputDevice::Settled() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Takes the event's mutex while holding the device's; DeviceEvent never locks a device, so the
  // order cannot reverse.
  if (unsettled_ && event_ && (!items_.empty() || !event_->Slept())) return false;
  unsettled_ = false;
  return true;
}

KeyboardDevice& SystemKeyboard() {
  static KeyboardDevice keyboard;
  return keyboard;
}

}  // namespace platform
