/*
 * Connects platform windows to objects: Create stores the object's address in the window's
 * user-data slot, WindowProc reads it back for each message and forwards to HandleMessage, and the
 * destructor closes the window and empties the slot.
 */
#include "VyxCode/NativeWindow.h"

using namespace platform;

NativeWindow::~NativeWindow() {
  if (!window_) return;
  SendMessage(window_, kMsgClose, 0, 0);
  // Whatever handled the close, no message may reach this object any more.
  SetWindowUserData(window_, 0);
}

intptr_t NativeWindow::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == kMsgDestroy) {
    PostQuitMessage(0);
    return 0;
  }
  return DefaultWindowProcedure(window_, message, wParam, lParam);
}

bool NativeWindow::Create(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                          int32_t width, int32_t height, WindowHandle parent, intptr_t creationParameter) {
  if (window_) return false;
  WindowHandle window = CreateWindow(className, title, style, x, y, width, height, parent, creationParameter);
  if (!window) return false;
  window_ = window;
  parent_ = parent;
  // Filled last, so window_ is already set when the first message reaches HandleMessage, which
  // passes it to the default procedure.
  SetWindowUserData(window, reinterpret_cast<intptr_t>(this));
  return true;
}

intptr_t NativeWindow::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto* object = reinterpret_cast<NativeWindow*>(GetWindowUserData(window));
  // The slot is empty both before Create fills it and after the destructor clears it.
  if (!object) return DefaultWindowProcedure(window, message, wParam, lParam);
  return object->HandleMessage(message, wParam, lParam);
}

bool NativeWindow::RegisterClassOnce(const char* className, uint32_t extraStyle) {
  if (IsWindowClassRegistered(className)) return true;
  return RegisterWindowClass(
      {className, kClassRedrawOnWidthChange | kClassRedrawOnHeightChange | extraStyle, &NativeWindow::WindowProc});
}
