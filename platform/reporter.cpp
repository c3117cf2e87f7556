/*
 * Formats each message into a fixed stack buffer, cutting what does not fit, and hands it to the
 * current sink or stderr.
 */
#include "platform/reporter.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

void Reporter::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

void Reporter::VPrintf(const char* format, va_list args) {
  char line[kLineSize];
  std::vsnprintf(line, sizeof line, format, args);
  if (auto* sink = sink_.load()) sink(line);
  else std::fputs(line, stderr);
}

}  // namespace platform
