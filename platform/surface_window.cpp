/*
 * Shows pictures in SDL windows and passes what happens in those windows to an in-process root
 * window. SDL has one event queue for the whole process, so a router polls it and files events by
 * window id, either for the native window or for the thread that opened the surface window.
 * PumpSurfaceWindows runs that reading and then handles the calling thread's share. Events carry
 * an id rather than a pointer, and the id is looked up again among the open windows before use.
 * Present keeps a copy of the picture, which later expose events redraw without the caller.
 */
#include "platform/surface_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cp1251.h"
#include "platform/messages.h"
#include "platform/window_events.h"

namespace platform {

// ---- The reader of the window system's events ----

namespace window_events {
namespace {

// Lock order is reading, then mutex. The second is not held during SDL_PollEvent, so other threads
// can take their filed events while one thread polls.
struct Router {
  std::mutex reading;  // one reader of the window system at a time
  std::mutex mutex;    // guards what follows
  std::deque<SDL_Event> native;
  std::map<Uint32, std::thread::id> surfaces;               // window id -> owner
  std::map<std::thread::id, std::deque<SDL_Event>> owners;  // the events kept for each owner
};

Router& TheRouter() {
  static Router router;
  return router;
}

bool PopFront(std::deque<SDL_Event>& queue, SDL_Event* event) {
  if (queue.empty()) return false;
  *event = queue.front();
  queue.pop_front();
  return true;
}

}  // namespace

// An id of 0 means the event names no window here, as with SDL_QUIT; ReadEvents files those for
// the native window.
Uint32 WindowIdOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

void ReadEvents() {
  Router& r = TheRouter();
  // Held for the whole drain: two threads polling in turns could otherwise file events out of
  // order.
  std::lock_guard<std::mutex> reading(r.reading);
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  WindowHandle native = GetNativeWindow();
  const Uint32 nativeId = native ? SDL_GetWindowID(static_cast<SDL_Window*>(NativeWindowOf(native))) : 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    const Uint32 id = WindowIdOf(e);
    std::lock_guard<std::mutex> lock(r.mutex);
    auto surface = r.surfaces.find(id);
    if (surface != r.surfaces.end()) {
      // The owner's queue comes into being with its first event, so a missing entry just means
      // nothing is waiting.
      r.owners[surface->second].push_back(e);
    } else if (native && (id == 0 || id == nativeId)) {
      r.native.push_back(e);
      // Over the limit the oldest event is dropped, so the queue stays bounded even if nobody
      // takes from it.
      if (r.native.size() > kMaxWaitingEvents) r.native.pop_front();
    }
    // Anything else belongs to a window closed meanwhile.
  }
}

bool NextNativeEvent(SDL_Event* event) {
  Router& r = TheRouter();
  std::lock_guard<std::mutex> lock(r.mutex);
  return PopFront(r.native, event);
}

bool NextSurfaceWindowEvent(SDL_Event* event) {
  Router& r = TheRouter();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto found = r.owners.find(std::this_thread::get_id());
  return found != r.owners.end() && PopFront(found->second, event);
}

void AddSurfaceWindow(Uint32 windowId, std::thread::id owner) {
  Router& r = TheRouter();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.surfaces[windowId] = owner;
}

void RemoveSurfaceWindow(Uint32 windowId) {
  Router& r = TheRouter();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto found = r.surfaces.find(windowId);
  if (found == r.surfaces.end()) return;
  auto owner = r.owners.find(found->second);
  if (owner != r.owners.end()) {
    // The owner may have other windows, whose events share this queue and keep their order.
    std::erase_if(owner->second, [&](const SDL_Event& e) { return WindowIdOf(e) == windowId; });
    if (owner->second.empty()) r.owners.erase(owner);
  }
  // Erased last, because found->second names the owner used above.
  r.surfaces.erase(found);
}

}  // namespace window_events

// ---- Surface windows ----

struct SurfaceWindowState {
  SDL_Window* window = nullptr;
  Uint32 id = 0;
  // Borrowed: closing the surface window leaves the root alive, and the root may also be destroyed
  // first, hence the IsWindow test in Deliver.
  WindowHandle root = nullptr;
  std::thread::id owner;
  int width = 0, height = 0;
  std::unique_ptr<Surface> shown;  // what was presented last
};

