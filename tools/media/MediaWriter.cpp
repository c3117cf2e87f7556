/*
 * Writes test clips as AVI, music tracks as Ogg, FLAC or WAV through FFmpeg's libraries, and one
 * tiny FLAC stream bit by bit. The AVI and track writers keep one order: create the container,
 * open the encoders and add their streams, write the header, encode frames, drain each encoder
 * with a null frame, write the trailer. Holder structs free the library objects on early returns,
 * and a shared callable records why a step failed. Without a picture source, each picture carries
 * its frame number as a grid of light and dark cells, which a reader here turns back into a
 * number.
 */
#include "tools/media/MediaWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace tools::media {
namespace {

// Quality of the generated pictures (lower is better).
constexpr int kPictureQuality = 3;
// Goes into gop_size for both codecs, though it matters only to MPEG-4, as Motion JPEG codes each
// picture on its own.
constexpr int kMpeg4KeyFrameInterval = 12;
// Samples per channel in one frame when the encoder takes frames of any length.
constexpr int kVariableFrameSamples = 1024;
constexpr int kPatternBits = kPatternColumns * kPatternRows;

// Stores the reason and returns false, so a failing step can end with "return fail(...)". A null
// error pointer is accepted and the reason is then dropped.
struct Failure {
  std::string* error;
  bool operator()(const std::string& why) const {
    if (error) *error = why;
    return false;
  }
};

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Owns the container. The file is closed before the context that holds its handle is freed, and
// only if it was opened.
struct Output {
  AVFormatContext* format = nullptr;
  bool opened = false;
  ~Output() {
    if (!format) return;
    if (opened) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};

// Owns the codec context only. The stream belongs to the container and goes with it, so it must
// not be freed here. A codec left null, as for a clip without sound, is fine to destroy.
struct Encoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  ~Encoder() { avcodec_free_context(&codec); }
};

struct FrameHolder {
  AVFrame* frame = av_frame_alloc();
  ~FrameHolder() { av_frame_free(&frame); }
};

struct PacketHolder {
  AVPacket* packet = av_packet_alloc();
  ~PacketHolder() { av_packet_free(&packet); }
};

// Creates the container in memory, without touching the disk. The muxer is named by the caller,
// not guessed from the path. The log level it sets holds for the whole process.
bool OpenOutput(Output& out, const std::string& path, const char* muxer, const Failure& fail) {
  av_log_set_level(AV_LOG_QUIET);
  if (avformat_alloc_output_context2(&out.format, nullptr, muxer, path.c_str()) < 0 || !out.format)
    return fail("no muxer for " + path);
  // Keeps library version strings and similar varying data out of the file, so equal input can
  // give equal bytes.
  out.format->flags |= AVFMT_FLAG_BITEXACT;
  return true;
}

// Needs the streams in place already, because the header describes them.
bool StartOutput(Output& out, const std::string& path, const Failure& fail) {
  int result = avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) return fail("cannot write " + path + ": " + ErrorText(result));
  // Set before the header is written, so a failure there still closes the file.
  out.opened = true;
  result = avformat_write_header(out.format, nullptr);
  if (result < 0) return fail("cannot write the header of " + path + ": " + ErrorText(result));
  return true;
}

// Expects a codec context with its format, size or rate already filled in; the flags below count
// only if set before avcodec_open2.
bool OpenEncoder(Encoder& encoder, Output& out, const AVCodec* codec, const Failure& fail) {
  encoder.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  // Some containers want the codec's headers once in the stream description, not repeated in the
  // packets.
  if (out.format->oformat->flags & AVFMT_GLOBALHEADER) encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = avcodec_open2(encoder.codec, codec, nullptr);
  if (result < 0) return fail(std::string("cannot open the encoder ") + codec->name + ": " + ErrorText(result));
  encoder.stream = avformat_new_stream(out.format, nullptr);
  if (!encoder.stream) return fail("cannot add a stream");
  // Only a request: writing the header may replace it with a time base the container prefers,
  // which is why Encode rescales each packet.
  encoder.stream->time_base = encoder.codec->time_base;
  // Copied after opening, since opening is what fills in the codec's extra data.
  if (avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec) < 0)
    return fail("cannot describe the stream");
  return true;
}

