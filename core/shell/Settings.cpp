#include "core/shell/Settings.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/shell/ShellValues.h"
#include "core/shell/SystemConfig.h"
#include "core/sound/Sound.h"
#include "core/window/MainWindow.h"
#include "platform/profile.h"

namespace {

// The menu targets and codes of the settings (the interface's vocabulary).
constexpr int32_t kVideoMenu = 3, kAudioMenu = 4, kGameplayMenu = 5, kGameView = 6;
constexpr int32_t kGetToggle = 1, kSetToggle = 2, kSetMaximum = 3, kSetPosition = 5, kGetPosition = 6;
constexpr int32_t kHideOrderButtons = 31;
constexpr int32_t kNoAnswer = -1;            // no such menu or control
constexpr int32_t kPercentBarEnd = 101;      // a percentage bar holds 0 to 100
constexpr int32_t kEffectsButton = 0, kParticlesButton = 1;
constexpr int32_t kQuietVolume = 2;  // both volumes below this mute the effects
constexpr double kPoolVolumeScale = 2000.0;
constexpr float kKeyboardSpeedScale = 0.015f, kKeyboardSpeedBase = 0.5f;
constexpr int32_t kFineDetail = 66, kCoarseDetail = 33;
// Pools of the noise volume and of the effects volume.
constexpr int32_t kNoisePools[] = {0, 4, 5};
constexpr int32_t kEffectsPools[] = {1, 2, 3};

// One key of the section, its member, and the menu that shows it.
struct SettingRow {
  const char* key;
  int32_t GameSettings::*value;
  int32_t target;
  int32_t index;
  bool toggle;
  bool percent;  // a bar of 0 to 100 (its default is 100)
};

// In the order the keys are written; the menu pairing is the same both ways.
constexpr SettingRow kRows[] = {
    {"shadows", &GameSettings::shadows, kVideoMenu, kParticlesButton, true, false},
    {"particles", &GameSettings::particles, kVideoMenu, kEffectsButton, true, false},
    {"gamespeed", &GameSettings::gamespeed, kGameplayMenu, 0, false, false},
    {"detail", &GameSettings::detail, kVideoMenu, 0, false, true},
    {"kbdspeed", &GameSettings::kbdspeed, kGameplayMenu, 2, false, false},
    {"msensitivity", &GameSettings::msensitivity, kGameplayMenu, 1, false, false},
    {"effectsvolume", &GameSettings::effectsvolume, kAudioMenu, 0, false, true},
    {"noisevolume", &GameSettings::noisevolume, kAudioMenu, 1, false, true},
    {"cdvolume", &GameSettings::cdvolume, kAudioMenu, 2, false, false},
};

// The order in which the menus are filled.
constexpr const char* kReadOrder[] = {"gamespeed",    "kbdspeed",    "msensitivity", "detail",  "particles",
                                      "shadows",      "effectsvolume", "noisevolume", "cdvolume"};

const SettingRow& RowOf(const char* key) {
  for (const SettingRow& row : kRows)
    if (std::string_view(row.key) == key) return row;
  return kRows[0];
}

void ApplyVolumes(const GameSettings& s) {
  SetSoundMuted(s.effectsvolume < kQuietVolume && s.noisevolume < kQuietVolume);
  for (int32_t pool : kNoisePools) SetPoolVolume(pool, PoolVolumeOf(s.noisevolume));
  for (int32_t pool : kEffectsPools) SetPoolVolume(pool, PoolVolumeOf(s.effectsvolume));
}

}  // namespace

int32_t PoolVolumeOf(int32_t volume) {
  if (volume <= 0) volume = 1;
  return static_cast<int32_t>(std::trunc(std::log(volume / 100.0) * kPoolVolumeScale));
}

int32_t DetailLevelOf(int32_t detail) {
  if (detail > kFineDetail) return 2;
  return detail < kCoarseDetail ? 0 : 1;
}

GameSettings StoredGameSettings() {
  GameSettings s;
  for (const SettingRow& row : kRows)
    s.*row.value = platform::GetProfileInt(kGameSection, row.key, s.*row.value, kSystemConfigFile);
  return s;
}

void ReadGameSettings() {
  const GameSettings stored = StoredGameSettings();
  for (const char* key : kReadOrder) {
    const SettingRow& row = RowOf(key);
    // A percentage's default, 100, is a position of its bar too.
    if (row.percent) InterfaceCommand(row.target, kSetMaximum, row.index, kPercentBarEnd);
    InterfaceCommand(row.target, row.toggle ? kSetToggle : kSetPosition, row.index, stored.*row.value);
  }
  InterfaceCommand(kGameView, kHideOrderButtons);
}

GameSettings WriteGameSettings() {
  GameSettings s = StoredGameSettings();
  for (const SettingRow& row : kRows) {
    // A menu or control that is not there keeps the stored value.
    const int32_t shown = InterfaceCommand(row.target, row.toggle ? kGetToggle : kGetPosition, row.index);
    if (shown != kNoAnswer) s.*row.value = shown;
  }
  GameSpeedDivisor = GameSpeedDivisorFor(s.gamespeed);
  DetailLevel = DetailLevelOf(s.detail);
  char text[16];
  for (const SettingRow& row : kRows) {
    std::snprintf(text, sizeof text, "%d", s.*row.value);
    platform::WriteProfileString(kGameSection, row.key, text, kSystemConfigFile);
  }
  KeyboardScrollSpeed = static_cast<float>(s.kbdspeed) * kKeyboardSpeedScale + kKeyboardSpeedBase;
  ApplyVolumes(s);
  if (TheInput && TheInput->Mouse()) TheInput->Mouse()->SetSpeedFactor(s.msensitivity);
  ShadowsOn = s.shadows;
  ParticlesOn = s.particles;
  return s;
}
