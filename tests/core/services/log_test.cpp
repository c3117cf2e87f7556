/*
 * Feeds text in through LogPrintf and checks what comes out at the console hook and in the kept
 * start-up text. The hook is a plain function pointer, so what it receives is gathered in a
 * file-wide vector, which the fixture empties before each test. CoreLinked is shared state as
 * well: at 0 the start-up text is fed, at 1 it is not, while the hook gets the line either way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/Log.h"

namespace {

std::vector<std::string> gLines;
void Collect(const char* line) { gLines.push_back(line); }

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLines.clear();
    LogConsoleHook = Collect;
    CoreLinked = 0;
  }
  void TearDown() override {
    LogConsoleHook = nullptr;
    CoreLinked = 0;
  }
};

TEST_F(LogTest, LinesReachTheConsoleExactlyAsFormatted) {
  LogPrintf(">> %s <<", "graphics");
  LogPrintf("Loaded %d of %d libraries. linking...\n", 1, 2);
  ASSERT_EQ(gLines.size(), 2u);
  EXPECT_EQ(gLines[0], ">> graphics <<");
  EXPECT_EQ(gLines[1], "Loaded 1 of 2 libraries. linking...\n");
}

TEST_F(LogTest, ALongLineIsCutToTheLineBuffer) {
  std::string longText(1000, 'x');
  LogPrintf("%s", longText.c_str());
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_EQ(gLines[0].size(), kLogLineSize - 1);
}

TEST_F(LogTest, StartupTextKeepsTheLastTwelveLinesAndTheLineInProgress) {
  for (int i = 0; i < 20; ++i) LogPrintf("line %d\n", i);
  std::string kept = StartupLogText();
  EXPECT_EQ(kept.find("line 7\n"), std::string::npos);
  EXPECT_EQ(kept.find("line 8\n"), 0u);
  EXPECT_NE(kept.find("line 19\n"), std::string::npos);
  LogPrintf(">> %s <<", "joined");
  LogPrintf(" to the next\n");
  kept = StartupLogText();
  EXPECT_NE(kept.find(">> joined << to the next\n"), std::string::npos);
  EXPECT_EQ(kept.find("line 8\n"), std::string::npos);  // still twelve complete lines
  EXPECT_EQ(kept.find("line 9\n"), 0u);
}

TEST_F(LogTest, StartupTextStaysBoundedByItsBuffer) {
  std::string chunk(250, 'y');
  // 25,000 characters with no break never complete a line, so the limit of twelve lines cannot
  // bound this text; the buffer size has to.
  for (int i = 0; i < 100; ++i) LogPrintf("%s", chunk.c_str());  // no line ends at all
  EXPECT_LT(std::string(StartupLogText()).size(), kStartupLogTextSize);
}

TEST_F(LogTest, OnceLinkedTheStartupTextIsNoLongerFed) {
  LogPrintf("before\n");
  CoreLinked = 1;
  LogPrintf("after\n");
  std::string kept = StartupLogText();
  EXPECT_NE(kept.find("before\n"), std::string::npos);
  EXPECT_EQ(kept.find("after\n"), std::string::npos);
  EXPECT_EQ(gLines.back(), "after\n");
}

TEST_F(LogTest, TheWindowTakesEveryLineWhileOpen) {
  OpenStartupLogWindow();
  EXPECT_TRUE(StartupLogWindowOpen());
  for (int i = 0; i < 50; ++i) LogPrintf("window line %d\n", i);
  CloseStartupLogWindow();
  EXPECT_FALSE(StartupLogWindowOpen());
  EXPECT_NE(std::string(StartupLogText()).find("window line 49\n"), std::string::npos);
}

}  // namespace
