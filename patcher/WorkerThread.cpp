/*
 * Runs the virtual Run on a thread of its own and stops it through a shared flag, which also cuts
 * a pause short.
 */
#include "patcher/WorkerThread.h"

namespace patcher {

WorkerThread::~WorkerThread() { StopAndWait(); }

int WorkerThread::Run() { return 0; }

bool WorkerThread::Start() {
  if (thread_.joinable()) return false;
  keepRunning_ = true;
  thread_ = std::thread([this] {
    Run();
    ended_ = true;
  });
  return true;
}

void WorkerThread::RequestStop() {
  {
    // Without the lock the flag could change between Pause's test and its wait, and the wake-up
    // would be lost.
    std::lock_guard<std::mutex> lock(pauseMutex_);
    keepRunning_ = false;
  }
  pauseEnded_.notify_all();
}

void WorkerThread::StopAndWait() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::Pause(std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> lock(pauseMutex_);
  pauseEnded_.wait_for(lock, time, [this] { return !keepRunning_.load(); });
  return keepRunning_.load();
}

}  // namespace patcher
