/*
 * Runs the menus as a loop over a screen and its background. RunMainMenu shows the current screen
 * through InterfaceCommand, gets back the id of the chosen control, and MainMenuStep turns that id
 * into the next state. The chosen year and mission are written straight into the caller's
 * variables at the selection screen and become MissionName only after the briefing is accepted.
 * TheProfile may be null, in which case the steps that need a player are skipped.
 */
#include "core/shell/MenuLoop.h"

#include <cstdio>

#include "Common/CDAudio/Playlist.h"
#include "VyxCode/PlayerProfile.h"
#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "core/shell/Settings.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "platform/end_signal.h"

namespace {

constexpr int32_t kNoCampaign = -1;

// The screen number is also the InterfaceCommand target that shows it; the background goes along
// as that command's argument.
struct MenuState {
  int32_t screen;
  int32_t background;
};

void PlayMusic(const char* list) {
  PlaylistSelect(list);
  PlaylistPlay();
}

// The typed name becomes the player; the game menu offers "new" until the
// first mission is won and "continue" after.
void TakePlayerName() {
  char name[kNameBufferSize] = {};
  InterfaceCommand(kTargetMainMenu, kGetPlayerName, reinterpret_cast<intptr_t>(name), kNameBufferSize);
  // Ends the string inside the buffer whatever the interface wrote into it.
  name[kNameBufferSize - 1] = 0;
  if (!TheProfile) return;
  TheProfile->SetName(name);
  // Sent after SetName, so the area is read from the profile as it stands under the new name.
  InterfaceCommand(kTargetSelectionMenu, kSetSelectionArea, TheProfile->nextArea);
  // Reduced to 0 or 1 so that the two buttons get opposite values: before the first win button 0
  // is enabled and button 1 disabled, afterwards the reverse.
  const int32_t firstWon = TheProfile->records[kFirstMissionSlot].won ? 1 : 0;
  InterfaceCommand(kTargetGameMenu, kEnableGameMenuButton, 0, !firstWon);
  InterfaceCommand(kTargetGameMenu, kEnableGameMenuButton, 1, firstWon);
}

// The next state of the main menu after the screen returned id; false when
// the loop ends (started true: a mission was chosen).
bool MainMenuStep(MenuState& s, int32_t id, bool& started, int32_t& year, int32_t& mission) {
  switch (s.screen) {
    case kTargetMainMenu:
      if (id == 0) s = {kTargetNameScreen, kUnderlayMainMenu};
      else if (id == 1) s = {kTargetOptionsMenu, kUnderlayMainMenu};
      else if (id == 2) {
        s = {kTargetCredits, kUnderlayCredits};
        PlayMusic("final_credits");
      } else
        return false;
      return true;
    case kTargetGameMenu:
      if (id == 0 || id == 1) s = {kTargetSelectionMenu, kUnderlaySelection};
      else if (id == 2) s = {kTargetCareer, kUnderlayCareer};
      else s = {kTargetMainMenu, kUnderlayMainMenu};
      return true;
    case kTargetOptionsMenu:
      if (id >= 0 && id <= 2) {
        // The id is added to the video menu's target, so this relies on the three submenus being
        // numbered in a row in the order of their buttons.
        s = {kTargetVideoMenu + id, kUnderlayMainMenu};
      } else {
        // The settings are written once, on leaving the options menu, and not on the way back from
        // a submenu.
        WriteGameSettings();
        s = {kTargetMainMenu, kUnderlayMainMenu};
      }
      return true;
    case kTargetVideoMenu:
    case kTargetAudioMenu:
    case kTargetGameplayMenu: s = {kTargetOptionsMenu, kUnderlayMainMenu}; return true;
    case kTargetBriefing:
      if (id == 0) {
        PlaylistStop();
        // Accepting the briefing and quitting both return false; this flag alone tells them apart.
        started = true;
        return false;
      }
      s = {kTargetSelectionMenu, kUnderlaySelection};
      // The briefing replaced the menu music, so going back has to start it again.
      PlayMusic("MainMenu");
      return true;
    case kTargetNameScreen:
      if (id == 0) {
        TakePlayerName();
        s = {kTargetGameMenu, kUnderlayMainMenu};
      } else
        s = {kTargetMainMenu, kUnderlayMainMenu};
      return true;
    case kTargetCredits:
      s = {kTargetMainMenu, kUnderlayMainMenu};
      PlayMusic("MainMenu");
      return true;
    case kTargetCareer: s = {kTargetGameMenu, kUnderlayMainMenu}; return true;
    case kTargetSelectionMenu:
      if (id == 0) {
        // Both values land in RunMainMenu's reference parameters at once, and they stay changed
        // even if the player then backs out of the briefing.
        mission = InterfaceCommand(kTargetSelectionMenu, kChosenMission);
        year = InterfaceCommand(kTargetSelectionMenu, kChosenYear);
        // The briefing has to be loaded before the loop shows its screen in the next pass.
        InterfaceCommand(kTargetBriefing, kLoadBriefing, year, mission);
        PlayMusic("briefing");
        s = {kTargetBriefing, kUnderlayBriefing};
      } else
        s = {kTargetMainMenu, kUnderlayMainMenu};
      return true;
    default: s = {kTargetMainMenu, kUnderlayMainMenu}; return true;
  }
}

}  // namespace

bool RunMainMenu(int32_t& campaignYear, int32_t& missionNumber) {
  if (TheProfile && TheProfile->campaignFinished) {
    // A finished campaign opens at the main menu instead of the selection screen. The flag is
    // cleared so that this happens once.
    campaignYear = kNoCampaign;
    TheProfile->campaignFinished = 0;
  }
  PlayMusic("MainMenu");
  MenuState s = campaignYear != kNoCampaign ? MenuState{kTargetSelectionMenu, kUnderlaySelection}
                                            : MenuState{kTargetMainMenu, kUnderlayMainMenu};
  if (TheProfile) {
    // Done before the loop because the selection screen may be the first one shown.
    InterfaceCommand(kTargetSelectionMenu, kSetSelectionArea, TheProfile->nextArea);
    InterfaceCommand(kTargetMainMenu, kSetPlayerName, reinterpret_cast<intptr_t>(TheProfile->name));
  }
  // An end request of the operating system leaves the screen it comes in
  // (as Escape does); its step is taken, and then the menus end as by "Выход".
  bool started = false;
  // The screen runs while the arguments are evaluated, so it uses the state from before the step;
  // MainMenuStep then changes s for the next pass.
  while (!platform::EndRequested() && MainMenuStep(s, InterfaceCommand(s.screen, kShowScreen, s.background), started,
                                                   campaignYear, missionNumber)) {
  }
  // An end request wins even over a mission that was just accepted.
  if (!started || platform::EndRequested()) return false;
  // Year 5 and mission 2 give "5_2". The name must be complete before the next call, which passes
  // its address to load the layout.
  std::snprintf(MissionName, sizeof MissionName, "%d_%d", campaignYear, missionNumber);
  InterfaceCommand(kTargetLayoutName, kLoadFlagFace, reinterpret_cast<intptr_t>(MissionName));
  return true;
}
