#include "platform/media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/reporter.h"

namespace platform {
namespace {

// A read further ahead than this many frames or samples seeks instead of
// decoding its way there.
constexpr int64_t kVideoSeekFrames = 48;
constexpr int64_t kSoundSeekSamples = 4 * 48000;
constexpr int kMaxScaledSide = 16384;
constexpr uint16_t kMaxOutputChannels = 2;
// The sound a media file may hold: rates and channel counts beyond these are
// taken for a damaged header. No sound of the game is slower than the floor,
// and a slower one would be stretched many times over: one frame of a 1 Hz
// stream asks for gigabytes at the music's rate.
constexpr int kLowestSampleRate = 1000;
constexpr int kHighestSampleRate = 384000;
constexpr int kMostSourceChannels = 8;
// One conversion gives at most this many samples; a longer decoded frame is
// converted a slice at a time, as the reads reach it.
constexpr int64_t kMostConvertedSamples = 1 << 16;
// The containers the game's files come in: its videos (AVI) and its music
// tracks (Ogg, FLAC, WAV). FFmpeg knows hundreds more, among them playlists
// and scripts that name other files and network addresses, and module music
// whose reader builds the whole song to look at a header; a file that looks
// like one of those is refused before its reader runs.
constexpr char kMediaFormats[] = "avi,ogg,flac,wav";

Reporter gReporter;

__attribute__((format(printf, 1, 2))) void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gReporter.VPrintf(format, args);
  va_end(args);
}

// FFmpeg's own messages would go to stderr in its words; problems are
// reported here instead, once each and naming the file.
void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerFreer {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

// The container the file's bytes show, looked for as FFmpeg would; null
// (reported) when there is none or it is none the game reads.
const AVInputFormat* FindContainer(const std::string& path) {
  AVIOContext* io = nullptr;
  int result = avio_open(&io, path.c_str(), AVIO_FLAG_READ);
  const AVInputFormat* container = nullptr;
  if (result >= 0) result = av_probe_input_buffer2(io, &container, path.c_str(), nullptr, 0, 0);
  avio_closep(&io);
  if (result < 0 || !container) {
    Report("media: cannot open %s: %s\n", path.c_str(), ErrorText(result < 0 ? result : AVERROR_INVALIDDATA).c_str());
    return nullptr;
  }
  if (av_match_list(container->name, kMediaFormats, ',') <= 0) {
    Report("media: %s is in the %s format, none of those the game reads (%s)\n", path.c_str(), container->name,
           kMediaFormats);
    return nullptr;
  }
  return container;
}

FormatPtr OpenFormat(const std::string& path) {
  QuietLibraries();
  const AVInputFormat* container = FindContainer(path);
  if (!container) return nullptr;
  AVFormatContext* raw = nullptr;
  int result = avformat_open_input(&raw, path.c_str(), container, nullptr);
  if (result < 0) {
    Report("media: cannot open %s: %s\n", path.c_str(), ErrorText(result).c_str());
    return nullptr;
  }
  FormatPtr format(raw);
  result = avformat_find_stream_info(raw, nullptr);
  if (result < 0) {
    Report("media: cannot read the streams of %s: %s\n", path.c_str(), ErrorText(result).c_str());
    return nullptr;
  }
  return format;
}

MediaKind KindOf(const AVStream* stream) {
  switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
      return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) ? MediaKind::Other : MediaKind::Video;
    case AVMEDIA_TYPE_AUDIO:
      return MediaKind::Sound;
    default:
      return MediaKind::Other;
  }
}

// One stream of a file with its decoder: packets of the other streams are
// skipped by the demuxer.
struct Decoding {
  std::string path;
  FormatPtr format;
  CodecPtr codec;
  int stream = -1;
  PacketPtr packet{av_packet_alloc()};
  FramePtr frame{av_frame_alloc()};
  bool draining = false;

  AVStream* Stream() const { return format->streams[stream]; }

