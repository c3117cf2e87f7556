// The toolkit's unit tests draw on the recording render: its surfaces are the
// render's CPU surfaces and every surface method is recorded. The fixture
// installs it at a screen size, clears the program-wide picture cache and
// hint box afterwards, and makes pictures from the BMP writer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VyxCode/HintBox.h"
#include "VyxCode/Image.h"
#include "VyxCode/PictureSurface.h"
#include "core/input/Mouse.h"
#include "core/shell/ShellValues.h"
#include "platform/surface.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/picture/BmpWriter.h"

namespace toolkit_test {

using recording_render::Call;

// The picture read back from the writer's BMP bytes.
inline void ReadPicture(BitmapFile& image, const tools::Picture& picture, int bitCount = 24) {
  const std::vector<uint8_t> bytes = tools::WriteBmp(picture, bitCount);
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(image.ReadMemory(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// A picture of one colour with a black (key-coloured) first column.
inline tools::Picture Framed(int32_t width, int32_t height, uint32_t rgb) {
  tools::Picture picture = tools::FilledPicture(width, height, rgb);
  for (int32_t y = 0; y < height; ++y) picture.At(0, y) = 0x000000;
  return picture;
}

inline uint32_t Rgb(uint32_t pixel) { return pixel & platform::kPixelRgbMask; }

// A fresh recording render at that resolution, and the screen globals.
inline void UseScreen(int32_t width, int32_t height) {
  recording_render::Install();
  recording_render::SetResolution(width, height);
  ScreenWidth = static_cast<float>(width);
  ScreenHeight = static_cast<float>(height);
}

// The program-wide state of the toolkit back to its start, the render gone.
inline void ResetToolkit() {
  BitmapCache::Clear();
  HintBox::Clear();
  HintBox::Show(false);
  HintBox::DeleteFont();
  MouseX = 0;
  MouseY = 0;
  recording_render::Uninstall();
}

// The pixels of the active surface (what the interface drew this frame).
inline platform::Surface& Screen() { return *recording_render::PixelsOf(gfxGetActiveSurf()); }

// The picture put into the cache under the name.
inline PictureSurface* Cache(const std::string& name, const tools::Picture& picture) {
  BitmapFile image;
  ReadPicture(image, picture);
  EXPECT_TRUE(BitmapCache::Add(name, image)) << name;
  return BitmapCache::Find(name);
}

// The blits onto the active surface, in order.
inline std::vector<const Call*> ScreenBlits() {
  std::vector<const Call*> out;
  for (const Call* c : recording_render::CallsTo("BltFast"))
    if (c->surface == gfxGetActiveSurf()) out.push_back(c);
  return out;
}

// The smallest rectangle holding every pixel drawn on the active surface
// (right 0 when there is none).
inline platform::RECT DrawnBounds() {
  const platform::Surface& s = Screen();
  platform::RECT r{s.Width(), s.Height(), 0, 0};
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Row(y)[x] >> 24) {
        r.left = std::min(r.left, x), r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { UseScreen(800, 600); }
  void TearDown() override { ResetToolkit(); }
};

}  // namespace toolkit_test
