// Catches what the render code logs, for the tests that expect a line.
#pragma once

#include <string>
#include <vector>

#include "render/RenderLog.h"

struct LogCapture {
  LogCapture() {
    Lines().clear();
    render::SetLogSink([](const char* line) { Lines().emplace_back(line); });
  }
  ~LogCapture() { render::SetLogSink(nullptr); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  bool Has(const std::string& part) const {
    for (const auto& line : Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::string All() const {
    std::string all;
    for (const auto& line : Lines()) all += line;
    return all;
  }
};