namespace {

constexpr const char* kBlindVideoDrivers[] = {"offscreen", "dummy"};

// The open surface windows, for the pump of their owners.
struct OpenWindows {
  std::mutex mutex;
  // Borrowed pointers; a window takes itself out in its destructor.
  std::vector<SurfaceWindowState*> all;
};

OpenWindows& Open() {
  static OpenWindows open;
  return open;
}

// An SDL surface of the picture's pixels, without copying them.
SDL_Surface* Wrap(const Surface& picture) {
  // The result borrows the pixels, so the picture must outlive it, and SDL_FreeSurface releases
  // only the wrapper. The const_cast serves SDL's signature; the callers here only read. ARGB8888
  // matches the 0xAARRGGBB pixels of Surface.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.Pixels()), picture.Width(),
                                            picture.Height(), 32, picture.Pitch(), SDL_PIXELFORMAT_ARGB8888);
}

// Copies what was presented into the window system's buffer and shows it.
bool Draw(SurfaceWindowState& s) {
  // Fetched for each draw, since SDL invalidates a window's surface when the window is resized.
  SDL_Surface* target = SDL_GetWindowSurface(s.window);
  if (!target) return false;
  // Black remains wherever the picture does not reach, and everywhere before the first Present.
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (s.shown) {
    SDL_Surface* source = Wrap(*s.shown);
    if (!source) return false;
    // Opaque: the drawing context leaves alpha 0 where it drew nothing.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // The picture sits unscaled at the top left; SDL clips what exceeds the window.
    SDL_Rect place{0, 0, s.shown->Width(), s.shown->Height()};
    const bool copied = SDL_BlitSurface(source, nullptr, target, &place) == 0;
    SDL_FreeSurface(source);
    if (!copied) return false;
  }
  return SDL_UpdateWindowSurface(s.window) == 0;
}

// The root follows the window's place on the screen.
void FollowPlace(SurfaceWindowState& s) {
  int x = 0, y = 0;
  SDL_GetWindowPosition(s.window, &x, &y);
  MoveWindow(s.root, x, y, s.width, s.height);
}

// The open window of this id, or null (a window procedure may close one).
SurfaceWindowState* StillOpen(Uint32 id);

// Handles the events kept for the calling thread's windows, in their order.
void Deliver() {
  SDL_Event e;
  bool closed = false;
  while (window_events::NextSurfaceWindowEvent(&e)) {
    SurfaceWindowState* s = StillOpen(window_events::WindowIdOf(e));
    if (!s || !IsWindow(s->root)) continue;
    if (e.type == SDL_WINDOWEVENT) {
      // The continue statements go on to the next event, so the cases handled here never reach
      // TranslateEvent; other window events do.
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
          Draw(*s);
          continue;
        case SDL_WINDOWEVENT_MOVED:
          FollowPlace(*s);
          continue;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostMessage(s->root, kMsgActivate, e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? kActive : kInactive, 0);
          continue;
        default:
          break;
      }
    }
    InputEvent event;
    if (window_events::TranslateEvent(e, &event, &closed)) DeliverInput(s->root, event);
  }
}

std::unique_ptr<SurfaceWindow> Refuse(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return nullptr;
}

}  // namespace

SurfaceWindow::SurfaceWindow(std::unique_ptr<SurfaceWindowState> state) : state_(std::move(state)) {}

std::unique_ptr<SurfaceWindow> SurfaceWindow::Open(const char* title, int width, int height, WindowHandle inputRoot,
                                                   std::string* error) {
  // The same limits as Surface::Create: 16384 x 4096 is exactly 67108864 pixels and passes, 16384
  // x 4097 is refused.
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      int64_t{width} * height > kMaxSurfacePixels)
    return Refuse(error, "the window has no area or is too large");
  if (!IsWindow(inputRoot) || GetParent(inputRoot) || NativeWindowOf(inputRoot))
    return Refuse(error, "the input root is not a live top-level in-process window");
  // A plain buffer of the window system: no renderer and no OpenGL context
  // behind the window's surface.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // SDL counts these calls, so each later failure path and the destructor must give back one with
  // SDL_QuitSubSystem.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Refuse(error, SDL_GetError());
  // Drivers that show nothing would leave a window nobody can see or answer.
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* blind : kBlindVideoDrivers)
    if (driver && std::strcmp(driver, blind) == 0) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return Refuse(error, std::string("no display to show the window on (video driver ") + driver + ")");
    }
  const std::string text = Cp1251ToUtf8(title ? title : "");
  SDL_Window* window = SDL_CreateWindow(text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_HIDDEN);
  if (!window) {
    // Copied before the subsystem is shut down, which may change SDL's error text.
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Refuse(error, reason);
  }
  auto state = std::make_unique<SurfaceWindowState>();
  state->window = window;
  state->id = SDL_GetWindowID(window);
  state->root = inputRoot;
  // The opening thread becomes the owner: only its calls to PumpSurfaceWindows handle this
  // window's events.
  state->owner = std::this_thread::get_id();
  state->width = width;
  state->height = height;
  FollowPlace(*state);
  // Until this call ReadEvents knows no owner for the id and drops the window's events.
  window_events::AddSurfaceWindow(state->id, state->owner);
  {
    // Qualified because plain Open would name the static member function here.
    OpenWindows& open = platform::Open();
    std::lock_guard<std::mutex> lock(open.mutex);
    // The pointer stays valid when state is moved below, as the object itself does not move.
    open.all.push_back(state.get());
  }
  return std::unique_ptr<SurfaceWindow>(new SurfaceWindow(std::move(state)));
}

