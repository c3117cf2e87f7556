// The unit panel and the map markers of every demo mission as the battles
// hold them: the player's squads in number order, each with its arm, its
// regiment name and its figure for the button (its own models drawn small,
// tools/world/FigurePortrait.h, in the dress and on the horses the battle
// gives them, Wardrobe.h), and every squad's flag, asked of the battles
// (MissionSquads) and handed to the frame's writer
// (tools/interface/FrameContent.h), which draws the buttons and the markers
// and writes the layouts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/interface/FrameContent.h"

namespace tools::content {

// The frame's missions in campaign order; nullopt with the reason when a
// mission's player has no squads or they are not numbered 0, 1, 2 ... (the
// panel's button n stands for squad n). The libraries of a game folder's
// maps/ tell the colour of the player's guns (the first set of the gun's
// models); without a folder ("") the panel's guns stand on a blue carriage,
// and a library of the folder that does not load is an error.
std::optional<std::vector<tools::interface::FrameMission>> PanelMissions(const std::string& gameFolder,
                                                                          std::string& error);

}  // namespace tools::content