// Sends one frame (null: the end) and writes every packet that comes out.
bool Encode(Encoder& encoder, Output& out, AVFrame* frame, const Failure& fail) {
  // One frame may give no packet or several, so sending and receiving are not paired. A null frame
  // makes the encoder hand over what it still holds.
  int result = avcodec_send_frame(encoder.codec, frame);
  if (result < 0) return fail("cannot encode: " + ErrorText(result));
  PacketHolder holder;
  for (;;) {
    result = avcodec_receive_packet(encoder.codec, holder.packet);
    // EAGAIN means the encoder wants another frame first, EOF that it is drained; both end this
    // call successfully.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return fail("cannot encode: " + ErrorText(result));
    av_packet_rescale_ts(holder.packet, encoder.codec->time_base, encoder.stream->time_base);
    holder.packet->stream_index = encoder.stream->index;
    // Takes over the packet's data and leaves the packet blank, so the holder serves the next
    // round. Packets may be held back until both streams can be put in time order.
    result = av_interleaved_write_frame(out.format, holder.packet);
    if (result < 0) return fail("cannot write a packet: " + ErrorText(result));
  }
}

// Must follow the draining of all encoders: it writes out packets still waiting to be interleaved
// and completes the container.
bool Finish(Output& out, const Failure& fail) {
  const int result = av_write_trailer(out.format);
  if (result < 0) return fail("cannot finish the file: " + ErrorText(result));
  return true;
}

// ---- pictures

bool MakeVideoEncoder(Encoder& encoder, Output& out, const AviParams& params, const Failure& fail) {
  const AVCodec* codec = avcodec_find_encoder(params.codec == VideoCodec::Mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_MPEG4);
  if (!codec) return fail("no picture encoder");
  encoder.codec = avcodec_alloc_context3(codec);
  if (!encoder.codec) return fail("out of memory");
  AVCodecContext* c = encoder.codec;
  c->width = params.width;
  c->height = params.height;
  // One tick per picture, so the frame number itself is the timestamp.
  c->time_base = AVRational{1, params.framesPerSecond};
  c->framerate = AVRational{params.framesPerSecond, 1};
  // Motion JPEG gets full-range colour, MPEG-4 the usual limited range. Both store colour at half
  // width and height, hence the even sizes WriteAvi asks for.
  c->pix_fmt = params.codec == VideoCodec::Mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
  c->gop_size = kMpeg4KeyFrameInterval;
  // Without B-frames packets leave in display order.
  c->max_b_frames = 0;
  // Fixes the quantizer instead of aiming at a bit rate; global_quality then counts in lambda
  // units, so the quality must be multiplied by FF_QP2LAMBDA.
  c->flags |= AV_CODEC_FLAG_QSCALE;
  c->global_quality = FF_QP2LAMBDA * kPictureQuality;
  c->thread_count = 1;
  return OpenEncoder(encoder, out, codec, fail);
}

// Detail of -24 .. 24 from a hash of the place and the frame: the same
// numbers on every run, nothing like a pattern a coder could exploit.
int Grain(int frame, int x, int y) {
  // Unsigned on purpose: the products overflow and wrap in a defined way, where signed ones would
  // not.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(frame) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The remainder is 0 to 48, so the result is centred on zero. Place 0, 0 of frame 0 hashes to 0
  // and gives -24.
  return static_cast<int>(h % 49) - 24;
}

