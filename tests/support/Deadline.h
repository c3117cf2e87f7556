// Waiting in tests for something that another thread, process or the X
// server does: look, act, look again until it holds or the deadline passes.
// Machines running the tests are often busy, so the deadline is generous and
// a test never counts frames or sleeps a fixed time in place of a condition.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

inline constexpr std::chrono::milliseconds kDeadline{15000};

// Calls step, then looks at done, until done holds (true) or limit passes
// (false). step does the work between looks: pumping messages, or a short
// pause (the default).
template <typename Done, typename Step>
bool WaitUntil(Done done, Step step, std::chrono::milliseconds limit = kDeadline) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return done();
    step();
  }
}

// The pause between two looks, as a step: the condition decides, the pause
// only spaces the looks (a look that grabs the screen is costly).
inline auto Every(std::chrono::milliseconds interval) {
  return [interval] { std::this_thread::sleep_for(interval); };
}
inline constexpr std::chrono::milliseconds kScreenLook{100};

template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = kDeadline) {
  return WaitUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }, limit);
}

}  // namespace test_support
