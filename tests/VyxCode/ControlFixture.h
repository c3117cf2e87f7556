// The controls' unit tests: a parent window that keeps every child event it
// is sent (the dialog's side of the notifications), the toolkit's window
// classes registered, sounds on the null device, the recording render at a
// screen size, and generated pictures in the picture cache. The controls
// made through the registry are children of the event sink (MainWindow).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "TestControl.h"
#include "ToolkitFixture.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/VyxDialog.h"
#include "core/sound/Sound.h"
#include "core/window/MainWindow.h"
#include "tests/core/sound/SoundTestSupport.h"

namespace toolkit_test {

// One notification as the parent saw it.
struct Seen {
  uint32_t index;
  ChildEvent event;
};

inline std::vector<Seen>& SeenEvents() {
  static std::vector<Seen> seen;
  return seen;
}

// Called with each notification while it is being handled (the sender's
// state as the dialog sees it then); empty: nothing.
inline std::function<void(const ChildEvent&)>& OnSeen() {
  static std::function<void(const ChildEvent&)> hook;
  return hook;
}

inline intptr_t SinkProcedure(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kMsgChildEvent && second) {
    SeenEvents().push_back({static_cast<uint32_t>(first), *reinterpret_cast<const ChildEvent*>(second)});
    if (OnSeen()) OnSeen()(SeenEvents().back().event);
    return 0;
  }
  return platform::DefaultWindowProcedure(window, message, first, second);
}

// The messages of the notifications seen, in order.
inline std::vector<uintptr_t> SeenMessages() {
  std::vector<uintptr_t> out;
  for (const Seen& s : SeenEvents()) out.push_back(s.event.message);
  return out;
}

class ControlTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    WriteSettings("");
    Start();
    UseScreen(800, 600);
    ASSERT_TRUE(RegisterToolkitClasses());
    if (!platform::IsWindowClassRegistered("VyxEventSink"))
      platform::RegisterWindowClass({"VyxEventSink", 0, &SinkProcedure});
    sink = platform::CreateWindow("VyxEventSink", "", platform::kWindowVisible, 0, 0, 800, 600, nullptr);
    ASSERT_NE(sink, nullptr);
    MainWindow = sink;
    SeenEvents().clear();
    push = WriteSound("push.wav", 2000);
    focus = WriteSound("focus.wav", 2000);
  }
  void TearDown() override {
    DestroyAllControls();
    CloseAllResources();
    MainWindow = nullptr;
    platform::DestroyWindow(sink);
    platform::Message m;
    while (platform::PeekMessage(&m, true)) {
    }
    SeenEvents().clear();
    OnSeen() = nullptr;
    ResetToolkit();
    SoundTest::TearDown();
  }

  // n cached pictures of that size, each its own colour with a black (key)
  // first column, named "bitmaps/test/<tag><i>.bmp".
  std::vector<std::string> CachePictures(const std::string& tag, int n, int32_t width, int32_t height) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      names.push_back("bitmaps/test/" + tag + std::to_string(i) + ".bmp");
      Cache(names.back(), Framed(width, height, 0x203040u + 0x301000u * static_cast<uint32_t>(i)));
    }
    return names;
  }

  static intptr_t Send(const VyxWindow& control, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return platform::SendMessage(control.Handle(), message, wParam, lParam);
  }

  platform::WindowHandle sink = nullptr;
  std::string push, focus;  // the game's names of two sound files
};

}  // namespace toolkit_test