// Builds the picture as packed RGB, from the caller's source or the pattern, converts it to the
// encoder's format and encodes it.
bool WritePictures(Encoder& encoder, Output& out, const AviParams& params, int frameNumber, const Failure& fail) {
  FrameHolder holder;
  AVFrame* frame = holder.frame;
  frame->format = encoder.codec->pix_fmt;
  frame->width = params.width;
  frame->height = params.height;
  if (av_frame_get_buffer(frame, 0) < 0) return fail("out of memory");
  std::vector<uint8_t> rgb(static_cast<size_t>(params.width) * params.height * 3);
  if (params.pictures) {
    // The source may resize the buffer, so its size is checked again: the converter reads exactly
    // height rows of width * 3 bytes.
    if (!params.pictures(frameNumber, rgb) || rgb.size() != static_cast<size_t>(params.width) * params.height * 3)
      return fail("no picture for frame " + std::to_string(frameNumber));
  }
  for (int y = 0; !params.pictures && y < params.height; ++y) {
    for (int x = 0; x < params.width; ++x) {
      const uint32_t pixel = FramePatternPixel(frameNumber, x, y, params.width, params.height);
      const int grain = params.detail ? Grain(frameNumber, x, y) : 0;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * params.width + x) * 3];
      // Shifts of 16, 8 and 0 take red, green and blue in RGB24 order. Clamping stops wrap-around:
      // 240 + 24 becomes 255, not 8.
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::clamp(int((pixel >> (16 - 8 * c)) & 0xFF) + grain, 0, 255));
    }
  }
  // Source and target sizes are equal, so this changes only the pixel format.
  SwsContext* scaler = sws_getContext(params.width, params.height, AV_PIX_FMT_RGB24, params.width, params.height,
                                      encoder.codec->pix_fmt, SWS_POINT | SWS_BITEXACT, nullptr, nullptr, nullptr);
  if (!scaler) return fail("no picture converter");
  const uint8_t* source[1] = {rgb.data()};
  const int sourceStride[1] = {params.width * 3};
  sws_scale(scaler, source, sourceStride, 0, params.height, frame->data, frame->linesize);
  sws_freeContext(scaler);
  frame->pts = frameNumber;
  return Encode(encoder, out, frame, fail);
}

// ---- sound

bool PickSampleFormat(const AVCodec* codec, AVSampleFormat& format) {
  // In order of preference, which beats the order of the encoder's own list. FillSoundFrame must
  // be able to fill each format named here.
  static const AVSampleFormat kUsable[] = {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_FLTP,
                                           AV_SAMPLE_FMT_FLT};
  if (!codec->sample_fmts) return false;
  for (AVSampleFormat wanted : kUsable)
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == wanted) return format = wanted, true;
  return false;
}

// A given name wins over the id.
bool MakeSoundEncoder(Encoder& encoder, Output& out, AVCodecID id, const char* name, uint32_t rate, uint16_t channels,
                      const Failure& fail) {
  const AVCodec* codec = name ? avcodec_find_encoder_by_name(name) : avcodec_find_encoder(id);
  if (!codec) return fail("no sound encoder");
  encoder.codec = avcodec_alloc_context3(codec);
  if (!encoder.codec) return fail("out of memory");
  AVCodecContext* c = encoder.codec;
  if (!PickSampleFormat(codec, c->sample_fmt)) return fail("no usable sample format");
  c->sample_rate = static_cast<int>(rate);
  av_channel_layout_default(&c->ch_layout, channels);
  // One tick per sample, so timestamps count samples per channel.
  c->time_base = AVRational{1, static_cast<int>(rate)};
  c->thread_count = 1;
  return OpenEncoder(encoder, out, codec, fail);
}

// Packed formats keep all channels interleaved in data[0]; planar ones have a separate data[c] for
// each channel.
void FillSoundFrame(AVFrame* frame, AVSampleFormat format, const int16_t* samples, int count, int channels) {
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < channels; ++c) {
      const int16_t value = samples[static_cast<size_t>(i) * channels + c];
      switch (format) {
        case AV_SAMPLE_FMT_S16:
          reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] = value;
          break;
        case AV_SAMPLE_FMT_S16P:
          reinterpret_cast<int16_t*>(frame->data[c])[i] = value;
          break;
        case AV_SAMPLE_FMT_FLTP:
          // Maps -32768 to -1.0 and 32767 to just below 1.0.
          reinterpret_cast<float*>(frame->data[c])[i] = value / 32768.0f;
          break;
        // Packed float, the only other format PickSampleFormat can choose.
        default:
          reinterpret_cast<float*>(frame->data[0])[i * channels + c] = value / 32768.0f;
          break;
      }
    }
  }
}

