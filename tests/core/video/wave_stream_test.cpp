// The wave-out streamer against a recording device and a made-up stream:
// buffer sizes by sample size, opening and its failures, refills on done
// messages, the time from the device's position, a stream that breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/Log.h"
#include "core/video/Video.h"
#include "core/video/VideoSound.h"
#include "tests/support/GameFolder.h"

namespace {

// A made-up source answers reads with sample counts alone and a recording device logs what it is
// asked, so the streamer's arithmetic and call order can be checked without playing sound. The
// source hands no audio over, and the device never returns a buffer by itself: a buffer counts as
// played when a test sends the done message, which makes refilling run step by step on the test's
// own thread. The stream state behind TheWaveStream() is global and outlasts a test, so the
// fixture stops and closes it before putting the real device interface back.
class FakeSource : public WaveSource {
 public:
  FakeSource(uint32_t sampleSize, uint32_t rate, int32_t length)
      : sampleSize_(sampleSize), rate_(rate), length_(length) {}
  const std::string& Name() const override { return name_; }
  uint32_t SampleSize() const override { return sampleSize_; }
  bool Format(platform::SoundFormat& format) const override {
    format = platform::SoundFormat{};
    format.formatTag = platform::kSoundFormatPcm;
    format.channels = 2;
    format.samplesPerSecond = rate_;
    format.blockAlign = 4;
    format.bytesPerSecond = rate_ * 4;
    format.bitsPerSample = 16;
    return true;
  }
  int32_t Start() const override { return 0; }
  int32_t Length() const override { return length_; }
  // Widened to 64 bits before multiplying, then cut down to whole milliseconds: at 22050 samples
  // per second, sample 11025 is 500 ms.
  int32_t SampleToTime(int32_t sample) const override { return static_cast<int32_t>(int64_t{sample} * 1000 / rate_); }
  int32_t TimeToSample(int32_t ms) const override { return static_cast<int32_t>(int64_t{ms} * rate_ / 1000); }
  // The buffer is left unwritten; only the count matters. With breaksAt at 20000, a read of 8192
  // from 16384 returns 3616, and one starting past the break returns 0 rather than a negative
  // count. A negative breaksAt means the stream never breaks.
  int32_t Read(int32_t first, int32_t count, void*, uint32_t bytes) override {
    EXPECT_LE(static_cast<uint64_t>(count) * sampleSize_, bytes);
    // Keeps the count asked for, even when the break shortens the count returned.
    reads.push_back({first, count});
    if (breaksAt >= 0 && first + count > breaksAt) return std::max(0, breaksAt - first);
    return count;
  }
  struct ReadCall {
    int32_t first, count;
    bool operator==(const ReadCall&) const = default;
  };
  std::vector<ReadCall> reads;
  int32_t breaksAt = -1;

 private:
  std::string name_ = "video/fake.avi";
  uint32_t sampleSize_, rate_;
  int32_t length_;
};

class RecordingWaveOut : public WaveOutApi {
 public:
  // The first failOpens calls return 0, the value for no device. Each success gives a new number
  // from 101 up, so a closed device's number is not used again within a test.
  WaveDevice Open(const platform::SoundFormat&, platform::WindowHandle) override {
    ++opens;
    if (failOpens > 0) {
      --failOpens;
      return 0;
    }
    return ++lastDevice;
  }
  void Close(WaveDevice) override { ++closes; }
  bool Prepare(WaveDevice, WaveHeader& header) override {
    // failPrepareAt is a zero-based index into the Prepare calls, and the failing call is counted
    // too. The default of -1 never matches.
    if (prepares++ == failPrepareAt) return false;
    header.flags |= kWaveHeaderPrepared;
    return true;
  }
  void Unprepare(WaveDevice, WaveHeader&) override { ++unprepares; }
  bool Write(WaveDevice, WaveHeader& header) override {
    // Lengths are in bytes, not samples.
    written.push_back(header.length);
    return true;
  }
  void Pause(WaveDevice) override { calls += 'P'; }
  void Restart(WaveDevice) override { calls += 'R'; }
  void Reset(WaveDevice) override { calls += 'X'; }
  bool Position(WaveDevice, WavePosition& p) override {
    p = position;
    return true;
  }
  int opens = 0, closes = 0, prepares = 0, unprepares = 0;
  int failOpens = 0, failPrepareAt = -1;
  WaveDevice lastDevice = 100;
  std::vector<uint32_t> written;
  // One letter per pause, restart and reset, so a single comparison checks their order.
  std::string calls;
  WavePosition position;
};

class WaveStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheWaveOutApi = &device;
  }
  // The stream must be closed while the recording device is still installed, as that device is
  // destroyed with the fixture right after.
  void TearDown() override {
    WaveStreamStop();
    WaveStreamClose();
    TheWaveOutApi = &StreamWaveOut();
  }
  // The done message of the open device for one buffer.
  void Done() { WaveStreamMessage(nullptr, kMsgWaveDone, TheWaveStream().device, 0); }

  RecordingWaveOut device;
  test_support::LogCapture log;
};

