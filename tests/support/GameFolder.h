// The two fixtures most tests of the game's modules need: a fresh temporary
// folder that is the game folder while it lives, and the LogPrintf lines
// caught while a capture lives (LogCapture.h). One test at a time uses them
// (the game folder and the log hook are process-wide).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/services/Log.h"
#include "platform/files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScreenSetting.h"

namespace test_support {

class GameFolder {
 public:
  // /tmp/ostrel-<tag>-XXXXXX, made empty but for the render component's
  // setting of a window of 800 by 600 (ScreenSetting.h); the previous game
  // folder comes back when it goes.
  explicit GameFolder(const std::string& tag = "game") {
    std::string pattern = (std::filesystem::temp_directory_path() / ("ostrel-" + tag + "-XXXXXX")).string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    previous_ = platform::GameFolder();
    platform::SetGameFolder(path_);
    if (Made()) Write(kScreenSettingName, kWindowOf800By600);
  }
  ~GameFolder() {
    platform::SetGameFolder(previous_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::string& path() const { return path_; }
  bool Made() const { return !path_.empty(); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file below the folder, making its folders.
  void Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = *this / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_, previous_;
};

// Every LogPrintf line while it lives (tests/support/LogCapture.h).
using LogCapture = ::GameLogCapture;

}  // namespace test_support