// Encodes samples [from, to) of the interleaved sequence, in frames of the
// encoder's size.
bool WriteSound(Encoder& encoder, Output& out, std::span<const int16_t> samples, int64_t from, int64_t to, int64_t& pts,
                const Failure& fail) {
  const int channels = encoder.codec->ch_layout.nb_channels;
  // PCM encoders report a frame size of 0 and take any length.
  const bool variable =
      encoder.codec->frame_size <= 0 || (encoder.codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  const int frameSize = variable ? kVariableFrameSamples : encoder.codec->frame_size;
  FrameHolder holder;
  for (int64_t at = from; at < to;) {
    const int count = static_cast<int>(std::min<int64_t>(to - at, frameSize));
    AVFrame* frame = holder.frame;
    // Drops the previous buffer and resets the fields, so format, rate and layout are set anew for
    // each frame. The encoder may still hold the old data, hence a fresh buffer.
    av_frame_unref(frame);
    frame->format = encoder.codec->sample_fmt;
    // Only the last frame may be shorter than a fixed-size encoder's frames.
    frame->nb_samples = count;
    frame->sample_rate = encoder.codec->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &encoder.codec->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
      return fail("out of memory");
    // Positions count samples per channel; multiplying by the channels gives the index in the
    // interleaved data.
    FillSoundFrame(frame, encoder.codec->sample_fmt, samples.data() + static_cast<size_t>(at) * channels, count,
                   channels);
    // Belongs to the caller, so timestamps run on without a gap when a track is written in several
    // calls.
    frame->pts = pts;
    pts += count;
    if (!Encode(encoder, out, frame, fail)) return false;
    at += count;
  }
  return true;
}

}  // namespace

// Per channel, rounded down: one picture at 24 per second and 44100 Hz lasts 1837 samples.
// Widening comes before the product to avoid overflow.
int64_t VideoLengthInSamples(const AviParams& params) {
  return static_cast<int64_t>(params.frameCount) * params.sampleRate / params.framesPerSecond;
}

// Cells are numbered row by row, and cell n shows bit n of the frame number. Frame 5 lights cells
// 0 and 2. Only the low eight bits are kept, so frame 256 looks like frame 0.
uint32_t FramePatternPixel(int frame, int x, int y, int width, int height) {
  const int column = std::min(x * kPatternColumns / std::max(width, 1), kPatternColumns - 1);
  const int row = std::min(y * kPatternRows / std::max(height, 1), kPatternRows - 1);
  const int bit = row * kPatternColumns + column;
  return ((frame & 0xFF) >> bit) & 1 ? kPatternLight : kPatternDark;
}

// Undoes FramePatternPixel by looking at the middle of each cell, away from edges that coding
// blurs. The pitch is in pixels, not bytes.
int ReadFramePattern(const uint32_t* pixels, int width, int height, int pitchPixels) {
  int frame = 0;
  for (int bit = 0; bit < kPatternBits; ++bit) {
    const int column = bit % kPatternColumns, row = bit / kPatternColumns;
    const int x = (2 * column + 1) * width / (2 * kPatternColumns);
    const int y = (2 * row + 1) * height / (2 * kPatternRows);
    const uint32_t pixel = pixels[static_cast<size_t>(y) * pitchPixels + x];
    const int green = (pixel >> 8) & 0xFF;
    // A halfway threshold on green, so moderate coding loss or grain does not flip a bit.
    if (green >= 0x80) frame |= 1 << bit;
  }
  return frame;
}

// Values run from 1000 to 20999, so no sample is mistaken for silence. Sample 1 of channel 1 is
// 1000 + 37 + 5003 = 6040. A channel repeats after 20000 samples.
int16_t PatternSample(int64_t i, int channel) {
  return static_cast<int16_t>(1000 + ((i * 37 + channel * 5003) % 20000));
}

std::vector<int16_t> PatternSamples(int64_t count, uint16_t channels) {
  std::vector<int16_t> samples(static_cast<size_t>(count) * channels);
  for (int64_t i = 0; i < count; ++i)
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i) * channels + c] = PatternSample(i, c);
  return samples;
}

// A sine with a peak of 8000, the same in each channel.
std::vector<int16_t> ToneSamples(double frequency, double seconds, uint32_t rate, uint16_t channels) {
  const int64_t count = static_cast<int64_t>(seconds * rate);
  const double fade = 0.05 * rate;
  std::vector<int16_t> samples(static_cast<size_t>(count) * channels);
  for (int64_t i = 0; i < count; ++i) {
    // Rises over the first 0.05 seconds and falls over the last, 2205 samples each at 44100 Hz.
    // The first and last samples are zero, which avoids clicks; a tone under 0.1 seconds stays
    // below full height.
    const double edge = std::min({1.0, i / fade, (count - 1 - i) / fade});
    const double value = 8000.0 * edge * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(value);
  }
  return samples;
}

