/*
 * Mixes sound buffers and streams into 16-bit stereo, either for an SDL device or for a null
 * device that only follows the clock. The device, its buffers and its streams share one SoundCore,
 * whose mutex guards the playing state against the audio thread. With SDL, AudioCallback pulls
 * blocks through Mix; on a null device CatchUp moves positions on by the time that has passed.
 * Methods that change how a voice or stream plays therefore call CatchUp under the mutex before
 * the change, so that elapsed time is played with the old settings.
 */
#include "platform/sound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/cp1251.h"

namespace platform {

// Positions inside a voice are sample frames in 32.32 fixed point, so that a
// null device can skip any stretch of time in one step and land exactly where
// mixing the same stretch would have.
namespace {

using Fixed = uint64_t;
using Wide = unsigned __int128;
// The upper 32 bits hold the frame index and the lower 32 the way to the next frame.
constexpr int kFractionBits = 32;
constexpr Fixed kFractionMask = (Fixed{1} << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / 4294967296.0f;
constexpr uint32_t kSdlCallbackFrames = 1024;
// CreateBuffer refuses any flag outside this set.
constexpr uint32_t kKnownBufferFlags = kSoundBufferStatic | kSoundBufferCtrlFrequency | kSoundBufferCtrlPan |
                                       kSoundBufferCtrlVolume | kSoundBufferAccuratePosition;

// One level for the whole process, shared by all devices. It is atomic because the audio thread
// reads it while SetMusicGain takes no core mutex; relaxed order is enough, as no other data
// depends on it.
std::atomic<uint32_t> gMusicGain{kMusicGainMaximum};

// Unset, empty and "0" all leave the real device in use; any other text asks for the null device.
bool NoDeviceRequested() {
  const char* text = std::getenv("OSTREL_NO_SOUND_DEVICE");
  return text && *text && std::strcmp(text, "0") != 0;
}

// Amplitude of a volume in hundredths of a decibel; -10000 is silence.
float Amplitude(int32_t hundredthsDb) {
  // The lowest volume gives exactly zero instead of the tiny factor of the formula. Elsewhere
  // -2000 gives 0.1 and -600 about 0.5.
  if (hundredthsDb <= kSoundVolumeSilent) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// The derived fields must agree with the basic ones: stereo at 44100 needs blockAlign 4 and
// bytesPerSecond 176400. The mixers index 16-bit samples for one or two channels, so nothing else
// may get past this check.
bool ValidFormat(const SoundFormat& f) {
  return f.formatTag == kSoundFormatPcm && (f.channels == 1 || f.channels == 2) && f.bitsPerSample == 16 &&
         f.blockAlign == f.channels * 2 && f.samplesPerSecond >= kSoundFrequencyMin &&
         f.samplesPerSecond <= kSoundFrequencyMax && f.bytesPerSecond == f.samplesPerSecond * f.blockAlign &&
         f.extraBytes == 0;
}

// Source frames per output frame: 22050 into 44100 gives half a frame, 1 << 31.
Fixed StepFor(uint32_t sourceRate, uint32_t outputRate) {
  return (static_cast<Fixed>(sourceRate) << kFractionBits) / outputRate;
}

// Voices add up beyond 16 bits: 30000 and 10000 make 40000, which becomes 32767 instead of
// wrapping to a negative sample.
int16_t ClampSample(float value) {
  long rounded = std::lrintf(value);
  return static_cast<int16_t>(std::clamp<long>(rounded, -32768, 32767));
}

}  // namespace

// Playing state of one SoundBuffer, which owns it; the core's list only points here. The mixer
// reads and moves it, so the playing state is touched under the core's mutex.
struct SoundVoice {
  std::unique_ptr<int16_t[]> samples;  // (bytes + 1) / 2 values, so odd sizes have room
  uint32_t bytes = 0;
  // Whole frames only; bytes left over at the end are stored but not played.
  uint32_t frames = 0;
  uint16_t channels = 1;
  uint16_t blockAlign = 2;
  // The format's own rate, kept so that SetFrequency can return to it.
  uint32_t baseRate = 0;
  uint32_t frequency = 0;
  uint32_t flags = 0;
  int32_t volume = 0;
  int32_t pan = 0;
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  bool playing = false;
  bool looping = false;
  Fixed position = 0;
  // A Lock hands out a copy of the range; Unlock writes it back.
  bool locked = false;
  // The pointers Lock gave out; Unlock accepts only these.
  SoundLockParts lockParts;
  uint32_t lockOffset = 0;
  std::unique_ptr<uint8_t[]> staging;

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(samples.get()); }
  Fixed End() const { return static_cast<Fixed>(frames) << kFractionBits; }
  void UpdateGains() {
    // Pan weakens the opposite side and never boosts one: pan 2000 leaves the right at the
    // volume's amplitude and takes the left down to a tenth of it.
    const float a = Amplitude(volume);
    gainLeft = pan > 0 ? a * Amplitude(-pan) : a;
    gainRight = pan < 0 ? a * Amplitude(pan) : a;
  }

  void Skip(uint64_t outputFrames, uint32_t outputRate) {
    if (!playing) return;
    // 128 bits, because a long stretch of frames times the step can pass 64.
    const Wide total = Wide{position} + Wide{outputFrames} * StepFor(frequency, outputRate);
    // A loop wraps: 30 source frames on from frame 90 of 100 land on frame 20. A voice that runs
    // out stops and rewinds, so the next Play starts at the beginning.
    if (looping) {
      position = static_cast<Fixed>(total % End());
    } else if (total >= End()) {
      playing = false;
      position = 0;
    } else {
      position = static_cast<Fixed>(total);
    }
  }

  // Adds the voice to interleaved stereo, interpolating between frames.
  void MixInto(float* out, uint32_t outputFrames, uint32_t outputRate) {
    if (!playing) return;
    const Fixed step = StepFor(frequency, outputRate);
    const Fixed end = End();
    const int16_t* s = samples.get();
    for (uint32_t i = 0; i < outputFrames; ++i) {
      const uint32_t index = static_cast<uint32_t>(position >> kFractionBits);
      // The last frame blends into the first when looping, which avoids a click at the seam;
      // otherwise it has no successor and blends with itself.
      const uint32_t next = index + 1 < frames ? index + 1 : (looping ? 0 : index);
      const float frac = static_cast<float>(position & kFractionMask) * kFractionScale;
      if (channels == 1) {
        const float a = s[index], b = s[next];
        const float value = a + (b - a) * frac;
        out[2 * i] += value * gainLeft;
        out[2 * i + 1] += value * gainRight;
      } else {
        const float la = s[2 * index], lb = s[2 * next];
        const float ra = s[2 * index + 1], rb = s[2 * next + 1];
        out[2 * i] += (la + (lb - la) * frac) * gainLeft;
        out[2 * i + 1] += (ra + (rb - ra) * frac) * gainRight;
      }
      position += step;
      if (position >= end) {
        if (!looping) {
          playing = false;
          position = 0;
          return;
        }
        // A remainder and not one subtraction, since at a high frequency a step can be longer than
        // a very short buffer.
        position %= end;
      }
    }
  }
};

// A ring of frames that SoundStream::Write fills and the mixer drains. Running empty does not
// clear playing, so sound goes on as soon as more is written.
struct SoundQueue {
  std::unique_ptr<int16_t[]> ring;
  uint32_t capacity = 0;  // frames
  uint16_t channels = 1;
  uint32_t rate = 0;
  SoundStreamKind kind = SoundStreamKind::Video;
  // The oldest queued frame; the queued frames follow it and wrap at capacity.
  uint32_t readIndex = 0;
  uint32_t queued = 0;
  Fixed fraction = 0;  // position between the frame at readIndex and the next
  // Counts frames at the stream's own rate, not output frames.
  uint64_t played = 0;
  bool playing = false;
  float amplitude = 1.0f;

