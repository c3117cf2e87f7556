// The shell's menus before a mission (RunMainMenu): a machine over a screen
// number (the interface target) and a background record: the chosen
// control's id, which the screen returns, picks the next screen by a fixed
// table, and a few transitions also act (music, the player's name, the
// settings, the briefing). Screens are run only through the interface's
// dispatcher, so the loops work, and are tested, over any interface.
// Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t kQuitProgram = -1;  // the main menu's "leave" choice
inline constexpr int32_t kNameBufferSize = 100;

// The menus before a mission. campaignYear -1 starts at the main menu, any
// other at the selection screen. False when the player quits; true with
// the chosen campaignYear and missionNumber, MissionName written and the
// in-game frame's layout loaded.
bool RunMainMenu(int32_t& campaignYear, int32_t& missionNumber);
