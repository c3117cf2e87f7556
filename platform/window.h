// Windows: the one native window of the program and the window classes.
//
// The game has exactly one native window, the main window: an SDL2 window,
// always created able to carry an OpenGL context, because the render component
// makes its context on it. Every other window of the game will live inside it
// as an in-process window (same handle type), so a handle is an opaque pointer
// that the platform layer owns: callers never free it and never look inside.
// A handle stays harmless after its window is destroyed: every call with a
// destroyed or null handle does nothing and reports failure. Windows are made,
// shown and destroyed on the main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct WindowObject;
using WindowHandle = WindowObject*;

// A window's procedure: (window, message, first parameter, second parameter) -> result.
using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

// Class styles.
inline constexpr uint32_t kClassRedrawOnWidthChange = 0x0002;
inline constexpr uint32_t kClassRedrawOnHeightChange = 0x0001;

inline constexpr size_t kMaxClassNameLength = 255;

// A window class: windows are made by class name; the class gives their
// procedure (null: every message gets the default handling) and style.
struct WindowClass {
  const char* name = nullptr;  // code page 1251, compared without regard to case
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
};

// False for an empty or over-long name, or a name already registered.
bool RegisterWindowClass(const WindowClass& windowClass);
// False when no such class is registered.
bool UnregisterWindowClass(const char* name);
bool IsWindowClassRegistered(const char* name);

// Window styles.
inline constexpr uint32_t kWindowPopup = 0x80000000u;  // no frame and no caption

struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Makes the native window: hidden until ShowWindow, at (x, y) on the screen
// with the given client size, titled in code page 1251. Null when the class
// is not registered, the size is not positive, a native window exists
// already, or the display refuses the window (the reason is kept for
// WindowError).
WindowHandle CreateNativeWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                                int height);
// Why the last CreateNativeWindow failed.
const std::string& WindowError();

bool ShowWindow(WindowHandle window);
// Raises the window above the others and gives it the input focus.
bool BringWindowToFront(WindowHandle window);
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

bool GetWindowRect(WindowHandle window, WindowRect* rect);
// The title in code page 1251; empty for a dead handle.
std::string GetWindowTitle(WindowHandle window);

// The SDL window behind a native window, for the render component (the only
// module besides this layer that may know it), as an untyped pointer so that
// no SDL type reaches this header. Null for a dead handle.
void* NativeWindowOf(WindowHandle window);

}  // namespace platform
