/*
 * Turns requests to play, stop and adjust sounds into changes of the one state behind
 * TheSoundEngine. PlaySound lets ChooseSlot pick and load a slot, then StartSlot starts its buffer
 * and records the playing state that the stop, volume and fade functions test later. A loop lives
 * by balance: UpdateSounds lowers it each tick, and asking for it again raises it. SoundInit must
 * succeed first, since playing needs both enabled (the mute switch) and ready (device and buffers
 * made).
 */
#include "core/sound/Sound.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/sound/SoundEngine.h"
#include "platform/profile.h"

namespace {

constexpr int kDriverTextSize = 200;  // a driver text of at most 199 characters
constexpr int kPercentToVolume = 100;  // sound_volume and sound_panning are in hundredths of the range

bool ValidPool(int32_t pool) { return pool >= 0 && pool < kSoundPoolCount; }
// Indexes kSlotsPerPool with the pool, so ValidPool has to be tested first.
bool ValidSlot(int32_t slot, int32_t pool) { return slot >= 0 && slot < kSlotsPerPool[pool]; }
bool IsLoopingPool(int32_t pool) { return pool == kAmbientPool || pool == kWalkingPool; }
int32_t PlayingState(int32_t pool) { return IsLoopingPool(pool) ? kSlotPlayingLooped : kSlotPlayingOnce; }

bool ValidVolume(int64_t volume) {
  return volume >= platform::kSoundVolumeSilent && volume <= platform::kSoundVolumeFull;
}

// A settings value in percent as hundredths of a decibel (or of the pan
// range), kept wide so that no value of the file can overflow.
int32_t ScaledSetting(int value, int64_t offset) {
  // With the volume offset of -10000, 100 percent gives 0 (full), 50 gives -5000, and 150 gives
  // 5000, which SetMasterVolume refuses.
  const int64_t scaled = int64_t{value} * kPercentToVolume + offset;
  if (scaled < std::numeric_limits<int32_t>::min() || scaled > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::min();  // out of every range, so it is refused
  return static_cast<int32_t>(scaled);
}

// seconds x 5000 cut toward zero, saturated so that no float can overflow it.
int64_t FadeStep(float seconds) {
  const double step = std::trunc(static_cast<double>(seconds) * kLoopFadePerSecond);
  // NaN would pass both limit tests below, and converting it to an integer is undefined.
  if (std::isnan(step)) return 0;
  constexpr double kLimit = 1e15;
  return static_cast<int64_t>(step > kLimit ? kLimit : (step < -kLimit ? -kLimit : step));
}

SoundSlot& Slot(int32_t pool, int32_t slot) { return TheSoundEngine().pools[pool][slot]; }

void StartSlot(int32_t pool, int32_t index) {
  SoundEngineState& engine = TheSoundEngine();
  SoundSlot& slot = Slot(pool, index);
  platform::SoundBuffer& buffer = *slot.buffer;
  // A fixed buffer holds its sound at the end: a file of 10044 bytes in 102400 starts at 102400 -
  // 10044 + 44 = 92400.
  buffer.SetCurrentPosition(slot.start);
  if (IsLoopingPool(pool)) {
    slot.state = kSlotPlayingLooped;
    buffer.SetPan(engine.pan);
    buffer.Play(true);
    // The pool volume plays no part here; it only caps the later raises in RaiseLoop.
    buffer.SetVolume(kLoopStartVolume);
  } else {
    slot.state = kSlotPlayingOnce;
    buffer.SetVolume(engine.poolVolume[pool]);
    buffer.SetPan(engine.pan);
    buffer.Play(false);
  }
}

}  // namespace

bool SoundInit(platform::WindowHandle window, const char* folderPrefix) {
  SoundEngineState& engine = TheSoundEngine();
  ReleaseSoundResources();  // what an earlier start-up left, should there have been one
  engine.enabled = true;
  engine.ready = true;
  const char* prefix = folderPrefix ? folderPrefix : "";
  // The strcpy below relies on this test: 199 characters and the zero just fit.
  if (std::strlen(prefix) >= static_cast<size_t>(kSoundPrefixSize)) {
    engine.ready = false;  // a prefix longer than its field is refused, not cut
    return false;
  }
  std::strcpy(engine.prefix, prefix);

  char driver[kDriverTextSize];
  platform::GetProfileString(kSoundSettingsSection, "driver", "default", driver, sizeof driver, kSoundSettingsFile);
  // The device comes first because the pool buffers are created from it.
  if (!OpenSoundDevice(window, driver) || !CreateSoundPools()) {
    engine.ready = false;
    return false;
  }
  const int volume = platform::GetProfileInt(kSoundSettingsSection, "sound_volume", 100, kSoundSettingsFile);
  SetMasterVolume(ScaledSetting(volume, platform::kSoundVolumeSilent));
  const int panning = platform::GetProfileInt(kSoundSettingsSection, "sound_panning", 0, kSoundSettingsFile);
  SetPanning(ScaledSetting(panning, 0));
  // Read last, so that with sound=0 the device and buffers still exist and SetSoundMuted(false)
  // can turn sound on later.
  engine.enabled = platform::GetProfileInt(kSoundSettingsSection, "sound", 1, kSoundSettingsFile) != 0;
  // The release above only dropped the mappings; this also clears names, counters and the list of
  // missing files, which were looked up under the earlier prefix.
  ResetWaveCache();
  return true;
}

bool SoundShutdown() {
  ReleaseSoundResources();
  TheSoundEngine().ready = false;  // nothing may reach the released buffers
  return true;
}

int32_t PlaySound(const char* name, int32_t pool, int32_t priority, bool /*loop*/) {
  const SoundEngineState& engine = TheSoundEngine();
  if (!engine.enabled || !engine.ready || !ValidPool(pool)) return -1;
  // By the time this returns, a sound of lower priority may have been stopped and its slot
  // reloaded.
  const int slot = ChooseSlot(pool, name, priority);
  if (slot < 0 || !Slot(pool, slot).buffer) return -1;
  StartSlot(pool, slot);
  return slot;
}

bool StopSound(int32_t slot, int32_t pool) {
  const SoundEngineState& engine = TheSoundEngine();
  if (!engine.enabled) return true;
  if (!engine.ready || !ValidPool(pool) || !ValidSlot(slot, pool)) return false;
  SoundSlot& s = Slot(pool, slot);
  // A one-shot that ran out by itself still counts as playing here until ChooseSlot next scans its
  // pool.
  if (s.state != PlayingState(pool) || !s.buffer) return false;
  if (!s.buffer->Stop()) return false;
  s.state = kSlotLoaded;
  return true;
}

bool StopAllSounds() {
  const SoundEngineState& engine = TheSoundEngine();
  if (!engine.enabled) return true;
  if (!engine.ready) return false;
  for (int32_t pool = 0; pool < kSoundPoolCount; ++pool) {
    for (int32_t i = 0; i < kSlotsPerPool[pool]; ++i) {
      SoundSlot& s = Slot(pool, i);
      if (s.state != PlayingState(pool)) continue;
      if (s.buffer) s.buffer->Stop();
      s.state = kSlotLoaded;
    }
  }
  return true;
}

bool SetSoundVolume(int32_t slot, int32_t pool, int32_t volume) {
  const SoundEngineState& engine = TheSoundEngine();
  if (!engine.enabled || !engine.ready || !ValidVolume(volume) || !ValidPool(pool) || !ValidSlot(slot, pool))
    return false;
  SoundSlot& s = Slot(pool, slot);
  // The state is tested as well as the buffer, because empty slots of the fixed-buffer pools have
  // one too. A volume set on a loaded slot is overwritten when StartSlot plays it.
  if ((s.state != kSlotLoaded && s.state != PlayingState(pool)) || !s.buffer) return false;
  return s.buffer->SetVolume(volume);
}

bool SetMasterVolume(int32_t volume) {
  if (!ValidVolume(volume)) return false;
  // Overwrites whatever SetPoolVolume stored; sounds already playing keep their volume.
  for (int32_t& poolVolume : TheSoundEngine().poolVolume) poolVolume = volume;
  return true;
}

bool SetPoolVolume(int32_t pool, int32_t volume) {
  if (!ValidVolume(volume) || !ValidPool(pool)) return false;
  TheSoundEngine().poolVolume[pool] = volume;
  return true;
}

int32_t GetPoolVolume(int32_t pool) { return ValidPool(pool) ? TheSoundEngine().poolVolume[pool] : 0; }

bool SetPanning(int32_t pan) {
  if (pan < platform::kSoundPanLeft || pan > platform::kSoundPanRight) return false;
  // Reaches a buffer only at its next StartSlot.
  TheSoundEngine().pan = pan;
  return true;
}

void SetSoundMuted(bool muted) {
  if (muted) {
    // Must come before enabled is cleared, since StopAllSounds does nothing once it is false.
    StopAllSounds();
    TheSoundEngine().enabled = false;
  } else {
    TheSoundEngine().enabled = true;
  }
}

void UpdateSounds(float seconds) {
  const SoundEngineState& engine = TheSoundEngine();
  if (!engine.enabled || !engine.ready) return;
  const int64_t step = FadeStep(seconds);
  for (int32_t pool : {kAmbientPool, kWalkingPool}) {
    for (int32_t i = 0; i < kSlotsPerPool[pool]; ++i) {
      SoundSlot& s = Slot(pool, i);
      int32_t volume = 0;
      if (s.state != kSlotPlayingLooped || !s.buffer || !s.buffer->GetVolume(volume)) continue;
      // A quarter of a second takes 1250 off, so -5000 becomes -6250. Below the pool volume, 2.5
      // repeated requests a second, at 2000 each, offset the fade.
      const int64_t faded = int64_t{volume} - step;
      if (faded < platform::kSoundVolumeSilent)
        StopSound(i, pool);
      else if (faded <= platform::kSoundVolumeFull)  // a raise above 0 would be refused by the buffer
        s.buffer->SetVolume(static_cast<int32_t>(faded));
    }
  }
}
