// VyxWindow: what every element of the interface toolkit shares, over its
// NativeWindow: its kind, its index in the owning dialog, the focus flag its
// control keeps, its registry name, enabled and shown, its rectangle on the
// screen and its placement in the parent, a text, and the two interface
// sounds (focus and push) played once in sound pool 5.
//
// Toolkit windows are made visible at size 0 by 0; Show(1) moves them to
// their placement and Show(0) shrinks them back, so a hidden element never
// takes the mouse. The object owns its three strings (tracked allocator).
// Controls set kind, focused and the rectangles; dialogs set index and the
// placement's position. Elements are tracked blocks (MemAlloc): a failed
// allocation makes new give null instead of throwing, and the registry's
// controls are counted at shutdown with everything else. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/NativeWindow.h"

// Element kinds: ButtonDialog ends on a button release only from a push button.
inline constexpr int32_t kKindOther = -1;
inline constexpr int32_t kKindStatic = 0;
inline constexpr int32_t kKindPushButton = 1;

// Interface sounds: pool and priority of PlaySound.
inline constexpr int32_t kInterfaceSoundPool = 5;
inline constexpr int32_t kInterfaceSoundPriority = 2;

class VyxWindow : public NativeWindow {
 public:
  VyxWindow() = default;
  ~VyxWindow() override;

  // Tracked blocks; null when there is no memory (the constructor is not run).
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  // Draws the element's current picture; nothing here.
  virtual void Draw() {}
  // Records the flag; with a window, moves it to the placement (non-zero) or
  // to 0, 0 at size 0 by 0 (zero).
  virtual void Show(int32_t flag);
  // Records the flag and passes it to the window, when there is one.
  virtual void Enable(int32_t flag);

  // A null text is ignored; otherwise the element keeps a copy.
  void SetText(const char* text);
  // Keep a copy of the sound file name (null: no sound).
  void SetFocusSound(const char* file);
  void SetPushSound(const char* file);
  // The next PlayFocusSound is silent.
  void SkipNextFocusSound() { playFocus = 0; }
  // Plays the focus sound, unless the last call was skipped (which it then
  // re-arms); an element without a focus sound is silent.
  void PlayFocusSound();
  void PlayPushSound();

  const char* Text() const { return text_; }
  const char* FocusSound() const { return focusSound_; }
  const char* PushSound() const { return pushSound_; }

  int32_t kind = kKindOther;
  int32_t index = 0;    // position in the owning dialog's child list
  int32_t focused = 0;  // the control has the input focus
  std::string name;     // the registry name
  int32_t enabled = 1;
  int32_t shown = 0;
  ScreenRect screenRect;  // x, y, width, height on the screen
  ScreenRect placement;   // x, y in the parent, width, height
  int32_t playFocus = 1;

 private:
  char* text_ = nullptr;
  char* focusSound_ = nullptr;
  char* pushSound_ = nullptr;
};
