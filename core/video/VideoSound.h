// The sound of a video: a streamer that plays a stretch of a sound stream
// through the wave-out device in up to 16 buffers of 16 KiB, refills each
// buffer when the device hands it back (its done message, which reaches the
// streamer through the window the device reports to), and tells the time of
// the sample playing: the clock of the video's frames.
//
// The device is a WaveOutApi: in the game our own over a streaming voice of
// the sound output (StreamWaveOut); tests may set another. The streamer owns
// its buffers and the open device; the stream belongs to the video player.
// A stream that breaks ends the sound where it breaks (logged). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound.h"
#include "platform/window.h"

inline constexpr int kWaveBufferCount = 16;
inline constexpr int kWaveMinBuffers = 2;
inline constexpr uint32_t kWaveBufferBytes = 16384;
inline constexpr uint32_t kWaveMaxSampleSize = kWaveBufferBytes;

// The device's messages to its window: first parameter the device handle,
// second (done) the buffer's header.
inline constexpr uint32_t kMsgWaveOpen = 955;
inline constexpr uint32_t kMsgWaveClose = 956;
inline constexpr uint32_t kMsgWaveDone = 957;

inline constexpr uint32_t kWaveHeaderDone = 0x01;
inline constexpr uint32_t kWaveHeaderPrepared = 0x02;
inline constexpr uint32_t kWaveHeaderInQueue = 0x10;

struct WaveHeader {
  uint8_t* data = nullptr;
  uint32_t length = 0;  // bytes of data to play
  uint32_t flags = 0;
};

// One buffer: its header followed by its sound data.
struct WaveBlock {
  WaveHeader header;
  uint8_t data[kWaveBufferBytes];
};

// What the device answers when asked for its position.
enum class WavePositionKind { Samples, Bytes, Other };
struct WavePosition {
  WavePositionKind kind = WavePositionKind::Samples;
  uint64_t value = 0;
};

using WaveDevice = uintptr_t;  // 0: none

// The wave-out functions the streamer uses, on one device at a time.
class WaveOutApi {
 public:
  virtual ~WaveOutApi() = default;
  // Opens the device for the format, reporting to window; 0 on failure.
  virtual WaveDevice Open(const platform::SoundFormat& format, platform::WindowHandle window) = 0;
  virtual void Close(WaveDevice device) = 0;
  virtual bool Prepare(WaveDevice device, WaveHeader& header) = 0;
  virtual void Unprepare(WaveDevice device, WaveHeader& header) = 0;
  // Queues the buffer; the done message comes when it has played.
  virtual bool Write(WaveDevice device, WaveHeader& header) = 0;
  virtual void Pause(WaveDevice device) = 0;
  virtual void Restart(WaveDevice device) = 0;
  // Stops and gives every queued buffer back; the position starts again at 0.
  virtual void Reset(WaveDevice device) = 0;
  // The position since the open or the last reset.
  virtual bool Position(WaveDevice device, WavePosition& position) = 0;
};

// Our device: a streaming voice of a sound output of its own, opened at the
// first use and kept until ReleaseOutput. Buffers that have played are
// noticed, and their done messages posted, whenever the device is called.
class StreamWaveOutDevice : public WaveOutApi {
 public:
  StreamWaveOutDevice();
  ~StreamWaveOutDevice() override;
  WaveDevice Open(const platform::SoundFormat& format, platform::WindowHandle window) override;
  void Close(WaveDevice device) override;
  bool Prepare(WaveDevice device, WaveHeader& header) override;
  void Unprepare(WaveDevice device, WaveHeader& header) override;
  bool Write(WaveDevice device, WaveHeader& header) override;
  void Pause(WaveDevice device) override;
  void Restart(WaveDevice device) override;
  void Reset(WaveDevice device) override;
  bool Position(WaveDevice device, WavePosition& position) override;
  void ReleaseOutput();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

StreamWaveOutDevice& StreamWaveOut();

// The device in use: StreamWaveOut unless a test sets another.
extern WaveOutApi* TheWaveOutApi;

// A sound stream as the streamer reads it: samples of SampleSize bytes (all
// channels of one instant) numbered from Start.
class WaveSource {
 public:
  virtual ~WaveSource() = default;
  virtual const std::string& Name() const = 0;  // for the log
  virtual uint32_t SampleSize() const = 0;
  // False when the stream has no format the device can play.
  virtual bool Format(platform::SoundFormat& format) const = 0;
  virtual int32_t Start() const = 0;
  virtual int32_t Length() const = 0;
  virtual int32_t SampleToTime(int32_t sample) const = 0;  // milliseconds
  virtual int32_t TimeToSample(int32_t milliseconds) const = 0;
  // Reads count samples from first into buffer (bytes long); the samples
  // read: fewer at the end or where the stream breaks.
  virtual int32_t Read(int32_t first, int32_t count, void* buffer, uint32_t bytes) = 0;
};

struct WaveStreamState {
  WaveDevice device = 0;
  WaveSource* stream = nullptr;
  uint32_t sampleSize = 0;
  uint32_t rate = 0;
  uint32_t bytesPerSecond = 0;
  std::unique_ptr<WaveBlock> blocks[kWaveBufferCount];
  int prepared = 0;
  int nextBuffer = 0;
  int queued = 0;
  bool playing = false;
  int32_t first = 0, next = 0, end = 0;  // samples: end exclusive
};

const WaveStreamState& TheWaveStream();

bool WaveStreamOpen(platform::WindowHandle window, WaveSource* stream);
void WaveStreamClose();
// Plays first .. end (negative first: the stream's start; negative end: its
// end); while playing only the end moves. With wait, returns once no buffer
// is queued any more.
bool WaveStreamPlay(platform::WindowHandle window, WaveSource* stream, int32_t first, int32_t end, bool wait);
bool WaveStreamFill();
// Milliseconds of the sample playing; -1 when not playing.
int32_t WaveStreamTime();
void WaveStreamMessage(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
void WaveStreamStop();
