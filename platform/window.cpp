/*
 * Keeps the tree of windows, the window classes and the focus, capture and active windows in one
 * shared State behind one mutex. At most one window of the tree is a native SDL window; the others
 * are plain records placed relative to their parent. A handle is looked up with Live under the
 * mutex, and messages are sent after it is released, because a window procedure may call back into
 * these functions. A destroyed window leaves the live set at once, but its memory stays until
 * FreeDestroyedWindows.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/cp1251.h"
#include "platform/messages.h"
#include "platform/window_state.h"
#include "platform/window_system.h"

namespace platform {

namespace window_state {

// Made on the first call, from whichever thread comes first; the language guarantees that it is
// made once.
State& Get() {
  static State state;
  return state;
}

// Looks for the pointer itself in the live set and does not read through it, so a handle of a
// destroyed window gives null. The caller holds the mutex, and the result is good while it does.
WindowObject* Live(State& s, WindowHandle window) {
  if (!window || !s.live.count(window)) return nullptr;
  return window;
}

WindowObject* Native(State& s) {
  for (WindowObject* w : s.live)
    if (w->native) return w;
  return nullptr;
}

// Adds up the positions from the window to its root, both included: a child at (10, 5) in a root
// at (100, 50) starts at (110, 55). The caller holds the mutex.
void ScreenOrigin(const WindowObject* w, int32_t* x, int32_t* y) {
  int32_t sx = 0, sy = 0;
  for (; w; w = w->parent) {
    sx += w->x;
    sy += w->y;
  }
  *x = sx;
  *y = sy;
}

}  // namespace window_state

using window_state::Live;
using window_state::State;

namespace {

using Lock = std::lock_guard<std::mutex>;

bool SameName(std::string_view a, const char* b) { return Cp1251SameText(a, b); }

// The iterator is good only while the mutex is held and the class list is unchanged. Names match
// without regard to case.
std::vector<window_state::RegisteredClass>::iterator FindClass(State& s, const char* name) {
  return std::find_if(s.classes.begin(), s.classes.end(), [&](const auto& c) { return SameName(c.name, name); });
}

// Returns null so that a creating function can note the reason and leave in one statement; the
// caller holds the mutex.
WindowHandle Fail(State& s, std::string reason) {
  s.error = std::move(reason);
  return nullptr;
}

// A window counts as inside itself, and a null window is inside nothing, so the focus or capture
// can be passed without a test.
bool Inside(const WindowObject* w, const WindowObject* ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

// The window and all its descendants, parents before children.
void CollectTree(WindowObject* w, std::vector<WindowObject*>& out) {
  out.push_back(w);
  for (WindowObject* child : w->children) CollectTree(child, out);
}

// Undoes the links in both directions but leaves the object in the list that owns it. A top-level
// window has nothing to undo.
void Detach(WindowObject* w) {
  if (!w->parent) return;
  auto& siblings = w->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  w->parent = nullptr;
}

// Adds a made window to the tree; the caller holds the mutex.
WindowObject* Adopt(State& s, std::unique_ptr<WindowObject> window, WindowObject* parent) {
  WindowObject* w = window.get();
  w->owner = std::this_thread::get_id();
  w->parent = parent;
  if (parent) parent->children.push_back(w);
  // The list of all windows owns the object; the tree and the live set hold plain pointers to it.
  s.all.push_back(std::move(window));
  s.live.insert(w);
  // A successful creation leaves no older error text behind.
  s.error.clear();
  return w;
}

// Sends the creation message; a window that refuses it is destroyed again.
WindowHandle Created(WindowObject* w, intptr_t creationParameter) {
  // Runs without the mutex, as the procedure may make child windows or call other window
  // functions. A result of -1 is the refusal.
  if (SendMessage(w, kMsgCreate, 0, creationParameter) == -1) {
    DestroyWindow(w);
    State& s = window_state::Get();
    Lock lock(s.mutex);
    // Written after the destruction, since a window made by the procedure in the meantime would
    // have cleared the text in Adopt.
    return Fail(s, "the window procedure refused the window");
  }
  return w;
}

// The native window's place and size as the window system reports them.
void ReadNativeGeometry(WindowObject* w) {
  SDL_GetWindowPosition(w->native, &w->x, &w->y);
  SDL_GetWindowSize(w->native, &w->width, &w->height);
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  const char* name = windowClass.name;
  if (!name || !*name || std::strlen(name) > kMaxClassNameLength) return false;
  // A second class whose name differs only in case is refused as well.
  if (FindClass(s, name) != s.classes.end()) return false;
  s.classes.push_back({name, windowClass.style, windowClass.procedure});
  return true;
}

bool UnregisterWindowClass(const char* name) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  if (!name) return false;
  auto found = FindClass(s, name);
  if (found == s.classes.end()) return false;
  // Windows already made from the class carry on: each took its own copy of the procedure when it
  // was made.
  s.classes.erase(found);
  return true;
}

bool IsWindowClassRegistered(const char* name) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  return name && FindClass(s, name) != s.classes.end();
}

WindowHandle CreateNativeWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                                int height) {
  State& s = window_state::Get();
  WindowObject* made = nullptr;
  SDL_Window* nativeWindow = nullptr;
  {
    Lock lock(s.mutex);
    auto found = className ? FindClass(s, className) : s.classes.end();
    if (found == s.classes.end()) return Fail(s, "no such window class");
    if (width <= 0 || height <= 0) return Fail(s, "the window has no area");
    if (window_state::Native(s)) return Fail(s, "the native window exists already");
    InstallWindowSystemHandlers();
    // SDL counts these calls, so one that succeeds is matched by one SDL_QuitSubSystem, either on
    // failure below or in DestroyWindow.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(s, SDL_GetError());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & kWindowPopup) flags |= SDL_WINDOW_BORDERLESS;
    std::string text = title ? title : "";
    SDL_Window* native = SDL_CreateWindow(Cp1251ToUtf8(text).c_str(), x, y, width, height, flags);
    if (!native) {
      // Copied before SDL is shut down, which may replace its error text.
      std::string reason = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return Fail(s, reason);
    }
    window_state::PaintBlackBehind(native);
    auto window = std::make_unique<WindowObject>();
    window->className = className;
    window->title = text;
    // The SDL window is opened hidden, so the visible bit is dropped from the style; ShowWindow
    // shows it later.
    window->style = style & ~kWindowVisible;
    window->procedure = found->procedure;
    window->native = native;
    // The window system may place or size the window otherwise than asked, so the record takes
    // what it reports.
    ReadNativeGeometry(window.get());
    made = Adopt(s, std::move(window), nullptr);
    nativeWindow = native;
  }
  WatchNativeWindow(nativeWindow);
  // The mutex was released at the end of the block above; Created sends a message and needs it
  // free.
  return Created(made, 0);
}

WindowHandle CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                          int height, WindowHandle parent, intptr_t creationParameter) {
  State& s = window_state::Get();
  WindowObject* made = nullptr;
  {
    Lock lock(s.mutex);
    auto found = className ? FindClass(s, className) : s.classes.end();
    if (found == s.classes.end()) return Fail(s, "no such window class");
    // A size of zero is allowed here, unlike for the native window.
    if (width < 0 || height < 0) return Fail(s, "the window has a negative size");
    WindowObject* owner = Live(s, parent);
    // A null parent makes a top-level window, but a parent that is no longer live is an error and
    // does not quietly become one.
    if (parent && !owner) return Fail(s, "the parent window is gone");
    auto window = std::make_unique<WindowObject>();
    window->className = className;
    window->title = title ? title : "";
    window->style = style;
    window->procedure = found->procedure;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->visible = (style & kWindowVisible) != 0;
    // The style bit means disabled, so the flag is its opposite: without the bit the window starts
    // enabled.
    window->enabled = (style & kWindowDisabled) == 0;
    made = Adopt(s, std::move(window), owner);
  }
  return Created(made, creationParameter);
}

const std::string& WindowError() { return window_state::Get().error; }

bool ShowWindow(WindowHandle window, bool show) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w) return false;
  // Only the window's own flag changes. Children keep theirs, and IsWindowVisible takes the
  // parents into account. The flag is kept even when the native window is lost and SDL is not
  // called.
  w->visible = show;
  if (w->native && !NativeWindowLost()) {
    if (show)
      SDL_ShowWindow(w->native);
    else
      SDL_HideWindow(w->native);
  }
  return true;
}

bool BringWindowToFront(WindowHandle window) {
  State& s = window_state::Get();
  {
    Lock lock(s.mutex);
    WindowObject* w = Live(s, window);
    // In-process windows have no place of their own on the screen to raise, so they are refused.
    if (!w || !w->native) return false;
    SDL_RaiseWindow(w->native);
    SDL_SetWindowInputFocus(w->native);
  }
  // SetActiveWindow takes the mutex itself, which is why the lock above ends with its block.
  SetActiveWindow(window);
  return true;
}

bool DestroyWindow(WindowHandle window) {
  State& s = window_state::Get();
  std::vector<WindowObject*> tree;
  bool focusInside = false;
  {
    Lock lock(s.mutex);
    WindowObject* w = Live(s, window);
    // A second call for the same window, for example from its procedure during the destruction
    // message, stops here.
    if (!w || w->destroying) return false;
    CollectTree(w, tree);
    // The whole tree is marked in one step under the mutex, so destroying a descendant while the
    // messages run is refused too.
    for (WindowObject* each : tree) each->destroying = true;
    focusInside = Inside(s.focus, w);
    // The capture is dropped without a message, unlike the focus, whose window is told below.
    if (Inside(s.capture, w)) s.capture = nullptr;
  }
  // Done before the destruction messages, so the focus window learns of its loss while it is still
  // live.
  if (focusInside) SetFocus(nullptr);
  // Parents hear of it before their children, in the order CollectTree gave. The windows are still
  // live, so their procedures can still use the handles.
  for (WindowObject* each : tree) SendMessage(each, kMsgDestroy, 0, 0);

  Lock lock(s.mutex);
  // Children made while the destruction messages ran go with the rest.
  tree.clear();
  CollectTree(window, tree);
  Detach(window);
  // Kept aside because the loop below clears the pointer in the record.
  SDL_Window* native = window->native;
  for (WindowObject* each : tree) {
    each->alive = false;
    each->native = nullptr;
    each->children.clear();
    s.live.erase(each);
    // Tested again although dropped above: a procedure may have set the focus or the capture back
    // while the messages ran.
    if (s.focus == each) s.focus = nullptr;
    if (s.capture == each) s.capture = nullptr;
    if (s.active == each) s.active = nullptr;
  }
  window_state::ForgetDeadWindows(s);
  // A window the window system took away is left to it, with SDL's video:
  // destroying it waits for it to be unmapped first.
  if (native) {
    UnwatchNativeWindow();
    if (!NativeWindowLost()) {
      SDL_SetRelativeMouseMode(SDL_FALSE);
      SDL_DestroyWindow(native);
      // Matches the SDL_InitSubSystem of CreateNativeWindow.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
  return true;
}

// Frees the windows that are no longer in the live set and returns their number. Plain pointers to
// them dangle afterwards, so it must not run while a call such as DestroyWindow is still working
// on one.
size_t FreeDestroyedWindows() {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  return std::erase_if(s.all, [&](const std::unique_ptr<WindowObject>& w) { return !s.live.count(w.get()); });
}

bool IsWindow(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  return Live(s, window) != nullptr;
}

bool GetWindowRect(WindowHandle window, WindowRect* rect) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || !rect) return false;
  int32_t x = 0, y = 0;
  // The right and bottom edges lie just outside the window: an origin of (110, 55) and a size of
  // 20 by 10 give 110, 55, 130, 65.
  window_state::ScreenOrigin(w, &x, &y);
  *rect = {x, y, x + w->width, y + w->height};
  return true;
}

// Windows of the tree have no frame, so the client area is the full size moved to (0, 0).
bool GetClientRect(WindowHandle window, WindowRect* rect) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || !rect) return false;
  *rect = {0, 0, w->width, w->height};
  return true;
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || width < 0 || height < 0) return false;
  if (w->native) {
    // A native window needs an area, while an in-process window may shrink to nothing.
    if (width == 0 || height == 0) return false;
    SDL_SetWindowPosition(w->native, x, y);
    SDL_SetWindowSize(w->native, width, height);
    // The record takes what is reported after the change, which can differ from the numbers asked
    // for.
    ReadNativeGeometry(w);
    return true;
  }
  // The position is relative to the parent. Children keep their own offsets and so move along; no
  // message is sent.
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  return true;
}

namespace {

// Moves a point by the window's screen origin, times direction (+1 or -1).
bool ShiftByOrigin(WindowHandle window, int32_t* x, int32_t* y, int32_t direction) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || !x || !y) return false;
  int32_t ox = 0, oy = 0;
  window_state::ScreenOrigin(w, &ox, &oy);
  *x += direction * ox;
  *y += direction * oy;
  return true;
}

}  // namespace

// With a window origin of (110, 55), the screen point (130, 70) becomes (20, 15); ClientToScreen
// adds the same origin back. On failure the point is left as it was.
bool ScreenToClient(WindowHandle window, int32_t* x, int32_t* y) { return ShiftByOrigin(window, x, y, -1); }
bool ClientToScreen(WindowHandle window, int32_t* x, int32_t* y) { return ShiftByOrigin(window, x, y, 1); }

WindowHandle GetParent(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  return w ? w->parent : nullptr;
}

WindowHandle SetParent(WindowHandle window, WindowHandle parent) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  WindowObject* p = Live(s, parent);
  // A top-level window stays top-level, and a window cannot move into itself or its own
  // descendants: the walks up the parents would then never end. Since the window must have a
  // parent, null means refused.
  if (!w || !p || !w->parent || Inside(p, w)) return nullptr;
  WindowObject* old = w->parent;
  Detach(w);
  w->parent = p;
  // It becomes the last child, and its position is kept but now counts from the new parent.
  p->children.push_back(w);
  return old;
}

WindowHandle GetRootWindow(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  while (w && w->parent) w = w->parent;
  return w;
}

WindowHandle GetFirstChild(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  return w && !w->children.empty() ? w->children.front() : nullptr;
}

// Follows the order of the parent's child list: new and moved windows come last. Top-level windows
// have no siblings here.
WindowHandle GetNextSibling(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || !w->parent) return nullptr;
  const auto& siblings = w->parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), w);
  return at != siblings.end() && at + 1 != siblings.end() ? *(at + 1) : nullptr;
}

bool EnableWindow(WindowHandle window, bool enable) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w) return false;
  bool wasDisabled = !w->enabled;
  w->enabled = enable;
  // The result is the earlier state, not success: false stands for a window that was enabled as
  // well as for one that is gone.
  return wasDisabled;
}

bool IsWindowEnabled(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  // Looks at the window's own flag alone; a disabled parent does not count, unlike hidden parents
  // in IsWindowVisible.
  return w && w->enabled;
}

bool IsWindowVisible(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w) return false;
  for (; w; w = w->parent)
    if (!w->visible) return false;
  return true;
}

intptr_t GetWindowUserData(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  return w ? w->userData : 0;
}

intptr_t SetWindowUserData(WindowHandle window, intptr_t value) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  // 0 is also returned when the old value was 0, so the result alone does not tell whether the
  // window is live.
  if (!w) return 0;
  intptr_t old = w->userData;
  w->userData = value;
  return old;
}

WindowProcedure GetWindowProcedure(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w) return nullptr;
  // A class may be registered without a procedure; callers get the default one in its place and
  // can call the result for any live window.
  return w->procedure ? w->procedure : DefaultWindowProcedure;
}

WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w) return nullptr;
  // Never null for a live window, so a replacing procedure can pass messages on to it. Setting
  // null brings back the default.
  WindowProcedure old = w->procedure ? w->procedure : DefaultWindowProcedure;
  w->procedure = procedure;
  return old;
}

std::string GetClassName(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  return w ? w->className : std::string();
}

std::string GetWindowTitle(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  return w ? w->title : std::string();
}

WindowHandle SetFocus(WindowHandle window) {
  State& s = window_state::Get();
  WindowObject* old = nullptr;
  {
    Lock lock(s.mutex);
    if (window && !Live(s, window)) return nullptr;
    old = s.focus;
    // Setting the same focus again sends no messages.
    if (old == window) return old;
    // Changed before the messages go out, so a procedure that asks GetFocus sees the new window.
    s.focus = window;
  }
  // Each of the two windows is told of the other, the old one first; either may be null.
  if (old) SendMessage(old, kMsgKillFocus, reinterpret_cast<uintptr_t>(window), 0);
  if (window) SendMessage(window, kMsgSetFocus, reinterpret_cast<uintptr_t>(old), 0);
  return old;
}

WindowHandle GetFocus() {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  return s.focus;
}

WindowHandle SetCapture(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  WindowObject* old = s.capture;
  // A null or dead window leaves the capture where it is; ReleaseCapture is what clears it.
  if (w) s.capture = w;
  return old;
}

bool ReleaseCapture() {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  s.capture = nullptr;
  return true;
}

WindowHandle GetCapture() {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  return s.capture;
}

WindowHandle GetActiveWindow() {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  return s.active;
}

bool SetActiveWindow(WindowHandle window) {
  State& s = window_state::Get();
  WindowObject* old = nullptr;
  {
    Lock lock(s.mutex);
    WindowObject* w = Live(s, window);
    // Null is allowed and leaves no window active, but a child window or a dead handle is refused.
    if (window && (!w || w->parent)) return false;
    old = s.active;
    if (old == w) return true;
    s.active = w;
  }
  if (old) {
    // The old window's tree gives up the focus before it hears that it is inactive. GetFocus and
    // GetRootWindow lock for themselves, so the mutex is free here.
    WindowHandle focus = GetFocus();
    if (focus && GetRootWindow(focus) == old) SetFocus(nullptr);
    SendMessage(old, kMsgActivate, kInactive, reinterpret_cast<intptr_t>(window));
  }
  if (window) SendMessage(window, kMsgActivate, kActive, reinterpret_cast<intptr_t>(old));
  return true;
}

WindowHandle ChildWindowFromPoint(WindowHandle parent, int32_t x, int32_t y, uint32_t flags) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* p = Live(s, parent);
  // The point counts from the parent's own top-left corner; outside the parent there is no hit at
  // all.
  if (!p || x < 0 || y < 0 || x >= p->width || y >= p->height) return nullptr;
  for (WindowObject* child : p->children) {
    if ((flags & kHitSkipInvisible) && !child->visible) continue;
    if ((flags & kHitSkipDisabled) && !child->enabled) continue;
    // The first child in the list wins where children overlap, and their own children are not
    // searched. A child at x 10 with width 20 covers 10 to 29.
    if (x >= child->x && y >= child->y && x < child->x + child->width && y < child->y + child->height) return child;
  }
  // Inside the parent but on none of the children it accepts, the hit is the parent itself.
  return p;
}

void* NativeWindowOf(WindowHandle window) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  // Null for a dead handle and for an in-process window, even one that lies inside the native
  // window.
  return w ? static_cast<void*>(w->native) : nullptr;
}

WindowHandle GetNativeWindow() {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  return window_state::Native(s);
}

bool GetScreenRect(WindowHandle window, WindowRect* rect) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || !w->native || !rect) return false;
  const int display = SDL_GetWindowDisplayIndex(w->native);
  SDL_Rect bounds;
  // The bounds are those of the display the window is on and need not start at 0: a display at x
  // 1920 that is 1280 wide gives 1920 to 3200.
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return false;
  *rect = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
  return true;
}

bool SetFullScreen(WindowHandle window, bool full) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || !w->native || NativeWindowLost()) return false;
  if (full) {
    // Placed over the screen first: without a window manager nobody else
    // moves it there, and SDL keeps a size given in full screen for later.
    const int display = SDL_GetWindowDisplayIndex(w->native);
    SDL_Rect bounds;
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
      SDL_SetWindowPosition(w->native, bounds.x, bounds.y);
      SDL_SetWindowSize(w->native, bounds.w, bounds.h);
    }
  }
  // This kind of full screen keeps the desktop's display mode; 0 goes back to a window.
  const bool done = SDL_SetWindowFullscreen(w->native, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  // Read back even after a failure, because the placing above may already have moved the window.
  ReadNativeGeometry(w);
  return done;
}

void ShowSystemCursor(bool shown) {
  // A native window in the tree means that SDL's video part was started for it; without one the
  // call does nothing.
  if (GetNativeWindow()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SuppressScreenSaver(bool suppressed) {
  // Bound to the native window in the same way, so a request made before it exists is dropped and
  // not remembered.
  if (!GetNativeWindow()) return;
  if (suppressed)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace platform
