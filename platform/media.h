// Media files: the streams of the files FFmpeg reads (the videos, the music
// tracks), decoded on the caller's thread.
//
// A MediaVideo or MediaSound owns its own demuxer and decoder on one stream
// of a file, so the streams of one file are read independently, each in any
// order (a position far from the last one seeks). Positions count from the
// stream's first frame or sample. Frames come out as 32-bit surface pixels
// scaled to the caller's size; sound as interleaved 16-bit samples. A file
// that cannot be opened or decoded is reported through the media reporter
// with its path, and a damaged stream ends where it breaks: nothing here
// throws or ends the program. No FFmpeg type leaves this layer. One object is
// used by one thread at a time; different objects may be used in parallel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MediaKind { Video, Sound, Other };

// A media file opened and its streams found, once: the first stream opened
// from it takes over its demuxer, and each later one opens the file again
// (every stream reads on a demuxer of its own). Opening a file is also how
// its streams are listed.
class MediaFile {
 public:
  // Null (reported) when the file cannot be opened as media.
  static std::unique_ptr<MediaFile> Open(const std::string& path);
  ~MediaFile();
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;

  const std::string& Path() const;
  // The kinds of the file's streams in stream order.
  const std::vector<MediaKind>& Streams() const;

 private:
  friend class MediaVideo;
  friend class MediaSound;
  struct State;
  struct Demuxer;
  explicit MediaFile(std::unique_ptr<State> state);
  // The demuxer that found the streams, for the first stream opened from the
  // file; null afterwards (that stream opens the file again).
  std::unique_ptr<Demuxer> TakeDemuxer();
  std::unique_ptr<State> s_;
};

// Where media problems are reported, one line at a time (null: stderr).
void SetMediaReporter(void (*reporter)(const char* line));

enum class FrameStatus {
  Ready,    // the frame is decoded and current
  PastEnd,  // no such frame: before the first or after the last
  Damaged,  // the stream broke before the frame (reported once)
};

class MediaVideo {
 public:
  // Opens the decoder of the video stream with that index; null (reported)
  // when it is no video stream or has no decoder.
  static std::unique_ptr<MediaVideo> Open(const std::string& path, int stream);
  static std::unique_ptr<MediaVideo> Open(MediaFile& file, int stream);
  ~MediaVideo();
  MediaVideo(const MediaVideo&) = delete;
  MediaVideo& operator=(const MediaVideo&) = delete;

  int Width() const;
  int Height() const;
  // Frames per second as a fraction.
  int64_t RateNumerator() const;
  int64_t RateDenominator() const;
  int64_t FrameCount() const;

  // Makes frame (0 = the first) the current one. A frame missing from the
  // stream is stood in for by the next one that is there.
  FrameStatus Decode(int64_t frame);
  // Index of the current frame; -1 when there is none.
  int64_t CurrentFrame() const;
  // Scales the current frame to width by height pixels 0xAARRGGBB (opaque),
  // top row first, rows pitch bytes apart. False without a current frame or
  // for a size out of range.
  bool Scale(int width, int height, uint32_t* pixels, int pitch);

 private:
  struct State;
  explicit MediaVideo(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

// What one sound stream may produce: a stream that goes on longer ends here
// (reported), whatever its file declares.
inline constexpr int64_t kMostSoundSeconds = 2 * 60 * 60;

class MediaSound {
 public:
  // Opens the decoder of the sound stream with that index (-1: the file's
  // main sound stream). The samples come out at rate (0: the stream's own)
  // with channels (0: the stream's own, at most 2; more are mixed down to
  // two). Null (reported) when there is no such stream or no decoder, and
  // (reported as damaged) for a stream slower than 1,000 Hz or faster than
  // 384,000 Hz, or of more than 8 channels.
  static std::unique_ptr<MediaSound> Open(const std::string& path, int stream, uint32_t rate = 0,
                                          uint16_t channels = 0);
  static std::unique_ptr<MediaSound> Open(MediaFile& file, int stream, uint32_t rate = 0, uint16_t channels = 0);
  ~MediaSound();
  MediaSound(const MediaSound&) = delete;
  MediaSound& operator=(const MediaSound&) = delete;

  uint32_t Rate() const;
  uint16_t Channels() const;
  // Samples (frames of all channels) the stream holds, as its file tells.
  int64_t Length() const;

  // Reads up to count samples from first into out (count x Channels()
  // values); returns how many were read: fewer at the end of the stream or
  // where it is damaged.
  uint32_t Read(int64_t first, uint32_t count, int16_t* out);
  // True once a read met a damaged stream (reported once).
  bool Damaged() const;

 private:
  struct State;
  explicit MediaSound(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

// Test seam: with OSTREL_MEDIA_TRACE naming a file, appends the line (which
// ends in a newline) there, so that an end-to-end run can see which videos
// and music really played. Nothing happens without the variable.
void AppendMediaTrace(const std::string& line);

}  // namespace platform
