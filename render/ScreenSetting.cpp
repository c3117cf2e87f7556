/*
 * Turns the setting file into a mode in stages. A full screen that is asked for and drawable is
 * returned at once; otherwise the configured window is checked, replaced by the default if
 * refused, and lastly cut to the screen.
 */
#include "render/ScreenSetting.h"

#include <algorithm>

#include "core/components/CoreLinkTable.h"
#include "platform/profile.h"
#include "render/RenderLog.h"

namespace render {

bool DrawableSize(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= kMaxMadeSurfaceSide && height <= kMaxMadeSurfaceSide;
}

ScreenMode ChooseScreenMode(const char* file, int32_t screenWidth, int32_t screenHeight) {
  const bool screenKnown = screenWidth > 0 && screenHeight > 0;
  if (platform::GetProfileInt(kScreenSection, "fullscreen", 1, file) != 0) {
    if (screenKnown && DrawableSize(screenWidth, screenHeight)) return {screenWidth, screenHeight, true};
    Log("render: the screen of %dx%d cannot be filled; a window instead\n", screenWidth, screenHeight);
  }
  ScreenMode mode;
  mode.width = platform::GetProfileInt(kScreenSection, "width", kDefaultWindowWidth, file);
  mode.height = platform::GetProfileInt(kScreenSection, "height", kDefaultWindowHeight, file);
  // One bad side discards both: 1024 by 300 becomes 800 by 600, not 1024 by 480.
  if (!DrawableSize(mode.width, mode.height) || mode.width < kMinWindowWidth || mode.height < kMinWindowHeight) {
    Log("render: a window of %dx%d refused; %dx%d instead\n", mode.width, mode.height, kDefaultWindowWidth,
        kDefaultWindowHeight);
    mode = ScreenMode{};
  }
  // Each side is cut on its own, so 1024 by 768 on an 800 by 1280 screen gives 800 by 768. An
  // unknown screen must skip this, as its zeros would leave no window.
  if (screenKnown && (mode.width > screenWidth || mode.height > screenHeight)) {
    const int32_t width = std::min(mode.width, screenWidth), height = std::min(mode.height, screenHeight);
    Log("render: a window of %dx%d does not fit the screen; %dx%d instead\n", mode.width, mode.height, width, height);
    mode.width = width;
    mode.height = height;
  }
  return mode;
}

}  // namespace render
