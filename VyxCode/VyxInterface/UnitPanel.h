// The unit panel: the in-game frame's sidebar, one picture button per squad
// of the player, button n being squad n. A left press selects the squad in
// the game (the button shows state 1, the one selected before state 0), a
// right click points the camera at it, resting the mouse on a button shows
// its tip with the squad's head count and morale. State 2 marks a squad
// that lost its last member and stays until ResetButtons. The panel is
// drawn once per frame of a mission and never runs modally; its own focus
// handling is off. Also here: what the frame reads of a squad's sign.
// Main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/VyxDialog.h"

class FlagFace;
struct Entity;

inline constexpr int32_t kNoButton = -1;
inline constexpr int32_t kSelectedButtonState = 1;
inline constexpr int32_t kEmptiedButtonState = 2;
// SelectGroupByKey selects squad n by the code n + 128.
inline constexpr int32_t kSelectSquadCode = 128;
// The whole id table, or its first 40 entries (the squad signs).
inline constexpr int32_t kWholeIdTable = -1;
inline constexpr int32_t kSquadSignEntries = 40;
// The morale bounds of the hint's words.
inline constexpr float kHighMorale = 1.5f;
inline constexpr float kMiddleMorale = 0.45f;
inline constexpr int32_t kPanickingState = -1;
inline constexpr int32_t kNoEngagement = -1;

// The first present entity of the id table (its first `entries` entries, or
// all of them) whose kind is exactly a squad sign's and whose unit class is
// the squad; null when there is none or no game runs.
Entity* FindSquadSign(int32_t squad, int32_t entries);
// The sign's squad state (-1 panicking) and its two engagement fields (the
// squad it attacks and the one that attacked it; -1 none).
int32_t SquadState(const Entity& sign);
bool SquadEngaged(const Entity& sign);
// The hint's word for the sign's morale: panicking first, then high above
// 1.5, middle from 0.45, low below (a morale that is not a number: middle).
const char* MoraleWord(const Entity& sign);

class UnitPanel : public VyxDialog {
 public:
  UnitPanel(CursorSet* cursors, ScreenSurface* screen, FlagFace* owner);
  ~UnitPanel() override = default;

  void OnChildEvent(uint32_t childIndex, const ChildEvent& event) override;
  // The dialog's (the hint hidden), then the game view picks no cursor.
  void ClearChildFocus(uintptr_t wParam, intptr_t lParam) override;

  // A picture button not in state 2 takes the state when it has its picture.
  void SetButtonState(int32_t button, int32_t state);
  // Every button, then none is selected.
  void SetAllButtonStates(int32_t state);
  // Every button to state 0, state 2 included; none selected.
  void ResetButtons();
  void ReselectCurrentGroup();
  // The squad's count line (the hint's first line with replace, else
  // appended) and, with members, its morale line.
  void ShowGroupInfo(int32_t squad, bool replace);
  // The button's tip and the squad's lines as the hint's text; true when the
  // button has a tip. The hint box is neither shown nor hidden.
  bool ShowButtonHint(int32_t button);

  int32_t selectedButton = kNoButton;

 private:
  void Press(int32_t button);

  FlagFace* owner_;
};
