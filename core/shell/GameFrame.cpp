// The game object's frame and tick: what the mission loop runs once a pass.
#include <cmath>

#include "core/components/EntryPoints.h"
#include "core/console/Console.h"
#include "core/services/Clock.h"
#include "core/shell/FramePhases.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "core/sound/Sound.h"
#include "core/window/MainWindow.h"
#include "world/Earth.h"
#include "world/EntityMovement.h"
#include "world/EntityUpdate.h"
#include "world/GridNavigation.h"
#include "world/MissionOverlays.h"
#include "world/Particles.h"

namespace {

// The interface's command that draws a dialog's frame over a background,
// and the backgrounds of the game view and the in-game frame.
constexpr int32_t kDrawFrameCommand = 7;
constexpr int32_t kGameViewBackground = 5;
constexpr int32_t kInGameFrameBackground = 6;

// The real time since the stamp, which becomes now.
float SecondsSince(uint32_t& stamp) {
  const uint32_t then = stamp;
  const uint32_t now = ReadTimestamp(&stamp);
  return static_cast<float>(TimestampDifference(now, then)) / CpuHz;
}

void Mark(FramePhase phase) {
  if (FramePhaseHook != nullptr) FramePhaseHook(phase);
}

float Clamped(float seconds) { return seconds > kMaxFrameSeconds ? kMaxFrameSeconds : seconds; }

// The divisor in force: one that is not above 0 (or no number) would stop or
// reverse the game time, so the default stands in for it.
float Divisor() {
  return GameSpeedDivisor > 0.0f && std::isfinite(GameSpeedDivisor) ? GameSpeedDivisor : kDefaultGameSpeedDivisor;
}

}  // namespace

void (*FramePhaseHook)(FramePhase phase) = nullptr;

void Game::RenderFrame(int32_t drawCursor) {
  Mark(FramePhase::Lists);
  FrameTime = Clamped(SecondsSince(frameStamp));
  if (TheEarth != nullptr) TheEarth->Draw();
  DrawEntities();
  DrawSelectedGroup();
  if (TheParticles != nullptr) TheParticles->Draw();
  Mark(FramePhase::Render);
  gfxBegin();
  gfxfakeDrawAll();
  if (TheConsole != nullptr) TheConsole->Draw();
  gfxfakeClearAll();
  gfxEnd();
  Mark(FramePhase::Interface);
  DrawMessages();
  InterfaceCommand(kGameViewTarget, kDrawFrameCommand, kGameViewBackground, drawCursor);
  InterfaceCommand(kFlagFaceTarget, kDrawFrameCommand, kInGameFrameBackground, drawCursor);
  Mark(FramePhase::Done);
}

void Game::Tick() {
  Mark(FramePhase::Host);
  RealTickTime = SecondsSince(tickStamp);
  TickStep = Clamped(RealTickTime) / Divisor();
  UpdateEntities(TickStep);
  Mark(FramePhase::World);
  UpdateSounds(RealTickTime);
  GameTime += TickStep;
  if (TheEarth != nullptr) {
    TheEarth->Tick();
    // The water that flowed blocks the walks where it came to, and nobody
    // is left standing in it.
    if (FollowWater(*TheEarth)) MoveUnitsOutOfBlockedCells();
  }
  DetectEnemies();
  if (TheEarth != nullptr && TheEarth->WaterVertexCount != 0) {
    WaterAccumulator += static_cast<float>(DetailLevel) * RealTickTime;
    if (WaterAccumulator > 0.0f) {
      AnimateWater();
      WaterAccumulator -= kWaterStepCost;
    }
  }
  if (TheEarth != nullptr) TheEarth->TerrainChanged = 0;
  Mark(FramePhase::Done);
}
