/*
 * Plays a sound stream through a ring of buffers in two layers: a device that queues buffers on a
 * platform sound stream, and a streamer, its state in gWave, that fills them from a WaveSource.
 * WaveStreamPlay opens the device and queues the first buffers. Asking for the time makes the
 * device post a done message for a buffer that has played, and WaveStreamMessage answers by
 * refilling, so the caller must keep asking for the time and dispatching messages. Once the last
 * buffer is back and nothing is left to read, the streamer stops itself.
 */
#include "core/video/VideoSound.h"

#include <algorithm>
#include <deque>
#include <new>

#include "core/services/Log.h"
#include "platform/clock.h"
#include "platform/messages.h"

// ---- our wave-out device

struct StreamWaveOutDevice::State {
  struct Queued {
    WaveHeader* header;
    uint64_t endFrame;  // the stream's played frames once this buffer has played
  };
  std::unique_ptr<platform::SoundDevice> output;
  std::unique_ptr<platform::SoundStream> stream;
  WaveDevice device = 0;
  WaveDevice lastDevice = 0;
  platform::WindowHandle window = nullptr;
  uint16_t blockAlign = 1;
  // Reset sets this back to 0, because resetBase then stands for everything before it.
  uint64_t written = 0;    // frames queued since the open
  uint64_t resetBase = 0;  // played frames at the last reset
  std::deque<Queued> queue;

  // A handle kept from an earlier open fails here, since lastDevice gives each open a new number.
  bool Is(WaveDevice d) const { return d != 0 && d == device && stream; }

  // Every buffer that has played is done and goes back to the window.
  void Poll() {
    if (!stream) return;
    const uint64_t played = stream->PlayedFrames();
    // Buffers finish in the order they were queued, so the first unfinished one ends the search:
    // with ends at 4096 and 8192 and 5000 frames played, only the first goes back.
    while (!queue.empty() && queue.front().endFrame <= played) {
      WaveHeader* header = queue.front().header;
      queue.pop_front();
      header->flags = (header->flags | kWaveHeaderDone) & ~kWaveHeaderInQueue;
      platform::PostMessage(window, kMsgWaveDone, device, reinterpret_cast<intptr_t>(header));
    }
  }
};

StreamWaveOutDevice::StreamWaveOutDevice() : s_(std::make_unique<State>()) {}
StreamWaveOutDevice::~StreamWaveOutDevice() = default;

WaveDevice StreamWaveOutDevice::Open(const platform::SoundFormat& format, platform::WindowHandle window) {
  State& s = *s_;
  if (s.stream || format.blockAlign == 0) return 0;
  if (!s.output) s.output = platform::SoundDevice::Open(nullptr);
  if (!s.output) return 0;
  // Room for every buffer at once: with 4-byte frames, 16 * 16384 / 4 = 65536 frames.
  const uint32_t capacity = kWaveBufferCount * kWaveBufferBytes / format.blockAlign;
  s.stream = s.output->OpenStream(format, capacity, platform::SoundStreamKind::Video);
  if (!s.stream) return 0;
  s.stream->Play();
  s.device = ++s.lastDevice;
  s.window = window;
  s.blockAlign = format.blockAlign;
  s.written = s.resetBase = 0;
  s.queue.clear();
  platform::PostMessage(window, kMsgWaveOpen, s.device, 0);
  return s.device;
}

// Drops the queue without done messages; a caller that wants its buffers back calls Reset first.
void StreamWaveOutDevice::Close(WaveDevice device) {
  State& s = *s_;
  if (!s.Is(device)) return;
  s.stream.reset();
  s.queue.clear();
  s.device = 0;
  platform::PostMessage(s.window, kMsgWaveClose, device, 0);
}

bool StreamWaveOutDevice::Prepare(WaveDevice device, WaveHeader& header) {
  if (!s_->Is(device) || !header.data) return false;
  header.flags |= kWaveHeaderPrepared;
  return true;
}

void StreamWaveOutDevice::Unprepare(WaveDevice device, WaveHeader& header) {
  if (s_->Is(device)) header.flags &= ~kWaveHeaderPrepared;
}

// The queue keeps a pointer to the header, so header and data must outlive their stay in it. A
// buffer that is unprepared or still queued is refused.
bool StreamWaveOutDevice::Write(WaveDevice device, WaveHeader& header) {
  State& s = *s_;
  if (!s.Is(device) || !(header.flags & kWaveHeaderPrepared) || (header.flags & kWaveHeaderInQueue)) return false;
  const uint32_t frames = header.length / s.blockAlign;
  if (s.stream->Write(reinterpret_cast<const int16_t*>(header.data), frames) != frames) return false;
  s.written += frames;
  header.flags = (header.flags | kWaveHeaderInQueue) & ~kWaveHeaderDone;
  // The end is counted on the stream's own scale, which Reset does not restart: with resetBase
  // 1000, a first buffer of 4096 frames ends at 5096.
  s.queue.push_back(State::Queued{&header, s.resetBase + s.written});
  s.Poll();
  return true;
}

