// Windows: the one native window of the program and the in-process window
// tree inside it.
//
// The game has exactly one native window, the main window: an SDL2 window,
// always created able to carry an OpenGL context, because the render component
// makes its context on it. Every other window of the game lives inside it as
// an in-process child window with the same handle type: parent and children
// (z-order by creation: the first child made is the topmost), a rectangle
// relative to the parent, enable and show, a user-data slot and a window
// procedure. A top-level window without a native window behind it can be made
// too (tests, off-screen trees). A handle is an opaque pointer that the
// platform layer owns: callers never free it and never look inside. A handle
// stays harmless after its window is destroyed (it is never reused): every
// call with a destroyed or null handle does nothing and reports failure.
//
// Windows belong to the thread that made them (the main thread in the game):
// only that thread may make, change, destroy or dispatch to them. Other
// threads may post and send messages to them (platform/messages.h), and may
// read their geometry and hit-test them; the tree is locked inside, and no
// lock is held while a window procedure runs.
#pragma once

#include <cstddef>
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
inline constexpr uint32_t kClassDoubleClicks = 0x0008;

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
// False when no such class is registered. Windows made from it keep working.
bool UnregisterWindowClass(const char* name);
bool IsWindowClassRegistered(const char* name);

// Window styles.
inline constexpr uint32_t kWindowPopup = 0x80000000u;     // no frame and no caption
inline constexpr uint32_t kWindowCaption = 0x00C00000u;   // a frame with a title bar (native windows: the default)
inline constexpr uint32_t kWindowChild = 0x40000000u;     // lives inside its parent
inline constexpr uint32_t kWindowVisible = 0x10000000u;   // shown from the start
inline constexpr uint32_t kWindowDisabled = 0x08000000u;  // disabled from the start

struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Makes the native window: hidden until ShowWindow, at (x, y) on the screen
// with the given client size, titled in code page 1251. Null when the class
// is not registered, the size is not positive, a native window exists
// already, or the display refuses the window (the reason is kept for
// WindowError). Its procedure gets the creation message while it is made.
WindowHandle CreateNativeWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                                int height);

// Makes an in-process window of a registered class. With a parent it is a
// child at (x, y) of the parent's client area (the parent's child list gets
// it at its end, the bottom of the z-order); without one it is a top-level
// window at (x, y) of the screen with no native window behind it. A size may
// be 0. Its procedure gets the creation message (second parameter:
// creationParameter) before the call returns; a result of -1 refuses the
// window, which is destroyed again, and null is returned. Null also for an
// unknown class, a negative size or a dead parent.
WindowHandle CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                          int height, WindowHandle parent, intptr_t creationParameter = 0);

// Why the last CreateNativeWindow or CreateWindow failed.
const std::string& WindowError();

// Shows or hides a window (the native one on the screen too).
bool ShowWindow(WindowHandle window, bool show = true);
// Raises the native window, gives it the input focus and makes it the active
// window (it is sent the activation message when it was not active).
bool BringWindowToFront(WindowHandle window);
// Sends the destruction message to the window and then to each of its
// descendants (parents before children), and removes them all: their posted
// messages are dropped, senders waiting on them give up, and the focus and
// the capture, when inside, are taken away (the focus window is sent the
// kill-focus message first). Destroying the native window closes it.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
// Frees the memory of every window destroyed so far and gives their number.
// A destroyed window otherwise stays allocated for the life of the process,
// so that its handle never names a later window; this is for a harness that
// makes and destroys thousands of windows in one process (the fuzz targets)
// at a point where it holds no handle of a destroyed one.
size_t FreeDestroyedWindows();

// ---- Geometry. Screen coordinates: the native window's position on the
// screen plus the offsets of its children; a top-level in-process window is
// placed on the screen directly. ----
bool GetWindowRect(WindowHandle window, WindowRect* rect);  // on the screen
bool GetClientRect(WindowHandle window, WindowRect* rect);  // (0, 0, width, height)
// Places the window at (x, y) of its parent's client area (of the screen for
// a top-level window) with that size; negative sizes are refused.
bool MoveWindow(WindowHandle window, int x, int y, int width, int height);
bool ScreenToClient(WindowHandle window, int32_t* x, int32_t* y);
bool ClientToScreen(WindowHandle window, int32_t* x, int32_t* y);

