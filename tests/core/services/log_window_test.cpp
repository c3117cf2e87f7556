// The start-up log window on a display (xvfb-run): the dialog shows the kept
// start-up text as it comes, goes when it is closed, and its Stop button ends
// the process with exit code 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/services/Log.h"
#include "core/services/StartupLogDialog.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"

namespace {

using test_support::FindXWindow;
using test_support::GrabXWindow;
using test_support::WaitUntil;
using test_support::XPicture;

bool IsGreen(uint32_t p) { return ((p >> 8) & 0xFF) > 100 && (p >> 16) < 60 && (p & 0xFF) < 60; }
bool IsCyan(uint32_t p) { return ((p >> 8) & 0xFF) > 100 && (p & 0xFF) > 100 && (p >> 16) < 60; }

// Runs of rows with green pixels inside the list area: one per line shown.
int GreenLines(const XPicture& picture) {
  const platform::RECT list = StartupLogDialog::PixelsOf(kLogDialogList);
  int lines = 0;
  bool inLine = false;
  for (int y = list.top; y < std::min<int>(list.bottom, picture.height); ++y) {
    bool green = false;
    for (int x = list.left; x < std::min<int>(list.right, picture.width) && !green; ++x) green = IsGreen(picture.At(x, y));
    if (green && !inLine) ++lines;
    inLine = green;
  }
  return lines;
}

class LogWindowTest : public ::testing::Test {
 protected:
  // ctest sets OSTREL_UNATTENDED=1 for every test; this one wants the window.
  void SetUp() override {
    setenv("OSTREL_UNATTENDED", "0", 1);
    CoreLinked = 0;
  }
  void TearDown() override {
    CloseStartupLogWindow();
    setenv("OSTREL_UNATTENDED", "1", 1);
  }
};

TEST_F(LogWindowTest, ItShowsTheLastTwelveLinesAsTheyComeAndGoesWhenClosed) {
  OpenStartupLogWindow();
  LogPrintf("first line\n");
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow(kLogDialogCaption)) != 0; }));
  XPicture picture;
  EXPECT_TRUE(WaitUntil([&] { return GreenLines(picture = GrabXWindow(window)) == 1; })) << GreenLines(picture);
  const platform::RECT size = StartupLogDialog::PixelsOf(kLogDialogSize);
  EXPECT_EQ(picture.width, size.right);
  EXPECT_EQ(picture.height, size.bottom);
  EXPECT_EQ(picture.At(1, size.bottom - 2), 0x333333u) << "the dark grey background";
  const platform::RECT label = StartupLogDialog::PixelsOf(kLogDialogLabel);
  bool cyan = false;
  for (int y = label.top; y < label.bottom; ++y)
    for (int x = label.left; x < label.right; ++x) cyan |= IsCyan(picture.At(x, y));
  EXPECT_TRUE(cyan) << "the label";

  for (int i = 0; i < 20; ++i) LogPrintf("line %d\n", i);
  EXPECT_TRUE(WaitUntil([&] { return GreenLines(picture = GrabXWindow(window)) == kStartupLogKeptLines; }))
      << GreenLines(picture);

  CloseStartupLogWindow();
  EXPECT_FALSE(StartupLogWindowOpen());
  EXPECT_TRUE(WaitUntil([] { return FindXWindow(kLogDialogCaption) == 0; }));
}

TEST_F(LogWindowTest, StopEndsTheProcessWithExitCodeZero) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OpenStartupLogWindow();
    LogPrintf("waiting for Stop\n");
    for (;;) pause();  // until Stop ends the process, or the test kills it
  }
  unsigned long window = 0;
  const bool found = WaitUntil([&] { return (window = FindXWindow(kLogDialogCaption)) != 0; });
  const platform::RECT stop = StartupLogDialog::PixelsOf(kLogDialogStop);
  const bool clicked = found && test_support::ClickXWindow(window, (stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2);
  int status = -1;
  const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(clicked);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
