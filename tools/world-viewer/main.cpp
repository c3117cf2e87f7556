// world_viewer [screenshot.bmp] [--bare] [--each-alone] [render folder]
// [--lineup game folder model...]: draws the demo battlefield through
// render.so and writes the screenshot (world-viewer.bmp); --bare leaves the
// figures, their shadows and the smoke out; --each-alone draws the shot's
// frame one deferred primitive at a time; --lineup stands the named models
// of the game folder's data/common.pak alone before the camera.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/world-viewer/Viewer.h"

int main(int argc, char** argv) {
  viewer::Options options;
  std::string folder = RENDER_DIR;
  int positional = 0;
  for (int n = 1; n < argc; ++n) {
    if (std::strcmp(argv[n], "--bare") == 0) options.figures = false;
    else if (std::strcmp(argv[n], "--each-alone") == 0) options.eachAlone = true;
    else if (std::strcmp(argv[n], "--lineup") == 0 && n + 1 < argc) {
      options.gameFolder = argv[++n];
      while (n + 1 < argc) options.lineup.push_back(argv[++n]);
    }
    else if (positional++ == 0) options.screenshot = argv[n];
    else folder = argv[n];
  }
  tools::RenderLoader render;
  std::string error;
  if (!render.Open(folder, error, true)) {
    std::fprintf(stderr, "world-viewer: %s\n", error.c_str());
    return 1;
  }
  return viewer::Run(render, options);
}
