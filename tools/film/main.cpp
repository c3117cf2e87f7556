// ostrel-film <video folder> [render folder]: renders the demo's start-up
// films and its outro through render.so (a display is needed: the content
// build runs it on a virtual X server of its own) and writes them.
#include <cstdio>
#include <string>

#include "tools/film/Film.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ostrel-film <video folder> [render folder]\n");
    return 2;
  }
  const std::string folder = argc > 2 ? argv[2] : RENDER_DIR;
  tools::RenderLoader render;
  std::string error;
  if (!render.Open(folder, error)) {
    std::fprintf(stderr, "ostrel-film: %s\n", error.c_str());
    return 1;
  }
  return film::MakeFilms(render, argv[1]);
}
