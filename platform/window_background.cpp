// The native window's background. SDL makes its X window without one, and
// such a window shows whatever the screen held where it stands until the
// render draws its first frame: at start-up, the lines of the start-up log
// window, which closes above it, cut off at the main window's edges. A black
// background is painted by the display server itself, on mapping and on
// every uncovering, so the window is black until its first frame.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/window_state.h"

namespace platform::window_state {

void PaintBlackBehind(SDL_Window* native) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Pixel 0 is black in the true-colour visuals an OpenGL window has.
  XSetWindowBackground(info.info.x11.display, info.info.x11.window, 0);
#else
  (void)native;
#endif
}

}  // namespace platform::window_state
