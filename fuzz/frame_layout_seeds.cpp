#include "fuzz/Seeds.h"
#include "tools/content/UnitPanel.h"

// The demo's layouts as the content builder writes them, and one with the
// rows the frame must pass over.
void fuzz::WriteSeeds(const SeedSink& seed) {
  std::string error;
  const auto missions = tools::content::PanelMissions(error);
  if (!missions) return;
  for (const tools::interface::FrameMission& mission : *missions)
    seed(mission.name + ".txt", tools::interface::FrameLayout(mission));
  seed("odd.txt",
       "tip\tbitmap3\ty\tx\ttype\tname\tbitmap1\r\n"
       "squad 0\tbitmaps/c.bmp\t10\t713\tflagstate\ta\tbitmaps/a.bmp\r\n"
       "\t\t\t\tflagstate\t\tbitmaps/a.bmp\r\n"
       "x\tbitmaps/d.bmp\t-5\t99999999999\tflagstate\tb\tbitmaps/missing.bmp\r\n"
       "\t\t0\t0\tstatic\tm\tbitmaps/b.bmp\r\n"
       "\t\t0\t0\tflagstate\ta\tbitmaps/a.bmp\r\n"
       "short\r\n");
}
