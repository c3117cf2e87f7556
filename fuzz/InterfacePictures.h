// The pictures the interface targets' tables may name: a few pictures of the
// BMP writer in the picture cache, made on the recording render once per
// process, as the loading screen caches the game's pictures before the
// tables are read.
#pragma once

#include <string>

#include "VyxCode/Image.h"
#include "VyxCode/PictureSurface.h"
#include "core/shell/ShellValues.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/picture/BmpWriter.h"

namespace fuzz {

inline constexpr const char* kCachedPictures[] = {"bitmaps/a.bmp", "bitmaps/b.bmp", "bitmaps/c.bmp", "bitmaps/d.bmp"};

inline void CachePictures() {
  static const bool cached = [] {
    recording_render::Install();
    recording_render::SetResolution(800, 600);
    ScreenWidth = 800.0f;
    ScreenHeight = 600.0f;
    int32_t side = 8;
    for (const char* name : kCachedPictures) {
      const std::vector<uint8_t> bytes = tools::WriteBmp(tools::FilledPicture(side, side / 2 + 1, 0x406080u), 24);
      BitmapFile image;
      if (image.ReadMemory(bytes.data(), static_cast<uint32_t>(bytes.size()))) BitmapCache::Add(name, image);
      side *= 2;
    }
    return true;
  }();
  (void)cached;
}

}  // namespace fuzz
