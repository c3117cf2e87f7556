// The mouse half of the input handler: the device holder and the worker.
//
// DirectInputHolder makes the buffered mouse device (platform/mouse.h) of a
// MouseForwarder. The forwarder's worker thread (InputThread) sleeps on the
// device's notification event, at most kMouseWaitMs at a time; each wake-up
// drains the device (MouseReader: motion after the speed factor, or the
// pointer's place where the device reports one, clamps, button states),
// publishes the cursor in MouseX and MouseY, and sends synthesized mouse
// messages to the deepest window under the cursor, waiting at most
// kMouseSendTimeoutMs for the main thread to handle each: one for every
// button that went down or up (a quick click brings its press and its
// release in one batch, and the windows that act on the press, or hold a
// button between the two, must see both), carrying the motion read before
// it, and one of the motion read after the last of them; a batch without a
// button sends one message of the last kind read. The worker alone
// writes the reader's state and MouseX/MouseY; the main thread reads those two
// (atomics) and may change the speed factor at any time. The bounds are set
// before the worker starts. The input handler owns the holder and the forwarder.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/mouse.h"
#include "platform/window.h"

// Result codes of the device calls, kept by the holder and the worker.
inline constexpr int32_t kInputOk = 0;
inline constexpr int32_t kInputBufferOverflow = 1;                         // data came, some was lost
inline constexpr int32_t kInputNotAcquired = static_cast<int32_t>(0x8007000Cu);
inline constexpr int32_t kInputLostCode = static_cast<int32_t>(0x8007001Eu);  // acquire again
inline constexpr int32_t kInputNotInitialized = static_cast<int32_t>(0x80070015u);
inline constexpr int32_t kInputInvalidParameter = static_cast<int32_t>(0x80070057u);

inline constexpr int kMouseBufferItems = 16;
inline constexpr unsigned kMouseWaitMs = 1000;        // the worker looks at its stop flag this often
inline constexpr unsigned kMouseSendTimeoutMs = 500;  // how long a window may take over a mouse message
inline constexpr int kMouseHitDepth = 10;             // levels of child windows looked through
inline constexpr int32_t kMouseButtonBit = 0x80;      // a button item's value while it is down
// MouseReader::Process: the device had no more data, or a button item was
// read (more may follow).
inline constexpr int32_t kMouseDrained = 1;
inline constexpr int32_t kMouseButtonRead = 2;

// The cursor in screen pixels: written by the mouse worker, read anywhere.
extern std::atomic<int32_t> MouseX;
extern std::atomic<int32_t> MouseY;

// The base of the device worker: the device, its notification event and the thread.
class InputThread {
 public:
  InputThread() = default;
  // Stops the worker, unacquires and releases the device, closes the event.
  virtual ~InputThread();
  InputThread(const InputThread&) = delete;
  InputThread& operator=(const InputThread&) = delete;

  // What the worker does when the device's event is signalled; here nothing (1).
  virtual int32_t Process();
  // Stops a running worker (waiting for it without a time limit); unless
  // stopOnly, then starts a new one.
  void Restart(bool stopOnly);
  bool Running() const { return thread_.joinable(); }

  // Acquire and unacquire the device (the main window and the dialogs follow
  // activation with these); the result code of the call, kInputNotInitialized
  // without a device.
  int32_t Acquire();
  int32_t Unacquire();

  int32_t LastResult() const { return lastResult_.load(); }
  platform::MouseDevice* Device() const { return device_.get(); }
  // The window whose tree the worker's messages go to (the one the device was made for).
  platform::WindowHandle Window() const { return window_; }
  // How many of the worker's waits for the device ended without data.
  uint32_t IdleWakeUps() const { return idleWakeUps_.load(); }

 protected:
  friend class DirectInputHolder;
  void Run();

  std::atomic<int32_t> lastResult_{kInputOk};
  std::unique_ptr<platform::MouseDevice> device_;
  std::unique_ptr<platform::DeviceEvent> event_;
  std::thread thread_;
  std::atomic<int32_t> stop_{0};
  std::atomic<uint32_t> idleWakeUps_{0};
  platform::WindowHandle window_ = nullptr;
};

// Reads the mouse device into a cursor position and button states.
class MouseReader : public InputThread {
 public:
  MouseReader() = default;
  // Reads the device's items until it has none left (kMouseDrained) or up
  // to and with a button item (kMouseButtonRead).
  int32_t Process() override;
  // The items the last Process read.
  int32_t ItemsRead() const { return itemsRead_; }
  // Moves the cursor by a motion of the device, after the speed factor.
  void Move(int32_t dx, int32_t dy);

  // 0 leaves the motion as read; f of 1 or more multiplies it by f + 1; a
  // negative f divides it by 1 - f, keeping the remainders for the next motion.
  void SetSpeedFactor(int32_t factor) { speedFactor_ = factor; }
  int32_t SpeedFactor() const { return speedFactor_; }
  // The position stays between the minimum and the maximum, both included.
  void SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);

  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  uint32_t MessageKind() const { return kind_; }
  int32_t LeftButton() const { return left_; }
  int32_t RightButton() const { return right_; }

 protected:
  std::atomic<int32_t> speedFactor_{1};
  int32_t remainderX_ = 0, remainderY_ = 0;
  int32_t x_ = 0, y_ = 0;
  uint32_t kind_ = platform::kMsgMouseMove;  // the kind of the last mouse message
  int32_t left_ = 0, right_ = 0;
  int32_t itemsRead_ = 0;
  int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Reads the mouse and forwards each batch: a message for each button change
// and one for the motion after the last.
class MouseForwarder : public MouseReader {
 public:
  MouseForwarder() = default;
  // Stops the worker before the reader goes.
  ~MouseForwarder() override;
  int32_t Process() override;

 private:
  // The cursor published and one message of the last kind read sent.
  void Forward();
};

// Holds the input system and makes the mouse device.
class DirectInputHolder {
 public:
  DirectInputHolder() = default;
  virtual ~DirectInputHolder();
  DirectInputHolder(const DirectInputHolder&) = delete;
  DirectInputHolder& operator=(const DirectInputHolder&) = delete;

  // Opens the input system: there is one while the native window exists (the
  // event pump feeds the devices from its events).
  bool Create();
  // Makes the device of the system mouse into the mouse object for the
  // window: false (with the reason in LastResult) when the holder has no
  // input system, no mouse object or window is given, or a step fails.
  bool CreateDevice(InputThread* mouse, platform::WindowHandle window);
  // The steps after the device is made, with a device given (the tests'
  // scripted mouse): exclusive foreground level, an automatic-reset event as
  // its notification, a buffer of kMouseBufferItems, acquisition. When the
  // acquisition fails the holder lets its input system go as well.
  bool ConfigureDevice(InputThread* mouse, std::unique_ptr<platform::MouseDevice> device,
                       platform::WindowHandle window);

  int32_t LastResult() const { return lastResult_; }
  bool HasInputSystem() const { return inputSystem_; }

 private:
  int32_t lastResult_ = kInputOk;
  bool inputSystem_ = false;
};