  // Takes whole frames off the front. With capacity 8, readIndex 6 and 5 queued, consuming 3
  // leaves readIndex 1 and 2 queued. When the queue runs dry the fraction is dropped too, so the
  // next frame written is heard from its start.
  void Consume(uint64_t whole) {
    if (whole >= queued) {
      played += queued;
      readIndex = (readIndex + queued) % capacity;
      queued = 0;
      fraction = 0;
      return;
    }
    played += whole;
    readIndex = static_cast<uint32_t>((readIndex + whole) % capacity);
    queued -= static_cast<uint32_t>(whole);
  }

  void Skip(uint64_t outputFrames, uint32_t outputRate) {
    if (!playing || queued == 0) return;
    const Wide total = Wide{fraction} + Wide{outputFrames} * StepFor(rate, outputRate);
    // Stored before Consume, which resets it if the queue empties. The other order would leave a
    // stale fraction in an empty queue.
    fraction = static_cast<Fixed>(total & kFractionMask);
    const Wide whole = total >> kFractionBits;
    // Limited while still 128 bits wide, so that narrowing cannot cut off high bits.
    Consume(whole > queued ? queued : static_cast<uint64_t>(whole));
  }

  void MixInto(float* out, uint32_t outputFrames, uint32_t outputRate) {
    if (!playing) return;
    const Fixed step = StepFor(rate, outputRate);
    float gain = amplitude;
    // Read anew for each block, so a change of the music level also reaches frames queued earlier.
    if (kind == SoundStreamKind::Music) gain *= static_cast<float>(MusicGain()) / kMusicGainMaximum;
    for (uint32_t i = 0; i < outputFrames && queued > 0; ++i) {
      // With one frame left there is nothing queued to blend towards; the slot after it holds old
      // data.
      const uint32_t next = queued > 1 ? (readIndex + 1) % capacity : readIndex;
      const float frac = static_cast<float>(fraction) * kFractionScale;
      for (int c = 0; c < 2; ++c) {
        // A mono stream feeds both output channels.
        const int source = channels == 1 ? 0 : c;
        const float a = ring[readIndex * channels + source], b = ring[next * channels + source];
        out[2 * i + c] += (a + (b - a) * frac) * gain;
      }
      fraction += step;
      const uint64_t whole = fraction >> kFractionBits;
      fraction &= kFractionMask;
      if (whole) Consume(whole);
    }
  }
};

// Held by shared_ptr from the device and from each buffer and stream, so those may outlive the
// device. The lists hold plain pointers, which the destructors of SoundBuffer and SoundStream take
// out.
struct SoundCore {
  std::recursive_mutex mutex;
  uint32_t rate = kSoundOutputRate;
  bool null = true;
  uint64_t openedNanos = 0;
  uint64_t clockFrames = 0;  // frames a null device has consumed for the clock
  std::vector<SoundVoice*> voices;
  std::vector<SoundQueue*> queues;
  std::vector<float> mix;

