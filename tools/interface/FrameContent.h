// The demo's in-game frame: the unit panel's sidebar, the squad buttons
// (a figure of the squad's arm and the flag of the campaign's side, in the
// three states unselected, selected and lost), the map markers, the panic
// and battle overlays, and per mission its layout script
// (scripts/interface/flagface/<mission>.txt, one button and one marker per
// squad of the player) and its map picture (<mission>/mission.bmp). The
// same build writes the same bytes.
#pragma once

#include <string>
#include <vector>

#include "tools/archive/ZipWriter.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

enum class Arm { kInfantry, kCavalry, kArtillery };

// The squads of the player in one demo mission, squad 0 first.
struct FrameMission {
  std::string name;  // "1805_2"
  std::vector<Arm> squads;
};
std::vector<FrameMission> FrameMissions();

// The squad buttons' place: the first at (kSquadButtonX, kSquadButtonY) in
// 800 by 600 units, each next one kSquadButtonStep lower.
inline constexpr int kSquadButtonX = 713, kSquadButtonY = 8, kSquadButtonStep = 36;
inline constexpr int kSquadButtonWidth = 83, kSquadButtonHeight = 32;
inline constexpr int kMarkerWidth = 26, kMarkerHeight = 18;

// The layout script's text of a mission: tab-separated, CR LF rows.
std::string FrameLayout(const FrameMission& mission);
// A squad button's picture in state 0, 1 or 2.
Picture SquadButtonPicture(Arm arm, int campaign, int state);
// The mission's map picture, 800 by 600.
Picture MissionMapPicture(const FrameMission& mission, int seed);

// Adds the frame's folders, pictures and scripts to the interface archive.
void AddFrameContent(ZipWriter& zip);

}  // namespace tools::interface
