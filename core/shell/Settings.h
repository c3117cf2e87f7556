// The GAME settings of system.cfg and the option menus that show them. The
// settings are read once at start-up into the menus (ReadGameSettings) and
// read back from the menus, applied and written whole (WriteGameSettings)
// after every visit of the options and before every run of a mission's
// frames. The menus are reached only through the interface's dispatcher
// (InterfaceCommand); a setting whose menu or control is not there (the
// answer -1) keeps its stored value. The percentage bars (detail and the
// two volumes) span 0 to 100, so their default 100 is kept too. The
// button named "effects" carries the particles key and the one named
// "particles" the shadows key, in both directions. Main thread only.
#pragma once

#include <cstdint>

inline constexpr const char* kGameSection = "GAME";

// The keys in the order WriteGameSettings writes them, with their defaults.
struct GameSettings {
  int32_t shadows = 1;
  int32_t particles = 1;
  int32_t gamespeed = 50;
  int32_t detail = 100;
  int32_t kbdspeed = 50;
  int32_t msensitivity = 1;
  int32_t effectsvolume = 100;
  int32_t noisevolume = 100;
  int32_t cdvolume = 8744;
};

// The section's values, defaults for missing keys.
GameSettings StoredGameSettings();
// The section's values into the option menus.
void ReadGameSettings();
// The option menus back into the settings: applies the derived values and
// writes the section; returns what was written.
GameSettings WriteGameSettings();

// The pool volume of a menu volume: ln(v / 100) x 2000 cut toward zero,
// a volume of 0 or less counting as 1.
int32_t PoolVolumeOf(int32_t volume);
// DetailLevel of the detail setting: 2 above 66, 0 below 33, else 1.
int32_t DetailLevelOf(int32_t detail);
