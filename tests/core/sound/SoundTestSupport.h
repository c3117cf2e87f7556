// A game folder of its own for each sound test: system.cfg and sound files
// written by the test, an injected clock for the null device, and the sound
// system started on it and shut down afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/sound/Sound.h"
#include "core/sound/SoundEngine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tests/support/GameFolder.h"
#include "tools/sound/WavWriter.h"

namespace soundtest {

inline std::atomic<uint64_t> gNow{1'000'000'000ull};
inline uint64_t TestClock() { return gNow.load(); }
inline void AdvanceSeconds(double seconds) { gNow += static_cast<uint64_t>(seconds * 1e9); }

// The sample at index i of every generated sound: never 0, so silence is
// told apart from sound.
inline int16_t PatternSample(size_t i) { return static_cast<int16_t>(1000 + (i * 37) % 20000); }

// The bytes of a sound file of exactly size bytes: a canonical WAV file,
// cut short or given one extra byte where size asks for it.
inline std::string SoundBytes(uint32_t size) {
  std::vector<int16_t> samples(size > tools::sound::kWavHeaderBytes ? (size - tools::sound::kWavHeaderBytes) / 2 : 0);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = PatternSample(i);
  std::string bytes = tools::sound::MakeWav(samples);
  bytes.resize(size, '\x55');
  return bytes;
}

// The size of a sound file that plays for that long in a fixed buffer (its
// data and the buffer's unused last 55 bytes).
inline uint32_t FileSizeForSeconds(double seconds) {
  return tools::sound::kWavHeaderBytes + 2 * static_cast<uint32_t>(seconds * 22050);
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Made());
    std::filesystem::create_directory(folder + "/Sound");
    platform::SetClockSource(&TestClock);
  }

  void TearDown() override {
    SoundShutdown();
    platform::SetClockSource(nullptr);
  }

  void WriteSettings(const std::string& lines) {
    std::ofstream(folder + "/system.cfg", std::ios::binary) << "[SOUND]\r\n" << lines;
  }

  // Writes "Sound/<file>" (the game names it "sound\<file>") of size bytes
  // and returns the game's name for it.
  std::string WriteSound(const std::string& file, uint32_t size) {
    std::ofstream(folder + "/Sound/" + file, std::ios::binary) << SoundBytes(size);
    return "sound\\" + file;
  }

  void RemoveSound(const std::string& file) { std::filesystem::remove(folder + "/Sound/" + file); }

  void Start() { ASSERT_TRUE(SoundInit(nullptr, ".\\")); }

  static SoundSlot& SlotOf(int pool, int slot) { return TheSoundEngine().pools[pool][slot]; }

  static int32_t VolumeOf(int pool, int slot) {
    int32_t volume = 1;
    EXPECT_TRUE(SlotOf(pool, slot).buffer && SlotOf(pool, slot).buffer->GetVolume(volume));
    return volume;
  }

  static bool BufferPlaying(int pool, int slot) {
    uint32_t status = 0;
    return SlotOf(pool, slot).buffer && SlotOf(pool, slot).buffer->GetStatus(status) && status != 0;
  }

  // The bytes of a slot's buffer.
  static std::vector<uint8_t> BufferBytes(int pool, int slot) {
    platform::SoundBuffer& buffer = *SlotOf(pool, slot).buffer;
    platform::SoundLockParts parts;
    EXPECT_TRUE(buffer.Lock(0, buffer.Size(), parts));
    const auto* bytes = static_cast<const uint8_t*>(parts.part1);
    std::vector<uint8_t> copy(bytes, bytes + parts.bytes1);
    EXPECT_TRUE(buffer.Unlock(parts, 0, 0));
    return copy;
  }

  test_support::GameFolder game_{"sound"};
  const std::string& folder = game_.path();
};

}  // namespace soundtest
