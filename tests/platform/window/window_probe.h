// A window class whose procedure writes down every message it gets, for the
// tests of the window tree, the message queue and the event pump.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "platform/window.h"

namespace probe {

struct Seen {
  platform::WindowHandle window;
  uint32_t message;
  uintptr_t first;
  intptr_t second;
  std::thread::id thread;
};

inline std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}
inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}
// What the creation message answers (-1 refuses the window).
inline intptr_t& CreateAnswer() {
  static intptr_t answer = 0;
  return answer;
}
// Messages of these kinds are not written down (set by a test).
inline std::vector<uint32_t>& Ignored() {
  static std::vector<uint32_t> ignored;
  return ignored;
}

inline intptr_t Record(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  {
    std::lock_guard<std::mutex> lock(LogMutex());
    bool ignored = false;
    for (uint32_t kind : Ignored()) ignored |= kind == message;
    if (!ignored) Log().push_back({window, message, first, second, std::this_thread::get_id()});
  }
  if (message == platform::kMsgCreate) return CreateAnswer();
  if (message == platform::kMsgUser) return static_cast<intptr_t>(first) * 2;  // an answer to check
  return platform::DefaultWindowProcedure(window, message, first, second);
}

inline std::vector<Seen> Take() {
  std::lock_guard<std::mutex> lock(LogMutex());
  std::vector<Seen> taken;
  taken.swap(Log());
  return taken;
}

// Every message of the caller's queue, dispatched; the quit message ends it.
inline int PumpAll() {
  platform::Message m;
  int count = 0;
  while (platform::PeekMessage(&m, true)) {
    if (m.message == platform::kMsgQuit) break;
    platform::TranslateMessage(m);
    platform::DispatchMessage(m);
    ++count;
  }
  return count;
}

constexpr const char* kClass = "Probe";

// A top-level in-process window of 640 by 480 at (100, 50) of the screen,
// with a clean layer state around each test.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::RegisterWindowClass({kClass, 0, Record}));
    CreateAnswer() = 0;
    Ignored().clear();
    root_ = platform::CreateWindow(kClass, "root", platform::kWindowVisible, 100, 50, 640, 480, nullptr);
    ASSERT_NE(root_, nullptr) << platform::WindowError();
    Take();
  }
  void TearDown() override {
    platform::SetActiveWindow(nullptr);
    platform::SetFocus(nullptr);
    platform::ReleaseCapture();
    platform::DestroyWindow(root_);
    platform::Message m;
    while (platform::PeekMessage(&m, true)) {
    }
    platform::UnregisterWindowClass(kClass);
    Take();
  }
  platform::WindowHandle Child(platform::WindowHandle parent, int x, int y, int w, int h,
                               uint32_t style = platform::kWindowChild | platform::kWindowVisible) {
    platform::WindowHandle child = platform::CreateWindow(kClass, "child", style, x, y, w, h, parent);
    EXPECT_NE(child, nullptr) << platform::WindowError();
    return child;
  }
  // The messages of the given kinds seen since the last call, in order.
  std::vector<Seen> SeenOf(std::initializer_list<uint32_t> kinds) {
    std::vector<Seen> out;
    for (const Seen& seen : Take())
      for (uint32_t kind : kinds)
        if (seen.message == kind) out.push_back(seen);
    return out;
  }
  platform::WindowHandle root_ = nullptr;
};

}  // namespace probe
