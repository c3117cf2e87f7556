// The sound effects engine: one output device, one sample format, six pools
// of playback slots, a cache of the three files opened last (kept mapped),
// and the choice of the slot in which a requested sound plays, with
// priorities and stealing. A file that could not be opened is not looked
// for again until kMissingSoundRetryNanos have passed (walkers ask for their
// sound every frame, and each look searches the sound folder).
//
// It is a set of free functions over one private set of data. Only the
// playback operations (core/sound/Sound.cpp) call them and change that data; tests
// may read it. Slots own their buffers; the engine owns the device and the
// mappings. Nothing here shows or logs anything: a failure is only a result.
// Everything runs on the main thread; the device mixes on its own.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound.h"
#include "platform/window.h"

inline constexpr int kSoundPoolCount = 6;
inline constexpr int kMaxSlotsPerPool = 60;
inline constexpr int kSlotsPerPool[kSoundPoolCount] = {4, 60, 60, 60, 16, 40};
// Bytes of the buffers made at start-up; 0 for the pools whose slots get a
// buffer of the sound's own size at load (0 ambient loops, 4 walking sounds).
inline constexpr uint32_t kFixedBufferBytes[kSoundPoolCount] = {0, 102400, 51200, 102400, 0, 102400};
inline constexpr int kAmbientPool = 0;
inline constexpr int kWalkingPool = 4;

inline constexpr int kSoundNameSize = 52;     // a name of at most 51 characters and its zero
inline constexpr int kSoundPrefixSize = 200;  // a folder prefix of at most 199 characters
inline constexpr int kWaveCacheSize = 3;

// Layout of a sound file: samples from byte 44; the last 55 bytes are never
// copied, so a file of S bytes gives S - 99 bytes of sound.
inline constexpr uint32_t kWaveDataOffset = 44;
inline constexpr uint32_t kWaveUnusedTail = 55;
inline constexpr uint32_t kWaveSkippedBytes = kWaveDataOffset + kWaveUnusedTail;

inline constexpr uint32_t kSoundBufferFlags = platform::kSoundBufferStatic | platform::kSoundBufferCtrlFrequency |
                                              platform::kSoundBufferCtrlPan | platform::kSoundBufferCtrlVolume |
                                              platform::kSoundBufferAccuratePosition;
static_assert(kSoundBufferFlags == 0x100E2);

// A looping sound asked for again is raised by this much (hundredths of a decibel).
inline constexpr int32_t kLoopRaiseStep = 2000;
// At most this many slots of the walking pool hold one sound.
inline constexpr int kWalkingInstancesMax = 4;

enum SoundSlotState : int32_t {
  kSlotEmpty = 0,
  kSlotPlayingOnce = 1,
  kSlotPlayingLooped = 2,
  kSlotLoaded = 3,  // loaded and stopped
};

struct SoundSlot {
  int32_t state = kSlotEmpty;
  uint32_t start = 0;  // byte offset in the buffer where playback starts
  int32_t priority = 0;
  char name[kSoundNameSize] = {};  // the sound's name as the caller gave it; empty when nothing is loaded
  std::unique_ptr<platform::SoundBuffer> buffer;
};

struct WaveCacheEntry {
  char name[kSoundNameSize] = {};
  const uint8_t* mapping = nullptr;  // read-only mapping of the whole file
  uint32_t size = 0;
};

struct WaveCache {
  WaveCacheEntry entries[kWaveCacheSize];
  int used = 0;
  int next = 0;  // the entry to replace next once all are used
};

// The sounds whose files were not found lately, the oldest replaced first.
inline constexpr int kMissingSoundsKept = 8;
inline constexpr uint64_t kMissingSoundRetryNanos = 1'000'000'000;

struct MissingSound {
  char name[kSoundNameSize] = {};
  uint64_t lookedAt = 0;  // platform clock
};

struct MissingSounds {
  MissingSound entries[kMissingSoundsKept];
  int next = 0;
};

struct SoundEngineState {
  std::unique_ptr<platform::SoundDevice> device;
  char prefix[kSoundPrefixSize] = {};
  SoundSlot pools[kSoundPoolCount][kMaxSlotsPerPool];
  WaveCache cache;
  MissingSounds missing;
  int32_t poolVolume[kSoundPoolCount] = {};
  int32_t pan = 0;
  bool enabled = false;
  bool ready = false;
};

// The one engine state.
SoundEngineState& TheSoundEngine();

// The sample format of every buffer: PCM, mono, 22050 samples per second, 16 bits.
platform::SoundFormat EngineSoundFormat();

// Sound names are compared without regard to letter case.
bool SameSoundName(const char* a, const char* b);

// Opens the default output ("default", any case) or the output whose
// description equals the driver text, letter case ignored. The window is
// accepted for the callers' sake: our output has no cooperative level.
bool OpenSoundDevice(platform::WindowHandle window, const char* driver);

// Empties the six pools and creates the buffers of the fixed-buffer pools;
// fails at the first buffer that cannot be made.
bool CreateSoundPools();

// The slot in which the sound will play, loading it where needed, or -1; the
// caller sets the slot's state.
int ChooseSlot(int pool, const char* name, int32_t priority);

// Copies the sound's data to the end of the slot's buffer (pools 1, 2, 3, 5).
bool LoadIntoFixedBuffer(const char* name, uint32_t bufferBytes, SoundSlot& slot);

// Keeps or makes a buffer of the sound's size and copies the data (pools 0, 4).
bool LoadIntoOwnBuffer(const char* name, SoundSlot& slot);

// Releases every buffer, the device and the cached mappings.
void ReleaseSoundResources();

// Marks a slot free: no sound, no name, no start or priority (its buffer stays).
void MakeSlotEmpty(SoundSlot& slot);

// Forgets every cached file (mappings already released).
void ResetWaveCache();
