// Surface windows: native windows of their own that show a software surface.
//
// A surface window is a plain window of the window system (no OpenGL, not
// resizable, centred when opened) beside the one native window of window.h.
// It shows the pixels of a Surface (surface.h) that its owner draws, for
// example with the drawing context of gdi.h, and hands its input to an
// in-process top-level window of the tree, its input root, through the same
// path as the event pump (DeliverInput of events.h): keys to the focus window
// when it lies inside the root (system keys to the root otherwise), the
// pointer to the deepest enabled, shown window under it, and closing as the
// close system command. Gaining and losing the screen's focus post the
// activation message to the root; the tree's active window is left alone.
// Windows without a render component (the patcher's dialogs) are built this
// way (the start-up log window, on a thread of its own while the main thread
// makes its SDL windows, is a side window of side_window.h instead): a tree of in-process windows drawn into a
// surface that a surface window shows.
//
// A surface window belongs to the thread that opened it: only that thread may
// present, show or close it, and its input is delivered when that thread
// looks at its message queue (PeekMessage and GetMessage do it). Any thread
// that owns a window may read the window system's events; reading is
// serialised, and each event is kept for the owner of its window (events of
// no surface window for the native window's pump). What was presented last
// is shown again whenever the window is uncovered: nothing is drawn through a
// paint message.
#pragma once

#include <memory>
#include <string>

#include "platform/surface.h"
#include "platform/window.h"

namespace platform {

struct SurfaceWindowState;

class SurfaceWindow {
 public:
  // Opens a hidden window with a client area of width by height pixels,
  // titled in code page 1251, centred on the screen, whose input goes to
  // inputRoot: a live top-level in-process window of the calling thread,
  // which is placed and sized like the window from then on. Null, with the
  // reason in *error, for a bad root or size, when the display refuses, and
  // when there is no display to show it on (the window system's fallback
  // drivers that draw nowhere).
  static std::unique_ptr<SurfaceWindow> Open(const char* title, int width, int height, WindowHandle inputRoot,
                                             std::string* error = nullptr);
  // Closes the window; its input root stays as it is.
  ~SurfaceWindow();
  SurfaceWindow(const SurfaceWindow&) = delete;
  SurfaceWindow& operator=(const SurfaceWindow&) = delete;

  // Showing also raises the window and asks for the screen's input focus.
  bool Show(bool shown = true);
  // Shows the picture with its top-left pixel at the client area's top-left
  // corner, opaque (alpha is not looked at); what it does not cover is black.
  // A copy is kept and shown again whenever the window is uncovered.
  bool Present(const Surface& picture);
  // The icon the window system shows for the window, at most
  // kMaxSurfaceWindowIcon pixels on a side.
  bool SetIcon(const Surface& icon);

  WindowHandle InputRoot() const;
  int Width() const;
  int Height() const;
  // The window system's own window number (an X window id), 0 when unknown:
  // for tests that look at the window from outside.
  unsigned long SystemId() const;

 private:
  explicit SurfaceWindow(std::unique_ptr<SurfaceWindowState> state);
  std::unique_ptr<SurfaceWindowState> state_;
};

inline constexpr int kMaxSurfaceWindowIcon = 256;

// Reads the window system's events and delivers those of the calling
// thread's surface windows to their input roots. PeekMessage calls it.
void PumpSurfaceWindows();

}  // namespace platform