  // Opens the stream on the demuxer given (null: the file opened anew).
  bool Open(const std::string& file, FormatPtr opened, int index, AVMediaType type) {
    path = file;
    format = opened ? std::move(opened) : OpenFormat(file);
    if (!format || !packet || !frame) return false;
    if (index < 0) index = av_find_best_stream(format.get(), type, -1, -1, nullptr, 0);
    if (index < 0 || index >= static_cast<int>(format->nb_streams) ||
        format->streams[index]->codecpar->codec_type != type) {
      Report("media: %s has no %s stream %d\n", path.c_str(), type == AVMEDIA_TYPE_VIDEO ? "video" : "sound", index);
      return false;
    }
    stream = index;
    const AVCodecParameters* parameters = Stream()->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
      Report("media: no decoder for stream %d of %s\n", stream, path.c_str());
      return false;
    }
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0) return false;
    codec->thread_count = 1;
    const int result = avcodec_open2(codec.get(), decoder, nullptr);
    if (result < 0) {
      Report("media: cannot decode stream %d of %s: %s\n", stream, path.c_str(), ErrorText(result).c_str());
      return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    return true;
  }

  // The next decoded frame into frame: 1, 0 at the end, -1 where the stream
  // is damaged.
  int Next() {
    for (;;) {
      int result = avcodec_receive_frame(codec.get(), frame.get());
      if (result == 0) return 1;
      if (result == AVERROR_EOF) return 0;
      if (result != AVERROR(EAGAIN) || draining) return -1;
      result = av_read_frame(format.get(), packet.get());
      if (result == AVERROR_EOF) {
        avcodec_send_packet(codec.get(), nullptr);
        draining = true;
        continue;
      }
      if (result < 0) return -1;
      if (packet->stream_index != stream) {
        av_packet_unref(packet.get());
        continue;
      }
      result = avcodec_send_packet(codec.get(), packet.get());
      av_packet_unref(packet.get());
      if (result < 0) return -1;
    }
  }

  bool Seek(int64_t timestamp) {
    if (av_seek_frame(format.get(), stream, timestamp, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format.get(), stream, StartTimestamp(), AVSEEK_FLAG_BACKWARD) < 0)
      return false;
    avcodec_flush_buffers(codec.get());
    draining = false;
    return true;
  }

  int64_t StartTimestamp() const { return Stream()->start_time == AV_NOPTS_VALUE ? 0 : Stream()->start_time; }

  // The stream's length in units of per (frames or samples per second),
  // from the stream's duration, else the file's.
  int64_t DurationIn(AVRational per) const {
    const AVRational unit = av_inv_q(per);
    if (Stream()->duration != AV_NOPTS_VALUE && Stream()->duration > 0)
      return av_rescale_q(Stream()->duration, Stream()->time_base, unit);
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
      return av_rescale_q(format->duration, AV_TIME_BASE_Q, unit);
    return 0;
  }
};

AVPixelFormat FullRangeBase(AVPixelFormat format, bool& fullRange) {
  fullRange = true;
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    default:
      fullRange = false;
      return format;
  }
}

}  // namespace

void SetMediaReporter(void (*reporter)(const char* line)) { gReporter.SetSink(reporter); }

// ---- files

struct MediaFile::Demuxer {
  FormatPtr format;
};

struct MediaFile::State {
  std::string path;
  std::unique_ptr<Demuxer> demuxer;  // until a stream takes it over
  std::vector<MediaKind> streams;
};

MediaFile::MediaFile(std::unique_ptr<State> state) : s_(std::move(state)) {}
MediaFile::~MediaFile() = default;

std::unique_ptr<MediaFile> MediaFile::Open(const std::string& path) {
  auto state = std::make_unique<State>();
  state->path = path;
  FormatPtr format = OpenFormat(path);
  if (!format) return nullptr;
  for (unsigned i = 0; i < format->nb_streams; ++i) state->streams.push_back(KindOf(format->streams[i]));
  state->demuxer = std::make_unique<Demuxer>(Demuxer{std::move(format)});
  return std::unique_ptr<MediaFile>(new MediaFile(std::move(state)));
}

std::unique_ptr<MediaFile::Demuxer> MediaFile::TakeDemuxer() { return std::move(s_->demuxer); }

const std::string& MediaFile::Path() const { return s_->path; }
const std::vector<MediaKind>& MediaFile::Streams() const { return s_->streams; }

// ---- video

struct MediaVideo::State {
  Decoding decoding;
  AVRational rate{0, 1};  // frames per second
  int64_t frameCount = 0;
  FramePtr shown{av_frame_alloc()};
  int64_t current = -1;   // index of the shown frame
  int64_t previous = -1;  // index of the frame decoded before it; frames after it are stood in for by it
  bool damaged = false;
  ScalerPtr scaler;
  int scaledWidth = 0, scaledHeight = 0, sourceFormat = -1;
  int64_t framesScaled = 0;  // frames handed to a caller's pixels, for the trace

