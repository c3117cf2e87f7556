// The frame driver: a test seam that paces the game by its frames instead of
// the clock, so that a test plays the same game at any load.
//
// With OSTREL_FRAME_DRIVER naming a Unix socket that a test listens on, the
// main thread connects to it at the end of its first frame (events.h: a
// frame ends each time the main thread finds its queue empty) and holds
// there. Holding, it tells the test "at N" (N frames have ended) and reads the
// test's lines: input-script lines (events.h), delivered at the frames they
// name, and "run M", which lets the game run on until M frames have ended,
// where it holds again. What the window shows is on the display before the
// test is told, so the test looks at the very frame the game holds.
//
// While the variable is set the monotonic clock is the frame clock: it moves
// by kDrivenFrameNanos at each frame's end and not at all within a frame
// (OSTREL_CLOCK_STEP_NS is not read), on every thread, so each frame counts the
// same time however slowly it was drawn, and work the game bounds by its time
// is charged a fixed cost per unit (kFixedWorkUnitNanos). While the test is
// there the window system's own input (keys, the pointer, the focus) is
// ignored: the test's lines are the only input, and the mouse worker has
// handled what they gave the mouse before the frame goes on (messages.h).
// When the test goes away (the socket closes) or the operating system asks
// the program to end, the game stops holding and runs on by itself, on the
// frame clock still, with the window system's input again.
//
// Not a feature of the game: only tests set the variable (docs/testing.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"

namespace platform {

// The time one driven frame counts: the longest the game counts for a frame
// (its frame clamp), so that a game second takes the fewest frames.
inline constexpr uint64_t kDrivenFrameNanos = 60'000'000;
// Where the frame clock starts.
inline constexpr uint64_t kFrameClockStartNanos = 1'000'000'000;

// Whether OSTREL_FRAME_DRIVER is set (read once). Any thread.
bool FrameDriven();
// Whether the test's lines are the game's only input: the variable is set and
// the test has not gone (nor failed to come). Main thread.
bool FrameDriverTakesInput();
// The frame clock: kFrameClockStartNanos plus kDrivenFrameNanos for every
// frame ended. Any thread.
uint64_t FrameClockNanos();

// The main thread's side, at each frame's end (events.cpp): the frame clock
// moved on, then, when the driver holds this frame, the display brought up to
// date by sync and the frame held until the test lets it go. The input lines
// the test sent meanwhile are appended to input.
void EndDrivenFrame(uint64_t frame, void (*sync)(), std::vector<ScriptedInput>* input);

// What one line of the test asks: "run M", or an input line (false with the
// reason for a line that is neither). Exposed for the tests of the seam.
struct DriverLine {
  bool run = false;
  uint64_t until = 0;         // run: hold next when this many frames have ended
  std::vector<ScriptedInput> input;
};
bool ParseDriverLine(const std::string& line, DriverLine* out, std::string* error);

}  // namespace platform