void StreamWaveOutDevice::Pause(WaveDevice device) {
  if (s_->Is(device)) s_->stream->Stop();
}

void StreamWaveOutDevice::Restart(WaveDevice device) {
  if (s_->Is(device)) s_->stream->Play();
}

void StreamWaveOutDevice::Reset(WaveDevice device) {
  State& s = *s_;
  if (!s.Is(device)) return;
  s.stream->Stop();
  s.stream->Clear();
  for (const State::Queued& queued : s.queue) {
    queued.header->flags = (queued.header->flags | kWaveHeaderDone) & ~kWaveHeaderInQueue;
    platform::PostMessage(s.window, kMsgWaveDone, device, reinterpret_cast<intptr_t>(queued.header));
  }
  s.queue.clear();
  // Position subtracts this, so it reads 0 right after a reset.
  s.resetBase = s.stream->PlayedFrames();
  s.written = 0;
}

bool StreamWaveOutDevice::Position(WaveDevice device, WavePosition& position) {
  State& s = *s_;
  if (!s.Is(device)) return false;
  s.Poll();
  position.kind = WavePositionKind::Samples;
  position.value = s.stream->PlayedFrames() - s.resetBase;
  return true;
}

// Posts no messages. The stream goes before the output it was opened from.
void StreamWaveOutDevice::ReleaseOutput() {
  s_->stream.reset();
  s_->queue.clear();
  s_->device = 0;
  s_->output.reset();
}

StreamWaveOutDevice& StreamWaveOut() {
  static StreamWaveOutDevice device;
  return device;
}

WaveOutApi* TheWaveOutApi = &StreamWaveOut();

// ---- the streamer

namespace {

// A nonzero device means open; the streamer's functions test that before they touch the rest.
WaveStreamState gWave;

// Opening the device is tried twice: a device that is busy the first time
// may be free the second.
constexpr int kOpenAttempts = 2;

// The count of queued buffers falls only when a done message reaches WaveStreamMessage, so the
// window's procedure must pass it on. The device is tested too because a dispatched message can
// stop the stream.
void PumpWhileQueued() {
  while (gWave.device && gWave.queued > 0) {
    platform::Message message;
    while (platform::PeekMessage(&message, true)) {
      platform::TranslateMessage(message);
      platform::DispatchMessage(message);
    }
    WaveStreamTime();  // lets the device notice the buffers that have played
    platform::SleepMilliseconds(1);
  }
}

}  // namespace

const WaveStreamState& TheWaveStream() { return gWave; }

bool WaveStreamOpen(platform::WindowHandle window, WaveSource* stream) {
  // An open device is kept as it is, with its present stream and window; the arguments are
  // ignored.
  if (gWave.device) return true;
  if (!stream) return false;
  const uint32_t sampleSize = stream->SampleSize();
  if (sampleSize < 1 || sampleSize > kWaveMaxSampleSize) return false;
  platform::SoundFormat format;
  if (!stream->Format(format)) return false;
  WaveDevice device = 0;
  for (int attempt = 0; attempt < kOpenAttempts && !device; ++attempt) device = TheWaveOutApi->Open(format, window);
  if (!device) return false;
  // Set before the buffers are made, so that WaveStreamClose can undo a partial set below.
  gWave.device = device;
  gWave.prepared = 0;
  for (int i = 0; i < kWaveBufferCount; ++i) {
    std::unique_ptr<WaveBlock> block(new (std::nothrow) WaveBlock);
    if (!block) break;
    block->header.data = block->data;
    block->header.length = kWaveBufferBytes;
    block->header.flags = kWaveHeaderDone;
    if (!TheWaveOutApi->Prepare(device, block->header)) break;
    gWave.blocks[gWave.prepared++] = std::move(block);
  }
  // Fewer than 16 buffers will do, but two are needed so that one can play while the other is
  // refilled.
  if (gWave.prepared < kWaveMinBuffers) {
    WaveStreamClose();
    return false;
  }
  gWave.stream = stream;
  gWave.sampleSize = sampleSize;
  gWave.rate = format.samplesPerSecond;
  gWave.bytesPerSecond = format.bytesPerSecond;
  gWave.nextBuffer = gWave.queued = 0;
  gWave.playing = false;
  return true;
}

