#include "platform/window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Last: Xlib's macros (None, Status ...) would clash with the headers above.
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/end_signal.h"

namespace platform {

namespace {

// Refusals reported before the rest are only counted: a window that is gone
// is refused again at every frame until the program has ended.
constexpr int kMaxReportedRefusals = 8;
constexpr size_t kLineSize = 160;

std::atomic<void (*)(const char*)> Reporter{nullptr};
std::atomic<std::thread::id> ReportingThread{};
std::atomic<Display*> NativeDisplay{nullptr};
std::atomic<unsigned long> NativeXWindow{0};  // 0 while no native window is watched
std::atomic<int> Refusals{0};
std::atomic<bool> Ended{false};  // the native window is lost, and the end asked for
std::once_flag HandlersInstalled;

// Only the thread of the native window reports: another thread's line could
// wait on a log that waits on it.
void Report(const char* line) {
  void (*reporter)(const char*) = Reporter.load();
  if (reporter && std::this_thread::get_id() == ReportingThread.load()) reporter(line);
}

void EndTheProgram(const char* why) {
  if (Ended.exchange(true)) return;
  char line[kLineSize];
  std::snprintf(line, sizeof line, "window system: %s; the program ends\n", why);
  Report(line);
  RequestEnd();
}

bool NamesTheNativeWindow(Display* display, XID resource) {
  const unsigned long window = NativeXWindow.load();
  return window != 0 && resource == window && display == NativeDisplay.load();
}

// A refused request: no protocol request may be made from here.
int OnRefusal(Display* display, XErrorEvent* error) {
  if (NamesTheNativeWindow(display, error->resourceid)) EndTheProgram("the game's window is gone");
  const int seen = Refusals.fetch_add(1);
  char line[kLineSize];
  if (seen < kMaxReportedRefusals)
    std::snprintf(line, sizeof line, "window system: request %d.%d refused with error %d (resource 0x%lx)\n",
                  error->request_code, error->minor_code, error->error_code, error->resourceid);
  else if (seen == kMaxReportedRefusals)
    std::snprintf(line, sizeof line, "window system: further refusals are not reported\n");
  else
    return 0;
  Report(line);
  return 0;
}

// The connection is lost. Xlib calls the exit handler next, which returns
// instead of ending the process.
int OnConnectionLost(Display*) {
  EndTheProgram("the connection to the display is lost");
  return 0;
}

void GoOnWithoutTheConnection(Display*, void*) {}

// The window destroyed under the program: its connection is told, though
// nothing of the program asks about the window until it next draws.
// Every event of the window system passes here once (SDL's own events
// too); the window-system events themselves go no further.
int WatchEvents(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message && message->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = message->msg.x11.event;
    if (x.type == DestroyNotify && NamesTheNativeWindow(x.xdestroywindow.display, x.xdestroywindow.window))
      EndTheProgram("the game's window is gone");
  }
  return 0;
}

}  // namespace

void SetWindowSystemReporter(void (*reporter)(const char* line)) { Reporter.store(reporter); }

void InstallWindowSystemHandlers() {
  std::call_once(HandlersInstalled, [] {
    XSetErrorHandler(OnRefusal);
    XSetIOErrorHandler(OnConnectionLost);
  });
}

void WatchNativeWindow(void* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  InstallWindowSystemHandlers();
  ReportingThread.store(std::this_thread::get_id());
  NativeDisplay.store(info.info.x11.display);
  NativeXWindow.store(info.info.x11.window);
  Ended.store(false);
  WatchDisplayConnection(info.info.x11.display);
  SDL_SetEventFilter(WatchEvents, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool NativeWindowLost() { return Ended.load(); }

void UnwatchNativeWindow() {
  NativeXWindow.store(0);
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

void WatchDisplayConnection(void* display) {
  if (!display) return;
  InstallWindowSystemHandlers();
  XSetIOErrorExitHandler(static_cast<Display*>(display), GoOnWithoutTheConnection, nullptr);
}

}  // namespace platform