bool WriteAvi(const std::string& path, const AviParams& params, std::string* error) {
  const Failure fail{error};
  if (params.width <= 0 || params.height <= 0 || params.width % 2 || params.height % 2 || params.framesPerSecond <= 0 ||
      params.frameCount < 0 || (params.sound && (params.channels < 1 || params.channels > 2 || params.sampleRate == 0)))
    return fail("bad video params");
  Output out;
  if (!OpenOutput(out, path, "avi", fail)) return false;
  Encoder pictures, sound;
  if (!MakeVideoEncoder(pictures, out, params, fail)) return false;
  if (params.sound && !MakeSoundEncoder(sound, out, AV_CODEC_ID_PCM_S16LE, nullptr, params.sampleRate, params.channels, fail))
    return false;
  // Both streams have been added by now, as the header must list them.
  if (!StartOutput(out, path, fail)) return false;

  // Length per channel: given samples decide first, then a soundSamples of 0 or more, then the
  // pictures' duration.
  const int64_t soundLength = !params.samples.empty()    ? static_cast<int64_t>(params.samples.size() / params.channels)
                              : params.soundSamples >= 0 ? params.soundSamples
                                                       : VideoLengthInSamples(params);
  const std::vector<int16_t> samples = !params.sound            ? std::vector<int16_t>()
                                       : params.samples.empty() ? PatternSamples(soundLength, params.channels)
                                                              : params.samples;
  int64_t soundPts = 0, written = 0;
  // Each sound boundary is computed from the start of the clip, so rounding does not add up: at 24
  // pictures per second and 44100 Hz they fall at 1837 and 3675.
  for (int frame = 0; frame < params.frameCount; ++frame) {
    if (!WritePictures(pictures, out, params, frame, fail)) return false;
    if (!params.sound) continue;
    // The sound of each picture's time goes next to it.
    const int64_t until = std::min<int64_t>(soundLength, int64_t{frame + 1} * params.sampleRate / params.framesPerSecond);
    // Nothing is left to write here once sound shorter than the pictures has run out.
    if (until > written && !WriteSound(sound, out, samples, written, until, soundPts, fail)) return false;
    written = std::max(written, until);
  }
  // Sound longer than the pictures follows the last one; with no pictures this writes all of it.
  if (params.sound && written < soundLength && !WriteSound(sound, out, samples, written, soundLength, soundPts, fail))
    return false;
  if (!Encode(pictures, out, nullptr, fail)) return false;
  if (params.sound && !Encode(sound, out, nullptr, fail)) return false;
  return Finish(out, fail);
}

bool WriteMusicTrack(const std::string& path, std::span<const int16_t> samples, uint16_t channels, uint32_t rate,
                     std::string* error) {
  const Failure fail{error};
  // Samples are interleaved, so a count that does not divide by the channels would end in a
  // partial sample group.
  if (channels < 1 || channels > 2 || rate == 0 || samples.size() % channels) return fail("bad track params");
  const size_t dot = path.rfind('.');
  // A dot in a folder name also matches: "a.b/track" gives ".b/track", which is refused below as
  // unknown.
  std::string extension = dot == std::string::npos ? "" : path.substr(dot);
  // The cast matters: tolower is undefined for negative values, which plain char can have.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* muxer = nullptr;
  const char* encoderName = nullptr;
  AVCodecID id = AV_CODEC_ID_NONE;
  if (extension == ".ogg") {
    // Asked for by name, as an id could select FFmpeg's built-in Vorbis encoder instead. A library
    // built without libvorbis fails with "no sound encoder".
    muxer = "ogg", encoderName = "libvorbis";
  } else if (extension == ".flac") {
    muxer = "flac", id = AV_CODEC_ID_FLAC;
  } else if (extension == ".wav") {
    muxer = "wav", id = AV_CODEC_ID_PCM_S16LE;
  } else {
    return fail("unknown track extension: " + path);
  }
  Output out;
  if (!OpenOutput(out, path, muxer, fail)) return false;
  Encoder sound;
  if (!MakeSoundEncoder(sound, out, id, encoderName, rate, channels, fail)) return false;
  if (!StartOutput(out, path, fail)) return false;
  int64_t pts = 0;
  const int64_t count = static_cast<int64_t>(samples.size() / channels);
  if (!WriteSound(sound, out, samples, 0, count, pts, fail)) return false;
  if (!Encode(sound, out, nullptr, fail)) return false;
  return Finish(out, fail);
}

