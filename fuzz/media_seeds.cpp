/*
 * Makes short media files with the project's own writers: the video and the music track go through
 * temporary files, the WAV and FLAC seeds are built in memory.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/Seeds.h"
#include "tools/media/MediaWriter.h"
#include "tools/sound/WavWriter.h"

namespace {

std::string Read(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  tools::media::AviParams small;
  small.frameCount = 3;
  // The process id keeps the temporary files of two simultaneous runs apart.
  const std::string video = folder + "/ostrel-media-seed-" + std::to_string(::getpid()) + ".avi";
  if (tools::media::WriteAvi(video, small)) seed("small.avi", Read(video));
  const std::string track = folder + "/ostrel-media-seed-" + std::to_string(::getpid()) + ".ogg";
  const auto samples = tools::media::PatternSamples(4410, 2);
  if (tools::media::WriteMusicTrack(track, samples, 2, 44100)) seed("track.ogg", Read(track));
  seed("tone.wav", tools::sound::MakeWav(tools::media::PatternSamples(2205, 1)));
  // Files of a few hertz, which a decoder would stretch to gigabytes: one
  // whole FLAC frame, and WAV samples.
  seed.Refused("one frame at 1 Hz.flac", tools::media::MakeConstantFlac(1, tools::media::kLongestFlacFrame, 1234, 65535));
  // 2000 samples at one a second last over half an hour, 44.1 million frames at the target's 22050
  // Hz.
  seed.Refused("at 1 Hz.wav", tools::sound::MakeWav(std::vector<int16_t>(2000, 1234), 1, 1));
  // The same frame length at a thousand times the rate lasts a thousandth as long, so this seed is
  // not marked as refused.
  seed("one frame at 1000 Hz.flac", tools::media::MakeConstantFlac(1000, tools::media::kLongestFlacFrame, -5, 65535));
}