  // A null device plays what the clock has passed since the last call.
  void CatchUp() {
    if (!null) return;
    const uint64_t now = ClockNanos();
    if (now <= openedNanos) return;
    // Counts from the opening time, not from the last call, so rounding does not pile up: at 44100
    // Hz ten calls 1 ms apart give 441 frames, where ten roundings of 44.1 would give 440. The
    // product is 128 bits wide, as 64 would overflow after about 4.8 days at that rate.
    const uint64_t target = static_cast<uint64_t>(Wide{now - openedNanos} * rate / 1000000000u);
    if (target <= clockFrames) return;
    const uint64_t frames = target - clockFrames;
    clockFrames = target;
    for (SoundVoice* voice : voices) voice->Skip(frames, rate);
    for (SoundQueue* queue : queues) queue->Skip(frames, rate);
  }

  // The caller holds the mutex. Everything is summed in float and clamped once at the end, so loud
  // parts that cancel out are not cut on the way.
  void Mix(int16_t* out, uint32_t frames) {
    mix.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (SoundVoice* voice : voices) voice->MixInto(mix.data(), frames, rate);
    for (SoundQueue* queue : queues) queue->MixInto(mix.data(), frames, rate);
    for (size_t i = 0; i < mix.size(); ++i) out[i] = ClampSample(mix[i]);
  }