namespace {

// Bits written most significant first, as FLAC stores them.
class BitWriter {
 public:
  // Writes the low bits of value and ignores higher ones. A byte reaches the string only when its
  // eighth bit arrives.
  void Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      fill_ = static_cast<uint8_t>((fill_ << 1) | ((value >> i) & 1));
      if (++count_ == 8) {
        bytes_.push_back(static_cast<char>(fill_));
        fill_ = 0;
        count_ = 0;
      }
    }
  }
  // Shows whole bytes only, so read it, or take its size, at a byte boundary.
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
  uint8_t fill_ = 0;
  int count_ = 0;
};

// The frame header's CRC-8 (polynomial 0x07) and the frame's CRC-16
// (polynomial 0x8005), both from 0 and without reflection.
uint32_t FlacCrc(const std::string& bytes, size_t from, int width, uint32_t polynomial) {
  // For width 8 these are 0x80 and 0xFF, for width 16 they are 0x8000 and 0xFFFF.
  const uint32_t top = 1u << (width - 1), mask = (top << 1) - 1;
  uint32_t crc = 0;
  for (size_t i = from; i < bytes.size(); ++i) {
    // Lines the byte up with the register's top. With width 8 and polynomial 0x07, the single byte
    // 0x01 gives 0x07.
    crc ^= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (width - 8);
    for (int bit = 0; bit < 8; ++bit) crc = ((crc & top) ? (crc << 1) ^ polynomial : crc << 1) & mask;
  }
  return crc;
}

}  // namespace

// Builds a stream with a single mono frame of count equal samples. The declared total goes into
// the header as given, independent of count, so the two can differ.
std::string MakeConstantFlac(uint32_t rate, uint32_t count, int16_t value, uint64_t declaredSamples) {
  // At least 1, because the frame header stores count - 1.
  count = std::clamp<uint32_t>(count, 1, kLongestFlacFrame);
  BitWriter out;
  out.bytes() = "fLaC";
  out.Put(1, 1);   // the last metadata block
  out.Put(0, 7);   // STREAMINFO
  // Length of the block's body: 144 bits of fields, which is 18 bytes, and 16 bytes of MD5.
  out.Put(34, 24);
  out.Put(count, 16);  // smallest and largest block
  out.Put(count, 16);
  out.Put(0, 24);  // frame sizes unknown
  out.Put(0, 24);
  out.Put(rate, 20);
  out.Put(0, 3);   // one channel
  out.Put(15, 5);  // 16 bits
  // FLAC reads 0 here as an unknown length.
  out.Put(declaredSamples, 36);
  for (int i = 0; i < 4; ++i) out.Put(0, 32);  // no MD5 signature
  // The marker and metadata take 42 whole bytes, so the frame starts on a byte boundary; both
  // checksums count from here.
  const size_t frame = out.bytes().size();
  out.Put(0x3FFE, 14);  // frame sync
  out.Put(0, 1);
  out.Put(0, 1);  // fixed block size
  out.Put(7, 4);  // block size follows the header, 16 bits
  out.Put(0, 4);  // rate of STREAMINFO
  out.Put(0, 4);  // mono
  out.Put(4, 3);  // 16 bits
  out.Put(0, 1);
  out.Put(0, 8);  // frame number 0
  out.Put(count - 1, 16);
  // Covers the seven header bytes before it. The argument is worked out before Put adds anything,
  // so the checksum does not include itself.
  out.Put(FlacCrc(out.bytes(), frame, 8, 0x07), 8);
  out.Put(0, 8);  // constant subframe, no wasted bits
  // Stored once; the decoder repeats it for the whole block.
  out.Put(static_cast<uint16_t>(value), 16);
  // Covers the frame from its sync code, the header's checksum included. The frame is already
  // byte-aligned, so no padding comes first; the finished stream is 55 bytes.
  out.Put(FlacCrc(out.bytes(), frame, 16, 0x8005), 16);
  return out.bytes();
}

}  // namespace tools::media
