#include "platform/window.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/cp1251.h"

namespace platform {

struct WindowObject {
  std::string className;
  std::string title;  // code page 1251
  uint32_t style = 0;
  SDL_Window* native = nullptr;
};

namespace {

struct RegisteredClass {
  std::string name;
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
};

// Classes and live windows. Handles are checked against the live list before
// use, so a stale handle is refused instead of followed.
struct WindowState {
  std::mutex mutex;
  std::vector<RegisteredClass> classes;
  std::vector<std::unique_ptr<WindowObject>> windows;
  std::string error;
};

WindowState& State() {
  static WindowState state;
  return state;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::vector<RegisteredClass>::iterator FindClass(WindowState& s, const char* name) {
  return std::find_if(s.classes.begin(), s.classes.end(), [&](const RegisteredClass& c) { return SameName(c.name, name); });
}

// The live window behind a handle, or null; the caller holds the mutex.
WindowObject* Live(WindowState& s, WindowHandle window) {
  if (!window) return nullptr;
  for (const auto& w : s.windows)
    if (w.get() == window) return w.get();
  return nullptr;
}

bool HasNativeWindow(WindowState& s) {
  return std::any_of(s.windows.begin(), s.windows.end(), [](const auto& w) { return w->native != nullptr; });
}

WindowHandle Fail(WindowState& s, std::string reason) {
  s.error = std::move(reason);
  return nullptr;
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const char* name = windowClass.name;
  if (!name || !*name || std::strlen(name) > kMaxClassNameLength) return false;
  if (FindClass(s, name) != s.classes.end()) return false;
  s.classes.push_back({name, windowClass.style, windowClass.procedure});
  return true;
}

bool UnregisterWindowClass(const char* name) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!name) return false;
  auto found = FindClass(s, name);
  if (found == s.classes.end()) return false;
  s.classes.erase(found);
  return true;
}

bool IsWindowClassRegistered(const char* name) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return name && FindClass(s, name) != s.classes.end();
}

WindowHandle CreateNativeWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                                int height) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!className || FindClass(s, className) == s.classes.end()) return Fail(s, "no such window class");
  if (width <= 0 || height <= 0) return Fail(s, "the window has no area");
  if (HasNativeWindow(s)) return Fail(s, "the native window exists already");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(s, SDL_GetError());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (style & kWindowPopup) flags |= SDL_WINDOW_BORDERLESS;
  std::string text = title ? title : "";
  SDL_Window* native = SDL_CreateWindow(Cp1251ToUtf8(text).c_str(), x, y, width, height, flags);
  if (!native) {
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail(s, reason);
  }
  auto window = std::make_unique<WindowObject>();
  window->className = className;
  window->title = text;
  window->style = style;
  window->native = native;
  s.windows.push_back(std::move(window));
  s.error.clear();
  return s.windows.back().get();
}

const std::string& WindowError() { return State().error; }

bool ShowWindow(WindowHandle window) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w) return false;
  SDL_ShowWindow(w->native);
  return true;
}

bool BringWindowToFront(WindowHandle window) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w) return false;
  SDL_RaiseWindow(w->native);
  return true;
}

bool DestroyWindow(WindowHandle window) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto found = std::find_if(s.windows.begin(), s.windows.end(), [&](const auto& w) { return w.get() == window; });
  if (!window || found == s.windows.end()) return false;
  SDL_DestroyWindow((*found)->native);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.windows.erase(found);
  return true;
}

bool IsWindow(WindowHandle window) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return Live(s, window) != nullptr;
}

bool GetWindowRect(WindowHandle window, WindowRect* rect) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = Live(s, window);
  if (!w || !rect) return false;
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(w->native, &x, &y);
  SDL_GetWindowSize(w->native, &width, &height);
  *rect = {x, y, x + width, y + height};
  return true;
}

std::string GetWindowTitle(WindowHandle window) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = Live(s, window);
  return w ? w->title : std::string();
}

void* NativeWindowOf(WindowHandle window) {
  WindowState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = Live(s, window);
  return w ? static_cast<void*>(w->native) : nullptr;
}

}  // namespace platform
