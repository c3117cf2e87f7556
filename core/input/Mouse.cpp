#include "core/input/Mouse.h"

#include <algorithm>
#include <chrono>

std::atomic<int32_t> MouseX{0};
std::atomic<int32_t> MouseY{0};

namespace {

int32_t ResultCode(platform::DeviceResult result) {
  switch (result) {
    case platform::DeviceResult::kOk: return kInputOk;
    case platform::DeviceResult::kBufferOverflow: return kInputBufferOverflow;
    case platform::DeviceResult::kNotAcquired: return kInputNotAcquired;
    case platform::DeviceResult::kInputLost: return kInputLostCode;
  }
  return kInputNotAcquired;
}

bool Failed(int32_t code) { return code < 0; }

// Below the minimum the minimum, at or above the maximum the maximum.
int32_t Clamped(int32_t value, int32_t minimum, int32_t maximum) {
  return value < minimum ? minimum : std::min(value, maximum);
}

}  // namespace

// ---- InputThread ----

InputThread::~InputThread() {
  Restart(true);
  if (device_) {
    device_->Unacquire();
    device_->SetNotification(nullptr);
  }
  device_.reset();
  event_.reset();
}

int32_t InputThread::Process() { return 1; }

void InputThread::Restart(bool stopOnly) {
  if (thread_.joinable()) {
    stop_ = 1;
    thread_.join();
  }
  stop_ = 0;
  if (!stopOnly) thread_ = std::thread([this] { Run(); });
}

void InputThread::Run() {
  while (stop_ == 0) {
    if (event_ && event_->Wait(kMouseWaitMs)) {
      if (stop_ == 0) Process();
      continue;
    }
    if (!event_) std::this_thread::sleep_for(std::chrono::milliseconds(kMouseWaitMs));
    ++idleWakeUps_;
  }
}

int32_t InputThread::Acquire() {
  if (!device_) return kInputNotInitialized;
  lastResult_ = ResultCode(device_->Acquire());
  return lastResult_;
}

int32_t InputThread::Unacquire() {
  if (!device_) return kInputNotInitialized;
  device_->Unacquire();
  lastResult_ = kInputOk;
  return kInputOk;
}

// ---- MouseReader ----

void MouseReader::SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  minX_ = minX;
  minY_ = minY;
  maxX_ = maxX;
  maxY_ = maxY;
}

int32_t MouseReader::Process() {
  itemsRead_ = 0;
  for (;;) {
    if (!device_) return kMouseDrained;
    platform::DeviceItem item{};
    uint32_t count = 1;
    lastResult_ = ResultCode(device_->GetData(&item, &count));
    if (lastResult_ == kInputLostCode) {
      device_->Acquire();
      return kMouseDrained;
    }
    if (Failed(lastResult_) || count == 0) return kMouseDrained;
    ++itemsRead_;
    const int32_t value = static_cast<int32_t>(item.data);
    switch (item.offset) {
      case platform::kMouseAxisX:
        Move(value, 0);
        kind_ = platform::kMsgMouseMove;
        break;
      case platform::kMouseAxisY:
        Move(0, value);
        kind_ = platform::kMsgMouseMove;
        break;
      case platform::kMousePlaceX:
        x_ = Clamped(value, minX_, maxX_);
        remainderX_ = 0;
        kind_ = platform::kMsgMouseMove;
        break;
      case platform::kMousePlaceY:
        y_ = Clamped(value, minY_, maxY_);
        remainderY_ = 0;
        kind_ = platform::kMsgMouseMove;
        break;
      case platform::kMouseButton0:
        left_ = value & kMouseButtonBit;
        kind_ = left_ ? platform::kMsgLButtonDown : platform::kMsgLButtonUp;
        return kMouseButtonRead;
      case platform::kMouseButton0 + 1:
        right_ = value & kMouseButtonBit;
        kind_ = right_ ? platform::kMsgRButtonDown : platform::kMsgRButtonUp;
        return kMouseButtonRead;
      default:  // the wheel and the further buttons
        break;
    }
  }
}

