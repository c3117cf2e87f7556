// A measuring seam of the mission's frame and tick, for the benchmarks: the
// game object calls the hook where its frame and its tick go from one part
// to the next, so that a caller can tell how long each part took. The game
// never sets the hook; unset, a mark costs one test of a null pointer.
// Main thread only.
#pragma once

#include <cstdint>

enum class FramePhase : uint8_t {
  Lists,      // the frame: terrain, entities, pointer and particles into the deferred lists
  Render,     // the frame: the deferred lists and the console drawn
  Interface,  // the frame: the messages and the interface over the view
  Host,       // the tick: every entity's think and update
  World,      // the tick: sounds, game time, terrain, enemy detection, water
  Done,       // the frame or the tick is over; what follows is the caller's
};
inline constexpr int32_t kFramePhaseCount = 6;

// Called with the part that starts now; null in the game.
extern void (*FramePhaseHook)(FramePhase phase);