  int64_t IndexOf(const AVFrame* frame, int64_t fallback) const {
    const int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return fallback;
    return av_rescale_q_rnd(ts - decoding.StartTimestamp(), decoding.Stream()->time_base, av_inv_q(rate),
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  }

  void Break(const char* why, int64_t frame) {
    damaged = true;
    current = previous = -1;
    Report("media: the video of %s is damaged at frame %lld: %s\n", decoding.path.c_str(),
           static_cast<long long>(frame), why);
  }

  // Counts the stream's packets when neither the stream nor the file tells
  // its length, then goes back to the start.
  int64_t CountPackets() {
    int64_t count = 0;
    while (av_read_frame(decoding.format.get(), decoding.packet.get()) >= 0) {
      if (decoding.packet->stream_index == decoding.stream) ++count;
      av_packet_unref(decoding.packet.get());
    }
    decoding.Seek(decoding.StartTimestamp());
    return count;
  }
};

MediaVideo::MediaVideo(std::unique_ptr<State> state) : s_(std::move(state)) {}
void AppendMediaTrace(const std::string& line) {
  const char* trace = std::getenv("OSTREL_MEDIA_TRACE");
  if (!trace || !*trace) return;
  if (FILE* file = std::fopen(trace, "a")) {
    std::fputs(line.c_str(), file);
    std::fclose(file);
  }
}

// A video that is closed is traced as "video <path> frames <n>", n the
// frames handed out for drawing.
MediaVideo::~MediaVideo() {
  AppendMediaTrace("video " + s_->decoding.path + " frames " + std::to_string(s_->framesScaled) + "\n");
}

std::unique_ptr<MediaVideo> MediaVideo::Open(const std::string& path, int stream) {
  const std::unique_ptr<MediaFile> file = MediaFile::Open(path);
  return file ? Open(*file, stream) : nullptr;
}

std::unique_ptr<MediaVideo> MediaVideo::Open(MediaFile& file, int stream) {
  const std::string& path = file.Path();
  auto state = std::make_unique<State>();
  if (!state->shown) return nullptr;
  const std::unique_ptr<MediaFile::Demuxer> demuxer = file.TakeDemuxer();
  if (!state->decoding.Open(path, demuxer ? std::move(demuxer->format) : nullptr, stream, AVMEDIA_TYPE_VIDEO))
    return nullptr;
  const AVStream* s = state->decoding.Stream();
  if (s->codecpar->width <= 0 || s->codecpar->height <= 0) {
    Report("media: the video of %s has no frame size\n", path.c_str());
    return nullptr;
  }
  state->rate = s->avg_frame_rate;
  if (state->rate.num <= 0 || state->rate.den <= 0) state->rate = s->r_frame_rate;
  if (state->rate.num <= 0 || state->rate.den <= 0) state->rate = av_inv_q(s->time_base);
  if (state->rate.num <= 0 || state->rate.den <= 0) {
    Report("media: the video of %s has no frame rate\n", path.c_str());
    return nullptr;
  }
  state->frameCount = s->nb_frames > 0 ? s->nb_frames : state->decoding.DurationIn(state->rate);
  if (state->frameCount <= 0) state->frameCount = state->CountPackets();
  return std::unique_ptr<MediaVideo>(new MediaVideo(std::move(state)));
}

int MediaVideo::Width() const { return s_->decoding.Stream()->codecpar->width; }
int MediaVideo::Height() const { return s_->decoding.Stream()->codecpar->height; }
int64_t MediaVideo::RateNumerator() const { return s_->rate.num; }
int64_t MediaVideo::RateDenominator() const { return s_->rate.den; }
int64_t MediaVideo::FrameCount() const { return s_->frameCount; }
int64_t MediaVideo::CurrentFrame() const { return s_->current; }

FrameStatus MediaVideo::Decode(int64_t frame) {
  State& s = *s_;
  if (frame < 0 || frame >= s.frameCount) return FrameStatus::PastEnd;
  if (s.damaged) return FrameStatus::Damaged;
  if (s.current >= 0 && frame <= s.current && frame > s.previous) return FrameStatus::Ready;
  int64_t last = s.current;
  if (s.current < 0 || frame < s.current || frame > s.current + kVideoSeekFrames) {
    const int64_t ts =
        s.decoding.StartTimestamp() + av_rescale_q(frame, av_inv_q(s.rate), s.decoding.Stream()->time_base);
    if (!s.decoding.Seek(ts)) {
      s.Break("cannot seek", frame);
      return FrameStatus::Damaged;
    }
    last = frame - 1;
  }
  for (;;) {
    const int result = s.decoding.Next();
    if (result < 0) {
      s.Break("the decoder refused it", frame);
      return FrameStatus::Damaged;
    }
    if (result == 0) {
      s.Break("the stream ends early", frame);
      return FrameStatus::Damaged;
    }
    const int64_t index = s.IndexOf(s.decoding.frame.get(), last + 1);
    if (index >= frame) {
      av_frame_unref(s.shown.get());
      av_frame_move_ref(s.shown.get(), s.decoding.frame.get());
      s.previous = std::min(last, frame - 1);
      s.current = index;
      return FrameStatus::Ready;
    }
    av_frame_unref(s.decoding.frame.get());
    last = index;
  }
}

bool MediaVideo::Scale(int width, int height, uint32_t* pixels, int pitch) {
  State& s = *s_;
  const AVFrame* frame = s.shown.get();
  if (s.current < 0 || !pixels || width <= 0 || height <= 0 || width > kMaxScaledSide || height > kMaxScaledSide ||
      pitch < width * 4)
    return false;
  if (!s.scaler || s.scaledWidth != width || s.scaledHeight != height || s.sourceFormat != frame->format) {
    bool fullRange = false;
    const AVPixelFormat source = FullRangeBase(static_cast<AVPixelFormat>(frame->format), fullRange);
    s.scaler.reset(sws_getContext(frame->width, frame->height, source, width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                  nullptr, nullptr, nullptr));
    if (!s.scaler) return false;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(s.scaler.get(), coefficients, fullRange || frame->color_range == AVCOL_RANGE_JPEG,
                             coefficients, 1, 0, 1 << 16, 1 << 16);
    s.scaledWidth = width;
    s.scaledHeight = height;
    s.sourceFormat = frame->format;
  }
  uint8_t* destination[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
  int strides[4] = {pitch, 0, 0, 0};
  if (sws_scale(s.scaler.get(), frame->data, frame->linesize, 0, frame->height, destination, strides) != height)
    return false;
  ++s.framesScaled;
  // Pictures without alpha of their own are opaque on the surface.
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
  return true;
}

// ---- sound

struct MediaSound::State {
  Decoding decoding;
  ResamplerPtr resampler;
  uint32_t inputRate = 0;
  int inputFormat = -1;   // what the resampler was made for
  int inputChannels = 0;
  uint32_t rate = 0;
  uint16_t channels = 0;
  int64_t length = 0;
  std::vector<int16_t> pending;  // decoded samples from pendingStart on
  int64_t pendingStart = 0;
  int64_t nextSample = 0;  // where the next decoded frame starts; -1 after a seek
  std::vector<int16_t> converted;
  int frameDone = 0;     // samples of the decoded frame already converted
  bool holding = false;  // decoding.frame has samples left to convert
  bool ended = false;
  bool damaged = false;
  bool cut = false;      // the stream reached what a file may produce (reported once)

  int64_t PendingFrames() const { return static_cast<int64_t>(pending.size() / channels); }
  int64_t PendingEnd() const { return pendingStart + PendingFrames(); }

  bool MakeResampler() {
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels);
    AVChannelLayout in{};
    if (av_channel_layout_copy(&in, &decoding.codec->ch_layout) < 0 || in.nb_channels <= 0)
      av_channel_layout_default(&in,
                                decoding.codec->ch_layout.nb_channels > 0 ? decoding.codec->ch_layout.nb_channels : 1);
    SwrContext* raw = nullptr;
    const int result = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, static_cast<int>(rate), &in,
                                           decoding.codec->sample_fmt, static_cast<int>(inputRate), 0, nullptr);
    inputFormat = decoding.codec->sample_fmt;
    inputChannels = in.nb_channels;
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    resampler.reset(raw);
    return result >= 0 && raw && swr_init(raw) >= 0;
  }

