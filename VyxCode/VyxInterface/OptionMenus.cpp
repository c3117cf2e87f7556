/*
 * Connects the named scroll bars of the two option screens to the sound pools, the CD volume and
 * the mouse speed. Binding looks the bars up among the dialog's children and must come first,
 * because the child events act through the stored pointers or on ranges set then. Initial values
 * flow from the device to the bar; after that a mouse event on a bar carries its position back to
 * the device. The audio bars react only to a drag, the mouse speed bar to each movement over it.
 */
#include "VyxCode/VyxInterface/OptionMenus.h"

#include <algorithm>

#include "VyxCode/VyxScrollBar.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/shell/Settings.h"
#include "core/sound/MixerControl.h"
#include "core/sound/Sound.h"
#include "platform/messages.h"

namespace {

constexpr int kAudioBindings = 3;
constexpr int kEffects = 0, kNoise = 1, kCd = 2;
constexpr const char* kAudioNames[kAudioBindings] = {kEffectsScroll, kNoiseScroll, kCdScroll};
constexpr int32_t kEffectsPools[] = {1, 2, 3};
constexpr int32_t kNoisePools[] = {0, 4, 5};

bool IsMouseMessage(uintptr_t message) {
  return message == platform::kMsgMouseMove || message == platform::kMsgLButtonDown;
}

bool Dragged(const ScrollBinding& binding) { return binding.bar && binding.bar->Dragging(); }

void SetPoolsVolume(const int32_t (&pools)[3], int32_t position) {
  // Position 1 mutes and position 2 sounds again. The pools get their volume even while muted, so
  // nothing needs restoring afterwards.
  SetSoundMuted(position < kAudibleVolume);
  const int32_t volume = PoolVolumeOf(position);
  for (int32_t pool : pools) SetPoolVolume(pool, volume);
}

MouseForwarder* MouseDevice() { return TheInput ? TheInput->Mouse() : nullptr; }

}  // namespace

void BindScrollBars(const VyxDialog& dialog, const char* const* names, ScrollBinding* bindings, int count) {
  // All pointers are cleared first, so a bar that is gone from the dialog leaves null rather than
  // an old address.
  for (int i = 0; i < count; ++i) bindings[i].bar = nullptr;
  for (uint32_t c = 0; c < dialog.ChildCount(); ++c) {
    VyxWindow* child = dialog.Child(c);
    auto* bar = dynamic_cast<VyxScrollBar*>(child);
    // The type is tested before the name: another kind of control with a matching name is not
    // bound.
    if (!bar) continue;
    for (int i = 0; i < count; ++i)
      if (bar->name == names[i]) bindings[i].bar = bar;
  }
}

void AudioMenuScreen::Bind() { BindScrollBars(*this, kAudioNames, bindings_, kAudioBindings); }

void AudioMenuScreen::InitFromSettings() {
  ScrollBinding& cd = bindings_[kCd];
  // The control's numbers are stored before binding, so the binding reports them even when the
  // script has no CD bar.
  cd.minimum = static_cast<int32_t>(CdVolumeMinimum);
  cd.maximum = static_cast<int32_t>(CdVolumeMaximum);
  cd.value = static_cast<int32_t>(CdVolumeLevel);
  Bind();
  // CdVolumeSteps is the divisor below, so with zero the bar keeps its own range.
  if (!cd.bar || CdVolumeSteps == 0) return;
  // CdVolumeSteps is the amount of level per bar position. With a maximum of 1000 and steps of
  // 100, top is 10; level 450 shows at position 4, and level 1000 at min(10, 9) = 9.
  const auto top = static_cast<int32_t>(CdVolumeMaximum / CdVolumeSteps);
  cd.bar->SetMin(static_cast<int32_t>(CdVolumeMinimum / CdVolumeSteps));
  cd.bar->SetMax(top);
  // A bar refuses its maximum as a position: the control's top level shows
  // at the last position instead of leaving the bar at its default, which
  // the settings would then store as the music's volume.
  cd.bar->SetPosition(std::min(static_cast<int32_t>(CdVolumeLevel / CdVolumeSteps), top - 1));
}

void AudioMenuScreen::ApplyCdPosition(int32_t position) {
  // A position below 0 is the lowest level rather than a wrapped huge one.
  const uint64_t level = position < 0 ? 0 : uint64_t(position) * CdVolumeSteps;
  SetCdVolume(level > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(level));
  // Read back after the call, so the binding holds the control's level and not the one asked for.
  bindings_[kCd].value = static_cast<int32_t>(CdVolumeLevel);
}

void AudioMenuScreen::BindScrolls(int32_t which, int32_t value) {
  Bind();
  switch (which) {
    case kEffects: SetEffectsVolume(value); break;
    case kNoise: SetNoiseVolume(value); break;
    case kCd:
      if (bindings_[kCd].bar) ApplyCdPosition(value);
      break;
    default: break;
  }
}

void AudioMenuScreen::SetEffectsVolume(int32_t position) { SetPoolsVolume(kEffectsPools, position); }

void AudioMenuScreen::SetNoiseVolume(int32_t position) { SetPoolsVolume(kNoisePools, position); }

void AudioMenuScreen::OnChildEvent(uint32_t childIndex, const ChildEvent& event) {
  ButtonDialog::OnChildEvent(childIndex, event);
  const VyxWindow* child = Child(childIndex);
  // The base class has handled the event by now; other messages, such as a button release, change
  // no volume.
  if (!child || !IsMouseMessage(event.message)) return;
  // A volume follows its bar only while the player drags the thumb.
  if (child->name == kEffectsScroll && Dragged(bindings_[kEffects]))
    SetEffectsVolume(bindings_[kEffects].bar->GetPosition());
  else if (child->name == kNoiseScroll && Dragged(bindings_[kNoise]))
    SetNoiseVolume(bindings_[kNoise].bar->GetPosition());
  else if (child->name == kCdScroll && Dragged(bindings_[kCd]))
    ApplyCdPosition(bindings_[kCd].bar->GetPosition());
}

void GameplayMenuScreen::BindScrolls() {
  const char* names[] = {kMouseSpeedScroll};
  BindScrollBars(*this, names, &binding_, 1);
  if (!binding_.bar) return;
  // The range is set before the position, because the bar checks a position against it.
  binding_.bar->SetMin(kMouseSpeedMinimum);
  binding_.bar->SetMax(kMouseSpeedMaximum);
  // A factor of 10 or more is refused by the bar, which keeps its place.
  if (MouseForwarder* mouse = MouseDevice()) binding_.bar->SetPosition(mouse->SpeedFactor());
}

void GameplayMenuScreen::OnChildEvent(uint32_t childIndex, const ChildEvent& event) {
  ButtonDialog::OnChildEvent(childIndex, event);
  // A missing child or one of another type gives null here and is dropped by the next test.
  const auto* bar = dynamic_cast<const VyxScrollBar*>(Child(childIndex));
  if (!bar || bar->name != kMouseSpeedScroll || !IsMouseMessage(event.message)) return;
  // No test for a drag: every movement over the bar copies its position.
  binding_.value = bar->GetPosition();
  // The binding keeps the position even when there is no mouse device to take it.
  if (MouseForwarder* mouse = MouseDevice()) mouse->SetSpeedFactor(binding_.value);
}

AudioMenuDialog* MakeAudioMenu(CursorSet* cursors, ScreenSurface* screen) {
  return new AudioMenuScreen(cursors, screen);
}

GameplayMenuDialog* MakeGameplayMenu(CursorSet* cursors, ScreenSurface* screen) {
  return new GameplayMenuScreen(cursors, screen);
}
