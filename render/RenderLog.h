// Where the render component's own code logs: the component points the sink
// at the link table's LogPrintf when it connects (null: nothing is logged).
#pragma once

namespace render {

using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace render
