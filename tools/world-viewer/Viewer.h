// The world viewer: a battlefield drawn through render.so by the game's own
// world code. The landscape is the terrain writer's demo landscape read back
// by Earth's chunk readers; soldiers, riders, guns, trees and houses are the
// model writer's figures read by Model; the houses' chimneys smoke through
// the particle system, trees and soldiers cast ground decals, and the water
// texture is animated by the effects engine, all as a mission frame draws
// them. It writes a screenshot; the values here are what its test probes.
#pragma once

#include <cstdint>

#include "tools/render-demo/RenderLoader.h"

namespace viewer {

inline constexpr uint32_t kSkyColor = 0x6080B0;  // 0x00RRGGBB
inline constexpr int kWarmUpFrames = 90;         // frames of smoke and water before the shot

struct Options {
  const char* screenshot = "world-viewer.bmp";
  bool figures = true;  // false: the bare landscape, no models, shadows or smoke
  // The shot's frame drawn one deferred primitive at a time, the passes in
  // their order, each alone in its own gfxfakeDrawAll: the frame as a render
  // that draws every primitive by itself shows it.
  bool eachAlone = false;
};

// Draws the scene and writes the screenshot: 0, or 1 with the reason on stderr.
int Run(tools::RenderLoader& render, const Options& options);

}  // namespace viewer
