#include "platform/end_signal.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace platform {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler only; lock-free, so the handler may touch them.
std::atomic<bool> Requested{false};
std::atomic<bool> QuitDelivered{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The thread whose queue gets the quit message.
std::atomic<std::thread::id> QuitThread{};

void OnEndSignal(int) { Requested.store(true); }

}  // namespace

void InstallEndSignals() {
  QuitThread.store(std::this_thread::get_id());
  // SDL would otherwise answer these signals with a quit event, which the
  // window layer takes for a close of the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // The next signal of the same kind takes its default action: it ends the
  // process even when the program no longer looks at the request.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
}

void RequestEnd() { Requested.store(true); }

bool EndRequested() { return Requested.load(); }

bool TakeEndRequestForThisThread() {
  if (!Requested.load() || QuitThread.load() != std::this_thread::get_id()) return false;
  return !QuitDelivered.exchange(true);
}

}  // namespace platform
