// Side windows: a small native window beside the main window, owned by a
// thread of its own (the start-up log window).
//
// A side window has its own connection to the display (Xlib), so it neither
// meets the main window's event pump nor waits for the main thread: it is for
// a window that lives while the main thread itself creates and drives the
// SDL windows, which SDL allows on one thread only (surface_window.h serves
// the windows of that thread). Only the thread
// that opened it may use it; Wake alone may be called from any thread. The
// owner draws the window's content into a surface (with the drawing context)
// and hands it to Present; the window keeps it and repaints it when the
// display asks. Without a display, or with OSTREL_UNATTENDED=1 (tests that
// must not depend on a display), Open gives null.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/surface.h"

namespace platform {

struct SideWindowState;

enum class SideEventKind {
  Nothing,  // woken, or the time ran out
  Click,  // the left button released at x, y of the client area
  Close,  // the user asked to close the window
};

struct SideEvent {
  SideEventKind kind = SideEventKind::Nothing;
  int x = 0, y = 0;
};

class SideWindow {
 public:
  // A fixed-size window centred on the screen, titled in code page 1251,
  // shown at once; null without a display.
  static std::unique_ptr<SideWindow> Open(const char* title, int width, int height);
  ~SideWindow();
  SideWindow(const SideWindow&) = delete;
  SideWindow& operator=(const SideWindow&) = delete;

  int Width() const;
  int Height() const;
  // Shows the pixels (the part that fits the window) now and at every repaint.
  void Present(const Surface& content);
  // Waits until an event of the window arrives, Wake is called, or timeoutMs
  // pass (negative: no limit).
  SideEvent Wait(int timeoutMs);
  // Ends a Wait of the owner thread at once, or the next one. Any thread.
  void Wake();

 private:
  explicit SideWindow(std::unique_ptr<SideWindowState> state);
  std::unique_ptr<SideWindowState> s_;
};

}  // namespace platform