// ---- The tree ----
// Null for a top-level window or a dead handle.
WindowHandle GetParent(WindowHandle window);
// Moves a child window under another parent (at the end of its child list),
// keeping its position relative to the parent; returns the old parent, null
// on failure (a dead window or parent, a top-level window, or a new parent
// inside the window itself).
WindowHandle SetParent(WindowHandle window, WindowHandle parent);
// The window's top-level ancestor (the window itself when it has no parent).
WindowHandle GetRootWindow(WindowHandle window);
// The first child window (topmost) and the next sibling below; null at the end.
WindowHandle GetFirstChild(WindowHandle window);
WindowHandle GetNextSibling(WindowHandle window);

// ---- State ----
// Enables or disables the window; returns whether it was disabled before.
// Nothing else changes: the focus stays where it is.
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);
// Shown and every ancestor shown.
bool IsWindowVisible(WindowHandle window);

intptr_t GetWindowUserData(WindowHandle window);
// Returns the previous value.
intptr_t SetWindowUserData(WindowHandle window, intptr_t value);
// The procedure that handles the window's messages (DefaultWindowProcedure
// when its class gave none); null for a dead handle.
WindowProcedure GetWindowProcedure(WindowHandle window);
// Replaces it (null: default handling); returns the previous one.
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure);

std::string GetClassName(WindowHandle window);
// The title in code page 1251; empty for a dead handle.
std::string GetWindowTitle(WindowHandle window);

// ---- Focus, capture and activation ----
// The window that receives the key messages. Giving the focus to another
// window sends the old one the kill-focus message (first parameter: the new
// window) and then the new one the set-focus message (first parameter: the
// old window); giving it to the window that has it sends nothing. Null takes
// the focus away. Returns the previous focus window; null also when the
// window is dead (nothing changes then).
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();

// While a window has the capture, the mouse messages of the real pointer go
// to it instead of the window under the pointer. Returns the previous one.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();

// The active top-level window: the native window while it has the screen's
// input focus. Null when the program is not in the foreground.
WindowHandle GetActiveWindow();
// Makes a top-level window the active one (null: none), as the event pump
// does when the native window gains or loses the input focus. The old active
// window is sent the activation message with kInactive (the focus is taken
// away from it first), the new one with kActive. Nothing changes, and nothing
// is sent, when the window is already the active one; false for a dead or a
// child window. Returns true otherwise.
bool SetActiveWindow(WindowHandle window);

// ---- Hit testing ----
inline constexpr uint32_t kHitAll = 0;
inline constexpr uint32_t kHitSkipInvisible = 1;
inline constexpr uint32_t kHitSkipDisabled = 2;

// The child of parent that contains the point (x, y, in the parent's client
// coordinates): the topmost one in z-order, looked at as the flags say
// (kHitAll: disabled and hidden children too). A window of zero width or
// height never contains a point. The parent itself when no child contains
// the point; null when the point is outside the parent or parent is dead.
// Safe on any thread.
WindowHandle ChildWindowFromPoint(WindowHandle parent, int32_t x, int32_t y, uint32_t flags);

// ---- The native window ----
// The SDL window behind a native window, for the render component (the only
// module besides this layer that may know it), as an untyped pointer so that
// no SDL type reaches this header. Null for an in-process or dead window.
void* NativeWindowOf(WindowHandle window);
// The one native window, or null.
WindowHandle GetNativeWindow();

// The screen the native window stands on, in the window system's
// coordinates; false for an in-process or dead window, or when the window
// system does not tell.
bool GetScreenRect(WindowHandle window, WindowRect* rect);
// Full screen: the native window covers the screen it stands on, above the
// desktop's panels and without its frame (a window manager is asked to keep
// it so); false undoes that, leaving the window where and as large as it is.
// False for an in-process or dead window.
bool SetFullScreen(WindowHandle window, bool full);

// The system pointer over the native window: the game draws its own, so it
// hides the system's on the cursor-setting message.
void ShowSystemCursor(bool shown);
// While suppressed, the screen saver and the monitor's power saving do not start.
void SuppressScreenSaver(bool suppressed);

}  // namespace platform