void MouseReader::Move(int32_t dx, int32_t dy) {
  dx += remainderX_;
  dy += remainderY_;
  remainderX_ = remainderY_ = 0;
  const int32_t factor = speedFactor_;
  if (factor >= 1) {
    dx *= factor + 1;
    dy *= factor + 1;
  } else if (factor < 0) {
    // A slowed motion keeps what the division leaves for the next one.
    const int32_t divisor = 1 - factor;
    remainderX_ = dx % divisor;
    remainderY_ = dy % divisor;
    dx /= divisor;
    dy /= divisor;
  }
  x_ = Clamped(x_ + dx, minX_, maxX_);
  y_ = Clamped(y_ + dy, minY_, maxY_);
}

// ---- MouseForwarder ----

MouseForwarder::~MouseForwarder() { Restart(true); }

int32_t MouseForwarder::Process() {
  int32_t read = MouseReader::Process();
  Forward();
  // After a button the batch goes on; a button that was its last item sends nothing more.
  while (read == kMouseButtonRead) {
    // Items that came while the message was out are read now, and their
    // notice is taken with them: left standing, it would wake the worker to
    // an empty buffer, whose message repeats the last kind, and a repeated
    // release is a second click.
    if (event_) event_->Wait(0);
    read = MouseReader::Process();
    if (ItemsRead() == 0) break;
    Forward();
  }
  return 1;
}

void MouseForwarder::Forward() {
  MouseX = x_;
  MouseY = y_;
  const uintptr_t buttons = (left_ ? platform::kMouseLeft : 0) | (right_ ? platform::kMouseRight : 0);
  const intptr_t point = platform::PackPoint(MouseX, MouseY);

  // The deepest window under the cursor, every child looked at.
  platform::WindowHandle target = nullptr;
  platform::WindowHandle next = window_;
  for (int level = 0; level < kMouseHitDepth && next; ++level) {
    target = next;
    int32_t x = MouseX, y = MouseY;
    platform::ScreenToClient(target, &x, &y);
    next = platform::ChildWindowFromPoint(target, x, y, platform::kHitAll);
  }
  intptr_t result = 0;
  platform::SendMessageTimeout(target, kind_, buttons, point, kMouseSendTimeoutMs, &result);
}

// ---- DirectInputHolder ----

DirectInputHolder::~DirectInputHolder() { inputSystem_ = false; }

bool DirectInputHolder::Create() {
  inputSystem_ = platform::GetNativeWindow() != nullptr;
  lastResult_ = inputSystem_ ? kInputOk : kInputNotInitialized;
  return inputSystem_;
}

bool DirectInputHolder::CreateDevice(InputThread* mouse, platform::WindowHandle window) {
  if (!inputSystem_) {
    lastResult_ = kInputNotInitialized;
    return false;
  }
  if (!mouse || !window) {
    lastResult_ = kInputInvalidParameter;
    return false;
  }
  return ConfigureDevice(mouse, platform::CreateSystemMouse(), window);
}

bool DirectInputHolder::ConfigureDevice(InputThread* mouse, std::unique_ptr<platform::MouseDevice> device,
                                        platform::WindowHandle window) {
  if (!mouse || !device || !window) {
    lastResult_ = kInputInvalidParameter;
    return false;
  }
  mouse->device_ = std::move(device);
  mouse->window_ = window;
  platform::MouseDevice& d = *mouse->device_;
  if (!d.SetCooperativeLevel(window, platform::kCooperativeExclusive | platform::kCooperativeForeground)) {
    lastResult_ = kInputInvalidParameter;
    return false;
  }
  mouse->event_ = std::make_unique<platform::DeviceEvent>();
  d.SetNotification(mouse->event_.get());
  d.SetBufferSize(kMouseBufferItems);
  lastResult_ = ResultCode(d.Acquire());
  // A window that is not in front cannot take the mouse yet (the player
  // switched away during the start-up videos): the device stays made, and
  // the window's activation takes it, as it takes it back after every switch.
  if (lastResult_ == kInputNotAcquired) return true;
  if (Failed(lastResult_)) {
    inputSystem_ = false;
    return false;
  }
  return true;
}
