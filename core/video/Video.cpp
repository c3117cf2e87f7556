#include "core/video/Video.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "core/components/EntryPoints.h"
#include "core/services/Log.h"
#include "core/window/MainWindow.h"
#include "core/video/MediaLog.h"
#include "core/shell/ShellValues.h"
#include "platform/end_signal.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/media.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"

bool VideoSkipAll = false;
bool VideoIgnoreKeys = false;

namespace {

int64_t FloorDivide(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int32_t ToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The names of the shell's videos come from the installation's video folder,
// which may be absolute; everything else is below the game folder.
std::optional<std::string> ResolveVideoPath(const char* path) {
  std::string name(path);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name.front() != '/') return platform::ResolveGamePath(name);
  auto resolved = platform::ResolvePath("/", name.substr(1));
  if (resolved && resolved->rfind("//", 0) == 0) resolved->erase(0, 1);
  return resolved;
}

// The sound stream of the open file, as the streamer reads it: 16-bit
// samples of its own rate. Without a decoder it has no format, so the
// device cannot play it and the video runs on the clock.
class VideoSoundSource : public WaveSource {
 public:
  VideoSoundSource(std::string name, std::unique_ptr<platform::MediaSound> decoder)
      : name_(std::move(name)), decoder_(std::move(decoder)) {}

  const std::string& Name() const override { return name_; }
  uint32_t SampleSize() const override { return decoder_ ? decoder_->Channels() * 2u : 0u; }
  bool Format(platform::SoundFormat& format) const override {
    if (!decoder_) return false;
    format = platform::SoundFormat{};
    format.formatTag = platform::kSoundFormatPcm;
    format.channels = decoder_->Channels();
    format.samplesPerSecond = decoder_->Rate();
    format.blockAlign = static_cast<uint16_t>(format.channels * 2);
    format.bytesPerSecond = format.samplesPerSecond * format.blockAlign;
    format.bitsPerSample = 16;
    return true;
  }
  int32_t Start() const override { return 0; }
  int32_t Length() const override { return decoder_ ? ToInt32(decoder_->Length()) : 0; }
  int32_t SampleToTime(int32_t sample) const override {
    return decoder_ ? ToInt32(FloorDivide(int64_t{sample} * 1000, decoder_->Rate())) : 0;
  }
  int32_t TimeToSample(int32_t milliseconds) const override {
    return decoder_ ? ToInt32(FloorDivide(int64_t{milliseconds} * decoder_->Rate(), 1000)) : 0;
  }
  int32_t Read(int32_t first, int32_t count, void* buffer, uint32_t bytes) override {
    if (!decoder_ || first < 0 || count <= 0) return 0;
    count = std::min<int32_t>(count, static_cast<int32_t>(bytes / SampleSize()));
    return static_cast<int32_t>(decoder_->Read(first, static_cast<uint32_t>(count), static_cast<int16_t*>(buffer)));
  }

 private:
  std::string name_;
  std::unique_ptr<platform::MediaSound> decoder_;
};

}  // namespace

// The video stream of the open file with its decoder, and the drawing
// buffer that holds the last frame scaled to the destination.
class VideoFrames {
 public:
  explicit VideoFrames(std::unique_ptr<platform::MediaVideo> video) : video_(std::move(video)) {}

  int32_t Start() const { return 0; }
  int32_t Length() const { return ToInt32(video_->FrameCount()); }
  int32_t SampleToTime(int64_t frame) const {
    return ToInt32(FloorDivide(frame * 1000 * video_->RateDenominator(), video_->RateNumerator()));
  }
  int32_t TimeToSample(int64_t milliseconds) const {
    return ToInt32(FloorDivide(milliseconds * video_->RateNumerator(), 1000 * video_->RateDenominator()));
  }

  // Whether the picture Frame gave last is the one already drawn at rect on
  // that surface: drawing it again would change nothing.
  bool Shown(const platform::Surface* target, const Rect32& rect) const {
    return shownFrame_ == scaledFrame_ && shownTarget_ == target && shownRect_.left == rect.left &&
           shownRect_.top == rect.top && shownRect_.right == rect.right && shownRect_.bottom == rect.bottom;
  }
  void MarkShown(const platform::Surface* target, const Rect32& rect) {
    shownFrame_ = scaledFrame_;
    shownTarget_ = target;
    shownRect_ = rect;
  }

