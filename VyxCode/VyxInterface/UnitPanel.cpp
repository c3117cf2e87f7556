/*
 * Turns mouse events on the squad buttons into squad selection, camera moves and hint text.
 * OnChildEvent gets a child's index, which doubles as the squad number throughout, and Press keeps
 * selectedButton, the pictures and the game's selection in step. The hint's lines come from the
 * squad's sign entity, which FindSquadSign looks up and ProgramWord reads by byte offset. State 2
 * is sticky: SetButtonState passes over such a button, while ResetButtons writes past that guard.
 */
#include "VyxCode/VyxInterface/UnitPanel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "VyxCode/HintBox.h"
#include "VyxCode/VyxInterface/FlagFace.h"
#include "VyxCode/VyxStatic.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "world/Camera.h"
#include "world/HostServices.h"
#include "world/MapLibraryHost.h"

namespace {

// The sign's program fields read by the frame, from the record's start.
constexpr size_t kSquadStateOffset = 433;
constexpr size_t kTargetSquadOffset = 441;
constexpr size_t kAttackerSquadOffset = 445;
constexpr size_t kHintLineSize = 64;

// Copied bytewise because the offsets are not multiples of four (433 = 4 * 108 + 1), so a direct
// int32_t read would be misaligned.
int32_t ProgramWord(const Entity& sign, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&sign) + offset, sizeof value);
  return value;
}

// The button's picture control; null for a missing child or another kind.
VyxStatic* PictureChild(const VyxDialog& panel, int32_t button) {
  if (button < 0) return nullptr;
  VyxWindow* child = panel.Child(static_cast<uint32_t>(button));
  return child && child->kind == kKindStatic ? dynamic_cast<VyxStatic*>(child) : nullptr;
}

}  // namespace

Entity* FindSquadSign(int32_t squad, int32_t entries) {
  // The limit is cut to the table's count: 40 entries asked of a table holding 12 scans 12. Slots
  // inside it may still be null.
  const int32_t count = entries == kWholeIdTable || entries > EntityTable.count ? EntityTable.count : entries;
  for (int32_t i = 0; i < count; ++i) {
    Entity* e = EntityTable.pairs[i].entity;
    if (e != nullptr && e->Kind == EntityKind::GroupSign && e->UnitClass == squad) return e;
  }
  return nullptr;
}

int32_t SquadState(const Entity& sign) { return ProgramWord(sign, kSquadStateOffset); }

bool SquadEngaged(const Entity& sign) {
  return ProgramWord(sign, kTargetSquadOffset) != kNoEngagement ||
         ProgramWord(sign, kAttackerSquadOffset) != kNoEngagement;
}

const char* MoraleWord(const Entity& sign) {
  if (SquadState(sign) == kPanickingState) return "в панике";
  const float morale = sign.Morale;
  // Tested before the bounds: every comparison with NaN is false, so it would otherwise fall
  // through to the lowest word.
  if (std::isnan(morale)) return "средняя";
  if (morale > kHighMorale) return "высокая";
  if (morale >= kMiddleMorale) return "средняя";
  return "низкая";
}

UnitPanel::UnitPanel(CursorSet* cursors, ScreenSurface* screen, FlagFace* owner)
    : VyxDialog(cursors, screen), owner_(owner) {}

void UnitPanel::OnChildEvent(uint32_t childIndex, const ChildEvent& event) {
  const auto button = static_cast<int32_t>(childIndex);
  switch (event.message) {
    case platform::kMsgMouseMove: {
      // Hidden first, so a child without text leaves no hint of the previous button on screen;
      // with text, the box is shown again only once its lines are complete.
      HintBox::Show(false);
      const VyxWindow* child = Child(childIndex);
      if (child && child->Text()) {
        HintBox::SetText(child->Text());
        ShowGroupInfo(button, false);
        HintBox::Show(true);
      }
      if (owner_) owner_->DisableCursorPicker();
      return;
    }
    case platform::kMsgLButtonDown: Press(button); return;
    case platform::kMsgRButtonUp: Camera::CenterOnGroup(button); return;
    default: return;
  }
}

void UnitPanel::Press(int32_t button) {
  // The old button is cleared before the new one is set, so pressing the selected button again
  // still ends in state 1. A button in state 2 keeps its picture, yet becomes selectedButton and
  // is sent to the game: button 3 goes out as code 131.
  if (selectedButton != kNoButton) SetButtonState(selectedButton, 0);
  SetButtonState(button, kSelectedButtonState);
  selectedButton = button;
  if (CurrentGame) CurrentGame->SelectGroupByKey(button + kSelectSquadCode);
}

void UnitPanel::ClearChildFocus(uintptr_t wParam, intptr_t lParam) {
  VyxDialog::ClearChildFocus(wParam, lParam);
  if (owner_) owner_->DisableCursorPicker();
}

void UnitPanel::SetButtonState(int32_t button, int32_t state) {
  VyxStatic* control = PictureChild(*this, button);
  if (control && control->State() != static_cast<uint32_t>(kEmptiedButtonState))
    control->SetState(static_cast<uint32_t>(state));
}

void UnitPanel::SetAllButtonStates(int32_t state) {
  // Goes through SetButtonState, so buttons in state 2 keep it.
  for (uint32_t i = 0; i < ChildCount(); ++i) SetButtonState(static_cast<int32_t>(i), state);
  selectedButton = kNoButton;
}

void UnitPanel::ResetButtons() {
  for (uint32_t i = 0; i < ChildCount(); ++i)
    if (VyxStatic* control = PictureChild(*this, static_cast<int32_t>(i))) control->SetState(0);
  selectedButton = kNoButton;
}

void UnitPanel::ReselectCurrentGroup() {
  if (selectedButton != kNoButton && CurrentGame) CurrentGame->SelectGroupByKey(selectedButton + kSelectSquadCode);
}

void UnitPanel::ShowGroupInfo(int32_t squad, bool replace) {
  const Entity* sign = FindSquadSign(squad, kWholeIdTable);
  if (!sign) return;
  // The head count is asked for by the sign's entity id, not by the squad number.
  const int32_t members = GroupSize(static_cast<int32_t>(sign->Id));
  char line[kHintLineSize];
  std::snprintf(line, sizeof line, "Кол-во: %d", members);
  if (replace)
    HintBox::SetText(line);
  else
    HintBox::AddLine(line);
  if (members == 0) return;
  std::snprintf(line, sizeof line, "Мораль: %s", MoraleWord(*sign));
  HintBox::AddLine(line);
}

bool UnitPanel::ShowButtonHint(int32_t button) {
  const VyxWindow* child = button < 0 ? nullptr : Child(static_cast<uint32_t>(button));
  if (!child) {
    // Without a button the squad's lines stand alone, so the count line replaces the old text
    // instead of following a tip.
    ShowGroupInfo(button, true);
    return false;
  }
  if (!child->Text()) return false;
  HintBox::SetText(child->Text());
  ShowGroupInfo(button, false);
  return true;
}
