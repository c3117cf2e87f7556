/*
 * Checks the mixer on null devices: a test puts samples into buffers or streams, starts them, then
 * either pulls mixed frames with Render or moves a fake clock and reads positions and counts. The
 * clock is shared through gNow, which the fixture installs before it opens the device. Rendered
 * output interleaves left and right, so frame i is at out[2 * i] and out[2 * i + 1]. Buffer sizes
 * and positions are in bytes, two per mono frame, while streams count whole frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <vector>

#include "platform/clock.h"
#include "platform/sound.h"

using namespace platform;

namespace {

// The time in nanoseconds. It is not reset between tests, so each one goes on from where the last
// stopped and relies on differences only. Being atomic, it can be read from a second rendering
// thread.
std::atomic<uint64_t> gNow{5'000'000'000ull};
uint64_t TestClock() { return gNow.load(); }
void AdvanceSeconds(double seconds) { gNow += static_cast<uint64_t>(seconds * 1e9); }
// Enough nanoseconds for exactly that many more frames at rate.
void AdvanceFrames(uint64_t frames, uint32_t rate) { gNow += (frames * 1000000000ull + rate - 1) / rate; }

constexpr uint32_t kRate = 22050;
constexpr uint32_t kAllControls =
    kSoundBufferStatic | kSoundBufferCtrlFrequency | kSoundBufferCtrlPan | kSoundBufferCtrlVolume |
    kSoundBufferAccuratePosition;

// The derived fields have to agree with the others or the format is refused: stereo at 44100 gives
// a block of 4 bytes and 176400 bytes per second.
SoundFormat Pcm16(uint16_t channels, uint32_t rate = kRate) {
  SoundFormat f;
  f.formatTag = kSoundFormatPcm;
  f.channels = channels;
  f.samplesPerSecond = rate;
  f.blockAlign = static_cast<uint16_t>(channels * 2);
  f.bytesPerSecond = rate * f.blockAlign;
  f.bitsPerSample = 16;
  return f;
}

// Each test runs on a frozen, injected clock; a null device consumes only
// what a test advances it by.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the device opens, so that any time the device takes at opening is already the
    // fake one.
    SetClockSource(&TestClock);
    device = SoundDevice::OpenNull(kRate);
    ASSERT_TRUE(device);
  }
  void TearDown() override { SetClockSource(nullptr); }

  // A buffer holding the samples, written through Lock and Unlock.
  std::unique_ptr<SoundBuffer> BufferOf(const std::vector<int16_t>& samples, uint16_t channels = 1) {
    auto buffer = device->CreateBuffer(static_cast<uint32_t>(samples.size() * 2), Pcm16(channels), kAllControls);
    EXPECT_TRUE(buffer);
    if (!buffer) return buffer;
    SoundLockParts parts;
    // A lock of the whole buffer from offset 0 does not wrap, so part1 covers all of it and the
    // second part stays empty.
    EXPECT_TRUE(buffer->Lock(0, buffer->Size(), parts));
    std::memcpy(parts.part1, samples.data(), parts.bytes1);
    EXPECT_TRUE(buffer->Unlock(parts, parts.bytes1, 0));
    return buffer;
  }

  std::vector<int16_t> Render(uint32_t frames) {
    // Two samples per frame. The filler 12345 keeps a frame the mixer did not write from passing
    // for silence.
    std::vector<int16_t> out(frames * 2, 12345);
    EXPECT_TRUE(device->Render(out.data(), frames));
    return out;
  }

  std::unique_ptr<SoundDevice> device;
};

// Counts from 1 to 200 and starts again, times the scale: 100 to 20000 by default. No sample is
// zero, so silence cannot be mistaken for one, and the largest still fits 16 bits.
std::vector<int16_t> Ramp(size_t count, int scale = 100) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((static_cast<int>(i) % 200 + 1) * scale);
  return samples;
}

// Turns hundredths of a decibel into a factor: -2000 is -20 dB and gives 0.1. At -10000 and below
// the result is full silence, not the 0.00001 the formula would give.
double Gain(int hundredthsDb) { return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0); }

TEST(SoundDevices, WithoutADeviceTheDefaultOutputIsANullDeviceAndTheOnlyOneListed) {
  std::vector<SoundDeviceEntry> listed;
  EnumerateSoundDevices([&](const SoundDeviceEntry& e) {
    listed.push_back(e);
    return true;
  });
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].isDefault);
  EXPECT_EQ(listed[0].description, kDefaultSoundDeviceDescription);
  EXPECT_EQ(listed[0].module, "null");

  auto device = SoundDevice::Open(nullptr);
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->IsNull());
  EXPECT_EQ(device->OutputRate(), kSoundOutputRate);
  auto listedDefault = SoundDevice::Open(&listed[0]);
  // An entry from the list has to be accepted by Open as it stands.
  ASSERT_TRUE(listedDefault);

  SoundDeviceEntry missing;
  missing.identifier = missing.description = "Some card";
  // A device that is not there gives null; Open does not fall back to the default output.
  EXPECT_FALSE(SoundDevice::Open(&missing));
  EXPECT_FALSE(SoundDevice::OpenNull(50));
}

TEST_F(MixerTest, BuffersAreMadeOnlyInTheSupportedFormatsAndSizes) {
  struct Case {
    const char* what;
    SoundFormat format;
    uint32_t bytes;
    uint32_t flags;
    bool made;
  };
  // Starts from a valid mono format and spoils one field, so a refusal can only come from that
  // field.
  auto with = [](auto change) {
    SoundFormat f = Pcm16(1);
    change(f);
    return f;
  };
  const Case cases[] = {
      {"mono", Pcm16(1), 1000, kAllControls, true},
      {"stereo", Pcm16(2, 44100), 1000, kAllControls, true},
      {"smallest", Pcm16(1), kSoundBufferMinBytes, kAllControls, true},
      {"too small", Pcm16(1), kSoundBufferMinBytes - 1, kAllControls, false},
      {"too large", Pcm16(1), kSoundBufferMaxBytes + 1, kAllControls, false},
      {"not PCM", with([](SoundFormat& f) { f.formatTag = 3; }), 1000, kAllControls, false},
      {"8 bits", with([](SoundFormat& f) { f.bitsPerSample = 8; }), 1000, kAllControls, false},
      {"three channels", with([](SoundFormat& f) { f.channels = 3; }), 1000, kAllControls, false},
      {"wrong alignment", with([](SoundFormat& f) { f.blockAlign = 4; }), 1000, kAllControls, false},
      {"wrong byte rate", with([](SoundFormat& f) { f.bytesPerSecond = 22050; }), 1000, kAllControls, false},
      {"extra bytes", with([](SoundFormat& f) { f.extraBytes = 2; }), 1000, kAllControls, false},
      {"rate too low", Pcm16(1, kSoundFrequencyMin - 1), 1000, kAllControls, false},
      {"rate too high", Pcm16(1, kSoundFrequencyMax + 1), 1000, kAllControls, false},
      {"unknown flag", Pcm16(1), 1000, kAllControls | 0x1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(device->CreateBuffer(c.bytes, c.format, c.flags) != nullptr, c.made) << c.what;

  // An odd size is accepted and kept as asked, though it is no whole number of samples.
  auto buffer = device->CreateBuffer(1001, Pcm16(1), kAllControls);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->Size(), 1001u);
  SoundLockParts parts;
  ASSERT_TRUE(buffer->Lock(0, 1001, parts));
  const auto* bytes = static_cast<const uint8_t*>(parts.part1);
  EXPECT_TRUE(std::all_of(bytes, bytes + 1001, [](uint8_t b) { return b == 0; })) << "a new buffer is silent";
  EXPECT_TRUE(buffer->Unlock(parts, 0, 0));
}

TEST_F(MixerTest, LockGivesTheRangeInOneOrTwoPartsAndUnlockChecksWhatWasLocked) {
  auto buffer = device->CreateBuffer(1000, Pcm16(1), kAllControls);
  ASSERT_TRUE(buffer);
  SoundLockParts parts;
  EXPECT_FALSE(buffer->Lock(1000, 10, parts)) << "offset at the end";
  EXPECT_FALSE(buffer->Lock(0xFFFFFFF0u, 10, parts)) << "offset far past the end";
  EXPECT_FALSE(buffer->Lock(0, 0, parts)) << "nothing to lock";
  EXPECT_FALSE(buffer->Lock(0, 1001, parts)) << "more than the buffer";

  // 900 + 300 runs 200 bytes past the end, so the first part is the last 100 bytes and the second
  // the first 200.
  ASSERT_TRUE(buffer->Lock(900, 300, parts));
  EXPECT_EQ(parts.bytes1, 100u);
  EXPECT_EQ(parts.bytes2, 200u);
  SoundLockParts again;
  EXPECT_FALSE(buffer->Lock(0, 10, again)) << "already locked";
  EXPECT_FALSE(buffer->Unlock(parts, 101, 0)) << "more written than locked";
  // Carries the right sizes but a wrong pointer. None of the failed calls releases the lock, as
  // the correct Unlock below still succeeds.
  SoundLockParts other = parts;
  other.part1 = parts.part2;
  EXPECT_FALSE(buffer->Unlock(other, 10, 0)) << "not the locked parts";
  std::memset(parts.part1, 0x11, parts.bytes1);
  std::memset(parts.part2, 0x22, parts.bytes2);
  EXPECT_TRUE(buffer->Unlock(parts, 100, 200));
  EXPECT_FALSE(buffer->Unlock(parts, 100, 200)) << "not locked any more";

  // A new lock shows what was committed: bytes 0 to 199 come from the second part, 900 to 999 from
  // the first, and those between are still zero.
  ASSERT_TRUE(buffer->Lock(0, 1000, parts));
  const auto* bytes = static_cast<const uint8_t*>(parts.part1);
  EXPECT_EQ(bytes[0], 0x22);
  EXPECT_EQ(bytes[199], 0x22);
  EXPECT_EQ(bytes[200], 0);
  EXPECT_EQ(bytes[900], 0x11);
  EXPECT_TRUE(buffer->Unlock(parts, 0, 0));
}

// The mixer mixes on its own thread on a real device; here another thread
// renders while the buffer is locked.
TEST_F(MixerTest, ALockedBufferPlaysItsOldSamplesAndUnlockCommitsWhatWasWritten) {
  auto buffer = BufferOf(std::vector<int16_t>(100, 1000));
  ASSERT_TRUE(buffer->Play(true));
  SoundLockParts parts;
  ASSERT_TRUE(buffer->Lock(0, buffer->Size(), parts));
  EXPECT_EQ(static_cast<const int16_t*>(parts.part1)[5], 1000) << "the copy holds the buffer's bytes";
  std::memset(parts.part1, 0, parts.bytes1);
  // Rendering happens on another thread so that a mixer waiting for the lock makes this wait time
  // out and does not block the test itself.
  auto mixed = std::async(std::launch::async, [&] { return Render(10); });
  const bool mixedWhileLocked = mixed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // The destructor of a future from std::async waits for its task. Without this release a failing
  // assertion would hang on leaving the test.
  if (!mixedWhileLocked) buffer->Unlock(parts, 0, 0);  // lets the renderer finish
  ASSERT_TRUE(mixedWhileLocked) << "mixing waited for the lock";
  EXPECT_NEAR(mixed.get()[0], 1000, 1.0) << "old samples until Unlock";

  // All 100 samples were zeroed in the locked copy, but 20 bytes commit just the first 10. Frame 8
  // is therefore silent and frame 12 still holds 1000.
  ASSERT_TRUE(buffer->Unlock(parts, 20, 0));  // only the first 10 samples count
  // The other thread has moved the position on by ten frames, so it goes back to the start.
  ASSERT_TRUE(buffer->SetCurrentPosition(0));
  std::vector<int16_t> out = Render(20);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2 * 8], 0);
  EXPECT_NEAR(out[2 * 12], 1000, 1.0);
}

TEST_F(MixerTest, SettersKeepTheirRangesAndNeedTheirControlFlags) {
  auto buffer = device->CreateBuffer(1000, Pcm16(1), kAllControls);
  ASSERT_TRUE(buffer);
  int32_t value = 1;
  uint32_t frequency = 0;
  EXPECT_TRUE(buffer->GetVolume(value));
  EXPECT_EQ(value, 0);
  // Volume can only lower the sound: the range is -10000 to 0, with 0 as full volume. Pan runs
  // from -10000 to 10000.
  EXPECT_FALSE(buffer->SetVolume(-10001));
  EXPECT_FALSE(buffer->SetVolume(1));
  EXPECT_TRUE(buffer->SetVolume(-10000));
  EXPECT_TRUE(buffer->GetVolume(value));
  EXPECT_EQ(value, -10000);
  EXPECT_FALSE(buffer->SetPan(10001));
  EXPECT_FALSE(buffer->SetPan(-10001));
  EXPECT_TRUE(buffer->SetPan(-10000));
  EXPECT_TRUE(buffer->GetPan(value));
  EXPECT_EQ(value, -10000);
  EXPECT_FALSE(buffer->SetFrequency(kSoundFrequencyMin - 1));
  EXPECT_FALSE(buffer->SetFrequency(kSoundFrequencyMax + 1));
  EXPECT_TRUE(buffer->SetFrequency(11025));
  EXPECT_TRUE(buffer->GetFrequency(frequency));
  EXPECT_EQ(frequency, 11025u);
  // Not a rate in itself: it puts back the rate of the buffer's own format, which GetFrequency
  // then returns.
  EXPECT_TRUE(buffer->SetFrequency(kSoundFrequencyOriginal));
  EXPECT_TRUE(buffer->GetFrequency(frequency));
  EXPECT_EQ(frequency, kRate);

  uint32_t position = 1;
  EXPECT_FALSE(buffer->SetCurrentPosition(1000));
  EXPECT_TRUE(buffer->SetCurrentPosition(999));
  EXPECT_TRUE(buffer->GetCurrentPosition(position));
  EXPECT_EQ(position, 998u) << "positions are whole samples";

  // Made without the control flags, so the setters refuse even values in range, and GetVolume
  // fails as well.
  auto plain = device->CreateBuffer(1000, Pcm16(1), kSoundBufferStatic);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->SetVolume(-100));
  EXPECT_FALSE(plain->GetVolume(value));
  EXPECT_FALSE(plain->SetPan(100));
  EXPECT_FALSE(plain->SetFrequency(11025));
}

TEST_F(MixerTest, VolumeAndPanScaleEachSideBy10ToTheHundredthsOverMinus2000) {
  // A positive pan lowers the left side and a negative one the right; the other side keeps the
  // volume alone. Volume -1000 with pan 3000 gives -40 dB or 0.01 on the left and -10 dB or about
  // 0.316 on the right.
  struct Case {
    int volume;
    int pan;
    double left;
    double right;
  };
  const Case cases[] = {
      {0, 0, 1, 1},
      {-600, 0, Gain(-600), Gain(-600)},
      {-2000, 0, 0.1, 0.1},
      {0, 2000, 0.1, 1},
      {0, -2000, 1, 0.1},
      {-1000, 3000, Gain(-1000) * Gain(-3000), Gain(-1000)},
      {0, 10000, 0, 1},
      {0, -10000, 1, 0},
      {-10000, 0, 0, 0},
  };
  const std::vector<int16_t> samples = Ramp(400);
  for (const Case& c : cases) {
    // Made anew for each case and released at the end of the pass, so no voice of an earlier case
    // is mixed in.
    auto buffer = BufferOf(samples);
    ASSERT_TRUE(buffer->SetVolume(c.volume));
    ASSERT_TRUE(buffer->SetPan(c.pan));
    ASSERT_TRUE(buffer->Play(false));
    const std::vector<int16_t> out = Render(400);
    for (size_t i = 0; i < samples.size(); ++i) {
      ASSERT_NEAR(out[2 * i], samples[i] * c.left, 1.0) << "volume " << c.volume << " pan " << c.pan << " frame " << i;
      ASSERT_NEAR(out[2 * i + 1], samples[i] * c.right, 1.0) << "volume " << c.volume << " pan " << c.pan;
    }
  }
}

TEST_F(MixerTest, StereoBuffersKeepTheirChannelsAndVoicesAddWithSaturation) {
  std::vector<int16_t> stereo;
  for (int i = 0; i < 100; ++i) {
    stereo.push_back(static_cast<int16_t>(i * 10));
    stereo.push_back(static_cast<int16_t>(-i * 20));
  }
  auto buffer = BufferOf(stereo, 2);
  // Lowers the left side to a tenth and leaves the right exact, which also shows that the channels
  // are not swapped or blended.
  ASSERT_TRUE(buffer->SetPan(2000));
  ASSERT_TRUE(buffer->Play(false));
  std::vector<int16_t> out = Render(100);
  for (int i = 0; i < 100; ++i) {
    ASSERT_NEAR(out[2 * i], i * 10 * 0.1, 1.0);
    ASSERT_EQ(out[2 * i + 1], -i * 20);
  }

  auto loud1 = BufferOf(std::vector<int16_t>(100, 30000));
  auto loud2 = BufferOf(std::vector<int16_t>(100, 30000));
  auto quiet = BufferOf(std::vector<int16_t>(100, -30000));
  loud1->Play(false);
  loud2->Play(false);
  out = Render(10);
  // 30000 + 30000 is 60000, which is held at the 16-bit maximum.
  EXPECT_EQ(out[0], 32767);
  quiet->Play(false);
  out = Render(10);
  // Both loud buffers still play, so the sum is 60000 - 30000. Clipping after each voice would
  // give 32767 - 30000 = 2767; the limit applies to the finished sum.
  EXPECT_EQ(out[0], 30000);
}

TEST_F(MixerTest, AnotherFrequencyIsResampledBetweenNeighbouringSamples) {
  const std::vector<int16_t> samples = {0, 1000, 3000, -1000, 500};
  auto buffer = BufferOf(samples);
  // Half the output rate, so each sample is followed by the midpoint to its neighbour: 1000 and
  // 3000 have 2000 between them, -1000 and 500 have -250. The last sample has no neighbour and is
  // held for its second frame; then the buffer stops.
  ASSERT_TRUE(buffer->SetFrequency(kRate / 2));
  ASSERT_TRUE(buffer->Play(false));
  const std::vector<int16_t> out = Render(12);
  const int expected[] = {0, 500, 1000, 2000, 3000, 1000, -1000, -250, 500, 500, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[2 * i], expected[i]) << "frame " << i;
  uint32_t status = 1;
  EXPECT_TRUE(buffer->GetStatus(status));
  EXPECT_EQ(status, 0u);
}

TEST_F(MixerTest, OnceStopsAtTheEndAndLoopedWrapsToTheStart) {
  const std::vector<int16_t> samples = Ramp(100);
  auto once = BufferOf(samples);
  // Positions are bytes, hence the factor 2. From sample 80 of 100, 20 frames remain and the other
  // 10 of the 30 rendered are silent.
  ASSERT_TRUE(once->SetCurrentPosition(80 * 2));
  ASSERT_TRUE(once->Play(false));
  uint32_t status = 0, position = 1;
  EXPECT_TRUE(once->GetStatus(status));
  EXPECT_EQ(status, kSoundStatusPlaying);
  std::vector<int16_t> out = Render(30);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(out[2 * i], samples[80 + i]);
  for (int i = 20; i < 30; ++i) ASSERT_EQ(out[2 * i], 0);
  EXPECT_TRUE(once->GetStatus(status));
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(once->GetCurrentPosition(position));
  // A buffer that ran out is back at its start, ready to be played again.
  EXPECT_EQ(position, 0u);

  auto looped = BufferOf(samples);
  ASSERT_TRUE(looped->SetCurrentPosition(50 * 2));
  ASSERT_TRUE(looped->Play(true));
  out = Render(250);
  for (int i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], samples[(50 + i) % 100]) << i;
  EXPECT_TRUE(looped->GetStatus(status));
  EXPECT_EQ(status, kSoundStatusPlaying | kSoundStatusLooping);
  EXPECT_TRUE(looped->Stop());
  EXPECT_TRUE(looped->GetCurrentPosition(position));
  // 50 + 250 is 300, three whole lengths, so the position is 0 again. Stop keeps the position
  // where it was.
  EXPECT_EQ(position, ((50u + 250u) % 100u) * 2);
  out = Render(10);
  EXPECT_EQ(out[0], 0) << "a stopped buffer is not mixed";
}

TEST_F(MixerTest, ANullDeviceConsumesSamplesAsTheClockAdvances) {
  auto once = BufferOf(Ramp(kRate));  // one second
  auto looped = BufferOf(Ramp(kRate));
  auto stopped = BufferOf(Ramp(kRate));
  once->Play(false);
  looped->Play(true);
  uint32_t position = 0, status = 0;

  AdvanceSeconds(0.5);
  EXPECT_TRUE(once->GetCurrentPosition(position));
  // Half a second is 11025 frames, or 22050 bytes.
  EXPECT_EQ(position, kRate / 2 * 2);
  stopped->GetCurrentPosition(position);
  EXPECT_EQ(position, 0u);

  // 1.25 seconds in all: the single buffer has ended, and the looped one is a quarter of a second
  // into its second round, at 5512 whole frames.
  AdvanceSeconds(0.75);
  EXPECT_TRUE(once->GetStatus(status));
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(looped->GetCurrentPosition(position));
  EXPECT_EQ(position, kRate / 4 * 2);
  EXPECT_TRUE(looped->GetStatus(status));
  EXPECT_EQ(status, kSoundStatusPlaying | kSoundStatusLooping);

  // Skipping a long stretch lands where mixing it would have.
  auto skipped = BufferOf(Ramp(1000));
  skipped->SetFrequency(kRate / 3);
  skipped->Play(true);
  AdvanceSeconds(10000.0);
  skipped->GetCurrentPosition(position);
  const uint64_t frames = 10000ull * kRate;
  // Source samples per output frame, as a fixed-point number with 32 fraction bits, rounded down.
  // The rounding shows over 220500000 frames: exact thirds would give sample 73500000 and position
  // 0, but the step gives 73499999, which is sample 999 of the loop and position 1998.
  const uint64_t step = (uint64_t{kRate / 3} << 32) / kRate;
  EXPECT_EQ(position, static_cast<uint32_t>(((frames * step) >> 32) % 1000) * 2);
}

TEST_F(MixerTest, StreamsPlayWhatIsQueuedAndCountWhatWasPlayed) {
  auto stream = device->OpenStream(Pcm16(1), 1000, SoundStreamKind::Video);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->CapacityFrames(), 1000u);
  const std::vector<int16_t> samples = Ramp(1500);
  // Write takes what fits and returns that count; the other 500 frames are left to the caller to
  // offer again.
  EXPECT_EQ(stream->Write(samples.data(), 1500), 1000u);
  EXPECT_EQ(stream->QueuedFrames(), 1000u);
  std::vector<int16_t> out = Render(10);
  EXPECT_EQ(out[0], 0) << "streams open stopped";
  EXPECT_EQ(stream->PlayedFrames(), 0u);

  ASSERT_TRUE(stream->Play());
  out = Render(400);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(out[2 * i], samples[i]);
  EXPECT_EQ(stream->PlayedFrames(), 400u);
  // The 400 frames played have made room for 400 of the 500 offered, so the queue now holds
  // samples 400 to 1399.
  EXPECT_EQ(stream->Write(samples.data() + 1000, 500), 400u) << "room for what was played";

  out = Render(1100);
  EXPECT_EQ(out[2 * 599], samples[999]);
  EXPECT_EQ(out[2 * 600], samples[1000]);
  EXPECT_EQ(out[2 * 999], samples[1399]);
  EXPECT_EQ(out[2 * 1000], 0) << "an underrun is silence";
  // The silent frames of the underrun are not counted: 400 + 1000, though 1500 were rendered since
  // Play.
  EXPECT_EQ(stream->PlayedFrames(), 1400u);

  stream->Write(samples.data(), 500);
  AdvanceFrames(200, kRate);
  // 500 new frames were queued and 200 of them passed on the clock, so the count goes from 1400 to
  // 1600. Clear then drops the remaining 300.
  EXPECT_EQ(stream->PlayedFrames(), 1600u) << "a null device consumes streams on the clock too";
  stream->Clear();
  EXPECT_EQ(stream->QueuedFrames(), 0u);
}

TEST_F(MixerTest, TheMusicGainScalesMusicStreamsOnly) {
  auto music = device->OpenStream(Pcm16(1), 100, SoundStreamKind::Music);
  auto video = device->OpenStream(Pcm16(2), 100, SoundStreamKind::Video);
  ASSERT_TRUE(music && video);
  const std::vector<int16_t> tone(100, 20000);
  std::vector<int16_t> stereo(200, 0);
  for (int i = 0; i < 100; ++i) stereo[2 * i + 1] = 10000;  // right channel only

  // A gain above the maximum is held at it, and the call returns the gain really set.
  EXPECT_EQ(SetMusicGain(kMusicGainMaximum + 5), kMusicGainMaximum);
  EXPECT_EQ(SetMusicGain(kMusicGainMaximum / 2), kMusicGainMaximum / 2);
  EXPECT_EQ(MusicGain(), kMusicGainMaximum / 2);
  music->Write(tone.data(), 100);
  video->Write(stereo.data(), 100);
  music->Play();
  video->Play();
  std::vector<int16_t> out = Render(10);
  // Mono music goes to both sides and is scaled by the gain. The video adds its full 10000 on the
  // right only, so scaling it too would show there.
  EXPECT_NEAR(out[0], 20000.0 * (kMusicGainMaximum / 2) / kMusicGainMaximum, 1.0);
  EXPECT_NEAR(out[1], 20000.0 * (kMusicGainMaximum / 2) / kMusicGainMaximum + 10000, 1.0);

  // A stream has a volume of its own in the same units as a buffer: -2000 turns 10000 into 1000.
  // With the music at its minimum gain, that is all that is left.
  ASSERT_TRUE(video->SetVolume(-2000));
  EXPECT_FALSE(video->SetVolume(1));
  SetMusicGain(kMusicGainMinimum);
  out = Render(10);
  EXPECT_EQ(out[0], 0);
  EXPECT_NEAR(out[1], 1000, 1.0);
  // The gain belongs to no single device and would carry over into later tests, so it is put back.
  SetMusicGain(kMusicGainMaximum);
}

TEST_F(MixerTest, ReleasingABufferWhileLockedOrPlayingLeavesTheDeviceUsable) {
  auto buffer = BufferOf(Ramp(100));
  buffer->Play(true);
  SoundLockParts parts;
  ASSERT_TRUE(buffer->Lock(0, 10, parts));
  // Released while it loops and is still locked, with no Unlock before or after. A looping voice
  // never ends by itself, so the silence below shows that the release took it out of the mix.
  buffer.reset();
  std::vector<int16_t> out = Render(10);
  EXPECT_EQ(out[0], 0);
  auto next = device->CreateBuffer(100, Pcm16(1), kAllControls);
  EXPECT_TRUE(next);
}

}  // namespace
