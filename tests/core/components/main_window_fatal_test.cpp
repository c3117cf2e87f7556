#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include "core/services/Log.h"
#include "core/window/MainWindow.h"
#include "platform/window.h"

namespace {

// Neither case needs a display: both fail before a window could exist.
TEST(MainWindowFailureTest, AWindowThatCannotBeMadeEndsTheProgram) {
  EXPECT_EXIT(
      {
        platform::RegisterWindowClass({"ostrel", 0, nullptr});  // class names ignore case
        MakeMainWindow();
      },
      ::testing::ExitedWithCode(255), "The Ostrel can't open window\n\rRegisterClass failed\\.");
  EXPECT_EXIT(
      {
        LogConsoleHook = [](const char* line) { fputs(line, stderr); };
        setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
        MakeMainWindow();
      },
      ::testing::ExitedWithCode(255), "MakeMainWindow\\(\\): .*The Ostrel can't open window\n\rCreateWindow failed\\.");
}

}  // namespace
