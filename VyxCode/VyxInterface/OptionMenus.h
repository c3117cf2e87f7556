// The audio and gameplay option screens, whose scroll bars act while the
// player moves them: the three audio bars set the volume of the sound
// effects, of the background noise and of the CD music, the second gameplay
// bar the mouse's speed factor. The other option values have no live effect;
// the shell reads every bar back and writes the GAME settings when the
// player leaves the options (core/shell/Settings.h).
//
// A ScrollBinding ties one named scroll bar of the screen's control script
// to one setting; the bars belong to the control registry, a binding only
// points to one (null when the script has none of that name) and finds it
// again before every use. The interface manager builds both screens once and
// owns them; main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/VyxInterface/Screens.h"

class VyxScrollBar;

inline constexpr const char* kEffectsScroll = "audio_menu.scroll.1";
inline constexpr const char* kNoiseScroll = "audio_menu.scroll.2";
inline constexpr const char* kCdScroll = "audio_menu.scroll.3";
inline constexpr const char* kMouseSpeedScroll = "gameplay_menu.scroll.2";
// The mouse speed bar's range: positions 0 to 9.
inline constexpr int32_t kMouseSpeedMinimum = 0;
inline constexpr int32_t kMouseSpeedMaximum = 10;
// Effects and noise: a position below this switches the sound effects off.
inline constexpr int32_t kAudibleVolume = 2;

struct ScrollBinding {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t value = 0;
  VyxScrollBar* bar = nullptr;
};

// Every binding's bar is cleared, then each child of the dialog whose name
// equals a binding's name exactly becomes its bar (the later of two wins).
void BindScrollBars(const VyxDialog& dialog, const char* const* names, ScrollBinding* bindings, int count);

class AudioMenuScreen : public AudioMenuDialog {
 public:
  using AudioMenuDialog::AudioMenuDialog;
  ~AudioMenuScreen() override = default;

  // The CD bar's range and position from the mixer's CD volume control.
  void InitFromSettings() override;
  // Binds again, then applies value to setting which (0 effects, 1 noise,
  // 2 CD music when its bar exists; others only bind).
  void BindScrolls(int32_t which, int32_t value) override;
  // The position-to-volume rule: pools 1 to 3 for the effects, 0, 4 and 5
  // for the noise; each decides the muting of all sound effects.
  void SetEffectsVolume(int32_t position);
  void SetNoiseVolume(int32_t position);
  // A drag of a bar moves its volume at once.
  void OnChildEvent(uint32_t childIndex, const ChildEvent& event) override;

  const ScrollBinding& Binding(int index) const { return bindings_[index]; }

 private:
  void Bind();
  // The CD level at the position, and the level the mixer reports back.
  void ApplyCdPosition(int32_t position);

  ScrollBinding bindings_[3];
};

class GameplayMenuScreen : public GameplayMenuDialog {
 public:
  using GameplayMenuDialog::GameplayMenuDialog;
  ~GameplayMenuScreen() override = default;

  // Binds the mouse speed bar, its range 0 .. 10 and the current factor.
  void BindScrolls() override;
  // Any mouse movement over the bar copies its position to the factor.
  void OnChildEvent(uint32_t childIndex, const ChildEvent& event) override;

  const ScrollBinding& Binding() const { return binding_; }

 private:
  ScrollBinding binding_;
};

AudioMenuDialog* MakeAudioMenu(CursorSet* cursors, ScreenSurface* screen);
GameplayMenuDialog* MakeGameplayMenu(CursorSet* cursors, ScreenSurface* screen);
