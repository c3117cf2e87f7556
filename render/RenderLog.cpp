/*
 * Formats each printf-style message into a fixed buffer on the stack and hands it to one shared
 * sink, cutting text after 255 characters.
 */
#include "render/RenderLog.h"

#include <cstdarg>
#include <cstdio>

namespace render {

namespace {
LogSink sink = nullptr;
constexpr size_t kLogLineSize = 256;
}  // namespace

void SetLogSink(LogSink s) { sink = s; }

void Log(const char* format, ...) {
  if (!sink) return;
  char line[kLogLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  sink(line);
}

}  // namespace render
