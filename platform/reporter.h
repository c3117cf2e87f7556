// Where a service of the platform layer reports a problem with its data (a
// damaged file, a missing face): one line at a time to the sink the game
// sets (its log), or to stderr while none is set. Any thread may report.
#pragma once

#include <atomic>
#include <cstdarg>

namespace platform {

class Reporter {
 public:
  void SetSink(void (*sink)(const char* line)) { sink_.store(sink); }
  // Formats one line (at most kLineSize - 1 characters) and hands it on.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void VPrintf(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  static constexpr int kLineSize = 1024;

 private:
  std::atomic<void (*)(const char*)> sink_{nullptr};
};

}  // namespace platform
