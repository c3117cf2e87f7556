// The render component's screen setting (render/ScreenSetting.h) that every
// test game folder holds unless a test is about the screen: a window of 800
// by 600, the size the tests' coordinates and pictures are made for.
#pragma once

namespace test_support {

inline constexpr const char* kScreenSettingName = "render.cfg";
inline constexpr const char* kWindowOf800By600 = "[Screen]\r\nfullscreen=0\r\nwidth=800\r\nheight=600\r\n";

}  // namespace test_support
