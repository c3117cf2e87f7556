// Sound output: our own mixer over one SDL2 audio device.
//
// A SoundDevice mixes static sound buffers (a whole sound written once, then
// played once or looped, with volume in hundredths of a decibel, pan and
// frequency) and streams (sample queues fed while they play, for video and
// music). Buffers and streams belong to whoever created them; they keep the
// mixer behind their device alive, but release them before the device so that
// nothing plays on a closed output. All calls run on the caller's thread; the
// device mixes on SDL's audio thread under its own lock. Without a sound
// device (none present, or OSTREL_NO_SOUND_DEVICE=1) the default output is a
// null device: it plays nothing but consumes samples as ClockNanos advances,
// so every call behaves as with sound. The process-wide music gain stands in
// for the system mixer's CD-audio volume line; it scales music streams only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Sample format of a buffer or stream: 16-bit PCM, one or two channels.
struct SoundFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraBytes = 0;
};
inline constexpr uint16_t kSoundFormatPcm = 1;

// Buffer flags; a setter whose control flag is missing fails.
inline constexpr uint32_t kSoundBufferStatic = 0x2;
inline constexpr uint32_t kSoundBufferCtrlFrequency = 0x20;
inline constexpr uint32_t kSoundBufferCtrlPan = 0x40;
inline constexpr uint32_t kSoundBufferCtrlVolume = 0x80;
inline constexpr uint32_t kSoundBufferAccuratePosition = 0x10000;

// Volume in hundredths of a decibel: 0 as recorded, -10000 silent.
inline constexpr int32_t kSoundVolumeFull = 0;
inline constexpr int32_t kSoundVolumeSilent = -10000;
// Pan: -10000 left only, 0 centred, 10000 right only (the other side is
// lowered by that many hundredths of a decibel).
inline constexpr int32_t kSoundPanLeft = -10000;
inline constexpr int32_t kSoundPanRight = 10000;
// Playback frequency; 0 given to SetFrequency restores the buffer's own rate.
inline constexpr uint32_t kSoundFrequencyOriginal = 0;
inline constexpr uint32_t kSoundFrequencyMin = 100;
inline constexpr uint32_t kSoundFrequencyMax = 200000;
inline constexpr uint32_t kSoundBufferMinBytes = 4;
inline constexpr uint32_t kSoundBufferMaxBytes = 0x0FFFFFFF;
// Status bits; 0 when the buffer is stopped.
inline constexpr uint32_t kSoundStatusPlaying = 0x1;
inline constexpr uint32_t kSoundStatusLooping = 0x4;
// The rate a null device consumes samples at, unless a test asks for another.
inline constexpr uint32_t kSoundOutputRate = 44100;

// One output device as the enumeration reports it. Descriptions are code page
// 1251 texts; the identifier is only for Open.
struct SoundDeviceEntry {
  std::string identifier;
  std::string description;
  std::string module;  // the audio system behind it ("pulseaudio", "alsa", "null")
  bool isDefault = false;
};

// The description of the default output, which the enumeration lists first.
inline constexpr const char* kDefaultSoundDeviceDescription = "Default output device";

// Calls visit once per output device, the default output first, until visit
// returns false.
void EnumerateSoundDevices(const std::function<bool(const SoundDeviceEntry&)>& visit);

struct SoundCore;   // the mixer behind one device (sound.cpp)
struct SoundVoice;  // one buffer's samples and playback state
struct SoundQueue;  // one stream's queued samples

// A Lock's writable parts: the second is used when the range wraps around the
// end of the buffer to its start.
struct SoundLockParts {
  void* part1 = nullptr;
  uint32_t bytes1 = 0;
  void* part2 = nullptr;
  uint32_t bytes2 = 0;
};

