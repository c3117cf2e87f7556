// The render component's own setting: the screen filled where it says
// nothing, a window of its size where it asks for one, and a sane mode with
// a line in the log for what it cannot have.
#include "render/ScreenSetting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "render/RenderLog.h"
#include "tests/support/ScreenSetting.h"

namespace {

using render::ChooseScreenMode;
using render::ScreenMode;

// Keep carries no state of its own, so the lines live in a static that it and the test both reach
// through this function. The list runs on from case to case until someone clears it.
std::vector<std::string>& Logged() {
  static std::vector<std::string> lines;
  return lines;
}

// Copies the text into a string of its own, so the line can still be read once the call that
// logged it has returned.
void Keep(const char* line) { Logged().emplace_back(line); }

// The game folder while it lives, holding render.cfg with those bytes, or
// none for null.
class SettingFolder {
 public:
  // Builds the folder under a name holding the process id, so test programs running side by side
  // keep apart. Within one process the path is the same for each instance, so only one may live at
  // a time.
  explicit SettingFolder(const char* setting) {
    path_ = std::filesystem::temp_directory_path() / ("ostrel-screen-setting-" + std::to_string(getpid()));
    // A render.cfg left behind would otherwise be found by the case that wants no file.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    // Binary mode keeps the \r\n of the cases as written. The stream is a temporary, closed at the
    // end of the statement, so the file is complete before the setting is read.
    if (setting) std::ofstream(path_ / test_support::kScreenSettingName, std::ios::binary) << setting;
    previous_ = platform::GameFolder();
    platform::SetGameFolder(path_.string());
  }
  // Puts the earlier game folder back before deleting this one, so the setting does not name a
  // folder that is gone.
  ~SettingFolder() {
    platform::SetGameFolder(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path path_;
  std::string previous_;
};

// A window too wide is cut side by side: 2000x700 on a 1366x768 screen gives 1366x700. One below
// the smallest size is replaced whole: 639x600 becomes 800x600, not 640x600.
TEST(ScreenSetting, ModesChosenFromTheFileAndTheScreen) {
  const struct {
    const char* name;
    const char* file;  // render.cfg; null: none
    int32_t screenWidth, screenHeight;
    ScreenMode mode;
    const char* logged;  // a part of the one line logged; null: nothing
  } cases[] = {
      {"no file fills the screen", nullptr, 1366, 768, {1366, 768, true}, nullptr},
      {"no section fills the screen", "[GAME]\r\nwidth=1024\r\n", 1920, 1080, {1920, 1080, true}, nullptr},
      {"full screen takes the screen's size, not the window's", "[Screen]\r\nfullscreen=1\r\nwidth=1024\r\nheight=768\r\n",
       1920, 1080, {1920, 1080, true}, nullptr},
      {"a window of the size given", "[Screen]\r\nfullscreen=0\r\nwidth=1024\r\nheight=768\r\n", 1920, 1080,
       {1024, 768, false}, nullptr},
      {"a window without a size is 800 by 600", "[Screen]\r\nfullscreen=0\r\n", 1366, 768, {800, 600, false}, nullptr},
      {"the smallest window", "[screen]\r\nFullScreen=0\r\nwidth=640\r\nheight=480\r\n", 1366, 768, {640, 480, false},
       nullptr},
      {"a window larger than the screen fits it", "[Screen]\r\nfullscreen=0\r\nwidth=2000\r\nheight=700\r\n", 1366, 768,
       {1366, 700, false}, "a window of 2000x700 does not fit the screen; 1366x700 instead"},
      {"a window too small", "[Screen]\r\nfullscreen=0\r\nwidth=639\r\nheight=600\r\n", 1366, 768, {800, 600, false},
       "a window of 639x600 refused; 800x600 instead"},
      {"a window of no size", "[Screen]\r\nfullscreen=0\r\nwidth=wide\r\nheight=600\r\n", 1366, 768,
       {800, 600, false}, "a window of 0x600 refused"},
      {"a window too large to draw", "[Screen]\r\nfullscreen=0\r\nwidth=5000\r\nheight=3000\r\n", 8000, 4000,
       {800, 600, false}, "a window of 5000x3000 refused"},
      {"a screen too large to draw", nullptr, 5120, 2880, {800, 600, false},
       "the screen of 5120x2880 cannot be filled; a window instead"},
      {"a screen the window system does not tell", nullptr, 0, 0, {800, 600, false},
       "the screen of 0x0 cannot be filled"},
      {"an unknown screen takes the window given", "[Screen]\r\nwidth=1024\r\nheight=768\r\n", 0, 0,
       {1024, 768, false}, "cannot be filled"},
  };
  render::SetLogSink(Keep);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must stay alive until the mode is chosen, as its destructor removes the file.
    SettingFolder folder(c.file);
    Logged().clear();
    const ScreenMode mode = ChooseScreenMode(render::kScreenSettingFile, c.screenWidth, c.screenHeight);
    EXPECT_EQ(mode.width, c.mode.width);
    EXPECT_EQ(mode.height, c.mode.height);
    EXPECT_EQ(mode.fullScreen, c.mode.fullScreen);
    if (c.logged) {
      // Stops the test here if the list is empty, as the next check reads its first line.
      ASSERT_EQ(Logged().size(), 1u);
      EXPECT_NE(Logged()[0].find(c.logged), std::string::npos) << Logged()[0];
    } else {
      // The message after << is evaluated only when the check fails, so an empty list is not
      // indexed.
      EXPECT_TRUE(Logged().empty()) << Logged()[0];
    }
  }
  render::SetLogSink(nullptr);
}

// The tests' game folders hold the setting of a window of 800 by 600.
TEST(ScreenSetting, ATestGameFolderOpensAWindowOf800By600) {
  SettingFolder folder(test_support::kWindowOf800By600);
  // The screen is larger than 800 by 600 both ways, so this size comes from the file and not from
  // fitting the window to the screen.
  const ScreenMode mode = ChooseScreenMode(render::kScreenSettingFile, 1920, 1080);
  EXPECT_EQ(mode.width, 800);
  EXPECT_EQ(mode.height, 600);
  EXPECT_FALSE(mode.fullScreen);
}

}  // namespace
