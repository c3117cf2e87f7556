#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/sound.h"

using namespace platform;

namespace {

SoundFormat Mono22k() {
  SoundFormat f;
  f.formatTag = kSoundFormatPcm;
  f.channels = 1;
  f.samplesPerSecond = 22050;
  f.bytesPerSecond = 44100;
  f.blockAlign = 2;
  f.bitsPerSample = 16;
  return f;
}

// Waits (on the real clock) until done() holds; false after the time-out.
template <typename Done>
bool WaitFor(Done done, double seconds) {
  const uint64_t end = ClockNanos() + static_cast<uint64_t>(seconds * 1e9);
  while (!done()) {
    if (ClockNanos() > end) return false;
    SleepMilliseconds(5);
  }
  return true;
}

// Whatever the machine has (a sound card or none, then the null device), a
// sound played once on the default output plays to its end in real time.
TEST(SoundDevice, TheDefaultOutputPlaysABufferAndAStreamToTheirEnd) {
  auto device = SoundDevice::Open(nullptr);
  ASSERT_TRUE(device);
  RecordProperty("null_device", device->IsNull() ? "yes" : "no");
  const uint32_t frames = 2205;  // 0.1 s of a quiet tone
  std::vector<int16_t> tone(frames);
  for (uint32_t i = 0; i < frames; ++i) tone[i] = static_cast<int16_t>(i % 50 < 25 ? 300 : -300);

  auto buffer = device->CreateBuffer(frames * 2, Mono22k(), kSoundBufferStatic | kSoundBufferCtrlVolume);
  ASSERT_TRUE(buffer);
  SoundLockParts parts;
  ASSERT_TRUE(buffer->Lock(0, frames * 2, parts));
  std::memcpy(parts.part1, tone.data(), parts.bytes1);
  ASSERT_TRUE(buffer->Unlock(parts, parts.bytes1, 0));
  ASSERT_TRUE(buffer->Play(false));
  uint32_t status = 0;
  EXPECT_TRUE(WaitFor([&] { return buffer->GetStatus(status) && status == 0; }, 10.0));

  auto stream = device->OpenStream(Mono22k(), frames, SoundStreamKind::Video);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->Write(tone.data(), frames), frames);
  ASSERT_TRUE(stream->Play());
  EXPECT_TRUE(WaitFor([&] { return stream->PlayedFrames() == frames; }, 10.0));
  EXPECT_EQ(stream->QueuedFrames(), 0u);
}

}  // namespace
