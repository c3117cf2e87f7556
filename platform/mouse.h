// The mouse device: buffered mouse data with a notification event, in place
// of the system's buffered mouse device.
//
// Each MouseDevice is one device of the system mouse: the event pump feeds
// every acquired one with the pointer's motion (one item per moved axis, the
// value the signed count) and its buttons (0x80 down, 0 up). Where the
// window system tells where the pointer stands (it always does for the
// native window's pointer; a scripted pointer only moves), the device gets
// that place instead of the motion: two items in screen pixels of the
// window tree, so that its reader follows a pointer that jumps (a tablet, a
// remote screen, a test's synthesized pointer), whose jumps make no motion
// of the device. A button item follows the place it was pressed at, in one
// batch with it, and a place the device was last told is not told again: a
// click where the pointer stands is no move. A device follows the window
// given in its cooperative level: in foreground mode it can be acquired only
// while that window's top-level window is the active window,
// and loses the acquisition when that changes (the next read says
// kInputLost once); in exclusive mode the pointer feeds the device alone and
// gives no mouse messages (the game draws its own cursor from the motion).
// A device made directly (not by CreateSystemMouse) is fed only by its owner:
// the tests' scripted mouse. Any thread may read a device; the pump's side
// runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/input.h"
#include "platform/window.h"

namespace platform {

// Mouse buttons, numbered as the device numbers them.
inline constexpr int kButtonLeft = 0;
inline constexpr int kButtonRight = 1;
inline constexpr int kButtonMiddle = 2;

// Item offsets of the mouse data.
inline constexpr uint32_t kMouseAxisX = 0;
inline constexpr uint32_t kMouseAxisY = 4;
inline constexpr uint32_t kMouseAxisZ = 8;  // the wheel
inline constexpr uint32_t kMouseButton0 = 12;  // button n is kMouseButton0 + n
inline constexpr uint32_t kMouseButtonDown = 0x80;
// Where the pointer stands, x and y (no axis of the standard mouse data).
inline constexpr uint32_t kMousePlaceX = 0x100;
inline constexpr uint32_t kMousePlaceY = 0x104;

// Cooperative levels.
inline constexpr uint32_t kCooperativeExclusive = 0x1;
inline constexpr uint32_t kCooperativeNonExclusive = 0x2;
inline constexpr uint32_t kCooperativeForeground = 0x4;
inline constexpr uint32_t kCooperativeBackground = 0x8;

class MouseDevice {
 public:
  MouseDevice() = default;
  virtual ~MouseDevice() = default;
  MouseDevice(const MouseDevice&) = delete;
  MouseDevice& operator=(const MouseDevice&) = delete;

  // False for a dead window or a level that is not exactly one of exclusive
  // and non-exclusive and one of foreground and background.
  bool SetCooperativeLevel(WindowHandle window, uint32_t level);
  void SetBufferSize(size_t items) { buffer_.SetBufferSize(items); }
  void SetNotification(DeviceEvent* event) { buffer_.SetNotification(event); }

  // kNotAcquired when the foreground window is not active (the device stays
  // unacquired); kOk otherwise.
  DeviceResult Acquire();
  void Unacquire();
  bool Acquired();
  // Acquired in exclusive mode.
  bool Exclusive();
  DeviceResult GetData(DeviceItem* items, uint32_t* count);

  // The feeding side: a motion (an item for each axis that moved) and a
  // button (kMouseButton0 + button). Ignored while not acquired.
  void FeedMotion(int32_t dx, int32_t dy);
  // The pointer's place: both items, unless the device was last fed this
  // very place (since it was acquired), as a mouse that did not move gives
  // no motion.
  void FeedPlace(int32_t x, int32_t y);
  void FeedButton(int button, bool down);
  // A button pressed or released at a place: the place (as FeedPlace gives
  // it) and the button together, so that a reader never takes the place
  // alone and reports a move between a press and its release.
  void FeedButtonAt(int32_t x, int32_t y, int button, bool down);
  // Its reader has taken everything fed (InputDevice::Settled).
  bool Settled() { return buffer_.Settled(); }
  void HoldNotification(bool held) { buffer_.HoldNotification(held); }

 private:
  // Loses the acquisition when the foreground window is no longer active.
  void FollowForeground();
  // The place items of (x, y) into changes, none when it is the place last
  // fed; their count.
  size_t PlaceChanges(int32_t x, int32_t y, InputDevice::Change* changes);
  // The place last fed, kept while the buffer is; forgotten whenever the
  // acquisition changes (the reader may then stand anywhere).
  void RememberPlace(bool fed, int32_t x, int32_t y);
  void ForgetPlace();

  InputDevice buffer_;
  std::mutex placeMutex_;
  bool placeKnown_ = false;
  int32_t placeX_ = 0, placeY_ = 0;
  WindowHandle window_ = nullptr;
  uint32_t level_ = kCooperativeNonExclusive | kCooperativeBackground;
};

// A device of the system mouse, owned by the caller, fed by the event pump
// until it is destroyed.
std::unique_ptr<MouseDevice> CreateSystemMouse();

// The event pump's side (main thread): whether an acquired system mouse is
// exclusive, and the data for every acquired system mouse.
bool SystemMouseExclusive();
void FeedSystemMouseMotion(int32_t dx, int32_t dy);
void FeedSystemMousePlace(int32_t x, int32_t y);
void FeedSystemMouseButton(int button, bool down);
void FeedSystemMouseButtonAt(int32_t x, int32_t y, int button, bool down);
// Every system mouse's reader has taken what it was fed (the frame driver's
// frames wait for it, platform/frame_driver.h).
bool SystemMiceSettled();
// The system mice wake their readers only once the pump lets go
// (InputDevice::HoldNotification): a driven frame's input is read whole.
void HoldSystemMiceNotifications(bool held);

}  // namespace platform