  // The frame's pixels at width x height (top row first); null when the
  // stream has no such frame, or broke (damaged is then set).
  const uint32_t* Frame(int32_t frame, int width, int height, bool& damaged) {
    damaged = false;
    const platform::FrameStatus status = video_->Decode(frame);
    if (status != platform::FrameStatus::Ready) {
      damaged = status == platform::FrameStatus::Damaged;
      return nullptr;
    }
    if (video_->CurrentFrame() == scaledFrame_ && width == width_ && height == height_) return pixels_.data();
    pixels_.resize(static_cast<size_t>(width) * height);
    if (!video_->Scale(width, height, pixels_.data(), width * 4)) return nullptr;
    scaledFrame_ = video_->CurrentFrame();
    width_ = width;
    height_ = height;
    return pixels_.data();
  }

 private:
  std::unique_ptr<platform::MediaVideo> video_;
  std::vector<uint32_t> pixels_;
  int64_t scaledFrame_ = -1;
  int width_ = 0, height_ = 0;
  int64_t shownFrame_ = -1;
  const platform::Surface* shownTarget_ = nullptr;
  Rect32 shownRect_{0, 0, 0, 0};
};

void VideoFramesDeleter::operator()(VideoFrames* frames) const { delete frames; }

VideoState& TheVideo() {
  static VideoState state;
  return state;
}

void VideoInit() {
  // Videos that cannot be played are named in the log.
  StartMediaLog();
}

void VideoExit() {
  VideoStop();
  VideoClose();
  StreamWaveOut().ReleaseOutput();
}

bool VideoOpen(const char* path) {
  VideoState& v = TheVideo();
  VideoClose();
  if (!path) return false;
  const auto resolved = ResolveVideoPath(path);
  if (!resolved) {
    LogPrintf("VideoOpen(): refused name %s\n", path);
    return false;
  }
  const std::unique_ptr<platform::MediaFile> file = platform::MediaFile::Open(*resolved);
  if (!file) return false;
  v.file = *resolved;
  const std::vector<platform::MediaKind>& kinds = file->Streams();
  const int count = std::min<int>(static_cast<int>(kinds.size()), kMaxVideoStreams);
  for (int i = 0; i < count; ++i) {
    if (kinds[i] == platform::MediaKind::Video) {
      if (auto video = platform::MediaVideo::Open(*file, i)) v.frames.reset(new VideoFrames(std::move(video)));
    } else if (kinds[i] == platform::MediaKind::Sound) {
      v.sound = std::make_unique<VideoSoundSource>(*resolved, platform::MediaSound::Open(*file, i));
    }
  }
  return true;
}

void VideoClose() {
  VideoState& v = TheVideo();
  // The streamer reads the sound stream until it is closed.
  if (TheWaveStream().stream == v.sound.get()) WaveStreamStop();
  v.frames.reset();
  v.sound.reset();
  v.file.clear();
}

void VideoStart(platform::WindowHandle window, int32_t startMs) {
  VideoState& v = TheVideo();
  if (v.file.empty() || !v.sound) return;
  if (!WaveStreamPlay(window, v.sound.get(), v.sound->TimeToSample(startMs), -1, false)) {
    v.clockMode = true;
    v.clock.Start();
  } else {
    v.clockMode = false;
  }
  v.currentTime = startMs;
  v.playing = true;
}

void VideoStop() {
  VideoState& v = TheVideo();
  v.currentTime = 0;
  WaveStreamStop();
  v.playing = false;
}

int32_t VideoTime() {
  VideoState& v = TheVideo();
  if (!v.clockMode) return WaveStreamTime();
  v.clock.Advance();
  return static_cast<int32_t>(v.clock.ElapsedSeconds() * 1000.0f);
}

void VideoTick() {
  VideoState& v = TheVideo();
  v.currentTime = VideoTime();
  if (v.currentTime == -1 && v.playing) v.playing = false;
}

bool VideoIsPlaying() { return TheVideo().playing; }