  void Break(int64_t sample) {
    if (damaged) return;
    damaged = true;
    Report("media: the sound of %s is damaged at sample %lld\n", decoding.path.c_str(), static_cast<long long>(sample));
  }

  // The samples a file may produce at the output rate.
  int64_t Limit() const { return kMostSoundSeconds * static_cast<int64_t>(rate); }

  // Marks the stream as having reached Limit (reported once).
  void Cut() {
    if (cut) return;
    cut = true;
    Report("media: the sound of %s is longer than %lld seconds; it ends there\n", decoding.path.c_str(),
           static_cast<long long>(kMostSoundSeconds));
  }

  void Release() {
    if (holding) av_frame_unref(decoding.frame.get());
    holding = false;
    frameDone = 0;
  }

  bool Seek(int64_t sample) {
    const int64_t inputSample = av_rescale(sample, inputRate, rate);
    const int64_t ts = decoding.StartTimestamp() + av_rescale_q(inputSample, AVRational{1, static_cast<int>(inputRate)},
                                                                decoding.Stream()->time_base);
    Release();
    if (!decoding.Seek(ts)) return false;
    swr_close(resampler.get());
    if (swr_init(resampler.get()) < 0) return false;
    pending.clear();
    nextSample = -1;
    ended = false;
    return true;
  }