  template <typename T>
  static void Forget(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }
};

namespace {

// Runs on SDL's audio thread. The length is in bytes, four to a stereo frame: 4096 bytes are 1024
// frames.
void AudioCallback(void* user, Uint8* stream, int length) {
  auto* core = static_cast<SoundCore*>(user);
  std::lock_guard lock(core->mutex);
  core->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

std::shared_ptr<SoundCore> MakeCore(bool null, uint32_t rate) {
  auto core = std::make_shared<SoundCore>();
  core->null = null;
  core->rate = rate;
  core->openedNanos = ClockNanos();
  // Room for 2048 stereo frames, twice the requested callback size, so that blocks up to that size
  // need no allocation on the audio thread.
  core->mix.reserve(kSdlCallbackFrames * 4);
  return core;
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib prints every configuration error on stderr, a screenful on a
// machine without a sound card, while SDL tries its drivers in turn. Its
// handler is set before SDL loads the library; SDL's dlopen then finds the
// same instance, which stays loaded so the handler outlives every device.
void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
  });
}

// SDL counts these initialisations; each success needs one SDL_QuitSubSystem.
bool InitSdlAudio() {
  QuietAlsa();
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// Opens an SDL output (null name: the system's default); 0 when it fails.
// The audio subsystem stays initialised while the device is open.
uint32_t OpenSdlOutput(const char* name, SoundCore* core, uint32_t& rate) {
  if (!InitSdlAudio()) return 0;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kSoundOutputRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kSdlCallbackFrames;
  want.callback = AudioCallback;
  want.userdata = core;
  SDL_AudioSpec have{};
  // Only the rate may differ from the request. SDL converts the sample format and channels itself,
  // so the callback can rely on 16-bit stereo.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  rate = static_cast<uint32_t>(have.freq);
  return id;
}

}  // namespace

// ---- enumeration

void EnumerateSoundDevices(const std::function<bool(const SoundDeviceEntry&)>& visit) {
  // The default entry comes first, even without a device, and visit ends the listing by returning
  // false.
  const bool useSdl = !NoDeviceRequested() && InitSdlAudio();
  SoundDeviceEntry entry;
  entry.description = kDefaultSoundDeviceDescription;
  entry.module = useSdl && SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "null";
  entry.isDefault = true;
  bool more = visit(entry);
  if (useSdl) {
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; more && i < count; ++i) {
      const char* name = SDL_GetAudioDeviceName(i, 0);
      if (!name) continue;
      SoundDeviceEntry device;
      // The name stays as SDL gave it, because Open hands it back to SDL; only the description is
      // converted for display.
      device.identifier = name;
      device.description = Utf8ToCp1251(name);
      device.module = entry.module;
      more = visit(device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// ---- device

SoundDevice::SoundDevice(std::shared_ptr<SoundCore> core, uint32_t sdlDevice)
    : core_(std::move(core)), sdlDevice_(sdlDevice) {}

// The default device falls back to a null device, so the game runs on without sound hardware. A
// device asked for by name gives null instead, which lets the caller notice and choose another.
std::unique_ptr<SoundDevice> SoundDevice::Open(const SoundDeviceEntry* entry) {
  const bool wantsDefault = !entry || entry->isDefault;
  if (NoDeviceRequested()) return wantsDefault ? OpenNull() : nullptr;
  auto core = MakeCore(false, kSoundOutputRate);
  uint32_t rate = kSoundOutputRate;
  const uint32_t id = OpenSdlOutput(wantsDefault ? nullptr : entry->identifier.c_str(), core.get(), rate);
  if (id == 0) return wantsDefault ? OpenNull() : nullptr;
  // SDL opens devices paused, so the real rate is in place before the first callback mixes with
  // it.
  core->rate = rate;
  std::unique_ptr<SoundDevice> device(new SoundDevice(std::move(core), id));
  SDL_PauseAudioDevice(id, 0);
  return device;
}

std::unique_ptr<SoundDevice> SoundDevice::OpenNull(uint32_t rate) {
  if (rate < kSoundFrequencyMin || rate > kSoundFrequencyMax) return nullptr;
  return std::unique_ptr<SoundDevice>(new SoundDevice(MakeCore(true, rate), 0));
}

// The body runs before core_ is released, so the pointer SDL holds to the core stays valid until
// the device is closed.
SoundDevice::~SoundDevice() {
  if (sdlDevice_) {
    // Closing waits for the audio thread, so no callback outlives the device.
    SDL_CloseAudioDevice(sdlDevice_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SoundDevice::IsNull() const { return core_->null; }

uint32_t SoundDevice::OutputRate() const { return core_->rate; }

std::unique_ptr<SoundBuffer> SoundDevice::CreateBuffer(uint32_t bytes, const SoundFormat& format, uint32_t flags) {
  if (!ValidFormat(format) || (flags & ~kKnownBufferFlags) != 0) return nullptr;
  if (bytes < kSoundBufferMinBytes || bytes > kSoundBufferMaxBytes) return nullptr;
  auto voice = std::make_unique<SoundVoice>();
  // Zeroed, so a buffer played before it is filled is silent. Running out of memory gives null,
  // not an exception.
  voice->samples.reset(new (std::nothrow) int16_t[(bytes + 1) / 2]());
  if (!voice->samples) return nullptr;
  voice->bytes = bytes;
  voice->channels = format.channels;
  voice->blockAlign = format.blockAlign;
  voice->frames = bytes / format.blockAlign;
  voice->baseRate = voice->frequency = format.samplesPerSecond;
  voice->flags = flags;
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  // Moving the unique_ptr into the SoundBuffer does not move the voice, so this address stays
  // good.
  core_->voices.push_back(voice.get());
  return std::unique_ptr<SoundBuffer>(new SoundBuffer(core_, std::move(voice)));
}

std::unique_ptr<SoundStream> SoundDevice::OpenStream(const SoundFormat& format, uint32_t capacityFrames,
                                                     SoundStreamKind kind) {
  // Divides the limit instead of multiplying the capacity, which could overflow 32 bits.
  if (!ValidFormat(format) || capacityFrames == 0 || capacityFrames > kSoundBufferMaxBytes / format.blockAlign)
    return nullptr;
  auto queue = std::make_unique<SoundQueue>();
  queue->ring.reset(new (std::nothrow) int16_t[static_cast<size_t>(capacityFrames) * format.channels]());
  if (!queue->ring) return nullptr;
  queue->capacity = capacityFrames;
  queue->channels = format.channels;
  queue->rate = format.samplesPerSecond;
  queue->kind = kind;
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  core_->queues.push_back(queue.get());
  return std::unique_ptr<SoundStream>(new SoundStream(core_, std::move(queue)));
}

// Lets a caller pull the mix of a null device. Mixing moves the positions on by these frames, on
// top of what the clock has already played.
bool SoundDevice::Render(int16_t* stereo, uint32_t frames) {
  if (!core_->null) return false;
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  core_->Mix(stereo, frames);
  return true;
}

// ---- buffer

SoundBuffer::SoundBuffer(std::shared_ptr<SoundCore> core, std::unique_ptr<SoundVoice> voice)
    : core_(std::move(core)), voice_(std::move(voice)) {}

// Taking the mutex waits for a mix in progress; the voice is freed only after it has left the
// list.
SoundBuffer::~SoundBuffer() {
  std::lock_guard lock(core_->mutex);
  SoundCore::Forget(core_->voices, voice_.get());
}

uint32_t SoundBuffer::Size() const { return voice_->bytes; }

// The caller writes into a staging copy of the range, so the mixer never
// waits for a lock holder (nor falls silent when one never unlocks).
bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, SoundLockParts& parts) {
  SoundVoice& v = *voice_;
  if (offset >= v.bytes || bytes == 0 || bytes > v.bytes) return false;
  // Allocated before the mutex is taken, so the audio thread does not wait for the allocator.
  std::unique_ptr<uint8_t[]> staging(new (std::nothrow) uint8_t[bytes]);
  if (!staging) return false;
  std::lock_guard lock(core_->mutex);
  if (v.locked) return false;
  core_->CatchUp();
  parts = SoundLockParts{};
  parts.part1 = staging.get();
  // A range past the end goes on at the start: 300 bytes at offset 900 of a 1000-byte buffer give
  // a part of 100 and a second part of 200 from offset 0.
  parts.bytes1 = std::min(bytes, v.bytes - offset);
  std::memcpy(parts.part1, v.Bytes() + offset, parts.bytes1);
  if (parts.bytes1 < bytes) {
    parts.part2 = staging.get() + parts.bytes1;
    parts.bytes2 = bytes - parts.bytes1;
    std::memcpy(parts.part2, v.Bytes(), parts.bytes2);
  }
  v.locked = true;
  v.lockParts = parts;
  v.lockOffset = offset;
  v.staging = std::move(staging);
  return true;
}

// Copies back only the written counts, which may be smaller than the parts; the rest of the
// staging copy is discarded. A refused call leaves the lock in place, so it can be repeated with
// the right parts.
bool SoundBuffer::Unlock(const SoundLockParts& parts, uint32_t written1, uint32_t written2) {
  std::lock_guard lock(core_->mutex);
  SoundVoice& v = *voice_;
  if (!v.locked || parts.part1 != v.lockParts.part1 || parts.part2 != v.lockParts.part2 ||
      written1 > v.lockParts.bytes1 || written2 > v.lockParts.bytes2)
    return false;
  core_->CatchUp();
  std::memcpy(v.Bytes() + v.lockOffset, v.lockParts.part1, written1);
  if (written2) std::memcpy(v.Bytes(), v.lockParts.part2, written2);
  v.locked = false;
  v.lockParts = SoundLockParts{};
  v.staging.reset();
  return true;
}

// Does not rewind: a stopped buffer goes on where it was, and a playing one just takes the new
// looping setting.
bool SoundBuffer::Play(bool looping) {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  voice_->playing = true;
  voice_->looping = looping;
  return true;
}

bool SoundBuffer::Stop() {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  voice_->playing = false;
  return true;
}

bool SoundBuffer::SetCurrentPosition(uint32_t bytes) {
  std::lock_guard lock(core_->mutex);
  if (bytes >= voice_->bytes) return false;
  core_->CatchUp();
  // Rounds down to a whole frame: offset 10 with 4-byte frames becomes frame 2.
  voice_->position = static_cast<Fixed>(bytes / voice_->blockAlign) << kFractionBits;
  return true;
}

bool SoundBuffer::GetCurrentPosition(uint32_t& bytes) {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  bytes = static_cast<uint32_t>(voice_->position >> kFractionBits) * voice_->blockAlign;
  return true;
}

bool SoundBuffer::SetVolume(int32_t volume) {
  if (!(voice_->flags & kSoundBufferCtrlVolume) || volume < kSoundVolumeSilent || volume > kSoundVolumeFull)
    return false;
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  voice_->volume = volume;
  voice_->UpdateGains();
  return true;
}

// No CatchUp here, as the passing of time does not change the volume.
bool SoundBuffer::GetVolume(int32_t& volume) {
  if (!(voice_->flags & kSoundBufferCtrlVolume)) return false;
  std::lock_guard lock(core_->mutex);
  volume = voice_->volume;
  return true;
}

bool SoundBuffer::SetPan(int32_t pan) {
  if (!(voice_->flags & kSoundBufferCtrlPan) || pan < kSoundPanLeft || pan > kSoundPanRight) return false;
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  voice_->pan = pan;
  voice_->UpdateGains();
  return true;
}

bool SoundBuffer::GetPan(int32_t& pan) {
  if (!(voice_->flags & kSoundBufferCtrlPan)) return false;
  std::lock_guard lock(core_->mutex);
  pan = voice_->pan;
  return true;
}

bool SoundBuffer::SetFrequency(uint32_t frequency) {
  if (!(voice_->flags & kSoundBufferCtrlFrequency)) return false;
  if (frequency != kSoundFrequencyOriginal && (frequency < kSoundFrequencyMin || frequency > kSoundFrequencyMax))
    return false;
  std::lock_guard lock(core_->mutex);
  // The time up to now is played at the old frequency; the position itself stays.
  core_->CatchUp();
  voice_->frequency = frequency == kSoundFrequencyOriginal ? voice_->baseRate : frequency;
  return true;
}

bool SoundBuffer::GetFrequency(uint32_t& frequency) {
  if (!(voice_->flags & kSoundBufferCtrlFrequency)) return false;
  std::lock_guard lock(core_->mutex);
  frequency = voice_->frequency;
  return true;
}

bool SoundBuffer::GetStatus(uint32_t& status) {
  std::lock_guard lock(core_->mutex);
  // On a null device this is where a voice that has reached its end is found to have stopped.
  core_->CatchUp();
  status = voice_->playing ? kSoundStatusPlaying | (voice_->looping ? kSoundStatusLooping : 0) : 0;
  return true;
}

// ---- stream

SoundStream::SoundStream(std::shared_ptr<SoundCore> core, std::unique_ptr<SoundQueue> queue)
    : core_(std::move(core)), queue_(std::move(queue)) {}

SoundStream::~SoundStream() {
  std::lock_guard lock(core_->mutex);
  SoundCore::Forget(core_->queues, queue_.get());
}

// Takes as many frames as fit and returns that number, so the caller must offer the rest again
// later. CatchUp comes first because frames already played make room.
uint32_t SoundStream::Write(const int16_t* samples, uint32_t frames) {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  SoundQueue& q = *queue_;
  const uint32_t count = std::min(frames, q.capacity - q.queued);
  for (uint32_t i = 0; i < count; ++i) {
    // With capacity 8, readIndex 6 and 1 queued, new frames go to slots 7, 0, 1.
    const uint32_t slot = (q.readIndex + q.queued + i) % q.capacity;
    std::memcpy(&q.ring[static_cast<size_t>(slot) * q.channels], samples + static_cast<size_t>(i) * q.channels,
                q.channels * sizeof(int16_t));
  }
  q.queued += count;
  return count;
}

uint32_t SoundStream::QueuedFrames() {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  return queue_->queued;
}

uint32_t SoundStream::CapacityFrames() const { return queue_->capacity; }

uint64_t SoundStream::PlayedFrames() {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  return queue_->played;
}

bool SoundStream::Play() {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  queue_->playing = true;
  return true;
}

// Keeps the queued frames, so Play goes on from the same place.
bool SoundStream::Stop() {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  queue_->playing = false;
  return true;
}

// Drops what is queued without counting it as played, and leaves the playing state alone.
void SoundStream::Clear() {
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  queue_->queued = 0;
  queue_->fraction = 0;
}

bool SoundStream::SetVolume(int32_t volume) {
  if (volume < kSoundVolumeSilent || volume > kSoundVolumeFull) return false;
  std::lock_guard lock(core_->mutex);
  core_->CatchUp();
  queue_->amplitude = Amplitude(volume);
  return true;
}

// ---- music gain

uint32_t MusicGain() { return gMusicGain.load(std::memory_order_relaxed); }

// Returns the level actually set, which differs from the request when that was out of range.
uint32_t SetMusicGain(uint32_t level) {
  const uint32_t clamped = std::clamp(level, kMusicGainMinimum, kMusicGainMaximum);
  gMusicGain.store(clamped, std::memory_order_relaxed);
  return clamped;
}

}  // namespace platform
