// The demo's campaign and mission choice and its briefings: the selection
// menu's script with one area per mission in campaign order (the area that
// follows the last won mission is the one the player sees), each area a
// campaign map on parchment (rivers, woods, roads and towns drawn from
// code) with the campaign's route so far and one mission button over the
// town of its mission, the message picture each button shows while it has
// the focus, and every mission's briefing: its text, in Russian, rising
// through the briefing screen, and its objective. The same build writes the
// same bytes.
#pragma once

#include <string>
#include <vector>

#include "tools/archive/ZipWriter.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

// The campaign map's place on the screen and its size, and the focused
// button's message below it, in 800 by 600 layout units.
inline constexpr int kSelectionMapX = 100, kSelectionMapY = 90;
inline constexpr int kSelectionMapWidth = 600, kSelectionMapHeight = 400;
inline constexpr int kSelectionMessageX = 100, kSelectionMessageY = 500;
inline constexpr int kSelectionMessageWidth = 600, kSelectionMessageHeight = 64;
// Half the side of a mission button, around its town.
inline constexpr int kMissionButtonHalf = 30;
// The briefing's text picture is as wide as the text area; the objective's
// left part is key colour, so it clears the button beside it.
inline constexpr int kBriefingTextWidth = 600;
inline constexpr int kObjectiveWidth = 300, kObjectiveHeight = 56, kObjectiveInset = 42;

// One mission of the demo, in campaign order.
struct DemoMission {
  int year, number;
  const char* town;       // where it is fought
  const char* title;      // the briefing's heading
  const char* orders;     // the briefing's text
  const char* objective;  // the objective, one short line
  int townX, townY;       // the town on its campaign's map, map pixels
};
const std::vector<DemoMission>& DemoMissions();

// Area index -> its mission button's rectangle in layout units.
struct LayoutRect {
  int left, top, right, bottom;
};
LayoutRect MissionButtonRect(const DemoMission& mission);

// "1805_2".
std::string MissionCell(const DemoMission& mission);
// The selection menu's script text: one row per mission, in campaign order.
std::string SelectionScript();
// The cached names of an area's map and of a button's message picture.
std::string AreaPicture(size_t area);
std::string MessagePicture(const DemoMission& mission);

// A point on a campaign map, map pixels.
struct MapPoint {
  int x, y;
};
// Where a campaign's map draws its compass: the middle of its cross.
MapPoint CompassPlace(int year);

// The pictures themselves (the writers the archive gets them from).
Picture AreaMap(size_t area);
Picture MissionMessage(const DemoMission& mission);
Picture BriefingText(const DemoMission& mission);
Picture BriefingObjective(const DemoMission& mission);

// Adds the selection script, the areas' maps, the messages and every
// mission's briefing folder to the archive.
void AddSelectionContent(ZipWriter& zip);
// Only the briefing folders, briefing/<year>_<number>/.
void AddBriefings(ZipWriter& zip);

}  // namespace tools::interface