  // Converts and appends samples (null input: what the resampler still holds).
  void Append(const uint8_t** input, int count, int64_t start) {
    nextSample = start;
    const int room = swr_get_out_samples(resampler.get(), count);
    if (room <= 0) return;
    converted.resize(static_cast<size_t>(room) * channels);
    uint8_t* out = reinterpret_cast<uint8_t*>(converted.data());
    const int got = swr_convert(resampler.get(), &out, room, input, count);
    if (got <= 0) return;
    if (pending.empty() || start != PendingEnd()) {
      pending.clear();
      pendingStart = start;
    }
    pending.insert(pending.end(), converted.begin(), converted.begin() + static_cast<size_t>(got) * channels);
    nextSample = start + got;
  }

  // The output sample where the decoded frame starts.
  int64_t FrameStart(const AVFrame* frame) const {
    if (nextSample >= 0) return nextSample;
    const int64_t ts =
        frame->best_effort_timestamp == AV_NOPTS_VALUE ? decoding.StartTimestamp() : frame->best_effort_timestamp;
    const int64_t inputSample = av_rescale_q(ts - decoding.StartTimestamp(), decoding.Stream()->time_base,
                                             AVRational{1, static_cast<int>(inputRate)});
    return av_rescale(inputSample, rate, inputRate);
  }

  // The resampler was made for the stream's first format: a frame in
  // another one would be read with the wrong layout.
  bool FitsResampler(const AVFrame* frame) const {
    return frame->format == inputFormat && frame->ch_layout.nb_channels == inputChannels;
  }

  // Converts the next slice of the held frame into pending.
  void ConvertSlice() {
    AVFrame* frame = decoding.frame.get();
    const AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
    const int sourceChannels = frame->ch_layout.nb_channels;
    const int64_t sliceInput = std::max<int64_t>(1, av_rescale(kMostConvertedSamples, inputRate, rate));
    const int count = static_cast<int>(std::min<int64_t>(frame->nb_samples - frameDone, sliceInput));
    const int bytes = av_get_bytes_per_sample(format);
    const uint8_t* input[kMostSourceChannels] = {};
    if (av_sample_fmt_is_planar(format)) {
      for (int c = 0; c < sourceChannels; ++c) input[c] = frame->extended_data[c] + size_t(frameDone) * bytes;
    } else {
      input[0] = frame->extended_data[0] + size_t(frameDone) * bytes * sourceChannels;
    }
    Append(input, count, FrameStart(frame));
    frameDone += count;
    if (frameDone >= frame->nb_samples) Release();
  }

  // Converts more of the stream into pending, first dropping what lies
  // before wanted; false at the end or where the stream is damaged.
  bool DecodeMore(int64_t wanted) {
    if (wanted >= PendingEnd()) pending.clear();
    if (holding) {
      ConvertSlice();
      return true;
    }
    const int result = decoding.Next();
    if (result < 0) {
      Break(std::max<int64_t>(nextSample, 0));
      return false;
    }
    if (result == 0) {
      ended = true;
      if (nextSample >= 0) Append(nullptr, 0, nextSample);
      return false;
    }
    holding = true;
    frameDone = 0;
    if (decoding.frame->nb_samples <= 0) {
      Release();
      return true;
    }
    if (!FitsResampler(decoding.frame.get())) {
      Release();
      Break(std::max<int64_t>(nextSample, 0));
      return false;
    }
    ConvertSlice();
    return true;
  }

