#include "core/shell/MissionLoop.h"

#include <cstdio>
#include <string>

#include "Common/CDAudio/Playlist.h"
#include "core/components/EntryPoints.h"
#include "core/input/Input.h"
#include "core/services/Log.h"
#include "VyxCode/PlayerProfile.h"
#include "core/shell/Game.h"
#include "core/shell/Settings.h"
#include "core/shell/Shell.h"
#include "core/shell/ShellValues.h"
#include "core/video/Video.h"
#include "core/window/MainWindow.h"
#include "platform/clock.h"
#include "platform/end_signal.h"
#include "world/Camera.h"
#include "world/MapLibraryHost.h"

namespace {

// Interface targets and commands of the loop.
constexpr int32_t kRootTarget = 0;
constexpr int32_t kInGameFrameModal = 13;
constexpr int32_t kBriefingScreen = 10;
constexpr int32_t kVictoryScreen = 11;
constexpr int32_t kDefeatScreen = 12;
constexpr int32_t kCreditsScreen = 18;
constexpr int32_t kCareerScreen = 19;
constexpr int32_t kInGameMenuScreen = 7;
constexpr int32_t kRunScreen = 0;
constexpr int32_t kShowCommand = 37;
constexpr int32_t kHideChildrenCommand = 31;
constexpr int32_t kKeepScreenCommand = 19;     // dialogs stop clearing the screen surface
constexpr int32_t kRestoreSurfacesCommand = 20;
constexpr int32_t kClearScreenCommand = 21;    // dialogs clear the screen surface again
constexpr int32_t kReselectCommand = 42;
constexpr int32_t kRefreshUnitsCommand = 49;
// Backgrounds of the screens.
constexpr int32_t kMenuBackground = 1;
constexpr int32_t kCreditsBackground = 3;
constexpr int32_t kBriefingBackground = 4;
constexpr int32_t kCareerBackground = 7;
constexpr int32_t kVictoryBackground = 8;
constexpr int32_t kDefeatBackground = 9;

constexpr int32_t kFinishedPairs = 6;  // (count, points) pairs of each side

bool HasInterface() { return TheMainWindowHooks.interfaceCommand != nullptr; }

void PlayList(const char* name) {
  PlaylistSelect(name);
  PlaylistPlay();
}

void ShowGameView(int32_t shown) {
  InterfaceCommand(kGameViewTarget, kShowCommand, shown);
  if (shown == 0) InterfaceCommand(kGameViewTarget, kHideChildrenCommand);
  InterfaceCommand(kFlagFaceTarget, kShowCommand, shown);
}

// Frames and ticks while Exit is 0 and the operating system lets the program go on.
void PlayFrames() {
  while (Exit == 0 && CurrentGame != nullptr && !platform::EndRequested()) {
    gfxClearBuffer(0);
    CurrentGame->RenderFrame(1);
    gfxFlip();
    if (CurrentGame->paused == 0) CurrentGame->Tick();
    // The triggers decided the mission: a key that writes Exit in this
    // frame's messages (Escape's bind) must not turn the end into a visit
    // to the in-game menu, after which the triggers that fired stay silent
    // and the battle never ends.
    if (Exit == kExitWon || Exit == kExitLost) break;
    Camera::KeyboardControl(FrameTime);
    PumpMessages();
    platform::SleepMilliseconds(0);
  }
}

// An end request of the operating system leaves the mission as the in-game
// menu's "leave" does: without a record, the settings written (the in-game
// options may have changed), and the main menu then ends the program.
bool LeftForTheEndRequest() {
  if (!platform::EndRequested()) return false;
  Exit = kExitLeave;
  WriteGameSettings();
  return true;
}

// The mission's game object made anew after the briefing; false when the
// mission cannot start again (logged; no game object is left).
bool RestartMission() {
  delete CurrentGame;
  CurrentGame = nullptr;
  PlayList("briefing");
  InterfaceCommand(kBriefingScreen, kRunScreen, kBriefingBackground);
  if (platform::EndRequested()) return false;
  CurrentGame = new Game();
  if (!CurrentGame->StartMission()) {
    LogPrintf("RunMission(): mission %s cannot be started again\n", MissionName);
    delete CurrentGame;
    CurrentGame = nullptr;
    return false;
  }
  InterfaceCommand(kRootTarget, kRefreshUnitsCommand);
  PlayList(MissionName);
  return true;
}

void AppendPairs(std::string& line, int32_t first) {
  char pair[32];
  for (int32_t k = 0; k < kFinishedPairs; ++k) {
    std::snprintf(pair, sizeof pair, " %d/%d", MissionStats[first + 2 * k], MissionStats[first + 2 * k + 1]);
    line += pair;
  }
}

// The result and the statistics into the log and the player's career.
void RecordMission(const MissionChoice& mission, bool won) {
  LogPrintf("Mission %s %s\n", MissionName, won ? "won" : "lost");
  std::string opponent = "Opponent losses (count/points):", player = "Player losses (count/points):";
  AppendPairs(opponent, 0);
  AppendPairs(player, kPlayerStatsOffset);
  LogPrintf("%s\n", opponent.c_str());
  LogPrintf("%s\n", player.c_str());
  LogPrintf("Mission time: %d s\n", MissionStats[kMissionTimeStat]);
  if (TheProfile) TheProfile->RecordMission(MissionStats, mission.campaignYear, mission.missionNumber, won ? 1 : 0);
}

void EndWonMission(const MissionChoice& mission) {
  PlaylistStop();
  InterfaceCommand(kVictoryScreen, kRunScreen, kVictoryBackground);
  if (mission.campaignYear == kLastCampaignYear && mission.missionNumber == kLastMissionNumber) {
    VideoIgnoreKeys = true;
    PlayVideo((mission.videoPath + "/outro.avi").c_str());
    VideoIgnoreKeys = false;
    PlayList("final_credits");
    InterfaceCommand(kCreditsScreen, kRunScreen, kCreditsBackground);
    InterfaceCommand(kCareerScreen, kRunScreen, kCareerBackground);
  }
  RecordMission(mission, true);
}

// One step of the in-game menu's machine: the next screen, or -1 when the
// menu ends; the result changes where the table says so.
struct MenuStep {
  int32_t screen;
  int32_t result;
};
MenuStep NextMenuStep(int32_t screen, int32_t chosen, int32_t result) {
  constexpr int32_t kGameScreen = 1, kOptionsScreen = 2, kMissionScreen = 8;
  switch (screen) {
    case kInGameMenuScreen:
      if (chosen == 0) return {kGameScreen, result};
      if (chosen == 1) return {kOptionsScreen, result};
      if (chosen == 2) return {kMissionScreen, result};
      return {-1, result};
    case kGameScreen:
      if (chosen == 0 || chosen == 2) return {screen, result};
      if (chosen == 1) return {screen, kExitLeave};
      return {kInGameMenuScreen, result};
    case kOptionsScreen:
      if (chosen >= 0 && chosen <= 2) return {3 + chosen, result};
      return {kInGameMenuScreen, result};
    case 3:
    case 4:
    case 5:
      return {kOptionsScreen, result};
    case kMissionScreen:
      if (chosen == 0) return {screen, result};
      if (chosen == 1) return {-1, kExitRestart};
      if (chosen == 2) return {-1, kExitLost};
      return {kInGameMenuScreen, result};
    default:
      return {-1, result};
  }
}

}  // namespace

