// NativeWindow: one window of the window tree tied to one object. Every
// toolkit window class is registered with NativeWindow::WindowProc, which
// finds the object in the window's user-data slot and hands it the message
// through the virtual HandleMessage; messages sent while the window is being
// made (before the slot is filled) get the default handling.
//
// The object owns its window: the destructor closes it. By then the object
// answers as a plain NativeWindow, so the default handling destroys the
// window, and its destruction message posts the quit message, which ends no
// loop of the game. The object never outlives a user-data slot pointing at
// it. Main thread only.
#pragma once

#include <cstdint>

#include "platform/messages.h"
#include "platform/window.h"

class NativeWindow {
 public:
  NativeWindow() = default;
  virtual ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // Destruction posts the quit message (code 0); everything else gets the
  // default handling.
  virtual intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // Makes the window and ties it to this object. False, changing nothing,
  // when the object has a window already or the window cannot be made.
  bool Create(const char* className, const char* title, uint32_t style, int32_t x, int32_t y, int32_t width,
              int32_t height, platform::WindowHandle parent, intptr_t creationParameter = 0);

  // The procedure of every toolkit window class.
  static intptr_t WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Registers a toolkit window class with WindowProc once: true when it is
  // registered (now or before). Toolkit classes redraw on both size changes
  // (kClassRedrawOnWidthChange | kClassRedrawOnHeightChange) plus extraStyle.
  static bool RegisterClassOnce(const char* className, uint32_t extraStyle = 0);

  platform::WindowHandle Handle() const { return window_; }
  platform::WindowHandle ParentHandle() const { return parent_; }
  // A dialog that takes the window in records itself as the new parent.
  void SetParentHandle(platform::WindowHandle parent) { parent_ = parent; }

 protected:
  platform::WindowHandle window_ = nullptr;  // null until Create succeeds
  platform::WindowHandle parent_ = nullptr;
};