  // Decodes the stream once to count its samples, up to what a file may
  // produce, then goes back.
  int64_t CountSamples() {
    const int64_t most = av_rescale(Limit(), inputRate, rate);
    int64_t count = 0;
    while (count <= most && decoding.Next() == 1) {
      count += decoding.frame->nb_samples;
      av_frame_unref(decoding.frame.get());
    }
    decoding.Seek(decoding.StartTimestamp());
    return av_rescale(count, rate, inputRate);
  }
};

MediaSound::MediaSound(std::unique_ptr<State> state) : s_(std::move(state)) {}
MediaSound::~MediaSound() = default;

std::unique_ptr<MediaSound> MediaSound::Open(const std::string& path, int stream, uint32_t rate, uint16_t channels) {
  const std::unique_ptr<MediaFile> file = MediaFile::Open(path);
  return file ? Open(*file, stream, rate, channels) : nullptr;
}

std::unique_ptr<MediaSound> MediaSound::Open(MediaFile& file, int stream, uint32_t rate, uint16_t channels) {
  const std::string& path = file.Path();
  auto state = std::make_unique<State>();
  const std::unique_ptr<MediaFile::Demuxer> demuxer = file.TakeDemuxer();
  if (!state->decoding.Open(path, demuxer ? std::move(demuxer->format) : nullptr, stream, AVMEDIA_TYPE_AUDIO))
    return nullptr;
  const AVCodecContext* codec = state->decoding.codec.get();
  // A header may declare any rate and channel count; the resampler would
  // spend minutes and gigabytes on a damaged one.
  const int sourceChannels = codec->ch_layout.nb_channels;
  if (codec->sample_rate < kLowestSampleRate || codec->sample_rate > kHighestSampleRate || sourceChannels < 1 ||
      sourceChannels > kMostSourceChannels) {
    Report("media: the sound of %s is damaged: %d Hz, %d channels\n", path.c_str(), codec->sample_rate,
           sourceChannels);
    return nullptr;
  }
  state->inputRate = static_cast<uint32_t>(codec->sample_rate);
  state->rate = rate ? rate : state->inputRate;
  state->channels = channels ? channels : static_cast<uint16_t>(std::min<int>(sourceChannels, kMaxOutputChannels));
  if (state->channels > kMaxOutputChannels || state->rate > uint32_t(kHighestSampleRate) || !state->MakeResampler()) {
    Report("media: cannot convert the sound of %s\n", path.c_str());
    return nullptr;
  }
  state->length = state->decoding.DurationIn(AVRational{static_cast<int>(state->rate), 1});
  if (state->length <= 0) state->length = state->CountSamples();
  if (state->length > state->Limit()) {
    state->Cut();
    state->length = state->Limit();
  }
  return std::unique_ptr<MediaSound>(new MediaSound(std::move(state)));
}

uint32_t MediaSound::Rate() const { return s_->rate; }
uint16_t MediaSound::Channels() const { return s_->channels; }
int64_t MediaSound::Length() const { return s_->length; }
bool MediaSound::Damaged() const { return s_->damaged; }

uint32_t MediaSound::Read(int64_t first, uint32_t count, int16_t* out) {
  State& s = *s_;
  if (first < 0 || !out) return 0;
  if (first >= s.Limit()) {
    s.Cut();
    return 0;
  }
  count = static_cast<uint32_t>(std::min<int64_t>(count, s.Limit() - first));
  uint32_t copied = 0;
  bool sought = false;
  while (copied < count) {
    const int64_t at = first + copied;
    if (at >= s.pendingStart && at < s.PendingEnd()) {
      const int64_t available = std::min<int64_t>(s.PendingEnd() - at, count - copied);
      std::memcpy(out + static_cast<size_t>(copied) * s.channels,
                  s.pending.data() + static_cast<size_t>(at - s.pendingStart) * s.channels,
                  static_cast<size_t>(available) * s.channels * sizeof(int16_t));
      copied += static_cast<uint32_t>(available);
      continue;
    }
    if (s.damaged) break;
    // The decoder goes on from nextSample: a sample before it, or far
    // beyond it, is reached by seeking (once per read).
    if (s.nextSample >= 0 && (at < s.nextSample || at > s.nextSample + kSoundSeekSamples)) {
      if (sought) break;
      sought = true;
      if (!s.Seek(at)) {
        s.Break(at);
        break;
      }
      continue;
    }
    if (s.ended) break;
    s.DecodeMore(at);
  }
  return copied;
}

}  // namespace platform
