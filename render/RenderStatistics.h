// What the render component has drawn since it was loaded, for benchmarks
// and tests: the frames it presented (every gfxFlip with the device open),
// and the triangles and draw calls of the game's own primitives (screen
// vertices and the deferred lists, whose primitives are drawn in batches of
// many to a call, those wholly out of view not at all; the composition of
// the overlay at the flip is the component's and is not counted). render.so exports
// render_statistics beside the link table's entry points; the game itself
// never calls it. Counts only grow, so a caller takes the difference of two
// readings. Of the frames, those shown by writing the window's own pixels
// (see GlDevice.h) are counted apart as well. Main thread only.
#pragma once

#include <cstdint>

struct RenderStatistics {
  uint64_t frames = 0;
  uint64_t triangles = 0;
  uint64_t drawCalls = 0;
  uint64_t framesInWindowPixels = 0;
};

// The name a caller looks the reader up by in the loaded component.
inline constexpr const char* kRenderStatisticsExport = "render_statistics";
using RenderStatisticsFunction = void (*)(RenderStatistics* out);

// Beside it, render_show_flipped shows at once a flipped frame that still
// waits for the rasterizer (see render/GlDevice.h), as the next drawing or
// flip would: for a test that looks at the window right after a flip, and a
// benchmark that ends a timed run with the frame on the screen.
inline constexpr const char* kRenderShowFlippedExport = "render_show_flipped";
using RenderShowFlippedFunction = void (*)();
