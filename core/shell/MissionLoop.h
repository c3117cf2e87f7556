// The mission loop and the in-game menu of the shell (Shell::RunMission and
// Shell::InGameMenu call them with the shell's chosen mission).
//
// The loop plays CurrentGame frame by frame until Exit ends it: 5 and 6 end
// the mission (lost or won) with its record, 10 runs the in-game frame and
// resumes, 7 (from the in-game menu) restarts the mission with a new game
// object, and any other value opens the in-game menu, whose result becomes
// Exit. Everything of the interface goes through InterfaceCommand; while no
// interface fills its hook, those calls are skipped, the in-game menu
// answers 1 (the mission is left without a record). A mission that ended is
// recorded in the player's career (TheProfile) and its statistics logged. When the loop ends,
// MissionStats element kMissionTimeStat holds the mission's game time in
// whole seconds. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// The campaign that ends with its last mission's outro and credits.
inline constexpr int32_t kLastCampaignYear = 1813;
inline constexpr int32_t kLastMissionNumber = 7;

// The chosen mission, as the shell holds it.
struct MissionChoice {
  int32_t campaignYear = -1;
  int32_t missionNumber = -1;
  std::string videoPath;  // the folder of the outro
};

// Plays CurrentGame (started already) until the mission ends or is left;
// returns 1. After a restart CurrentGame is the new game object; a restart
// whose mission cannot start leaves the loop as Exit 1 would.
int32_t RunMissionLoop(const MissionChoice& mission);

// The in-game menu's machine over the interface's screens: 0 resume, 1
// leave, 5 give up, 7 restart. Without an interface: 1.
int32_t RunInGameMenu();
