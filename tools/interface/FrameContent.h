// The demo's in-game frame: the unit panel's sidebar, the map markers, the
// panic and battle overlays, and per mission its layout script
// (scripts/interface/flagface/<mission>.txt, one button per squad of the
// player with the squad's name for its hint, and one map marker per squad
// of either side, each the flag of its squad's army), its squad buttons
// (<mission>/squad_<n>_<arm>_<state>.bmp: the squad's own figure as the
// field shows it, its number and the player's flag, in the three states
// unselected, selected and lost; the frame preloads the mission's folder
// before it reads the layout) and its map picture (<mission>/mission.bmp,
// the field alone, its rivers, roads, woods, villages and heights where the
// battle lays them: what stands on it is the markers' to show).
// The missions' squads and their figures are handed in by the content
// builder, which knows the battles and their dress. The same build writes
// the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive/ZipWriter.h"
#include "tools/interface/GameViewContent.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

// What a squad button shows: foot, horse, guns, wagons or a lone officer.
enum class Arm { kInfantry, kCavalry, kArtillery, kWagons, kOfficer };
inline constexpr Arm kArms[] = {Arm::kInfantry, Arm::kCavalry, Arm::kArtillery, Arm::kWagons, Arm::kOfficer};

// An army as the frame shows it: its name in the markers' files
// ("french") and its flag's bands from the staff (0xRRGGBB). One marker per
// army; the player's army's flag on each of his buttons.
struct FrameDress {
  std::string army;
  std::vector<uint32_t> flag;
};

// The squad's figure on its button: kSquadFigureWidth by kSquadFigureHeight
// pixels, black where the button's paper shows.
inline constexpr int kSquadFigureX = 3, kSquadFigureY = 3, kSquadFigureWidth = 34, kSquadFigureHeight = 26;

struct FrameSquad {
  Arm arm = Arm::kInfantry;
  std::string name;  // the regiment, in Russian: the button's hint
  Picture figure;    // none: the button shows no figure
};
// The field of a mission as its map shows it, in world units: the world's
// extent, x east and y north (the map draws y from its top row down, as
// the map panel places its markers).
struct FramePoint {
  float x = 0.0f, y = 0.0f;
};
struct FrameLine {
  std::vector<FramePoint> course;
  float halfWidth = 0.0f;  // a river's; roads are drawn at one width
};
struct FrameSpot {
  FramePoint at;
  float radius = 0.0f;  // a wood's, a village's spread, a height's, a crossing's half width
  int count = 0;        // a wood's trees, a village's houses
  bool bridge = false;  // a crossing: a bridge, else a ford
};
struct FrameField {
  float width = 0.0f, height = 0.0f;  // none: a map without a field
  std::vector<FrameLine> rivers, roads;
  std::vector<FrameSpot> crossings, woods, villages, heights;
};

// The squads of the player in one demo mission, squad 0 first (button n
// stands for squad n), and the flag of every squad's marker on the map,
// squad 0 first up to the opponent's last squad (marker n stands for squad
// n; a number the battle leaves out takes any flag, its marker stays hidden).
struct FrameMission {
  std::string name;  // "1805_2"
  std::vector<FrameSquad> squads;
  FrameDress dress;
  std::vector<FrameDress> markers;
  FrameField field;
};

// A mission's map picture (800 by 600, the field in the band from column
// 100 to 700).
Picture MissionMapPicture(const FrameField& field, int seed);

// The picture file of the marker in an army's flag, and its picture: the
// flag on a short staff, kMarkerWidth by kMarkerHeight, black drawn
// transparent.
std::string MarkerFile(const FrameDress& dress);
Picture MarkerPicture(const FrameDress& dress);

// The unit panel's sidebar (background record 6) down the screen's right
// edge, from its top to the order bar; the battlefield is seen left of it.
inline constexpr int kSidebarWidth = 91, kSidebarHeight = kOrderBarY, kSidebarX = 800 - kSidebarWidth;

// The squad buttons' place: the first at (kSquadButtonX, kSquadButtonY) in
// 800 by 600 units, each next one kSquadButtonStep lower.
inline constexpr int kSquadButtonX = 713, kSquadButtonY = 8, kSquadButtonStep = 36;
inline constexpr int kSquadButtonWidth = 83, kSquadButtonHeight = 32;
inline constexpr int kMarkerWidth = 26, kMarkerHeight = 18;

// The picture file of squad number's button of a mission in state 0, 1 or
// 2, and the word of the squad's arm in it ("cavalry" in
// 1805_2/squad_3_cavalry_1.bmp).
std::string SquadButtonFile(const std::string& mission, Arm arm, int state, int number);
const char* ArmWord(Arm arm);
// A button carries its squad's number as the messages of the battle name
// it ("Отряд #3 атакован."): "#3", dark on the button's parchment between
// the figure and the flag.
inline std::string SquadNumberText(int number) { return "#" + std::to_string(number); }
inline constexpr int kSquadNumberSize = 11, kSquadNumberX = 53, kSquadNumberY = 10;
inline constexpr uint32_t kSquadNumberInk = 0x3A2410;

// The layout script's text of a mission: tab-separated, CR LF rows.
std::string FrameLayout(const FrameMission& mission);
// Squad number's button picture in state 0, 1 or 2, the flag the player's
// army's.
Picture SquadButtonPicture(const FrameDress& player, const FrameSquad& squad, int state, int number);

// Adds the frame's folders, pictures and scripts of the missions to the
// interface archive.
void AddFrameContent(ZipWriter& zip, const std::vector<FrameMission>& missions);

}  // namespace tools::interface
