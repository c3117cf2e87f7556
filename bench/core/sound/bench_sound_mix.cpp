// Mixing cost of the sound pools: one second of output (44100 frames, mixed
// in the audio thread's 1024-frame portions) with 60 voices shaped like each
// pool's, and with every slot of every pool playing through the engine. The
// counter realtime_factor is seconds of audio mixed per second of work.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/sound/Sound.h"
#include "core/sound/SoundEngine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tools/sound/WavWriter.h"

namespace {

constexpr uint32_t kOutputFrames = platform::kSoundOutputRate;  // one second
constexpr uint32_t kPortionFrames = 1024;
constexpr int kVoices = 60;

uint64_t FrozenClock() { return 1; }

std::vector<int16_t> Tone(size_t samples) {
  std::vector<int16_t> tone(samples);
  for (size_t i = 0; i < samples; ++i) tone[i] = static_cast<int16_t>((i * 131) % 16000 - 8000);
  return tone;
}

void MixOneSecond(platform::SoundDevice& device, std::vector<int16_t>& out) {
  for (uint32_t done = 0; done < kOutputFrames; done += kPortionFrames)
    device.Render(out.data(), std::min(kPortionFrames, kOutputFrames - done));
}

void SetRealTimeFactor(benchmark::State& state) {
  state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}

// 60 voices with the buffers and playback of one pool: fixed buffers played
// once from where a 1-second sound would lie, or own buffers looped.
void BM_MixSixtyVoicesOfPool(benchmark::State& state) {
  const int pool = static_cast<int>(state.range(0));
  platform::SetClockSource(&FrozenClock);
  auto device = platform::SoundDevice::OpenNull();
  const bool looped = kFixedBufferBytes[pool] == 0;
  const uint32_t bytes = looped ? 44100 : kFixedBufferBytes[pool];
  const std::vector<int16_t> tone = Tone(bytes / 2);
  std::vector<std::unique_ptr<platform::SoundBuffer>> voices;
  for (int i = 0; i < kVoices; ++i) {
    auto buffer = device->CreateBuffer(bytes, EngineSoundFormat(), kSoundBufferFlags);
    platform::SoundLockParts parts;
    buffer->Lock(0, bytes, parts);
    std::memcpy(parts.part1, tone.data(), parts.bytes1);
    buffer->Unlock(parts, parts.bytes1, 0);
    buffer->SetVolume(-100 * i);
    buffer->SetPan(i * 300 - 9000);
    voices.push_back(std::move(buffer));
  }
  std::vector<int16_t> out(kPortionFrames * 2);
  for (auto _ : state) {
    for (auto& voice : voices) {
      voice->SetCurrentPosition(looped ? 0 : bytes - std::min(bytes, 44100u));
      voice->Play(looped);
    }
    MixOneSecond(*device, out);
    benchmark::DoNotOptimize(out.data());
  }
  SetRealTimeFactor(state);
  voices.clear();
  platform::SetClockSource(nullptr);
}
BENCHMARK(BM_MixSixtyVoicesOfPool)->DenseRange(0, kSoundPoolCount - 1)->Unit(benchmark::kMillisecond);

// Every slot of the six pools playing through the engine (240 voices).
void BM_MixEveryPoolFull(benchmark::State& state) {
  setenv("OSTREL_NO_SOUND_DEVICE", "1", 1);
  const std::string previous = platform::GameFolder();
  char pattern[] = "/tmp/ostrel-bench-sound-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  std::filesystem::create_directory(folder + "/sound");
  platform::SetGameFolder(folder);
  platform::SetClockSource(&FrozenClock);
  SoundInit(nullptr, ".\\");
  int playing = 0;
  for (int pool = 0; pool < kSoundPoolCount; ++pool) {
    for (int i = 0; i < kSlotsPerPool[pool]; ++i) {
      const std::string file = "p" + std::to_string(pool) + "_" + std::to_string(i) + ".wav";
      tools::sound::WriteWav(folder + "/sound/" + file, Tone(22050 + i));  // a second, each of its own size
      playing += PlaySound(("sound\\" + file).c_str(), pool, 2, pool == 0 || pool == 4) >= 0;
    }
  }
  platform::SoundDevice& device = *TheSoundEngine().device;
  std::vector<int16_t> out(kPortionFrames * 2);
  for (auto _ : state) {
    state.PauseTiming();
    for (int pool = 0; pool < kSoundPoolCount; ++pool)
      for (int i = 0; i < kSlotsPerPool[pool]; ++i) {
        SoundSlot& slot = TheSoundEngine().pools[pool][i];
        slot.buffer->SetCurrentPosition(slot.start);
        slot.buffer->Play(pool == 0 || pool == 4);
      }
    state.ResumeTiming();
    MixOneSecond(device, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = playing;
  SetRealTimeFactor(state);
  SoundShutdown();
  platform::SetClockSource(nullptr);
  platform::SetGameFolder(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MixEveryPoolFull)->Unit(benchmark::kMillisecond);

}  // namespace
