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

// A plain window of the test's own, mapped at x, y, for the input focus to
// go elsewhere than the game; 0 when it cannot be made. Gone with the test.
unsigned long MakeXWindow(const std::string& title, int x, int y, int width, int height);
// Gives the window the input focus, as a window manager would on a click.
bool FocusXWindow(unsigned long window);
// The window whose input focus it is now; 0 for none.
unsigned long FocusedXWindow();

// Where the pointer stands in the window's own coordinates; false when it
// cannot be asked.
bool PointerInXWindow(unsigned long window, int* x, int* y);

// The X server's key repeat made quick while it lives and put back after:
// a repeat 20 ms after a press and every 10 ms from then on. A test that
// holds a key down while it waits for the screen the press leads to gets
// the key's repeats on that screen within a few milliseconds of its coming,
// however slowly the screen came. ok() is false when the server refused.
class QuickXKeyRepeat {
 public:
  QuickXKeyRepeat();
  ~QuickXKeyRepeat();
  QuickXKeyRepeat(const QuickXKeyRepeat&) = delete;
  QuickXKeyRepeat& operator=(const QuickXKeyRepeat&) = delete;
  bool ok() const { return ok_; }

 private:
  unsigned delay_ = 0, interval_ = 0;
  bool saved_ = false, ok_ = false;
};

// Whether the window asks the window manager for a frame and a title bar:
// it sets no Motif hints, or they do not switch the decorations off.
// Programs set those hints only when the server knows their name, which a
// window manager makes known: MakeMotifHintsKnown stands in for it, before
// the program starts.
void MakeMotifHintsKnown();
bool XWindowWantsFrame(unsigned long window);

}  // namespace test_support