void VideoDrawFrame(HDC dc, const Rect32& rect) {
  VideoState& v = TheVideo();
  if (!v.frames) {
    // Nothing to show; on the clock the video still has to end, when its
    // sound would have.
    if (v.clockMode && (!v.sound || v.currentTime > v.sound->SampleToTime(v.sound->Start() + v.sound->Length())))
      VideoStop();
    return;
  }
  VideoFrames& frames = *v.frames;
  const int64_t streamEnd = int64_t{frames.Start()} + frames.Length();
  const int32_t endTime = frames.SampleToTime(streamEnd);
  int64_t frame = 0;
  if (v.currentTime > endTime) {
    frame = streamEnd + frames.TimeToSample(int64_t{v.currentTime} - endTime);
    if (v.clockMode) VideoStop();
  } else {
    frame = frames.TimeToSample(v.currentTime);
  }
  // One ahead of the current frame: what shows while this one's time runs.
  const int64_t drawn = frame + 1;
  if (drawn < frames.Start()) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  bool damaged = false;
  const uint32_t* pixels = frames.Frame(ToInt32(drawn), width, height, damaged);
  if (damaged) {
    LogPrintf("VideoDrawFrame(): %s ends at frame %lld\n", v.file.c_str(), static_cast<long long>(drawn));
    VideoStop();
    return;
  }
  if (!pixels) return;
  // The player draws at every pass, the frames change only at their rate:
  // each is stretched onto the surface once.
  if (frames.Shown(&dc->Target(), rect)) return;
  platform::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(platform::BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = platform::BI_RGB;
  platform::StretchDIBits(dc, rect.left, rect.top, width, height, 0, 0, width, height, pixels, &info,
                          platform::DIB_RGB_COLORS, platform::SRCCOPY);
  frames.MarkShown(&dc->Target(), rect);
}

void VideoPresentFrame() {
  VideoState& v = TheVideo();
  if (!v.destinationSet) {
    v.destination = Rect32{0, 0, static_cast<int32_t>(ScreenWidth), static_cast<int32_t>(ScreenHeight)};
    v.destinationSet = true;
  }
  if (!gfxGetActiveSurf) return;
  RenderSurface* surface = gfxGetActiveSurf();
  HDC dc = nullptr;
  if (!surface || surface->GetDC(&dc) != kSurfaceOk || !dc) return;
  VideoDrawFrame(dc, v.destination);
  if (RenderSurface* active = gfxGetActiveSurf()) active->ReleaseDC(dc);
  if (gfxFlip) gfxFlip();
}

intptr_t VideoWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case platform::kMsgKeyDown:
    case platform::kMsgSysKeyDown:  // the main window holds no focus, so its keys arrive as system keys
      // A key held down repeats. A film ends at a key's first press, so a
      // repeat it hears is of a press from before, that has acted already
      // (it ended the film before this one): a press acts once.
      if (VideoIgnoreKeys || (second & platform::kKeyWasDown)) return 0;
      if (first == platform::kVkEscape) {
        VideoSkipAll = true;
        VideoStop();
      } else if (first == platform::kVkSpace) {
        VideoStop();
      }
      return 0;
    case platform::kMsgSetCursor:
      platform::ShowSystemCursor(false);
      return 0;
    case kMsgWaveOpen:
    case kMsgWaveClose:
    case kMsgWaveDone:
      WaveStreamMessage(window, message, first, second);
      return 0;
    case platform::kMsgClose:
      // The default handling would destroy the main window under the render.
      return 0;
    default:
      return platform::DefaultWindowProcedure(window, message, first, second);
  }
}

void PlayVideo(const char* path) {
  // Without the main window the device's messages would reach nobody.
  if (!MainWindow || !VideoOpen(path)) return;
  const platform::WindowProcedure kept = platform::SetWindowProcedure(MainWindow, VideoWindowProc);
  VideoStart(MainWindow, 0);
  while (VideoIsPlaying()) {
    // An end request of the operating system stops this video and the ones
    // after it, as Escape does.
    if (platform::EndRequested()) {
      VideoSkipAll = true;
      VideoStop();
      break;
    }
    VideoPresentFrame();
    VideoTick();
    platform::Message message;
    while (platform::PeekMessage(&message, true)) {
      platform::TranslateMessage(message);
      platform::DispatchMessage(message);
    }
  }
  platform::SetWindowProcedure(MainWindow, kept);
}
