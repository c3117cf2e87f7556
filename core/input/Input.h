// The input handler: keys and the mouse for the whole game.
//
// The main window procedure hands every key message to iohandler::Event with
// its set-1 scan code. The handler keeps the state of every key and the two
// shift flags, opens and closes the console with the tilde key, hands keys to
// the keyboard redirect (the console's input line while the panel is open) and
// fires the console's key binds otherwise. Other modules poll keys by name with
// IsKeyDown. One handler (TheInput) lives from the end of the shell's start-up
// to its shutdown; everything here runs on the main thread.
#pragma once

#include <cstdint>

#include "platform/window.h"

class DirectInputHolder;
class MouseForwarder;

// Kinds of iohandler::Event.
inline constexpr int32_t kInputKeyDown = 6;
inline constexpr int32_t kInputKeyUp = 7;

// Devices and hook types of SetHook and DeviceControl.
inline constexpr int32_t kDeviceKeyboard = 1;
inline constexpr int32_t kDeviceMouse = 2;
inline constexpr int32_t ON_DRAW = 1;
inline constexpr int32_t ON_REDIRECT = 2;
inline constexpr int32_t kDeviceDisable = 1;
inline constexpr int32_t kDeviceEnable = 2;
inline constexpr int32_t kDeviceReset = 3;

inline constexpr int kKeyStates = 256;

// A hook: called with the scan code, the key's character (KeyChar) and extra.
using InputHook = void (*)(int32_t scanCode, char character, int32_t extra);

class iohandler {
 public:
  // The window is the one whose messages carry the keys (the main window).
  explicit iohandler(platform::WindowHandle window);
  virtual ~iohandler();
  iohandler(const iohandler&) = delete;
  iohandler& operator=(const iohandler&) = delete;

  // Stores the hook of a device (null removes it).
  void SetHook(int32_t device, InputHook function, int32_t type);
  // Disable, enable or reset a device.
  void DeviceControl(int32_t command, int32_t device);
  // A key went down (kInputKeyDown) or up (kInputKeyUp).
  void Event(int32_t kind, int32_t scanCode, int32_t extra);

  // The key's character, shifted while a shift flag is set; 0 outside 1 to 88.
  char KeyChar(int32_t scanCode) const;
  // 1 when the named key is down: a one-character text names a key by its
  // character, a longer one by its name (names with shift while a shift flag is
  // set, the plain names otherwise), without regard to case.
  int32_t IsKeyDown(const char* key) const;

  bool ShiftHeld() const { return leftShift_ != 0 || rightShift_ != 0; }
  // Forgets both shift keys: a shift released while the game was paused must
  // not stay held.
  void ReleaseShiftKeys();
  // Forgets every key held: while a menu ran, the keys went to its windows,
  // and a release the handler never saw must not leave a key held.
  void ReleaseAllKeys();

  bool KeyboardEnabled() const { return keyboardEnabled_ != 0; }
  bool MouseEnabled() const { return mouseEnabled_ != 0; }
  uint8_t KeyState(int32_t scanCode) const;
  InputHook Hook(int32_t device, int32_t type) const;
  // The mouse device object (its worker moves the cursor); null when the
  // mouse could not be set up.
  MouseForwarder* Mouse() const { return mouseDevice_; }

 private:
  void StartMouse();
  void KeyboardControl(int32_t command);
  void MouseControl(int32_t command);
  void KeyDown(int32_t scanCode, int32_t extra);
  void ToggleConsole();

  platform::WindowHandle window_;
  DirectInputHolder* directInput_ = nullptr;  // owned
  MouseForwarder* mouseDevice_ = nullptr;     // owned; null until the device works
  uint8_t keys_[kKeyStates] = {};
  // The mouse state block that the mouse's disable and reset set.
  struct MouseState {
    uint8_t buttons[3];
    float factors[2];
    int32_t values[4];  // the last two are a cursor position x, y
  } mouse_ = {};
  int32_t leftShift_ = 0;
  int32_t rightShift_ = 0;
  InputHook keyboardDrawHook_ = nullptr;
  InputHook keyboardRedirect_ = nullptr;
  InputHook mouseDrawHook_ = nullptr;
  InputHook mouseRedirect_ = nullptr;
  int32_t keyboardEnabled_ = 0;
  int32_t mouseEnabled_ = 0;
};

extern iohandler* TheInput;
