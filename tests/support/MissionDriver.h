// Driving a running mission in a test, pass by pass as the mission loop does
// it: RenderFrame(1) on the render in place (the recording render in unit
// tests), then Game::Tick unless the game is paused. The driver replaces the
// platform clock by its own manual clock while it lives, so that every pass
// sees exactly the real time the test gives it (1/60 s by default), and it
// has the grid path searches charged a fixed cost per unit of their work
// (kSearchWorkNanos) instead of the time they take, so that their budget acts
// as in the game yet the same under any load; it restores the real clock and
// the measured charge when it goes (unless a newer driver took them over, as
// a test that replaces its driver for a second mission does). Make the
// driver before the game object (the game stamps its clock when it is made)
// and delete the game first. Each pass forgets the recording
// render's calls first (ClearCalls), so the calls a test reads after a pass
// are that frame's, and a long run does not pile them up.
//
//   MissionDriver drive;                  // the clock first
//   CurrentGame = new Game(); CurrentGame->StartMission();
//   drive.Passes(100);                    // 100 frames and ticks
//   ASSERT_TRUE(drive.RunUntil([] { return Exit != 0; }, 5000));
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "platform/clock.h"
#include "tests/support/RecordingEntryPoints.h"

namespace mission_driver {

// The manual clock: nanoseconds that only the driver moves.
inline constexpr uint64_t kStartNanos = 1'000'000'000ull;
inline std::atomic<uint64_t> ManualNanos{kStartNanos};
inline uint64_t ManualClock() { return ManualNanos.load(); }
// A search's charge per cell it queued, as a driven game charges it.
inline constexpr uint64_t kSearchWorkNanos = platform::kFixedWorkUnitNanos;

class MissionDriver;
// The driver whose clock is in place: a driver made while another lives
// takes the clock over, and the older one leaves it alone when it goes.
inline MissionDriver* ActiveDriver = nullptr;

class MissionDriver {
 public:
  // The manual clock starts at one second whenever a driver is made.
  explicit MissionDriver(double passSeconds = 1.0 / 60.0) : passSeconds_(passSeconds) {
    ManualNanos = kStartNanos;
    platform::SetClockSource(&ManualClock);
    platform::SetWorkUnitNanos(kSearchWorkNanos);
    ActiveDriver = this;
  }
  ~MissionDriver() {
    if (ActiveDriver != this) return;
    ActiveDriver = nullptr;
    platform::SetClockSource(nullptr);
    platform::SetWorkUnitNanos(0);
  }
  MissionDriver(const MissionDriver&) = delete;
  MissionDriver& operator=(const MissionDriver&) = delete;

  // Moves the manual clock on without a pass.
  static void Advance(double seconds) { ManualNanos += static_cast<uint64_t>(seconds * 1e9); }
  void SetPassSeconds(double seconds) { passSeconds_ = seconds; }
  // Draws the frame in one pass of every n (1: every pass, the default); the
  // others only tick. Drawing changes nothing in the battle (its effects
  // draw from their own random sequence), so a long run that looks only at
  // the world's state may spare most of the drawing.
  void SetDrawEvery(int n) { drawEvery_ = n > 0 ? n : 1; }

  // One pass of the mission loop on CurrentGame after the pass's real time.
  void Pass() {
    Advance(passSeconds_);
    recording_render::ClearCalls();
    if (CurrentGame == nullptr) return;
    if (passes_ % drawEvery_ == 0) CurrentGame->RenderFrame(1);
    if (CurrentGame->paused == 0) CurrentGame->Tick();
    ++passes_;
  }
  void Passes(int count) {
    for (int i = 0; i < count; ++i) Pass();
  }
  // Passes until the condition holds, checked before each pass; false when it
  // still fails after maxPasses.
  bool RunUntil(const std::function<bool()>& condition, int maxPasses) {
    for (int i = 0; i < maxPasses; ++i) {
      if (condition()) return true;
      Pass();
    }
    return condition();
  }
  int passes() const { return passes_; }

 private:
  double passSeconds_;
  int drawEvery_ = 1;
  int passes_ = 0;
};

}  // namespace mission_driver