void WaveStreamClose() {
  if (!gWave.device) return;
  for (int i = 0; i < gWave.prepared; ++i) {
    // Unprepare acts only on an open device, so it comes before Close.
    TheWaveOutApi->Unprepare(gWave.device, gWave.blocks[i]->header);
    gWave.blocks[i].reset();
  }
  TheWaveOutApi->Close(gWave.device);
  gWave.device = 0;
  gWave.prepared = gWave.queued = gWave.nextBuffer = 0;
  gWave.playing = false;
  gWave.stream = nullptr;
}

bool WaveStreamPlay(platform::WindowHandle window, WaveSource* stream, int32_t first, int32_t end, bool wait) {
  if (!stream) return false;
  if (first < 0) first = stream->Start();
  if (end < 0) end = stream->Start() + stream->Length();
  if (first >= end || !WaveStreamOpen(window, stream)) return false;
  if (!gWave.playing) {
    // Holds the sound back until the first buffers are queued.
    TheWaveOutApi->Pause(gWave.device);
    gWave.first = gWave.next = first;
    gWave.end = end;
    gWave.playing = true;
  } else {
    gWave.end = end;
  }
  WaveStreamFill();
  // The fill closes the device if the stream gave no samples at all.
  if (gWave.device) TheWaveOutApi->Restart(gWave.device);
  if (wait) PumpWhileQueued();
  return true;
}

bool WaveStreamFill() {
  if (!gWave.device || !gWave.stream) return false;
  bool whole = true;
  while (gWave.queued < gWave.prepared && gWave.next < gWave.end) {
    // The last buffer may be shorter: with 4-byte samples and 10000 to play, the reads are 4096,
    // 4096 and 1808.
    const int32_t count = std::min<int32_t>(gWave.end - gWave.next, kWaveBufferBytes / gWave.sampleSize);
    WaveBlock& block = *gWave.blocks[gWave.nextBuffer];
    const int32_t got = std::max(0, gWave.stream->Read(gWave.next, count, block.data, kWaveBufferBytes));
    block.header.length = static_cast<uint32_t>(got) * gWave.sampleSize;
    if (got < count) {
      // A stream that breaks ends here: what was read still plays.
      LogPrintf("WaveStreamFill(): the sound of %s ends at sample %d of %d\n", gWave.stream->Name().c_str(),
                gWave.next + got, gWave.end);
      // Pulling the end back stops further reads past the break: 1000 samples got at 8192 make the
      // end 9192.
      gWave.end = gWave.next + got;
      whole = false;
      if (got == 0) break;
    }
    gWave.next += got;
    if (!TheWaveOutApi->Write(gWave.device, block.header)) return false;
    ++gWave.queued;
    // Buffers come back in the order they went out, so while queued is below prepared the next one
    // in the ring is free.
    gWave.nextBuffer = (gWave.nextBuffer + 1) % gWave.prepared;
  }
  // Stopping makes WaveStreamTime return -1, which VideoTick takes as the end of the video.
  if (gWave.queued == 0 && gWave.next >= gWave.end) WaveStreamStop();
  return whole;
}

// Also drives the playback: the Position call is where StreamWaveOutDevice notices played buffers
// and posts their done messages.
int32_t WaveStreamTime() {
  if (!gWave.playing || !gWave.device) return -1;
  WavePosition position;
  if (!TheWaveOutApi->Position(gWave.device, position)) return -1;
  int64_t ms = 0;
  if (position.kind == WavePositionKind::Samples && gWave.rate) {
    // Rounds to the nearest millisecond: 70 samples at 44100 give (70000 + 22050) / 44100 = 2,
    // where plain division gives 1.
    ms = (static_cast<int64_t>(position.value) * 1000 + gWave.rate / 2) / gWave.rate;
  } else if (position.kind == WavePositionKind::Bytes && gWave.bytesPerSecond) {
    ms = (static_cast<int64_t>(position.value) * 1000 + gWave.bytesPerSecond / 2) / gWave.bytesPerSecond;
  } else {
    return -1;
  }
  // The device counts from 0 at each open, so the time of the first sample played is added.
  return static_cast<int32_t>(gWave.stream->SampleToTime(gWave.first) + ms);
}

void WaveStreamMessage(platform::WindowHandle /*window*/, uint32_t message, uintptr_t first, intptr_t /*second*/) {
  // Buffers given back by a device closed since (a reset's, a stopped
  // video's) are no longer ours.
  if (message != kMsgWaveDone || !gWave.device || first != gWave.device) return;
  // Only the count matters; the header in the message is not used, as the ring already tells which
  // buffer is next.
  if (gWave.queued > 0) --gWave.queued;
  WaveStreamFill();
}

// Reset comes first so that the device holds no pointers to the buffers when WaveStreamClose frees
// them. The done messages it posts arrive after the handle is cleared and are ignored. A second
// call does nothing.
void WaveStreamStop() {
  if (!gWave.device) return;
  TheWaveOutApi->Reset(gWave.device);
  gWave.playing = false;
  WaveStreamClose();
}