// A buffer of 16384 bytes holds 4096 samples of 4 bytes. Sixteen of them take 65536 of the 100000
// samples, so no buffer is left short or empty.
TEST_F(WaveStreamTest, FourByteSamplesFillEachBufferWith4096) {
  FakeSource source(4, 44100, 100000);
  ASSERT_TRUE(WaveStreamPlay(nullptr, &source, -1, -1, false));
  EXPECT_EQ(TheWaveStream().prepared, kWaveBufferCount);
  EXPECT_EQ(TheWaveStream().queued, kWaveBufferCount);
  ASSERT_EQ(source.reads.size(), 16u);
  for (size_t i = 0; i < source.reads.size(); ++i)
    EXPECT_EQ(source.reads[i], (FakeSource::ReadCall{static_cast<int32_t>(i * 4096), 4096}));
  EXPECT_EQ(device.written, std::vector<uint32_t>(16, kWaveBufferBytes));
  EXPECT_EQ(device.calls, "PR");  // paused while the buffers go in, then started
}

// At 16384 bytes a buffer holds exactly one sample; one byte more and none fits. Two opens for
// four sizes show that the bad sizes are refused before the device is touched.
TEST_F(WaveStreamTest, SampleSizesOutsideOneTo16384DoNotOpenTheDevice) {
  struct Case {
    uint32_t sampleSize;
    bool opens;
  } cases[] = {{0, false}, {1, true}, {16384, true}, {16385, false}};
  for (const Case& c : cases) {
    FakeSource source(c.sampleSize, 22050, 50000);
    EXPECT_EQ(WaveStreamOpen(nullptr, &source), c.opens) << c.sampleSize;
    WaveStreamClose();
  }
  EXPECT_EQ(device.opens, 2);
  EXPECT_FALSE(WaveStreamOpen(nullptr, nullptr));
}

// The sample size of 0 is refused without trying the device, yet the video still starts and counts
// as playing.
TEST_F(WaveStreamTest, ASampleSizeOutOfRangePutsTheVideoOnTheClock) {
  VideoState& video = TheVideo();
  video.file = "video/fake.avi";
  video.sound = std::make_unique<FakeSource>(0, 22050, 50000);
  VideoStart(nullptr, 0);
  EXPECT_TRUE(video.clockMode);
  EXPECT_TRUE(VideoIsPlaying());
  EXPECT_EQ(device.opens, 0);
  VideoStop();
  VideoClose();
}

TEST_F(WaveStreamTest, TheDeviceIsTriedTwice) {
  FakeSource source(4, 22050, 50000);
  device.failOpens = 1;
  EXPECT_TRUE(WaveStreamOpen(nullptr, &source));
  EXPECT_EQ(device.opens, 2);
  WaveStreamClose();
  device.failOpens = 2;
  EXPECT_FALSE(WaveStreamOpen(nullptr, &source));
  // The count runs on: two tries for the first open, two more for the second.
  EXPECT_EQ(device.opens, 4);
}

TEST_F(WaveStreamTest, FewerThanTwoBuffersCloseTheDeviceAgain) {
  FakeSource source(4, 22050, 50000);
  device.failPrepareAt = 1;
  EXPECT_FALSE(WaveStreamOpen(nullptr, &source));
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(TheWaveStream().device, 0u);

  // The failing index counts from zero, so the counter has to start again for the second half.
  device.prepares = 0;
  device.failPrepareAt = 2;
  ASSERT_TRUE(WaveStreamOpen(nullptr, &source));
  EXPECT_EQ(TheWaveStream().prepared, 2);
  WaveStreamClose();
  // One buffer was given back by the failed open and two by the close.
  EXPECT_EQ(device.unprepares, 1 + 2);
}

