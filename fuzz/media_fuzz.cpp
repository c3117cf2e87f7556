// Media files (videos, music tracks): any bytes opened once, then every
// stream opened from it (the first on the file's own demuxer), a few
// frames decoded and scaled, a second of sound read.
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  SetMediaReporter([](const char*) {});
  const std::string path = fuzz::WriteFile("video/fuzz.avi", data, size);
  const std::unique_ptr<MediaFile> file = MediaFile::Open(path);
  if (!file) return fuzz::Verdict(false);
  const std::vector<MediaKind>& streams = file->Streams();
  // Made once: a fresh second of samples for every input was a large block
  // the address sanitizer maps, fills and unmaps each time.
  static std::vector<uint32_t> pixels(64 * 48);
  static std::vector<int16_t> samples(22050 * 2);
  for (size_t i = 0; i < streams.size() && i < 4; ++i) {
    if (streams[i] == MediaKind::Video) {
      auto video = MediaVideo::Open(*file, static_cast<int>(i));
      if (!fuzz::Verdict(video != nullptr)) continue;
      for (int64_t frame : {0, 1, 5, 2})
        if (video->Decode(frame) == FrameStatus::Ready) video->Scale(64, 48, pixels.data(), 64 * 4);
    } else if (streams[i] == MediaKind::Sound) {
      auto sound = MediaSound::Open(*file, static_cast<int>(i), 22050, 2);
      if (fuzz::Verdict(sound != nullptr)) sound->Read(0, 22050, samples.data());
    }
  }
  return 0;
}
