// Sound effects: start-up with the SOUND settings of system.cfg, playing a
// named sound in one of six pools, stopping, volumes per pool and per slot,
// panning, muting, and the per-tick fade that ends looping sounds nobody asks
// for any more.
//
// Pools: 0 ambient loops, 1 to 3 one-shot effects of the mission programs
// (3 also the enemy alert), 4 walking loops, 5 interface sounds. Volumes are
// hundredths of a decibel (0 as recorded, -10000 silent); pan runs from
// -10000 (left) to 10000 (right). The system degrades silently: nothing is
// shown or logged, a sound that cannot play simply does not. Main thread only.
#pragma once

#include "core/shell/SystemConfig.h"

#include <cstdint>

#include "platform/window.h"

// The file SoundInit reads its settings from, and their section.
inline constexpr const char* kSoundSettingsFile = kSystemConfigFile;
inline constexpr const char* kSoundSettingsSection = "SOUND";

// Looping sounds start this quiet and fade by this much per second of real time.
inline constexpr int32_t kLoopStartVolume = -5000;
inline constexpr double kLoopFadePerSecond = 5000.0;

// Start-up: the folder prefix (at most 199 characters, none for empty) goes
// in front of every sound name. False when no device or pools were made;
// the system then stays silent for the whole run.
bool SoundInit(platform::WindowHandle window, const char* folderPrefix);
// Releases everything; always true.
bool SoundShutdown();

// Plays the sound (a name of at most 51 characters, relative to the folder
// prefix) in the pool; higher priorities win when the pool is full. The pool
// alone decides whether it loops. The slot that now plays it, or -1 (nothing
// started, which includes a looping sound already playing made louder).
int32_t PlaySound(const char* name, int32_t pool, int32_t priority, bool loop);

bool StopSound(int32_t slot, int32_t pool);
bool StopAllSounds();
// The volume of one loaded or playing slot.
bool SetSoundVolume(int32_t slot, int32_t pool, int32_t volume);
bool SetMasterVolume(int32_t volume);
// False for a volume out of range or a pool that does not exist.
bool SetPoolVolume(int32_t pool, int32_t volume);
// The volume at which the pool's one-shot sounds start; 0 for an unknown pool.
int32_t GetPoolVolume(int32_t pool);
bool SetPanning(int32_t pan);
// Muting stops every playing sound; unmuting starts nothing again.
void SetSoundMuted(bool muted);
// Fades the looping sounds by the real time since the previous tick.
void UpdateSounds(float seconds);
