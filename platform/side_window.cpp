#include "platform/side_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/msgbox.h"
#include "platform/window_system.h"

// Xlib directly: SDL keeps one event queue for the whole process, pumped by
// the main thread, which is busy loading while the start-up log shows. Xlib's
// macros (None, Status ...) come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

constexpr int kDisplayAttempts = 20;
constexpr useconds_t kDisplayRetryMicroseconds = 50000;

struct SideWindowState {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Atom deleteWindow = 0;
  int wake = -1;  // an eventfd: Wake writes, Wait reads
  bool lost = false;  // the display's connection broke: only Wake ends a Wait
  int width = 0, height = 0;
  int depth = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  std::vector<uint32_t> shown;  // the pixels as the display takes them

  ~SideWindowState() {
    if (display) {
      if (gc) XFreeGC(display, gc);
      if (window) XDestroyWindow(display, window);
      XCloseDisplay(display);
    }
    if (wake >= 0) close(wake);
  }

  void Paint() {
    if (shown.empty() || lost) return;
    XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), depth, ZPixmap, 0,
                                 reinterpret_cast<char*>(shown.data()), width, height, 32, width * 4);
    if (!image) return;
    image->byte_order = LSBFirst;  // the pixels are 32-bit words of this machine, x86-64
    XPutImage(display, window, gc, image, 0, 0, 0, 0, width, height);
    image->data = nullptr;  // the pixels stay ours
    XDestroyImage(image);
    XFlush(display);
  }
};

namespace {

int ShiftOf(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// A surface pixel (0xAARRGGBB) in the visual's own layout.
uint32_t VisualPixel(uint32_t pixel, const SideWindowState& s) {
  const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return ((r << ShiftOf(s.redMask)) & s.redMask) | ((g << ShiftOf(s.greenMask)) & s.greenMask) |
         ((b << ShiftOf(s.blueMask)) & s.blueMask);
}

// A busy display server may refuse a connection for a moment (its queue of
// connections waiting to be accepted is full); it is asked again a few times.
// Nobody waits for this thread meanwhile but a line being logged.
Display* OpenDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  for (int attempt = 0; attempt < kDisplayAttempts; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return display;
    usleep(kDisplayRetryMicroseconds);
  }
  return nullptr;
}

// Screens whose pixels are 32-bit words of true colour (every X server
// today); others get no side window.
bool TrueColour32(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) found |= formats[i].depth == depth && formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return found && depth >= 24;
}

// The size is fixed: the content is drawn for exactly this size.
void FixSize(Display* display, Window window, int width, int height) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

void SetTitle(Display* display, Window window, const char* title) {
  const std::string utf8 = Cp1251ToUtf8(title ? title : "");
  XStoreName(display, window, utf8.c_str());
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, name, utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

// Asks a window manager, where there is one, to keep the window above others.
void KeepAbove(Display* display, Window window) {
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
}

}  // namespace

SideWindow::SideWindow(std::unique_ptr<SideWindowState> state) : s_(std::move(state)) {}
SideWindow::~SideWindow() = default;

std::unique_ptr<SideWindow> SideWindow::Open(const char* title, int width, int height) {
  if (Unattended() || width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
    return nullptr;
  auto s = std::make_unique<SideWindowState>();
  s->display = OpenDisplay();
  if (!s->display) return nullptr;
  WatchDisplayConnection(s->display);
  const int screen = DefaultScreen(s->display);
  const Visual* visual = DefaultVisual(s->display, screen);
  s->depth = DefaultDepth(s->display, screen);
  s->redMask = static_cast<uint32_t>(visual->red_mask);
  s->greenMask = static_cast<uint32_t>(visual->green_mask);
  s->blueMask = static_cast<uint32_t>(visual->blue_mask);
  if (!TrueColour32(s->display, s->depth) || !s->redMask || !s->greenMask || !s->blueMask) return nullptr;
  s->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (s->wake < 0) return nullptr;
  s->width = width;
  s->height = height;
  const int x = (DisplayWidth(s->display, screen) - width) / 2;
  const int y = (DisplayHeight(s->display, screen) - height) / 2;
  s->window = XCreateSimpleWindow(s->display, RootWindow(s->display, screen), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, BlackPixel(s->display, screen),
                                  BlackPixel(s->display, screen));
  if (!s->window) return nullptr;
  s->gc = XCreateGC(s->display, s->window, 0, nullptr);
  SetTitle(s->display, s->window, title);
  FixSize(s->display, s->window, width, height);
  s->deleteWindow = XInternAtom(s->display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(s->display, s->window, &s->deleteWindow, 1);
  KeepAbove(s->display, s->window);
  XSelectInput(s->display, s->window, ExposureMask | ButtonPressMask | ButtonReleaseMask | VisibilityChangeMask);
  XMapRaised(s->display, s->window);
  XFlush(s->display);
  return std::unique_ptr<SideWindow>(new SideWindow(std::move(s)));
}

int SideWindow::Width() const { return s_->width; }
int SideWindow::Height() const { return s_->height; }

void SideWindow::Present(const Surface& content) {
  SideWindowState& s = *s_;
  s.shown.assign(static_cast<size_t>(s.width) * s.height, VisualPixel(0, s));
  const int rows = std::min(s.height, content.Height()), columns = std::min(s.width, content.Width());
  for (int y = 0; y < rows; ++y) {
    const uint32_t* from = content.Row(y);
    uint32_t* to = s.shown.data() + static_cast<size_t>(y) * s.width;
    for (int x = 0; x < columns; ++x) to[x] = VisualPixel(from[x], s);
  }
  s.Paint();
}

SideEvent SideWindow::Wait(int timeoutMs) {
  SideWindowState& s = *s_;
  for (;;) {
    while (!s.lost && XPending(s.display) > 0) {
      XEvent event;
      XNextEvent(s.display, &event);
      if (event.type == Expose && event.xexpose.count == 0) s.Paint();
      // Windows made later (the main window) would cover it; without a
      // window manager that keeps it above, it raises itself.
      if (event.type == VisibilityNotify && event.xvisibility.state != VisibilityUnobscured)
        XRaiseWindow(s.display, s.window);
      if (event.type == ButtonRelease && event.xbutton.button == Button1)
        return {SideEventKind::Click, event.xbutton.x, event.xbutton.y};
      if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == s.deleteWindow)
        return {SideEventKind::Close, 0, 0};
    }
    pollfd fds[2] = {{s.wake, POLLIN, 0}, {s.lost ? -1 : ConnectionNumber(s.display), POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (fds[0].revents & POLLIN) {
      uint64_t count = 0;
      ssize_t ignored = read(s.wake, &count, sizeof count);
      (void)ignored;
      return {};
    }
    if (ready == 0) return {};
    if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      s.lost = true;  // the display went away
      return {SideEventKind::Close, 0, 0};
    }
  }
}

void SideWindow::Wake() {
  const uint64_t one = 1;
  ssize_t ignored = write(s_->wake, &one, sizeof one);
  (void)ignored;
}

}  // namespace platform