SurfaceWindow::~SurfaceWindow() {
  {
    // Teardown runs from lookup to resource: first StillOpen can no longer find the window, then
    // its waiting events go, and only then is the SDL window destroyed.
    OpenWindows& open = platform::Open();
    std::lock_guard<std::mutex> lock(open.mutex);
    std::erase(open.all, state_.get());
  }
  window_events::RemoveSurfaceWindow(state_->id);
  SDL_DestroyWindow(state_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SurfaceWindow::Show(bool shown) {
  if (!shown) {
    SDL_HideWindow(state_->window);
    return true;
  }
  // Nothing is drawn here; SDL's shown event makes Deliver draw the last picture at a later pump.
  SDL_ShowWindow(state_->window);
  SDL_RaiseWindow(state_->window);
  return true;
}

bool SurfaceWindow::Present(const Surface& picture) {
  // The copy's buffer is reused while the size stays the same. If a new one cannot be made, the
  // old picture is already gone and redraws are black.
  if (!state_->shown || state_->shown->Width() != picture.Width() || state_->shown->Height() != picture.Height())
    state_->shown = Surface::Create(picture.Width(), picture.Height());
  if (!state_->shown) return false;
  // One copy suffices because rows have no padding: 640 x 480 is 2560 x 480 = 1228800 bytes.
  std::memcpy(state_->shown->Pixels(), picture.Pixels(), static_cast<size_t>(picture.Pitch()) * picture.Height());
  return Draw(*state_);
}

bool SurfaceWindow::SetIcon(const Surface& icon) {
  if (icon.Width() > kMaxSurfaceWindowIcon || icon.Height() > kMaxSurfaceWindowIcon) return false;
  SDL_Surface* wrapped = Wrap(icon);
  if (!wrapped) return false;
  SDL_SetWindowIcon(state_->window, wrapped);
  // SDL keeps its own copy of the icon, so neither the wrapper nor the caller's pixels are needed
  // afterwards.
  SDL_FreeSurface(wrapped);
  return true;
}

WindowHandle SurfaceWindow::InputRoot() const { return state_->root; }
int SurfaceWindow::Width() const { return state_->width; }
int SurfaceWindow::Height() const { return state_->height; }

unsigned long SurfaceWindow::SystemId() const {
  SDL_SysWMinfo info;
  // SDL checks this version before filling info, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(state_->window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}

namespace {

SurfaceWindowState* StillOpen(Uint32 id) {
  OpenWindows& open = Open();
  // The lock covers only the search. The pointer is good until that window is destroyed, so
  // callers must not keep it across a window procedure.
  std::lock_guard<std::mutex> lock(open.mutex);
  for (SurfaceWindowState* s : open.all)
    if (s->id == id) return s;
  return nullptr;
}

}  // namespace

void PumpSurfaceWindows() {
  bool mine = false;
  {
    OpenWindows& open = Open();
    std::lock_guard<std::mutex> lock(open.mutex);
    // A thread without windows returns early and leaves SDL's queue unread. The lock ends with
    // this block because Deliver takes the same non-recursive mutex through StillOpen.
    for (SurfaceWindowState* s : open.all) mine |= s->owner == std::this_thread::get_id();
  }
  if (!mine) return;
  window_events::ReadEvents();
  Deliver();
}

}  // namespace platform
