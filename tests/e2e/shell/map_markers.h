// The squads' markers on the map panel as a player sees them: where a
// marker's picture (tools/interface/FrameContent.h) shows on the screen, and
// the middle of a find, where the squad's flag stands on the map; and the
// unit panel and markers of a mission as the frame's writer is given them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "menu_driver.h"
#include "tools/content/UnitPanel.h"
#include "tools/interface/FrameContent.h"

namespace e2e {

// The places (top-left corners) where the marker's picture shows, most of
// its flag's pixels as drawn (its corners may carry the panic and battle
// overlays, the cursor may stand over it); overlapping finds count once.
inline std::vector<Point> MarkersOn(const XPicture& screen, const tools::Picture& marker) {
  constexpr uint32_t kKey = 0;
  constexpr size_t kGlance = 30;  // pixels looked at first, spread over the flag
  std::vector<Point> flag, spread;
  for (int y = 0; y < marker.height; ++y)
    for (int x = 0; x < marker.width; ++x)
      if (marker.At(x, y) != kKey) flag.push_back({x, y});
  for (size_t i = 0; i < kGlance && !flag.empty(); ++i) spread.push_back(flag[i * flag.size() / kGlance]);
  const auto wrongOf = [&](const std::vector<Point>& pixels, int left, int top, int allowed) {
    int wrong = 0;
    for (const Point& p : pixels)
      if (screen.At(left + p.x, top + p.y) != marker.At(p.x, p.y) && ++wrong > allowed) break;
    return wrong;
  };
  const int allowed = static_cast<int>(flag.size()) * 2 / 5;  // pixels that may differ
  const int glanceAllowed = static_cast<int>(spread.size()) * 3 / 5;
  std::vector<Point> found;
  for (int top = 0; top + marker.height <= screen.height; ++top)
    for (int left = 0; left + marker.width <= screen.width; ++left) {
      if (wrongOf(spread, left, top, glanceAllowed) > glanceAllowed) continue;
      if (wrongOf(flag, left, top, allowed) > allowed) continue;
      const bool again = std::any_of(found.begin(), found.end(), [&](const Point& f) {
        return std::abs(f.x - left) < marker.width && std::abs(f.y - top) < marker.height;
      });
      if (!again) found.push_back({left, top});
    }
  return found;
}

// The middle of a marker found at its top-left corner.
inline Point MarkerMiddle(Point corner) {
  return {corner.x + tools::interface::kMarkerWidth / 2, corner.y + tools::interface::kMarkerHeight / 2};
}

// The unit panel and map markers of the named mission as the frame's writer
// is given them for the built demo (its libraries tell the guns' colour);
// none, with the reason in error, when it has none.
inline std::optional<tools::interface::FrameMission> PanelOf(const std::string& mission, std::string& error) {
  const auto missions = tools::content::PanelMissions(OSTREL_DEMO_DIR, error);
  if (!missions) return std::nullopt;
  for (const tools::interface::FrameMission& m : *missions)
    if (m.name == mission) return m;
  error = "no unit panel of " + mission;
  return std::nullopt;
}

}  // namespace e2e
