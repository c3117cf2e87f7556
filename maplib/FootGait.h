// The gaits of every unit on foot (foot soldiers, peasants, the adjutant):
// the first step, the walk, the walk-to-run stride and the run, each at its
// pace, and the arrival radii of a walk and a run. The programs choose the
// models, event frames and handlers; the paces are the same for all of them.
#pragma once

#include <cstdint>

#include "world/Entity.h"

namespace maplib::gait {

// Speed in units per game second and seconds per animation frame.
struct Pace {
  float speed;
  float frameSeconds;
};
inline constexpr Pace kStep{180.0f, 0.005f};
inline constexpr Pace kWalk{380.0f, 0.009f};
inline constexpr Pace kStride{480.0f, 0.0001f};
inline constexpr Pace kRun{780.0f, 0.006f};
inline constexpr float kWalkArrival = 5.0f;
inline constexpr float kRunArrival = 7.0f;

// A gait from the first frame of its model: moving, the animation forward at
// the pace, with its event frame and the handler called there (null: none).
void Begin(Entity* e, const char* model, const Pace& pace, int32_t eventFrame, EntityHandler atEvent);
// The first step of a walk: the turning progress back to 0, the step's
// pace, and the walk's arrival radius.
void FirstStep(Entity* e, const char* model, int32_t eventFrame, EntityHandler atEvent);
// The run: the turning progress back to 0, moving, the model at the run's
// pace from the frame it is at, without an event.
void Run(Entity* e, const char* model);

}  // namespace maplib::gait
