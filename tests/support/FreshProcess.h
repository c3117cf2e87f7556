// The state the game carries from one mission to the next on purpose, put
// back as a new process starts it: the one random sequence (never seeded, so
// a second battle draws on where the first stopped), the object grid's
// re-filing rhythm, the enemy-detection sweep, the search debt of the grid
// navigation, the water flow's countdown and the water texture's budget. A
// test or fuzz target that plays several battles in one process calls it
// before each, so that each is the battle a fresh process plays; everything
// else a battle touches must start afresh by itself at the mission start.
#pragma once

#include "core/shell/ShellValues.h"
#include "platform/random.h"
#include "world/Earth.h"
#include "world/EnemyDetection.h"
#include "world/EntityUpdate.h"
#include "world/GridNavigation.h"

namespace fresh_process {

inline void RestartCarriedState() {
  platform::Rand15Restart();
  UpdateTickCount = 0;
  TheDetectionSweep = DetectionSweep{};
  DetectBudget = kDetectAllowance;
  PathSearchDebt = 0.0f;
  WaterFlowCountdown = 0;
  WaterAccumulator = 0.0f;
}

}  // namespace fresh_process
