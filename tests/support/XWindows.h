// What the X server shows, for the tests that run under xvfb-run: windows
// found by their title, their pixels, and clicks through xdotool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A mapped window whose title is exactly name (UTF-8); 0 when there is none.
unsigned long FindXWindow(const std::string& name);

// The window's pixels as 0xRRGGBB, rows top first; empty when it cannot be read.
struct XPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
XPicture GrabXWindow(unsigned long window);

// Clicks a mouse button (1 left, 3 right) at x, y of the window (xdotool);
// false when it failed.
bool ClickXWindow(unsigned long window, int x, int y, int button = 1);
// Presses and releases a key (an X key name such as F12) in the window.
bool PressXKey(unsigned long window, const std::string& key);

}  // namespace test_support
