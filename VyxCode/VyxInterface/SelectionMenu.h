// The selection menu: the full-screen screen on which the player picks the
// next mission. Its script, scripts/<name>.txt, gives one area per data row
// (a campaign map at a place) with that row's mission buttons, invisible hot
// rectangles over the map (SMControl, made through the control registry and
// named sm_c<row>_a<button>, both two digits at least). Only the current
// area is shown and usable; the buttons of the others are disabled and
// hidden. A click on a button, or Enter pressed and released on the same
// button, ends the menu with 0 and leaves that button's campaign year and
// mission number as the choice; Escape ends it with -1 and keeps the last
// choice.
//
// Columns are found by name in row 0 (exact), positions are 800 by 600
// layout units scaled when read. A missing or empty script, or one without
// the four required columns, builds nothing (logged); a row too short for a
// required cell is skipped (logged). Pictures are found in the BitmapCache
// only and belong to it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VyxCode/VyxInterface/Screens.h"

class SMControl;

inline constexpr const char* kSelectionScript = "Interface/SelectionMenu";
inline constexpr const char* kSelectionButtonFormat = "sm_c%02d_a%02d";
inline constexpr const char* kSelectionFocusSound = "sound\\but02.wav";
inline constexpr const char* kSelectionPushSound = "sound\\but01.wav";
// From this many areas on, the first is shown without being asked for.
inline constexpr size_t kAreasShownAtOnce = 7;
// The most buttons a row may ask for (the two digits of the button's name).
inline constexpr int32_t kMaxHotAreas = 99;
inline constexpr int32_t kNoArea = -1;
inline constexpr int32_t kNoChoice = -1;

struct SelectionArea {
  std::string picture;  // BitmapCache name
  int32_t x = 0, y = 0; // screen pixels
};

// What one mission cell names: the year in its first four characters, the
// number after its first underscore; false (and 0, 0) without an underscore.
struct MissionId {
  int32_t year = 0, mission = 0;
};
bool ParseMissionCell(const std::string& cell, MissionId& out);

class SelectionMenu final : public VyxSelectionMenu {
 public:
  SelectionMenu(CursorSet* cursors, ScreenSurface* screen);
  ~SelectionMenu() override;

  void Load(const char* name) override;
  int32_t AreaCount() const override { return static_cast<int32_t>(areas_.size()); }
  void SetCurrentArea(uint32_t area) override;
  int32_t CountChildrenInGroup(int32_t area) const override;
  int32_t ChildYearInGroup(int32_t area, int32_t button) const override;
  int32_t ChildMissionInGroup(int32_t area, int32_t button) const override;
  int32_t ChosenYear() const override { return chosenYear_; }
  int32_t ChosenMission() const override { return chosenMission_; }

  // Only the current area's buttons usable and shown; its first has the
  // focus, silently.
  void ShowChildren() override;
  // Background, shown buttons, then the current area's map over them.
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override;
  void OnChildEvent(uint32_t childIndex, const ChildEvent& event) override;

  const std::vector<SelectionArea>& Areas() const { return areas_; }
  int32_t CurrentArea() const { return currentArea_; }

 private:
  // The button child i is, or null.
  SMControl* Button(uint32_t index) const;
  // The button counted n among those of the area, or null.
  const SMControl* ButtonInGroup(int32_t area, int32_t n) const;

  std::vector<SelectionArea> areas_;
  int32_t currentArea_ = kNoArea;
  int32_t chosenYear_ = kNoChoice;
  int32_t chosenMission_ = kNoChoice;
};

// The interface manager's maker of the screen.
VyxSelectionMenu* MakeSelectionMenu(CursorSet* cursors, ScreenSurface* screen);
