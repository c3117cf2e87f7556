// The demo's in-game frame: the unit panel's sidebar, the squad buttons
// (a figure of the squad's arm in the player's army's coat and that army's
// flag, in the three states unselected, selected and lost), the map
// markers, the panic and battle overlays, and per mission its layout script
// (scripts/interface/flagface/<mission>.txt, one button and one marker per
// squad of the player, each button the picture of its squad's arm with the
// squad's name for its hint) and its map picture (<mission>/mission.bmp).
// The missions' squads are handed in by the content builder, which knows
// the battles. The same build writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive/ZipWriter.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

// What a squad button shows: foot, horse, guns, wagons or a lone officer.
enum class Arm { kInfantry, kCavalry, kArtillery, kWagons, kOfficer };
inline constexpr Arm kArms[] = {Arm::kInfantry, Arm::kCavalry, Arm::kArtillery, Arm::kWagons, Arm::kOfficer};

// The player's army as the panel shows it: its name in the pictures' files
// ("french"), its soldiers' coat and its flag's bands from the staff
// (0xRRGGBB). One set of buttons and one marker per army.
struct FrameDress {
  std::string army;
  uint32_t coat = 0;
  std::vector<uint32_t> flag;
};

struct FrameSquad {
  Arm arm = Arm::kInfantry;
  std::string name;  // the regiment, in Russian: the button's hint
};
// The squads of the player in one demo mission, squad 0 first (button n
// stands for squad n).
struct FrameMission {
  std::string name;  // "1805_2"
  std::vector<FrameSquad> squads;
  FrameDress dress;
};

// The squad buttons' place: the first at (kSquadButtonX, kSquadButtonY) in
// 800 by 600 units, each next one kSquadButtonStep lower.
inline constexpr int kSquadButtonX = 713, kSquadButtonY = 8, kSquadButtonStep = 36;
inline constexpr int kSquadButtonWidth = 83, kSquadButtonHeight = 32;
inline constexpr int kMarkerWidth = 26, kMarkerHeight = 18;

// The picture file of an arm's button in state 0, 1 or 2, and the word of
// the arm in it ("cavalry" in bitmaps/frame/french_cavalry_1.bmp).
std::string SquadButtonFile(const FrameDress& dress, Arm arm, int state);
const char* ArmWord(Arm arm);

// The layout script's text of a mission: tab-separated, CR LF rows.
std::string FrameLayout(const FrameMission& mission);
// A squad button's picture in state 0, 1 or 2.
Picture SquadButtonPicture(const FrameDress& dress, Arm arm, int state);
// The mission's map picture, 800 by 600.
Picture MissionMapPicture(const FrameMission& mission, int seed);

// Adds the frame's folders, pictures and scripts of the missions to the
// interface archive.
void AddFrameContent(ZipWriter& zip, const std::vector<FrameMission>& missions);

}  // namespace tools::interface
