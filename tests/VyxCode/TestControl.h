// A small toolkit control for the tests (with the parent window and the
// sound count the tests share), as the controls of the toolkit
// behave towards their dialog: it keeps its focus flag on set-focus and
// kill-focus (playing its focus sound when it gets the focus), forwards its
// key and mouse messages to the parent as child events, and counts what it
// was sent and drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxDialog.h"
#include "core/sound/SoundEngine.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace toolkit_test {

inline constexpr const char* kTestControlClass = "VyxTestControl";

// A shown top-level in-process window for the controls and dialogs to live in.
inline platform::WindowHandle MakeTestParent() {
  using namespace platform;
  if (!IsWindowClassRegistered("VyxTestParent")) RegisterWindowClass({"VyxTestParent", 0, nullptr});
  return CreateWindow("VyxTestParent", "", kWindowVisible, 0, 0, 800, 600, nullptr);
}

// How many slots of the interface sound pool play the sound once.
inline int StartedInterfaceSounds(const std::string& name) {
  int n = 0;
  for (int slot = 0; slot < kSlotsPerPool[kInterfaceSoundPool]; ++slot) {
    const SoundSlot& s = TheSoundEngine().pools[kInterfaceSoundPool][slot];
    n += s.state == kSlotPlayingOnce && name == s.name;
  }
  return n;
}

class TestControl : public VyxWindow {
 public:
  explicit TestControl(int32_t kindOfControl = kKindOther) { kind = kindOfControl; }

  static void Register() {
    if (!platform::IsWindowClassRegistered(kTestControlClass))
      platform::RegisterWindowClass({kTestControlClass, 0, &NativeWindow::WindowProc});
  }

  // A child of parent at 0, 0 with size 0 by 0 that shows at x, y, width, height.
  bool Make(platform::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    Register();
    screenRect.Set(x, y, width, height);
    placement.Set(x, y, width, height);
    return Create(kTestControlClass, "", platform::kWindowChild | platform::kWindowVisible, 0, 0, 0, 0, parent);
  }

  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    using namespace platform;
    received.push_back(message);
    switch (message) {
      case kMsgSetFocus:
        focused = 1;
        PlayFocusSound();
        return 0;
      case kMsgKillFocus:
        focused = 0;
        return 0;
      case kMsgKeyDown:
      case kMsgKeyUp:
      case kMsgMouseMove:
      case kMsgLButtonDown:
      case kMsgLButtonUp: {
        const ChildEvent event{window_, message, wParam, lParam};
        SendMessage(parent_, kMsgChildEvent, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(&event));
        return 0;
      }
      default:
        return VyxWindow::HandleMessage(message, wParam, lParam);
    }
  }

  void Draw() override {
    ++draws;
    if (picture) picture->Draw(screenRect.left, screenRect.top, false, kBltFastSrcColorKey | kBltFastWait);
  }

  size_t Count(uint32_t message) const {
    size_t n = 0;
    for (uint32_t m : received) n += m == message;
    return n;
  }

  std::vector<uint32_t> received;
  int draws = 0;
  PictureSurface* picture = nullptr;  // drawn at the element's place when set
};

}  // namespace toolkit_test
