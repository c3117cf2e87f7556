// Writers of the media the game plays: short AVI videos (MJPEG or MPEG-4
// part 2 pictures with 16-bit PCM sound) and music tracks (Ogg Vorbis, FLAC
// or WAV, by the file's extension), encoded with FFmpeg's libraries in their
// bit-exact modes, so the same call writes the same bytes. Used by the tests
// for their fixtures, the benchmarks and the content builder; the game itself
// never writes media.
//
// Generated pictures carry their frame number as a pattern of light and dark
// cells that survives lossy coding and scaling (ReadFramePattern reads it
// back from what was drawn); generated sound is a known sequence of samples.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tools::media {

enum class VideoCodec { Mjpeg, Mpeg4 };

struct AviParams {
  int width = 64;
  int height = 48;
  int framesPerSecond = 10;
  int frameCount = 20;
  VideoCodec codec = VideoCodec::Mjpeg;
  bool sound = true;
  uint32_t sampleRate = 22050;
  uint16_t channels = 1;
  int64_t soundSamples = -1;  // -1: exactly as long as the pictures
  // The sound's interleaved samples; empty: the pattern (PatternSamples).
  std::vector<int16_t> samples;
  // Fine detail that changes from frame to frame over the pattern, so that
  // the pictures cost what real ones do to code and decode.
  bool detail = false;
  // The pictures themselves: frame n into rgb (width x height, three bytes
  // a pixel, rows top down); false stops the writing. Empty: the pattern.
  std::function<bool(int frame, std::vector<uint8_t>& rgb)> pictures;
};

// Samples of a sound as long as the video's pictures.
int64_t VideoLengthInSamples(const AviParams& params);

// The frame-number pattern: cells in kPatternColumns x kPatternRows, cell k
// light when bit k of the frame number is set. The number wraps at 256.
inline constexpr int kPatternColumns = 4;
inline constexpr int kPatternRows = 2;
inline constexpr uint32_t kPatternLight = 0xE0E0E0;
inline constexpr uint32_t kPatternDark = 0x202020;
uint32_t FramePatternPixel(int frame, int x, int y, int width, int height);  // 0xRRGGBB
// The frame number shown by pixels (0xAARRGGBB, rows pitchPixels apart).
int ReadFramePattern(const uint32_t* pixels, int width, int height, int pitchPixels);

// Sample i of channel c of generated sound: never 0, so silence shows.
int16_t PatternSample(int64_t i, int channel);
// count samples of every channel, interleaved.
std::vector<int16_t> PatternSamples(int64_t count, uint16_t channels);
// A soft tone of that frequency, interleaved (demo music).
std::vector<int16_t> ToneSamples(double frequency, double seconds, uint32_t rate, uint16_t channels);

// Writes the video; false (with a reason in *error when given) on failure.
bool WriteAvi(const std::string& path, const AviParams& params, std::string* error = nullptr);

// Writes interleaved 16-bit samples as a music track; the extension (.ogg,
// .flac or .wav) chooses the coding.
bool WriteMusicTrack(const std::string& path, std::span<const int16_t> samples, uint16_t channels, uint32_t rate,
                     std::string* error = nullptr);

// The smallest FLAC file that makes its reader decode a whole frame: the
// STREAMINFO block declaring rate and declaredSamples, then one frame of count
// samples (1 to 65,535) whose one subframe is the constant value; mono, 16
// bits, 55 bytes. Written byte by byte (an encoder would never choose such a
// frame), for the media readers' tests and seeds.
inline constexpr uint32_t kLongestFlacFrame = 65535;
inline constexpr size_t kConstantFlacBytes = 55;
std::string MakeConstantFlac(uint32_t rate, uint32_t count, int16_t value, uint64_t declaredSamples);

}  // namespace tools::media
