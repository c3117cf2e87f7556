// Inside the window layer: the state that the window tree, the message queues
// and the event pump share. Only platform/window.cpp, platform/messages.cpp,
// platform/events.cpp and platform/window_background.cpp include this;
// nothing outside the platform layer may.
//
// One mutex guards all of it. It is never held while a window procedure runs
// or while the window system is called, so procedures may call back into the
// layer freely.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/messages.h"
#include "platform/window.h"

struct SDL_Window;

namespace platform {

struct WindowObject {
  std::string className;
  std::string title;  // code page 1251
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;  // null: default handling
  SDL_Window* native = nullptr;
  WindowObject* parent = nullptr;
  std::vector<WindowObject*> children;  // z-order: the first is the topmost
  int32_t x = 0, y = 0;                 // in the parent's client area, or on the screen
  int32_t width = 0, height = 0;
  bool visible = false;
  bool enabled = true;
  intptr_t userData = 0;
  std::thread::id owner;
  bool alive = true;
  bool destroying = false;
};

namespace window_state {

// A message sent from another thread, waiting for the owner's next peek.
struct SentMessage {
  enum class Stage { kQueued, kRunning, kDone, kFailed };
  WindowObject* window = nullptr;
  uint32_t message = 0;
  uintptr_t first = 0;
  intptr_t second = 0;
  Stage stage = Stage::kQueued;
  intptr_t result = 0;
  std::condition_variable finished;
};

struct ThreadQueue {
  std::deque<Message> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  std::condition_variable arrived;
};

struct RegisteredClass {
  std::string name;
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
};

struct State {
  std::mutex mutex;
  std::vector<RegisteredClass> classes;
  std::unordered_set<WindowObject*> live;
  // Every window ever made stays allocated, so that a dead handle can never
  // name a new window.
  std::vector<std::unique_ptr<WindowObject>> all;
  WindowObject* focus = nullptr;
  WindowObject* capture = nullptr;
  WindowObject* active = nullptr;
  std::string error;
  std::map<std::thread::id, ThreadQueue> queues;
};

State& Get();

// The live window behind a handle, or null; the caller holds the mutex.
WindowObject* Live(State& s, WindowHandle window);
// The native window, or null; the caller holds the mutex.
WindowObject* Native(State& s);
// The screen position of a window's client origin; the caller holds the mutex.
void ScreenOrigin(const WindowObject* w, int32_t* x, int32_t* y);

// Drops the posted messages of dead windows and fails the senders waiting on
// them; the caller holds the mutex.
void ForgetDeadWindows(State& s);

// Gives the characters to the newest key-down message of the caller's queue
// when that message is the last one posted and has none yet; false otherwise.
bool AttachKeyText(const char* text);

// PostMessage of a key or character that the keyboard typed.
bool PostTypedMessage(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

// Drops the typed key and character messages waiting in the caller's queue.
void DropKeyMessages();

// Gives the native window a black background, which the display paints
// wherever the window shows before anything is drawn into it
// (window_background.cpp).
void PaintBlackBehind(SDL_Window* native);

}  // namespace window_state
}  // namespace platform