// The device counts from where playing began, so the start at sample 11025 adds 500 ms to each
// result. The 200-second case multiplies to 4410000000 when turned into milliseconds, which would
// overflow 32 bits.
TEST_F(WaveStreamTest, TheTimeComesFromTheDevicesPosition) {
  FakeSource source(4, 22050, 100000);
  EXPECT_EQ(WaveStreamTime(), -1);
  ASSERT_TRUE(WaveStreamPlay(nullptr, &source, 11025, -1, false));
  struct Case {
    WavePositionKind kind;
    uint64_t value;
    int32_t ms;
  } cases[] = {
      {WavePositionKind::Samples, 0, 500},
      {WavePositionKind::Samples, 22050, 1500},
      {WavePositionKind::Samples, 11, 500},    // 0.499 ms rounds to 0
      {WavePositionKind::Samples, 12, 501},    // 0.544 ms rounds to 1
      {WavePositionKind::Bytes, 88200, 1500},  // 4 bytes a sample
      {WavePositionKind::Samples, 22050ull * 200, 200500},
      {WavePositionKind::Other, 10, -1},
  };
  for (const Case& c : cases) {
    device.position = WavePosition{c.kind, c.value};
    EXPECT_EQ(WaveStreamTime(), c.ms) << c.value;
  }
}

TEST_F(WaveStreamTest, DoneBuffersAreRefilledAndTheEndStopsTheSound) {
  FakeSource source(2, 22050, 10000);  // 8192 samples a buffer
  ASSERT_TRUE(WaveStreamPlay(nullptr, &source, -1, -1, false));
  // 10000 samples make one full buffer of 8192 and a rest of 1808; the other buffers stay
  // unqueued.
  EXPECT_EQ(device.written, (std::vector<uint32_t>{16384, 1808 * 2}));
  // A done message of another device (a video closed since) is not ours.
  WaveStreamMessage(nullptr, kMsgWaveDone, TheWaveStream().device + 1, 0);
  WaveStreamMessage(nullptr, kMsgWaveOpen, TheWaveStream().device, 0);
  EXPECT_EQ(TheWaveStream().queued, 2);
  // Nothing is left to read, so this buffer is not queued again. The sound goes on until the last
  // queued one comes back.
  Done();
  EXPECT_EQ(TheWaveStream().queued, 1);
  EXPECT_TRUE(TheWaveStream().playing);
  Done();
  EXPECT_EQ(TheWaveStream().device, 0u);
  EXPECT_EQ(WaveStreamTime(), -1);
  EXPECT_EQ(device.calls, "PRX");
  EXPECT_EQ(device.closes, 1);
}

TEST_F(WaveStreamTest, PlayingOnMovesOnlyTheEnd) {
  FakeSource source(2, 22050, 100000);
  ASSERT_TRUE(WaveStreamPlay(nullptr, &source, 100, 200, false));
  EXPECT_FALSE(WaveStreamPlay(nullptr, &source, 300, 300, false));  // nothing to play
  // The new start of 5000 is ignored while the stream plays. Reading goes on from 200, where the
  // first range ended: 8192 samples up to 8392, then 608 up to 9000.
  ASSERT_TRUE(WaveStreamPlay(nullptr, &source, 5000, 9000, false));
  EXPECT_EQ(TheWaveStream().first, 100);
  EXPECT_EQ(TheWaveStream().end, 9000);
  EXPECT_EQ(source.reads, (std::vector<FakeSource::ReadCall>{{100, 100}, {200, 8192}, {8392, 608}}));
}

// The third read, from 16384, comes back with 3616 samples. They are still played, and the end
// moves down to 20000.
TEST_F(WaveStreamTest, AStreamThatBreaksEndsWhereItBreaks) {
  FakeSource source(2, 22050, 100000);
  source.breaksAt = 20000;
  ASSERT_TRUE(WaveStreamPlay(nullptr, &source, -1, -1, false));
  EXPECT_EQ(device.written, (std::vector<uint32_t>{16384, 16384, (20000 - 16384) * 2}));
  EXPECT_EQ(TheWaveStream().end, 20000);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("video/fake.avi ends at sample 20000"), std::string::npos) << log.All();
  for (int i = 0; i < 3; ++i) Done();
  EXPECT_EQ(TheWaveStream().device, 0u);
  // The done messages caused no further read past the break.
  EXPECT_EQ(source.reads.size(), 3u);
}

}  // namespace
