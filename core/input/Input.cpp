/*
 * Tracks which keys are down and routes each key press to the console or to its key binds. Event
 * filters the messages and updates the key states; KeyDown then handles the tilde key, the
 * redirect hook and the binds in that order. The shift flags are kept beside the key states and
 * choose which column of KeyTable applies. Mouse movement is left to a separate device object,
 * which may be absent, while the mouse state block and the published cursor are reset here.
 */
#include "core/input/Input.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "core/console/Console.h"
#include "core/console/ConsoleText.h"
#include "core/input/KeyTable.h"
#include "core/services/Log.h"
#include "core/services/EmergencyShutdown.h"
#include "core/input/Mouse.h"
#include "core/shell/ShellValues.h"

iohandler* TheInput = nullptr;

iohandler::iohandler(platform::WindowHandle window) : window_(window) {
  DeviceControl(kDeviceEnable, kDeviceKeyboard);
  DeviceControl(kDeviceEnable, kDeviceMouse);
  DeviceControl(kDeviceReset, kDeviceKeyboard);
  DeviceControl(kDeviceReset, kDeviceMouse);
  keyboardDrawHook_ = keyboardRedirect_ = mouseDrawHook_ = mouseRedirect_ = nullptr;
  // The hook captures nothing and works through TheInput, so it deletes whichever handler is
  // current when it runs, and deleting null is harmless.
  TheEmergencyHooks.deleteInput = [] {
    delete TheInput;
    TheInput = nullptr;
  };
  StartMouse();
}

// Without the input system or the device the game has the keyboard only.
void iohandler::StartMouse() {
  // nothrow makes a failed allocation return null, so start-up goes on without a mouse instead of
  // throwing.
  directInput_ = new (std::nothrow) DirectInputHolder;
  if (!directInput_) return;
  directInput_->Create();
  auto* mouse = new (std::nothrow) MouseForwarder;
  if (!mouse) return;
  // The new object stays local until the device exists, so a non-null mouseDevice_ means that
  // creation succeeded. On failure directInput_ is kept and freed by the destructor.
  if (!directInput_->CreateDevice(mouse, window_)) {
    delete mouse;
    return;
  }
  mouseDevice_ = mouse;
  // The screen size is read once here; a later change of ScreenWidth or ScreenHeight does not
  // reach the device through this class.
  mouseDevice_->SetBounds(0, 0, static_cast<int32_t>(ScreenWidth), static_cast<int32_t>(ScreenHeight));
  mouseDevice_->Restart(false);
}

iohandler::~iohandler() {
  // The device goes before the DirectInput holder that created it.
  delete mouseDevice_;
  mouseDevice_ = nullptr;
  delete directInput_;
  directInput_ = nullptr;
  // Clears the global only if it still refers to this object, so destroying another handler leaves
  // the current one in place.
  if (TheInput == this) TheInput = nullptr;
}

void iohandler::SetHook(int32_t device, InputHook function, int32_t type) {
  if (type == ON_DRAW) {
    if (device == kDeviceKeyboard)
      keyboardDrawHook_ = function;
    else if (device == kDeviceMouse)
      mouseDrawHook_ = function;
    else
      LogPrintf("iohandler::SetHook(): unknown device to hook ON_DRAW event\n");
  } else if (type == ON_REDIRECT) {
    // ToggleConsole also uses keyboardRedirect_ as its sign that the panel is open. A foreign hook
    // set here keeps the tilde key from opening the panel, and is removed by that key when console
    // mode is off.
    if (device == kDeviceKeyboard)
      keyboardRedirect_ = function;
    else if (device == kDeviceMouse)
      mouseRedirect_ = function;
    else
      LogPrintf("iohandler::SetHook(): unknown device to hook ON_REDIRECT event\n");
  } else {
    LogPrintf("iohandler::SetHook() : Unknown hook type\n");
  }
}

InputHook iohandler::Hook(int32_t device, int32_t type) const {
  if (type == ON_DRAW) return device == kDeviceKeyboard ? keyboardDrawHook_ : device == kDeviceMouse ? mouseDrawHook_ : nullptr;
  if (type == ON_REDIRECT)
    return device == kDeviceKeyboard ? keyboardRedirect_ : device == kDeviceMouse ? mouseRedirect_ : nullptr;
  return nullptr;
}

void iohandler::DeviceControl(int32_t command, int32_t device) {
  if (device == kDeviceKeyboard)
    KeyboardControl(command);
  else if (device == kDeviceMouse)
    MouseControl(command);
  else
    LogPrintf("iohandler::DeviceControl() : unknown device\n");
}

void iohandler::KeyboardControl(int32_t command) {
  switch (command) {
    case kDeviceDisable:
      // Key states are cleared before disabling because Event ignores releases from then on, and a
      // key held now would otherwise stay down.
      KeyboardControl(kDeviceReset);
      keyboardEnabled_ = 0;
      break;
    case kDeviceEnable:
      keyboardEnabled_ = 1;
      break;
    case kDeviceReset:
      for (uint8_t& state : keys_) state = 0;
      break;
    default:
      LogPrintf("iohandler::DeviceControl() : unknown command for keyboard\n");
  }
}

