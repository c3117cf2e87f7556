// VyxInterface: the one owner of every screen of the user interface
// (TheInterface). Its constructor builds every menu and screen, in a fixed
// order, from the interface scripts and the background table, after the
// pictures of "Bitmaps/" are in the BitmapCache; the screens live until the
// destructor and are shown and hidden, never rebuilt. Nothing else holds a
// screen: the shell, the game object, the mission host and the player
// profile name a screen by its target number and an operation by its code
// through Command (InterfaceCommands.h), which the main window's hook
// reaches while the interface exists.
//
// A member whose creation failed stays null; every later step and command
// that needs it does nothing for it. The controls of the scripts are owned
// by the control registry; the destructor destroys them last. Main thread
// only; construction and destruction run inside the shell's start-up and
// shutdown.
#pragma once

#include <cstdint>
#include <memory>

#include "VyxCode/VyxInterface/InterfaceCommands.h"

class ButtonDialog;
class CursorSet;
class CVyxEdit;
class PictureList;
class ProgressIndicator;
class ScreenSurface;
class VyxDialog;
class VyxScrollBar;
class GameViewDialog;
class VyxFlagFace;
class AudioMenuDialog;
class GameplayMenuDialog;
class CreditsDialog;
class VyxSelectionMenu;
class CareerStatsDialog;
class MissionStatsDialog;
class BriefingDialog;

inline constexpr const char* kVersionLabel = "версия 1.2";
inline constexpr const char* kInterfaceFolder = "Bitmaps/";
inline constexpr const char* kNamePicture = "bitmaps/common/name.bmp";
inline constexpr const char* kGameViewPicture = "bitmaps/common/sidebar_1.bmp";
inline constexpr const char* kSplashPicture = "splash.bmp";
inline constexpr const char* kNameFocusSound = "sound\\but02.wav";
inline constexpr const char* kNamePushSound = "sound\\but01.wav";
inline constexpr float kNameFieldInset = 25.0f;  // layout units inside the name picture's corner
inline constexpr float kNameFieldWidth = 534.0f;
inline constexpr float kNameFieldHeight = 40.0f;
inline constexpr int32_t kVideoToggles = 2;
inline constexpr int32_t kScrollsPerMenu = 3;

class VyxInterface {
 public:
  VyxInterface();
  virtual ~VyxInterface();
  VyxInterface(const VyxInterface&) = delete;
  VyxInterface& operator=(const VyxInterface&) = delete;

  // The dispatcher: the handler by code, the screen by target.
  int32_t Command(int32_t target, uint32_t code, intptr_t a, intptr_t b);

  // Creates backgrounds from scripts/<name>.txt.
  void ReadBackgroundScript(const char* name);

  // The dialog that runs for a ShowScreen target (13 excepted); null when
  // the target has none or it is absent.
  VyxDialog* ScreenOf(int32_t target) const;

  std::unique_ptr<CursorSet> cursors;
  std::unique_ptr<ScreenSurface> screenSurface;
  std::unique_ptr<GameViewDialog> gameView;
  std::unique_ptr<VyxFlagFace> flagFace;
  std::unique_ptr<ProgressIndicator> progress;
  std::unique_ptr<ButtonDialog> mainMenu;
  std::unique_ptr<ButtonDialog> gameMenu;
  std::unique_ptr<ButtonDialog> optionsMenu;
  std::unique_ptr<ButtonDialog> videoMenu;
  std::unique_ptr<AudioMenuDialog> audioMenu;
  std::unique_ptr<GameplayMenuDialog> gameplayMenu;
  std::unique_ptr<ButtonDialog> inGameMenu;
  std::unique_ptr<ButtonDialog> missionMenu;
  std::unique_ptr<CreditsDialog> credits;
  std::unique_ptr<VyxSelectionMenu> selectionMenu;
  std::unique_ptr<CareerStatsDialog> careerStats;
  std::unique_ptr<MissionStatsDialog> victoryScreen;
  std::unique_ptr<MissionStatsDialog> loseScreen;
  std::unique_ptr<BriefingDialog> briefing;
  std::unique_ptr<PictureList> backgrounds;
  std::unique_ptr<ButtonDialog> nameScreen;
  CVyxEdit* nameEdit = nullptr;  // tracked element (its own allocator), a child of nameScreen

 private:
  // Window at 0, 0 of the screen's size, the background list, the caption
  // when asked, then the control script (none for a null name).
  void SetUpFullScreen(VyxDialog* dialog, bool caption, const char* script);
  void CreateNameScreen();
  void CreateMenus();
  void CreateGameView();
  void SetOptionCaptions(uint8_t shown);

  int32_t ShowScreen(int32_t target, intptr_t underlay);
  int32_t VideoToggle(int32_t target, uint32_t code, intptr_t a, intptr_t b);
  int32_t Scroll(int32_t target, uint32_t code, intptr_t a, intptr_t b);
  int32_t GameViewOrFrame(int32_t target, uint32_t code, intptr_t a, intptr_t b);
  int32_t NameCommand(uint32_t code, intptr_t a, intptr_t b);
  int32_t SelectionCommand(uint32_t code, intptr_t a, intptr_t b);
  int32_t EnableGameMenuButton(int32_t target, intptr_t a, intptr_t b);
};

extern VyxInterface* TheInterface;

// The scroll bar that codes 3 to 6 name for the target and index; null for
// none.
VyxScrollBar* AddressedScrollBar(int32_t target, intptr_t index);
