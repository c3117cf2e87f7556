// Input devices: buffered device data with a notification event, in place of
// the system's buffered input devices.
//
// The main window's event pump (main thread) feeds each device as keys and
// motion arrive; a reader on any thread takes the items out in order with
// GetData and may sleep on the notification event until data arrives. A device
// holds data only while acquired; losing the window's focus loses acquisition,
// which the next read reports once (kInputLost). Items that do not fit are
// dropped and the next read says so (kBufferOverflow). The device never owns
// its event, which must outlive the device's use of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

// One buffered item: which part of the device changed (for the keyboard the
// set-1 scan code), its new value (for a key 0x80 down, 0 up), the time in
// milliseconds of the platform clock and a sequence number that grows by one
// with each item of the device.
struct DeviceItem {
  uint32_t offset;
  uint32_t data;
  uint32_t timestamp;
  uint32_t sequence;
};
static_assert(sizeof(DeviceItem) == 16);

inline constexpr uint32_t kKeyItemDown = 0x80;

enum class DeviceResult { kOk, kBufferOverflow, kNotAcquired, kInputLost };

// An automatic-reset event: Signal sets it; a wait that finds it set (now or
// within its time-out) clears it and returns true.
class DeviceEvent {
 public:
  void Signal();
  bool Wait(unsigned milliseconds);
  bool IsSet();
  // A thread sleeps on the event (a wait with a time-out, not a look) and
  // it is not set: its reader has done what the event told it.
  bool Slept();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
  int sleepers_ = 0;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;

  // How many items the buffer holds; 0 (the initial size) keeps none.
  // Shrinking drops the oldest items that no longer fit.
  void SetBufferSize(size_t items);
  // The event signalled for every item that enters the buffer (null: none).
  void SetNotification(DeviceEvent* event);

  // Acquiring an acquired device changes nothing; acquiring starts with an
  // empty buffer. Unacquire and Lose empty it; Lose also makes the next read
  // report kInputLost.
  DeviceResult Acquire();
  void Unacquire();
  void Lose();
  bool Acquired();

  // Takes up to *count items, oldest first, and sets *count to the number
  // taken. kOk or kBufferOverflow with the items; kNotAcquired or kInputLost
  // with none.
  DeviceResult GetData(DeviceItem* items, uint32_t* count);

  // The event pump's side: one change of the device. Ignored while the
  // device is not acquired.
  void Feed(uint32_t offset, uint32_t data);
  // Several changes that belong together (a button and the place it was
  // pressed at): they enter the buffer at once and signal once, so that a
  // reader never takes the first without the others. False when ignored.
  struct Change {
    uint32_t offset;
    uint32_t data;
  };
  bool FeedTogether(const Change* changes, size_t count);
  // While held, what is fed enters the buffer without waking the reader;
  // letting go signals once for all of it, so that the reader finds the
  // items fed together (a frame's motion and buttons) all there at once.
  void HoldNotification(bool held);
  // Whether the reader has taken everything fed since this was last true:
  // the buffer is empty and the reader sleeps on its notification again
  // (a device without one is settled at once). Any thread.
  bool Settled();

 private:
  std::mutex mutex_;
  std::deque<DeviceItem> items_;
  size_t capacity_ = 0;
  DeviceEvent* event_ = nullptr;
  uint32_t sequence_ = 0;
  bool acquired_ = false;
  bool lost_ = false;
  bool overflow_ = false;
  bool unsettled_ = false;  // fed since Settled was last true
  bool notificationHeld_ = false, notificationDue_ = false;
};

class KeyboardDevice : public InputDevice {
 public:
  // A key (set-1 scan code) went down or up.
  void FeedKey(uint8_t scanCode, bool down) { Feed(scanCode, down ? kKeyItemDown : 0); }
};

// The system keyboard, fed by the main window's event pump.
KeyboardDevice& SystemKeyboard();

}  // namespace platform
