// The vocabulary of VyxInterface::Command, the one entry through which the
// shell, the game object, the mission host and the player profile drive the
// screens: a target (the screen number) and a code (the operation), two
// word-sized arguments and a signed 32-bit result. Callers below the
// interface reach it through the main window's hook (InterfaceCommand in
// core/window/MainWindow.h), which answers -1 while there is no interface.
#pragma once

#include <cstdint>

// The screen numbers.
enum InterfaceTarget : int32_t {
  kTargetMainMenu = 0,  // also the target of the codes that name no screen
  kTargetGameMenu = 1,
  kTargetOptionsMenu = 2,
  kTargetVideoMenu = 3,
  kTargetAudioMenu = 4,
  kTargetGameplayMenu = 5,
  kTargetGameView = 6,
  kTargetInGameMenu = 7,
  kTargetMissionMenu = 8,
  kTargetFlagFace = 9,
  kTargetBriefing = 10,
  kTargetVictory = 11,
  kTargetLose = 12,
  kTargetMissionMap = 13,
  kTargetNameScreen = 14,
  kTargetCredits = 18,
  kTargetCareer = 19,
  kTargetSelectionMenu = 20,
  kTargetLayoutName = 45,  // what the shell sends with the flag-face layout; not read
};

// The command codes (unsigned; anything above kLastCommand does nothing).
enum InterfaceCommand : uint32_t {
  kShowScreen = 0,
  kGetVideoToggle = 1,
  kSetVideoToggle = 2,
  kSetScrollMax = 3,
  kSetScrollMin = 4,
  kSetScrollPosition = 5,
  kGetScrollPosition = 6,
  kDrawFrame = 7,
  kSelectUnitButton = 17,
  kNothingZero = 18,
  kHideCapturedScreen = 19,
  kCaptureScreen = 20,
  kShowCapturedScreen = 21,
  kNothingMinusOne = 22,
  kSetChildState = 23,
  kHideHint = 28,
  kSetGroupFlag = 30,
  kHideGameViewChildren = 31,
  kDrawProgressFrame = 32,
  kDrawProgressText = 33,
  kLoadFlagFace = 34,
  kDrawCursor = 35,
  kShowGameView = 37,
  kGetPlayerName = 38,
  kSetPlayerName = 39,
  kReselectGroup = 42,
  kLoadBriefing = 43,
  kEnableGameMenuButton = 48,
  kRefreshUnitButtons = 49,
  kChosenYear = 50,
  kChosenMission = 51,
  kSelectionAreaCount = 52,
  kSetSelectionArea = 53,
  kAreaMissionCount = 54,
  kAreaMissionYear = 55,
  kAreaMissionNumber = 56,
  kActivateCursorPicker = 57,
  kLastCommand = 57,
};

// The answer of a code or target that does nothing.
inline constexpr int32_t kNotHandled = -1;

// Background records of the background table with a fixed role.
enum BackgroundRecord : int32_t {
  kUnderlayMainMenu = 0,
  kUnderlayInGame = 1,
  kUnderlaySelection = 2,
  kUnderlayCredits = 3,
  kUnderlayBriefing = 4,
  kGameViewFrame = 5,
  kUnitPanelUnderlay = 6,
  kUnderlayCareer = 7,
  kUnderlayVictory = 8,
  kUnderlayLose = 9,
  kVideoMenuBackground = 10,
  kAudioMenuBackground = 11,
  kGameplayMenuBackground = 12,
  kNameScreenBackground = 13,
};
