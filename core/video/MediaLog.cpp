/*
 * Sorts reported lines by thread: the one that called StartMediaLog logs its lines at once, while
 * lines from other threads are copied into a shared list until that thread flushes them.
 */
#include "core/video/MediaLog.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/services/Log.h"
#include "platform/media.h"

namespace {

std::mutex gMutex;
std::thread::id gLogThread;
std::vector<std::string> gWaiting;

void ReportLine(const char* line) {
  {
    std::lock_guard lock(gMutex);
    if (std::this_thread::get_id() != gLogThread) {
      gWaiting.emplace_back(line);
      return;
    }
  }
  LogPrintf("%s", line);
}

}  // namespace

void StartMediaLog() {
  {
    std::lock_guard lock(gMutex);
    gLogThread = std::this_thread::get_id();
  }
  platform::SetMediaReporter(ReportLine);
}

void FlushMediaLog() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(gMutex);
    if (std::this_thread::get_id() != gLogThread) return;
    // Taking the whole list under the lock lets the printing run without it.
    lines.swap(gWaiting);
  }
  for (const std::string& line : lines) LogPrintf("%s", line.c_str());
}
