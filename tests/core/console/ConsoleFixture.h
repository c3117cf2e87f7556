// A console in a fresh game folder of its own, with helpers to write scripts
// and to read what the console printed (console.log holds every printed text).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/input/Input.h"
#include "core/shell/ShellValues.h"
#include "platform/files.h"
#include "tests/support/GameFolder.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Made());
    Exit = 0;
    ScreenWidth = 800.0f;
    ScreenHeight = 600.0f;
    ConsoleInputLine[0] = 0;
    TheConsole = new Console;
  }

  void TearDown() override {
    delete TheInput;
    TheInput = nullptr;
    delete TheConsole;
    TheConsole = nullptr;
    std::memset(ConsoleInputLine, 0, sizeof ConsoleInputLine);
    ConsoleCursor = 0;
    HistoryCursor = 0;
  }

  Console& console() { return *TheConsole; }

  std::string PathOf(const std::string& name) const { return game_ / name; }
  void WriteFile(const std::string& name, const std::string& text) const { game_.Write(name, text); }
  std::string ReadFile(const std::string& name) const { return game_.Read(name); }

  std::string Log() const { return ReadFile("console.log"); }

  // Everything printed from now on: call Mark() first, then Printed().
  void Mark() { mark_ = Log().size(); }
  std::string Printed() const { return Log().substr(mark_); }

  // The scroll-back lines, oldest first.
  std::vector<std::string> Scrollback() {
    std::vector<std::string> lines;
    for (int i = 0; i < console().ScrollbackCount(); ++i) lines.push_back(console().ScrollbackLine(i));
    return lines;
  }

  // Runs a command line as a script or the shell would.
  int32_t Run(const std::string& line) { return console().Execute(line.c_str(), 0); }

  test_support::GameFolder game_{"console"};
  const std::string& folder_ = game_.path();
  size_t mark_ = 0;
};
