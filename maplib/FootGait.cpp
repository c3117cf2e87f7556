/*
 * Writes the movement mode, model, speed and frame timing of a gait straight into a unit's record;
 * where the unit walks to is left to the caller.
 */
#include "maplib/FootGait.h"

#include "maplib/EntityKit.h"
#include "maplib/TrooperFields.h"

namespace maplib::gait {

void Begin(Entity* e, const char* model, const Pace& pace, int32_t eventFrame, EntityHandler atEvent) {
  e->MovementMode = MovementMode::Walk;
  PlayAnimation(e, model, eventFrame, pace.frameSeconds, atEvent);
  e->Speed = pace.speed;
}

void FirstStep(Entity* e, const char* model, int32_t eventFrame, EntityHandler atEvent) {
  trooper::TurnProgress::Set(*e, 0.0f);
  Begin(e, model, kStep, eventFrame, atEvent);
  e->ArrivalDistance = kWalkArrival;
}

void Run(Entity* e, const char* model) {
  trooper::TurnProgress::Set(*e, 0.0f);
  e->MovementMode = MovementMode::Walk;
  e->AnimDirection = AnimDirection::Forward;
  SetModelName(e, model);
  e->Speed = kRun.speed;
  e->FrameSeconds = kRun.frameSeconds;
  // Without clearing the event, the handler of the gait before could still be called while
  // running.
  e->EventFrame = kNoEventFrame;
  e->AnimationOver = nullptr;
}

}  // namespace maplib::gait
