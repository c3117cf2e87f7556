// VyxStatic and PushButton: the picture controls of the interface scripts.
// A VyxStatic shows one of its pictures (its states) colour-keyed and passes
// the mouse to its dialog. A PushButton is a VyxStatic of four opaque
// pictures (normal, focused, pressed, disabled) with a fixed state machine
// over the mouse, the focus and Enter: it plays the push and focus sounds and
// tells its dialog of presses and releases (ButtonDialog ends on the
// release); a toggle flips on each press and tells nobody. The pictures
// belong to the BitmapCache; controls are owned by the control registry and
// only pointed to by dialogs. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "VyxCode/VyxWindow.h"

class PictureSurface;

inline constexpr const char* kStaticClass = "VyxStatic";

// The four states of a push button.
inline constexpr uint32_t kButtonNormal = 0;
inline constexpr uint32_t kButtonFocused = 1;
inline constexpr uint32_t kButtonPressed = 2;
inline constexpr uint32_t kButtonDisabled = 3;
inline constexpr size_t kButtonPictures = 4;

class VyxStatic : public VyxWindow {
 public:
  using Pictures = std::vector<PictureSurface*>;

  VyxStatic() { kind = kKindStatic; }
  ~VyxStatic() override = default;

  // Registers the window class "VyxStatic" once (the interface manager, at
  // start-up); true when it is registered.
  static bool RegisterClass();
  // A window of the class as a child of parent at 0, 0 and size 0 by 0 that
  // shows at x, y, width, height (screen pixels); the list becomes the
  // states. False, dropping the list and keeping the old pictures, when the
  // control has a window already or the window cannot be made.
  bool Create(platform::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height, Pictures pictures);
  // The state becomes index when a picture has that index; nothing changes
  // otherwise. Returns the number of pictures. The next pass draws it.
  uint32_t SetState(uint32_t index);

  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // The current state's picture at the screen position, colour-keyed; nothing
  // without a window, pictures, the shown flag or a picture for the state.
  void Draw() override;

  uint32_t State() const { return state_; }
  const Pictures& StatePictures() const { return pictures_; }

 protected:
  // Draw with these blit flags.
  void DrawState(uint32_t flags) const;

  Pictures pictures_;
  uint32_t state_ = 0;
};

class PushButton : public VyxStatic {
 public:
  PushButton() { kind = kKindPushButton; }
  ~PushButton() override = default;

  void SetToggle(int32_t flag) { toggle_ = flag; }
  int32_t IsToggle() const { return toggle_; }
  // A toggle only: switched on (state 2) or off (state 0); an ordinary
  // button changes nothing.
  void SetPressed(int32_t flag);
  int32_t IsPressed() const { return pressed_; }

  // VyxWindow's, then state 0 when enabled, state 3 when an ordinary button
  // is disabled (a toggle keeps its picture).
  void Enable(int32_t flag) override;
  // As VyxStatic's, opaque: a button picture has no transparent parts.
  void Draw() override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  bool Ordinary() const { return toggle_ == 0; }
  void Press(uintptr_t wParam, intptr_t lParam);
  void Release(uintptr_t wParam, intptr_t lParam);
  void OnKillFocus();

  int32_t toggle_ = 0;
  int32_t pressed_ = 0;  // ordinary button: held down; toggle: switched on
};
