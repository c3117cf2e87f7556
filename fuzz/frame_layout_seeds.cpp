#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fuzz/InterfacePictures.h"
#include "fuzz/Seeds.h"
#include "tools/content/UnitPanel.h"

namespace {

// The layout with the target's cached pictures in place of the demo's, so
// that each of its rows makes its button or marker (columns bitmap1 to
// bitmap3, the fifth to seventh).
std::string WithCachedPictures(const std::string& layout) {
  constexpr size_t kFirstPicture = 4, kLastPicture = 6;
  std::istringstream lines(layout);
  std::string line, out;
  size_t used = 0;
  for (bool header = true; std::getline(lines, line); header = false) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    for (size_t c = kFirstPicture; !header && c <= kLastPicture && c < cells.size(); ++c)
      if (!cells[c].empty() && cells[c] != "\r") cells[c] = fuzz::kCachedPictures[used++ % std::size(fuzz::kCachedPictures)];
    for (size_t c = 0; c < cells.size(); ++c) out += (c ? "\t" : "") + cells[c];
    if (out.empty() || out.back() != '\r') out += '\r';
    out += '\n';
  }
  return out;
}

}  // namespace

// The demo's layouts as the content builder writes them, and one with the
// rows the frame must pass over.
void fuzz::WriteSeeds(const SeedSink& seed) {
  std::string error;
  const auto missions = tools::content::PanelMissions("", error);
  if (!missions) {
    std::fprintf(stderr, "frame layout seeds: %s\n", error.c_str());
    std::abort();  // a seed that cannot be made is a fault of the writers
  }
  for (const tools::interface::FrameMission& mission : *missions)
    seed(mission.name + ".txt", WithCachedPictures(tools::interface::FrameLayout(mission)));
  seed("odd.txt",
       "tip\tbitmap3\ty\tx\ttype\tname\tbitmap1\r\n"
       "squad 0\tbitmaps/c.bmp\t10\t713\tflagstate\ta\tbitmaps/a.bmp\r\n"
       "\t\t\t\tflagstate\t\tbitmaps/a.bmp\r\n"
       "x\tbitmaps/d.bmp\t-5\t99999999999\tflagstate\tb\tbitmaps/missing.bmp\r\n"
       "\t\t0\t0\tstatic\tm\tbitmaps/b.bmp\r\n"
       "\t\t0\t0\tflagstate\ta\tbitmaps/a.bmp\r\n"
       "short\r\n");
}