int32_t RunInGameMenu() {
  if (!HasInterface()) return kExitLeave;
  constexpr int32_t kMissionScreen = 8;
  MenuStep step{kInGameMenuScreen, 0};
  while (step.screen >= 0 && !platform::EndRequested()) {
    const int32_t chosen = InterfaceCommand(step.screen, kRunScreen, kMenuBackground);
    // The mission screen's first control shows the briefing; whichever of
    // its buttons ends it, the mission screen comes back.
    if (step.screen == kMissionScreen && chosen == 0)
      InterfaceCommand(kBriefingScreen, kRunScreen, kBriefingBackground);
    step = NextMenuStep(step.screen, chosen, step.result);
  }
  return step.result;
}

int32_t RunMissionLoop(const MissionChoice& mission) {
  gfxReloadAllTextures();
  gfxTrancparency(1);
  Exit = 0;
  PlayList(MissionName);
  do {
    if (CurrentGame == nullptr) break;
    // The in-game options may have changed.
    WriteGameSettings();
    // The keys went to the menus meanwhile: what the handler last saw held
    // may have been let go there.
    if (TheInput) TheInput->ReleaseAllKeys();
    CurrentGame->Resume();
    ShowGameView(1);
    InterfaceCommand(kRootTarget, kKeepScreenCommand);
    PlayFrames();
    ShowGameView(0);
    CurrentGame->Pause();
    if (Exit == kExitLost || Exit == kExitWon) break;
    if (LeftForTheEndRequest()) break;
    // The still frames behind the in-game menu and the map panel: drawn on a
    // cleared frame, since the render keeps the interface's layer from the
    // last shown frame (its cursor and the console's text among it) until a
    // clear, and the in-game menu captures what these frames leave.
    gfxClearBuffer(0);
    CurrentGame->RenderFrame(0);
    CurrentGame->RenderFrame(0);
    CurrentGame->Pause();
    if (Exit == kExitResume) {
      InterfaceCommand(kInGameFrameModal, kRunScreen);
      InterfaceCommand(kFlagFaceTarget, kReselectCommand);
      Exit = 0;
      continue;
    }
    InterfaceCommand(kRootTarget, kRestoreSurfacesCommand);
    InterfaceCommand(kRootTarget, kClearScreenCommand);
    Exit = RunInGameMenu();
    // Only a battle that goes on has its squad selected again: a mission
    // begun again, given up or left starts the next one with no squad
    // selected, and the old squad's orders would stand on its bar.
    if (Exit == 0) InterfaceCommand(kFlagFaceTarget, kReselectCommand);
    if (LeftForTheEndRequest()) break;
    if (Exit == kExitRestart) Exit = RestartMission() ? 0 : kExitLeave;
  } while (Exit == 0);

  MissionStats[kMissionTimeStat] = GameTime >= 0.0f && GameTime < 2.0e9f ? static_cast<int32_t>(GameTime) : 0;
  if (Exit == kExitLost) {
    PlaylistStop();
    InterfaceCommand(kDefeatScreen, kRunScreen, kDefeatBackground);
    RecordMission(mission, false);
  } else if (Exit == kExitWon) {
    EndWonMission(mission);
  }
  return 1;
}

int32_t Shell::RunMission() { return RunMissionLoop({campaignYear, missionNumber, videoPath}); }

int32_t Shell::InGameMenu() { return RunInGameMenu(); }
