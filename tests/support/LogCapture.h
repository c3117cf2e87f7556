// Catches every LogPrintf line while it lives, for the tests that expect a
// line (or none). Main thread only; one capture at a time.
#pragma once

#include <string>
#include <vector>

#include "core/services/Log.h"

class GameLogCapture {
 public:
  GameLogCapture() {
    Lines().clear();
    previous_ = LogConsoleHook;
    LogConsoleHook = [](const char* line) { Lines().emplace_back(line); };
  }
  ~GameLogCapture() { LogConsoleHook = previous_; }
  GameLogCapture(const GameLogCapture&) = delete;
  GameLogCapture& operator=(const GameLogCapture&) = delete;

  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static std::string All() {
    std::string all;
    for (const std::string& line : Lines()) all += line;
    return all;
  }
  static bool Has(const std::string& text) { return All().find(text) != std::string::npos; }
  static void Clear() { Lines().clear(); }

 private:
  void (*previous_)(const char*) = nullptr;
};
