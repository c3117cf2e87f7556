// WorkerThread: one thread running the virtual Run of its object, and the
// keep-running flag that the owner clears to stop it. The worker polls the
// flag between units of work; its pauses end early when the flag is cleared.
// A derived class must call StopAndWait in its own destructor, so that Run
// never outlives the object it runs on; the base destructor does it again
// for a thread that is still there.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace patcher {

class WorkerThread {
 public:
  WorkerThread() = default;
  virtual ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // What the thread does. The base does nothing and returns 0.
  virtual int Run();

  // False when a thread already runs (or ran); otherwise sets the flag and
  // starts a thread that calls Run.
  bool Start();
  // Clears the flag and ends a pause at once; the thread stops at its next look.
  void RequestStop();
  // RequestStop, then waits for the thread.
  void StopAndWait();

  bool KeepRunning() const { return keepRunning_.load(); }
  // True once Run has returned on the thread.
  bool Ended() const { return ended_.load(); }

 protected:
  // Waits for the time, or until the flag is cleared: false then.
  bool Pause(std::chrono::milliseconds time);

 private:
  std::thread thread_;
  std::atomic<bool> keepRunning_{false};
  std::atomic<bool> ended_{false};
  std::mutex pauseMutex_;
  std::condition_variable pauseEnded_;
};

}  // namespace patcher
