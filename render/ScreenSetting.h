// The render component's screen: the size it draws at and whether it fills
// the screen or stands in a window. It is the component's own setting, kept
// in render.cfg of the game folder, which nothing but the component reads:
//
//   [Screen]
//   fullscreen=0   ; 1 (or no such file): the whole screen, at the screen's own size
//   width=1024     ; with fullscreen=0: the window's size
//   height=768
//
// The component chooses once, when it connects, before the game asks for the
// resolution; the interface then lays out its 800 by 600 design scaled to it.
// A value the component cannot use is logged and replaced by a sane one: a
// window fits the screen and is at least 640 by 480, a full screen the
// component cannot draw becomes a window.
#pragma once

#include <cstdint>

namespace render {

inline constexpr const char* kScreenSettingFile = ".\\render.cfg";
inline constexpr const char* kScreenSection = "Screen";
// A window of the design's own size where the setting gives none.
inline constexpr int32_t kDefaultWindowWidth = 800, kDefaultWindowHeight = 600;
// The smallest window the interface's pictures are still readable in.
inline constexpr int32_t kMinWindowWidth = 640, kMinWindowHeight = 480;

struct ScreenMode {
  int32_t width = kDefaultWindowWidth, height = kDefaultWindowHeight;
  bool fullScreen = false;
};

// Whether the component can draw a screen of that size.
bool DrawableSize(int32_t width, int32_t height);

// The mode the setting file asks for on a screen of that size (0 by 0 when
// the window system does not tell it).
ScreenMode ChooseScreenMode(const char* file, int32_t screenWidth, int32_t screenHeight);

}  // namespace render