// A static buffer: positions and sizes are bytes of the buffer.
class SoundBuffer {
 public:
  ~SoundBuffer();  // stops the sound; the samples go with it
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  uint32_t Size() const;
  // Hands out a copy of bytes from offset to write into; fails when offset
  // is not inside the buffer, bytes is 0 or larger than the buffer, or the
  // buffer is locked. The buffer plays on from its old samples meanwhile.
  bool Lock(uint32_t offset, uint32_t bytes, SoundLockParts& parts);
  // Writes the first written1 and written2 bytes of the parts back into the
  // buffer; fails unless parts are those of the lock and each length fits.
  bool Unlock(const SoundLockParts& parts, uint32_t written1, uint32_t written2);
  // Plays from the current position; once stops at the buffer's end with the
  // position back at 0, looped wraps to the start. Playing a playing buffer
  // only changes whether it loops.
  bool Play(bool looping);
  bool Stop();  // the position stays
  // Positions are rounded down to whole sample frames; past the end fails.
  bool SetCurrentPosition(uint32_t bytes);
  bool GetCurrentPosition(uint32_t& bytes);
  bool SetVolume(int32_t volume);
  bool GetVolume(int32_t& volume);
  bool SetPan(int32_t pan);
  bool GetPan(int32_t& pan);
  bool SetFrequency(uint32_t frequency);
  bool GetFrequency(uint32_t& frequency);
  bool GetStatus(uint32_t& status);

 private:
  friend class SoundDevice;
  SoundBuffer(std::shared_ptr<SoundCore> core, std::unique_ptr<SoundVoice> voice);
  std::shared_ptr<SoundCore> core_;
  std::unique_ptr<SoundVoice> voice_;
};

enum class SoundStreamKind {
  Video,  // plays at its own volume
  Music,  // also scaled by the music gain
};

// A streaming voice: the owner queues samples while it plays and reads back
// how many the device has played (the clock of a video's sound).
class SoundStream {
 public:
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Queues interleaved 16-bit frames; returns how many fitted.
  uint32_t Write(const int16_t* samples, uint32_t frames);
  uint32_t QueuedFrames();
  uint32_t CapacityFrames() const;
  // Frames of this stream's own rate that the device has played since it
  // was opened (silence during an underrun does not count).
  uint64_t PlayedFrames();
  bool Play();  // streams open stopped
  bool Stop();  // keeps what is queued
  void Clear();  // drops what is queued
  bool SetVolume(int32_t volume);

 private:
  friend class SoundDevice;
  SoundStream(std::shared_ptr<SoundCore> core, std::unique_ptr<SoundQueue> queue);
  std::shared_ptr<SoundCore> core_;
  std::unique_ptr<SoundQueue> queue_;
};

class SoundDevice {
 public:
  // The default output for null, else the enumerated device. The default
  // output is a null device when the machine has none; a named device that
  // cannot be opened fails (null result).
  static std::unique_ptr<SoundDevice> Open(const SoundDeviceEntry* entry);
  // A null device at the given output rate (tests and benchmarks).
  static std::unique_ptr<SoundDevice> OpenNull(uint32_t rate = kSoundOutputRate);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool IsNull() const;
  uint32_t OutputRate() const;

  // A silent buffer of bytes in format (16-bit PCM, one or two channels, 100
  // to 200000 samples per second) with the given flags; null on failure.
  std::unique_ptr<SoundBuffer> CreateBuffer(uint32_t bytes, const SoundFormat& format, uint32_t flags);
  // A stopped stream holding up to capacityFrames; null on failure.
  std::unique_ptr<SoundStream> OpenStream(const SoundFormat& format, uint32_t capacityFrames, SoundStreamKind kind);

  // Null devices only: mixes the next frames into interleaved stereo 16-bit
  // samples, as the device would play them (after consuming what the clock
  // has passed). False on a real device, whose audio thread does the mixing.
  bool Render(int16_t* stereo, uint32_t frames);

 private:
  SoundDevice(std::shared_ptr<SoundCore> core, uint32_t sdlDevice);
  std::shared_ptr<SoundCore> core_;
  uint32_t sdlDevice_ = 0;  // 0 for a null device
};

// The music gain: one process-wide level from kMusicGainMinimum (silent) to
// kMusicGainMaximum (as recorded), linear in amplitude, moved in steps of
// kMusicGainSteps by the audio menu. It starts at the maximum.
inline constexpr uint32_t kMusicGainMinimum = 0;
inline constexpr uint32_t kMusicGainMaximum = 65535;
inline constexpr uint32_t kMusicGainSteps = 31;
uint32_t MusicGain();
// Clamps the level to the range and returns what is now in effect.
uint32_t SetMusicGain(uint32_t level);

}  // namespace platform
