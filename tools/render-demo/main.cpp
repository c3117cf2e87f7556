// render_demo [screenshot.bmp] [width height] [render folder]: draws the demo
// frame through render.so and writes the screenshot (render-demo.bmp).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/render-demo/Demo.h"

int main(int argc, char** argv) {
  const char* shot = argc > 1 ? argv[1] : "render-demo.bmp";
  const int width = argc > 3 ? std::atoi(argv[2]) : 800, height = argc > 3 ? std::atoi(argv[3]) : 600;
  const std::string folder = argc > 4 ? argv[4] : RENDER_DIR;
  tools::RenderLoader render;
  std::string error;
  if (!render.Open(folder, error, true)) {
    std::fprintf(stderr, "render-demo: %s\n", error.c_str());
    return 1;
  }
  if (!render.Table().gfxSetVideoMode(width, height, 32)) {
    std::fprintf(stderr, "render-demo: mode %dx%d refused\n", width, height);
    return 1;
  }
  return demo::Run(render, shot);
}
