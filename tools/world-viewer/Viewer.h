// The world viewer: a battlefield drawn through render.so by the game's own
// world code. The landscape is the terrain writer's demo landscape read back
// by Earth's chunk readers; soldiers, riders, guns, trees and houses are the
// model writer's figures read by Model; the houses' chimneys smoke through
// the particle system, trees and soldiers cast ground decals, and the water
// texture is animated by the effects engine, all as a mission frame draws
// them. It writes a screenshot; the values here are what its test probes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render-demo/RenderLoader.h"
#include "tools/texture/TextureWriter.h"

class Earth;

namespace viewer {

inline constexpr int32_t kViewWidth = 800, kViewHeight = 600;  // the size it draws at
inline constexpr uint32_t kSkyColor = 0x6080B0;  // 0x00RRGGBB
inline constexpr int kWarmUpFrames = 90;         // frames of smoke and water before the shot

struct Options {
  const char* screenshot = "world-viewer.bmp";
  bool figures = true;  // false: the bare landscape, no models, shadows or smoke
  // The shot's frame drawn one deferred primitive at a time, the passes in
  // their order, each alone in its own gfxfakeDrawAll: the frame as a render
  // that draws every primitive by itself shows it.
  bool eachAlone = false;
  // With a game folder: the named models of its data/common.pak (common
  // section) stand alone in a row on the meadow before the camera, side on.
  const char* gameFolder = nullptr;
  std::vector<std::string> lineup;
};

// Draws the scene and writes the screenshot: 0, or 1 with the reason on stderr.
int Run(tools::RenderLoader& render, const Options& options);

// The pieces the demo's films share with the viewer: the render's entry
// points bound to the program's variables and cleared, a texture loaded
// into the render, and the demo landscape (with its layer textures) built.
void BindEntryPoints(const CoreLinkTable& table);
void UnbindEntryPoints();
bool Texture(const char* name, const tools::Picture& picture, int32_t format);
bool MakeLandscape(Earth& earth);

}  // namespace viewer
