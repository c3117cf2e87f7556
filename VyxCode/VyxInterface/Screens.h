// The screens that the interface manager owns but that are built by their
// own modules: what the manager needs of each (the operations its commands
// call), and the makers through which it creates them. A screen's module
// derives its class from the one declared here and fills its maker in
// TheScreenMakers before the interface manager is constructed; a maker left
// empty, or one that returns null, leaves that screen absent, and every
// command that needs it then does nothing for it (Command's usual answer).
//
// The manager sets every dialog up itself (window, background list,
// caption, control script) after its maker returned it, and deletes it in
// its destructor; a maker only allocates. Main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/VyxDialog.h"

class CursorSet;
class PictureList;
class ScreenSurface;
class VyxFlagFace;

// The in-game order bar with the order buttons (target 6).
class GameViewDialog : public VyxDialog {
 public:
  using VyxDialog::VyxDialog;
  // Child a shows picture state b when it is a picture control, and is shown.
  virtual void SetChildState(int32_t child, int32_t state) = 0;
  // Every child (order button) hidden.
  virtual void HideOrderButtons() = 0;
  // The cursor picker chooses the cursor from what lies under the mouse.
  virtual void EnableCursorPicker() = 0;
  // The picker off while the mouse is over the order bar or the in-game
  // frame's unit panel.
  virtual void DisableCursorPicker() = 0;
  // The in-game frame whose unit panel switches the picker off.
  virtual void SetFrame(VyxFlagFace* frame) = 0;
};

// The in-game frame: the unit panel (target 9) and the map screen (13).
class VyxFlagFace {
 public:
  virtual ~VyxFlagFace() = default;
  virtual void DrawFrame(int32_t background, int32_t drawCursor) = 0;
  virtual void SelectUnitButton(int32_t state) = 0;
  virtual void SetChildState(int32_t squad, int32_t state) = 0;
  virtual void HideHint() = 0;
  virtual void SetFlagState(int32_t squad, int32_t flag, int32_t on) = 0;
  // The frame layout of the mission ("1805_2").
  virtual void Load(const char* mission) = 0;
  virtual void Show(int32_t flag) = 0;
  virtual void ReselectCurrentGroup() = 0;
  virtual void RefreshUnitButtons() = 0;
  virtual void UpdateControls() = 0;
  // The map screen, modally; its result.
  virtual int32_t RunModal() = 0;
};

// The audio options (target 4).
class AudioMenuDialog : public ButtonDialog {
 public:
  using ButtonDialog::ButtonDialog;
  // Binds the three scroll bars and takes the current sound settings.
  virtual void InitFromSettings() = 0;
  // Finds the scroll bars again and applies value as volume `scroll`
  // (0 effects, 1 noise, 2 CD music; others nothing).
  virtual void BindScrolls(int32_t scroll, int32_t value) = 0;
};

// The gameplay options (target 5).
class GameplayMenuDialog : public ButtonDialog {
 public:
  using ButtonDialog::ButtonDialog;
  virtual void BindScrolls() = 0;
};

// The mission briefing (target 10).
class BriefingDialog : public ButtonDialog {
 public:
  using ButtonDialog::ButtonDialog;
  virtual void Load(int32_t year, int32_t mission) = 0;
};

// Campaign and mission selection (target 20).
class VyxSelectionMenu : public ButtonDialog {
 public:
  using ButtonDialog::ButtonDialog;
  // Reads scripts/<name>.txt.
  virtual void Load(const char* name) = 0;
  virtual int32_t AreaCount() const = 0;
  // Area a from now on when a is below the area count; else unchanged.
  virtual void SetCurrentArea(uint32_t area) = 0;
  virtual int32_t CountChildrenInGroup(int32_t area) const = 0;
  // 0 for a button that does not exist.
  virtual int32_t ChildYearInGroup(int32_t area, int32_t button) const = 0;
  virtual int32_t ChildMissionInGroup(int32_t area, int32_t button) const = 0;
  // The mission last chosen; -1 before a choice.
  virtual int32_t ChosenYear() const = 0;
  virtual int32_t ChosenMission() const = 0;
};

// Screens that draw their content themselves and need nothing more.
class CreditsDialog : public ButtonDialog {
 public:
  using ButtonDialog::ButtonDialog;
};
class CareerStatsDialog : public ButtonDialog {
 public:
  using ButtonDialog::ButtonDialog;
};
class MissionStatsDialog : public ButtonDialog {
 public:
  using ButtonDialog::ButtonDialog;
};

struct ScreenMakers {
  GameViewDialog* (*gameView)(CursorSet*, ScreenSurface*) = nullptr;
  VyxFlagFace* (*flagFace)(CursorSet*, ScreenSurface*, PictureList*, GameViewDialog*) = nullptr;
  AudioMenuDialog* (*audioMenu)(CursorSet*, ScreenSurface*) = nullptr;
  GameplayMenuDialog* (*gameplayMenu)(CursorSet*, ScreenSurface*) = nullptr;
  CreditsDialog* (*credits)(CursorSet*, ScreenSurface*) = nullptr;
  CareerStatsDialog* (*careerStats)(CursorSet*, ScreenSurface*) = nullptr;
  VyxSelectionMenu* (*selectionMenu)(CursorSet*, ScreenSurface*) = nullptr;
  BriefingDialog* (*briefing)(CursorSet*, ScreenSurface*) = nullptr;
  // Both statistics screens; won tells the victory screen from the lose screen.
  MissionStatsDialog* (*missionStats)(CursorSet*, ScreenSurface*, bool won) = nullptr;
};
extern ScreenMakers TheScreenMakers;
