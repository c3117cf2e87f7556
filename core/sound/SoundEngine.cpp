#include "core/sound/SoundEngine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/services/Log.h"
#include "core/services/Random.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/files.h"

namespace {

SoundEngineState gEngine;

bool NameFits(const char* name) { return name && std::strlen(name) < static_cast<size_t>(kSoundNameSize); }

void CopyName(char (&field)[kSoundNameSize], const char* name) {
  std::strncpy(field, name, kSoundNameSize - 1);
  field[kSoundNameSize - 1] = '\0';
}

// ---- the wave cache

void CloseMapping(WaveCacheEntry& entry) {
  if (entry.mapping) munmap(const_cast<uint8_t*>(entry.mapping), entry.size);
  entry.mapping = nullptr;
}

// Maps the whole file named prefix + name read-only; the descriptor is
// closed at once, the mapping keeps the file's bytes.
bool MapSoundFile(const char* name, const uint8_t*& mapping, uint32_t& size) {
  const std::string path = std::string(gEngine.prefix) + name;
  const std::optional<std::string> resolved = platform::ResolveGamePath(path);
  if (!resolved) return false;
  const int fd = open(resolved->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool usable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= UINT32_MAX;
  void* view = usable ? mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  close(fd);
  if (view == MAP_FAILED) return false;
  mapping = static_cast<const uint8_t*>(view);
  size = static_cast<uint32_t>(st.st_size);
  return true;
}

// Entries are replaced in the order in which they were filled, whatever
// their use since.
WaveCacheEntry& StoreInCache(const char* name, const uint8_t* mapping, uint32_t size) {
  WaveCache& cache = gEngine.cache;
  WaveCacheEntry* entry;
  if (cache.used < kWaveCacheSize) {
    entry = &cache.entries[cache.used];
    ++cache.used;
    ++cache.next;
  } else {
    if (cache.next == kWaveCacheSize) cache.next = 0;
    entry = &cache.entries[cache.next];
    CloseMapping(*entry);
    ++cache.next;
  }
  CopyName(entry->name, name);
  entry->mapping = mapping;
  entry->size = size;
  return *entry;
}

// Whether the file of the sound was looked for in vain less than
// kMissingSoundRetryNanos ago.
bool MissingLately(const char* name, uint64_t now) {
  for (const MissingSound& m : gEngine.missing.entries)
    if (m.name[0] != '\0' && SameSoundName(m.name, name) && now - m.lookedAt < kMissingSoundRetryNanos) return true;
  return false;
}

void RememberMissing(const char* name, uint64_t now) {
  MissingSounds& missing = gEngine.missing;
  MissingSound* entry = nullptr;
  for (MissingSound& m : missing.entries)
    if (m.name[0] != '\0' && SameSoundName(m.name, name)) entry = &m;
  if (entry == nullptr) {
    entry = &missing.entries[missing.next];
    missing.next = (missing.next + 1) % kMissingSoundsKept;
    CopyName(entry->name, name);
  }
  entry->lookedAt = now;
}

// The file's bytes through the cache; null when it cannot be opened or mapped.
const WaveCacheEntry* OpenSoundFile(const char* name) {
  WaveCache& cache = gEngine.cache;
  for (int i = 0; i < cache.used; ++i)
    if (cache.entries[i].mapping && SameSoundName(cache.entries[i].name, name)) return &cache.entries[i];
  const uint64_t now = platform::ClockNanos();
  if (MissingLately(name, now)) return nullptr;
  const uint8_t* mapping = nullptr;
  uint32_t size = 0;
  if (!MapSoundFile(name, mapping, size)) {
    RememberMissing(name, now);
    return nullptr;
  }
  return &StoreInCache(name, mapping, size);
}

// Copies the sound's bytes into the buffer at offset; S - 99 bytes from file offset 44.
bool CopySoundData(platform::SoundBuffer& buffer, uint32_t offset, const WaveCacheEntry& file) {
  const uint32_t bytes = file.size - kWaveSkippedBytes;
  platform::SoundLockParts parts;
  if (!buffer.Lock(offset, bytes, parts)) return false;
  std::memcpy(parts.part1, file.mapping + kWaveDataOffset, parts.bytes1);
  return buffer.Unlock(parts, bytes, 0);
}

// ---- slot choice

struct Candidates {
  int free = -1;
  int idle = -1;
  int victim = -1;

  // The free slot, else the idle one, else the victim, which is stopped first.
  int Pick(SoundSlot* slots) const {
    if (free >= 0) return free;
    if (idle >= 0) return idle;
    if (victim >= 0) {
      if (slots[victim].buffer) slots[victim].buffer->Stop();
      slots[victim].state = kSlotLoaded;
    }
    return victim;
  }
};

// A looping sound asked for again plays on louder, never above its pool's volume.
void RaiseLoop(SoundSlot& slot, int pool) {
  int32_t volume = 0;
  if (!slot.buffer || !slot.buffer->GetVolume(volume)) return;
  slot.buffer->SetVolume(std::min(volume + kLoopRaiseStep, gEngine.poolVolume[pool]));
}

int LoadChosen(int pool, int index, const char* name, int32_t priority) {
  SoundSlot& slot = gEngine.pools[pool][index];
  const bool loaded = kFixedBufferBytes[pool] ? LoadIntoFixedBuffer(name, kFixedBufferBytes[pool], slot)
                                              : LoadIntoOwnBuffer(name, slot);
  if (!loaded) {
    // A slot whose old buffer went for a sound of another size, and which got
    // no new one, must never be played again: it becomes empty.
    if (!slot.buffer) MakeSlotEmpty(slot);
    return -1;
  }
  CopyName(slot.name, name);
  slot.priority = priority;
  return index;
}

int ChooseOneShotSlot(int pool, const char* name, int32_t priority) {
  SoundSlot* slots = gEngine.pools[pool];
  Candidates c;
  for (int i = 0; i < kSlotsPerPool[pool]; ++i) {
    SoundSlot& slot = slots[i];
    const bool same = SameSoundName(slot.name, name);
    if (slot.state == kSlotPlayingOnce) {
      uint32_t status = platform::kSoundStatusPlaying;
      if (slot.buffer) slot.buffer->GetStatus(status);
      if (status == 0) slot.state = kSlotLoaded;  // it has finished
    }
    switch (slot.state) {
      case kSlotEmpty:
        c.free = i;
        break;
      case kSlotPlayingOnce:
        if (!same && slot.priority < priority) c.victim = i;
        break;
      case kSlotLoaded:
        if (same) {
          slot.priority = priority;
          return i;
        }
        c.idle = i;
        break;
      default:
        return -1;
    }
  }
  const int chosen = c.Pick(slots);
  return chosen < 0 ? -1 : LoadChosen(pool, chosen, name, priority);
}

int ChooseAmbientSlot(const char* name, int32_t priority) {
  SoundSlot* slots = gEngine.pools[kAmbientPool];
  Candidates c;
  for (int i = 0; i < kSlotsPerPool[kAmbientPool]; ++i) {
    SoundSlot& slot = slots[i];
    const bool same = SameSoundName(slot.name, name);
    switch (slot.state) {
      case kSlotEmpty:
        c.free = i;
        break;
      case kSlotPlayingLooped:
        if (same) {
          RaiseLoop(slot, kAmbientPool);
          return -1;
        }
        if (slot.priority < priority) c.victim = i;
        break;
      case kSlotLoaded:
        if (same) {
          slot.priority = priority;
          slot.start = 0;
          return i;
        }
        c.idle = i;
        break;
      default:
        return -1;
    }
  }
  const int chosen = c.Pick(slots);
  if (chosen < 0 || LoadChosen(kAmbientPool, chosen, name, priority) < 0) return -1;
  slots[chosen].start = 0;  // ambient loops always begin at the start of the sound
  return chosen;
}

int ChooseWalkingSlot(const char* name, int32_t priority) {
  SoundSlot* slots = gEngine.pools[kWalkingPool];
  Candidates c;
  int sameCount = 0;
  for (int i = 0; i < kSlotsPerPool[kWalkingPool]; ++i) {
    SoundSlot& slot = slots[i];
    const bool same = SameSoundName(slot.name, name);
    switch (slot.state) {
      case kSlotEmpty:
        c.free = i;
        break;
      case kSlotLoaded:
        if (same) {
          if (++sameCount >= kWalkingInstancesMax) return -1;
          slot.priority = priority;
          return i;
        }
        c.idle = i;
        break;
      case kSlotPlayingLooped:
        if (same) {
          if (++sameCount >= kWalkingInstancesMax) return -1;
          int32_t volume = 0;
          if (slot.buffer && slot.buffer->GetVolume(volume) && volume == gEngine.poolVolume[kWalkingPool]) break;
          RaiseLoop(slot, kWalkingPool);
          return -1;
        }
        if (slot.priority < priority) c.victim = i;
        break;
      default:
        return -1;
    }
  }
  const int chosen = c.Pick(slots);
  return chosen < 0 ? -1 : LoadChosen(kWalkingPool, chosen, name, priority);
}

}  // namespace

SoundEngineState& TheSoundEngine() { return gEngine; }

platform::SoundFormat EngineSoundFormat() {
  platform::SoundFormat format;
  format.formatTag = platform::kSoundFormatPcm;
  format.channels = 1;
  format.samplesPerSecond = 22050;
  format.bytesPerSecond = 44100;
  format.blockAlign = 2;
  format.bitsPerSample = 16;
  format.extraBytes = 0;
  return format;
}

bool SameSoundName(const char* a, const char* b) { return platform::Cp1251SameText(a, b); }

bool OpenSoundDevice(platform::WindowHandle /*window*/, const char* driver) {
  if (SameSoundName(driver, "default")) {
    gEngine.device = platform::SoundDevice::Open(nullptr);
    // The one trace of a machine without sound: everything plays on the null device.
    if (gEngine.device && gEngine.device->IsNull())
      LogPrintf("OpenSoundDevice(): no sound device, sound plays on the null device\n");
    return gEngine.device != nullptr;
  }
  bool found = false;
  platform::SoundDeviceEntry match;
  platform::EnumerateSoundDevices([&](const platform::SoundDeviceEntry& entry) {
    if (!SameSoundName(entry.description.c_str(), driver)) return true;
    match = entry;
    found = true;
    return false;
  });
  if (!found) return false;
  gEngine.device = platform::SoundDevice::Open(&match);
  return gEngine.device != nullptr;
}

bool CreateSoundPools() {
  for (int pool = 0; pool < kSoundPoolCount; ++pool) {
    for (int i = 0; i < kSlotsPerPool[pool]; ++i) {
      SoundSlot& slot = gEngine.pools[pool][i];
      MakeSlotEmpty(slot);
      slot.buffer.reset();
      if (!kFixedBufferBytes[pool]) continue;
      if (!gEngine.device) return false;
      slot.buffer = gEngine.device->CreateBuffer(kFixedBufferBytes[pool], EngineSoundFormat(), kSoundBufferFlags);
      if (!slot.buffer) return false;
    }
  }
  return true;
}

int ChooseSlot(int pool, const char* name, int32_t priority) {
  if (pool < 0 || pool >= kSoundPoolCount || !NameFits(name)) return -1;
  if (pool == kAmbientPool) return ChooseAmbientSlot(name, priority);
  if (pool == kWalkingPool) return ChooseWalkingSlot(name, priority);
  return ChooseOneShotSlot(pool, name, priority);
}

bool LoadIntoFixedBuffer(const char* name, uint32_t bufferBytes, SoundSlot& slot) {
  const WaveCacheEntry* file = OpenSoundFile(name);
  if (!file || !slot.buffer) return false;
  // Refused before any arithmetic: a file without sound data, or one whose
  // data would not fit in front of the buffer's unused last 55 bytes.
  if (file->size <= kWaveSkippedBytes || file->size > bufferBytes + kWaveDataOffset) return false;
  const uint32_t start = bufferBytes - file->size + kWaveDataOffset;
  if (!CopySoundData(*slot.buffer, start, *file)) return false;
  slot.start = start;
  return true;
}

bool LoadIntoOwnBuffer(const char* name, SoundSlot& slot) {
  const WaveCacheEntry* file = OpenSoundFile(name);
  if (!file || !gEngine.device) return false;
  if (file->size <= kWaveSkippedBytes) return false;  // no sound data (and no divisor for the start)
  const uint32_t bytes = file->size - kWaveDataOffset;
  if (slot.buffer) {
    if (slot.buffer->Size() == bytes)
      slot.start = 0;
    else
      slot.buffer.reset();
  }
  if (!slot.buffer) {
    slot.buffer = gEngine.device->CreateBuffer(bytes, EngineSoundFormat(), kSoundBufferFlags);
    if (!slot.buffer) return false;
    // A new buffer starts at a random place, so that several loops of one
    // sound do not play in step. Only a machine with a sound device draws
    // it, so it comes from the effects' own sequence, never the battle's.
    slot.start = static_cast<uint32_t>(EffectsRand15()) % (file->size - kWaveSkippedBytes);
  }
  return CopySoundData(*slot.buffer, 0, *file);
}

void ReleaseSoundResources() {
  for (auto& pool : gEngine.pools)
    for (SoundSlot& slot : pool) slot.buffer.reset();
  gEngine.device.reset();
  for (WaveCacheEntry& entry : gEngine.cache.entries) CloseMapping(entry);
}

void MakeSlotEmpty(SoundSlot& slot) {
  slot.state = kSlotEmpty;
  slot.start = 0;
  slot.priority = 0;
  slot.name[0] = '\0';
}

void ResetWaveCache() {
  for (WaveCacheEntry& entry : gEngine.cache.entries) {
    CloseMapping(entry);
    entry.name[0] = '\0';
    entry.size = 0;
  }
  gEngine.cache.used = 0;
  gEngine.cache.next = 0;
  gEngine.missing = MissingSounds{};
}