// A reset also puts the published cursor back at 0, 0.
void iohandler::MouseControl(int32_t command) {
  switch (command) {
    case kDeviceDisable:
      // Disabling clears the buttons only; the factors, values and published cursor are kept until
      // a reset.
      for (uint8_t& button : mouse_.buttons) button = 0;
      mouseEnabled_ = 0;
      break;
    case kDeviceEnable:
      mouseEnabled_ = 1;
      break;
    case kDeviceReset:
      for (uint8_t& button : mouse_.buttons) button = 0;
      mouse_.factors[0] = mouse_.factors[1] = 1.0f;
      for (int32_t& value : mouse_.values) value = 0;
      MouseX = 0;
      MouseY = 0;
      break;
    default:
      LogPrintf("iohandler::DeviceControl() : unknown command for mice\n");
  }
}

void iohandler::Event(int32_t kind, int32_t scanCode, int32_t extra) {
  if (kind != kInputKeyDown && kind != kInputKeyUp) {
    LogPrintf("iohandler::Event() Got unknown event!\n");
    return;
  }
  // The range test protects the index into keys_ here and in KeyDown. A disabled keyboard drops
  // releases as well as presses.
  if (!keyboardEnabled_ || scanCode < 0 || scanCode >= kKeyStates) return;
  if (kind == kInputKeyUp) {
    keys_[scanCode] = 0;
    // Both flags are checked on every release, not just that of a shift key, so a flag left over
    // after keys_ was cleared falls at the next key up.
    if (!keys_[kScanLeftShift]) leftShift_ = 0;
    if (!keys_[kScanRightShift]) rightShift_ = 0;
    return;
  }
  KeyDown(scanCode, extra);
}

// The state and shift flags are set first, since KeyChar and ShiftHeld below depend on them. The
// scan code must already be in range.
void iohandler::KeyDown(int32_t scanCode, int32_t extra) {
  keys_[scanCode] = 1;
  if (keys_[kScanLeftShift]) leftShift_ = 1;
  if (keys_[kScanRightShift]) rightShift_ = 1;
  // Runs before the redirect test, so the tilde that opens the panel also goes to the new
  // redirect, and the one that closes it goes on to FireBind.
  if (scanCode == kScanTilde) ToggleConsole();
  const char character = KeyChar(scanCode);
  if (keyboardRedirect_) {
    keyboardRedirect_(scanCode, character, extra);
    return;
  }
  if (TheConsole && TheConsole->Mode() == 0) TheConsole->FireBind(scanCode, character, ShiftHeld());
}

// The tilde key opens the panel while console mode is on, and closes it once
// console mode has been switched off.
void iohandler::ToggleConsole() {
  if (!TheConsole) return;
  // With console mode on and a redirect already set, neither branch applies and the tilde is
  // passed on as an ordinary key.
  if (TheConsole->Mode() != 0 && !keyboardRedirect_) {
    TheConsole->SetSlideSpeed(kConsoleSlideStep);
    keyboardRedirect_ = ConsoleKeyRedirect;
  }
  if (TheConsole->Mode() == 0 && keyboardRedirect_) {
    TheConsole->SetSlideSpeed(-kConsoleSlideStep);
    keyboardRedirect_ = nullptr;
  }
}

char iohandler::KeyChar(int32_t scanCode) const {
  const KeyTableRow* row = KeyTableRowOf(scanCode);
  if (!row) return 0;
  return ShiftHeld() ? row->shifted : row->plain;
}

// Searches KeyTable up to the row with scan code 0, and the first match decides. A single
// character must match exactly: a row with plain 'a' and shifted 'A' answers to "a" without shift
// and to "A" with it. Unknown names give 0.
int32_t iohandler::IsKeyDown(const char* key) const {
  if (!key || !key[0]) return 0;
  const bool shift = ShiftHeld();
  for (const KeyTableRow* row = KeyTable; row->scanCode != 0; ++row) {
    bool named;
    if (key[1] == 0)
      named = (shift ? row->shifted : row->plain) == key[0];
    else
      named = console_text::SameName(shift ? row->shiftName : row->name, key);
    if (named) return keys_[row->scanCode] ? 1 : 0;
  }
  return 0;
}

void iohandler::ReleaseShiftKeys() {
  leftShift_ = rightShift_ = 0;
  // The key states must go with the flags, because KeyDown raises a flag again from its key state
  // at the next press of any key.
  keys_[kScanLeftShift] = keys_[kScanRightShift] = 0;
}

void iohandler::ReleaseAllKeys() {
  std::fill(std::begin(keys_), std::end(keys_), uint8_t{0});
  // Cleared here too, as ShiftHeld reads the flags and not keys_.
  leftShift_ = rightShift_ = 0;
}

uint8_t iohandler::KeyState(int32_t scanCode) const {
  return scanCode >= 0 && scanCode < kKeyStates ? keys_[scanCode] : 0;
}
