/*
 * Turns mouse messages over the in-game order bar into order codes, and keeps the cursor over the
 * 3D view matched to what a click there would do. Child events reach HandleMessage, pass through
 * OnButtonEvent and end in GiveOrder, either at the press or, after ReleaseHeld, when the button
 * comes up. Each frame ticks the picker, which asks ChooseCursor again once its interval has
 * passed. Both paths reach the game through TheGameViewWorld, whose functions are tested for null
 * before a call. HeldOrderButton links a press to its release.
 */
#include "VyxCode/VyxInterface/GameView.h"

#include "VyxCode/CursorSet.h"
#include "VyxCode/VyxStatic.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/shell/Game.h"
#include "world/Camera.h"
#include "world/MapLibraryHost.h"
#include "world/RayPick.h"

using namespace platform;

int32_t HeldOrderButton = kNoHeldButton;

namespace {

// Squads 0 to 14 are the player's, 15 to 29 the opponent's; 30 and above
// serve the mission's triggers.
constexpr int32_t kFirstOpponentSquad = 15;
constexpr int32_t kFirstTriggerSquad = 30;

// These look up the game or the input handler at each call, so the binding can be made before
// either exists and follows a replaced game object.
int32_t SelectedOfGame() { return CurrentGame ? CurrentGame->selectedSquad : kNoSquad; }
int32_t SelectByKeyOfGame(int32_t code) { return CurrentGame ? CurrentGame->SelectGroupByKey(code) : 0; }
int32_t KeyOfInput(const char* key) { return TheInput ? TheInput->IsKeyDown(key) : 0; }

// The squad number is the sign's UnitClass. The out value is written only on success, so a caller
// sets its own default first.
bool FlagOfMouseRay(int32_t x, int32_t y, int32_t* squad) {
  Vec3 origin;
  const Vec3 direction = MouseRay(x, y, origin);
  const Entity* sign = RayPickObject(origin, direction, EntityKind::GroupSign, kNoId);
  if (!sign) return false;
  *squad = sign->UnitClass;
  return true;
}

bool PlayerSquad(int32_t squad) { return squad >= 0 && squad < kFirstOpponentSquad; }

// The cursor for a click at the mouse: what the selection and the flag
// under it make of it.
uint32_t ChooseCursor(const GameViewWorld& world) {
  const int32_t selected = world.selectedSquad ? world.selectedSquad() : kNoSquad;
  const bool playerSelected = PlayerSquad(selected);
  const bool shift = world.isKeyDown && (world.isKeyDown("LEFTSHIFT") || world.isKeyDown("RIGHTSHIFT"));
  // Shift wins over any flag: the mouse ray is not even cast when a player's squad is selected.
  if (shift && playerSelected) return kCursorCanRotate;
  int32_t squad = kNoSquad;
  if (!world.flagUnderPoint || !world.flagUnderPoint(MouseX.load(), MouseY.load(), &squad))
    return playerSelected ? kCursorCanMove : kCursorNormal;
  // With squad 3 selected, its own flag gives the normal cursor, flag 7 select, flag 17 attack and
  // flag 31 normal. With nothing selected, flag 17 gives normal too, since no squad could attack.
  if (PlayerSquad(squad)) return squad == selected ? kCursorNormal : kCursorSelect;
  if (squad >= kFirstOpponentSquad && squad < kFirstTriggerSquad)
    return playerSelected ? kCursorCanAttack : kCursorNormal;
  return kCursorNormal;  // a trigger's flag, or a number that is no squad's
}

// Null for a negative number, an empty place or a child that is no picture, so callers need one
// test. The sign is checked before the cast, which would turn -1 into 4294967295.
VyxStatic* PictureChild(const VyxDialog& dialog, int32_t child) {
  if (child < 0) return nullptr;
  VyxWindow* element = dialog.Child(static_cast<uint32_t>(child));
  return element && element->kind == kKindStatic ? dynamic_cast<VyxStatic*>(element) : nullptr;
}

}  // namespace

GameViewDialog* MakeGameView(CursorSet* cursors, ScreenSurface* screen) { return new GameView(cursors, screen); }

GameViewWorld RunningGameWorld() { return {SelectedOfGame, SelectByKeyOfGame, KeyOfInput, FlagOfMouseRay}; }

GameViewWorld TheGameViewWorld = RunningGameWorld();

// ---- CursorPicker ----

CursorPicker::CursorPicker(CursorSet* cursorSet) : cursors(cursorSet), clock(std::make_unique<PerfClock>()) {
  clock->Start();
  if (cursors) cursors->Select(kCursorNormal);
}

CursorPicker::~CursorPicker() {
  if (cursors) cursors->Select(kCursorNormal);
}

void CursorPicker::Tick() {
  clock->Advance();
  const float elapsed = clock->ElapsedSeconds();
  // The clock runs on while the picker is off. The wait counts from the last timed pick: after one
  // at 1.00 s, a frame at 1.25 s does nothing and one at 1.35 s picks.
  if (enabled && elapsed - lastPick > interval) {
    lastPick = elapsed;
    Pick();
  }
}

void CursorPicker::Enable(bool flag) {
  // Mouse moves over the bar ask for off again and again; only the first one touches the cursor.
  if (flag == enabled) return;
  enabled = flag;
  if (flag)
    Pick();
  else if (cursors)
    cursors->Select(kCursorNormal);
}

void CursorPicker::Pick() {
  const uint32_t cursor = ChooseCursor(TheGameViewWorld);
  if (cursors) cursors->Select(cursor);
}

// ---- GameView ----

GameView::GameView(CursorSet* cursors, ScreenSurface* screen) : GameViewDialog(cursors, screen) {}

GameView::~GameView() { delete cursorPicker; }

void GameView::Show(int32_t flag) {
  VyxDialog::Show(flag);
  for (uint32_t i = 0; i < ChildCount(); ++i) Child(i)->index = static_cast<int32_t>(i);
  // Showing a bar already shown replaces its picker, which restarts the clock and turns picking on
  // even after DisableCursorPicker. On hiding, the destructor leaves the normal cursor selected.
  delete cursorPicker;
  cursorPicker = flag ? new CursorPicker(cursorSet) : nullptr;
}

void GameView::OnFrame(int32_t background, int32_t flip, int32_t drawCursor) {
  // Ticked before the dialog's pass, so a cursor chosen in this frame is already selected when the
  // pass runs.
  if (cursorPicker) cursorPicker->Tick();
  VyxDialog::OnFrame(background, flip, drawCursor);
}

void GameView::SetChildState(int32_t child, int32_t state) {
  VyxStatic* button = PictureChild(*this, child);
  if (!button) return;
  button->SetState(static_cast<uint32_t>(state));
  button->Show(1);
}

void GameView::HideOrderButtons() { HideChildren(); }

void GameView::EnableCursorPicker() {
  if (cursorPicker) cursorPicker->Enable(true);
}

void GameView::DisableCursorPicker() {
  if (cursorPicker) cursorPicker->Enable(false);
}

void GameView::ReleaseHeld() {
  if (HeldOrderButton == kNoHeldButton) return;
  const VyxStatic* button = PictureChild(*this, HeldOrderButton);
  // Takes back the 1 added at the press: a button pressed in state 2 went to 3 and returns to 2.
  // For a child that is no picture only the mark is cleared.
  if (button) SetChildState(HeldOrderButton, static_cast<int32_t>(button->State()) - 1);
  HeldOrderButton = kNoHeldButton;
}

void GameView::HideFrameHint() {
  if (flagFace) flagFace->HideHint();
}

void GameView::GiveOrder(int32_t code) {
  if (TheGameViewWorld.selectGroupByKey) TheGameViewWorld.selectGroupByKey(code);
}

void GameView::OnButtonEvent(int32_t button, uintptr_t message) {
  VyxWindow* element = button >= 0 ? Child(static_cast<uint32_t>(button)) : nullptr;
  switch (message) {
    case kMsgMouseMove:
      // The order buttons carry no hint: a squad's hint that the pointer
      // brought from the unit panel straight onto a button goes, as it
      // does over the bar between the buttons.
      ReleaseHeld();
      HideFrameHint();
      DisableCursorPicker();
      return;
    case kMsgLButtonDown: {
      const VyxStatic* picture = PictureChild(*this, button);
      // A child that is no picture counts as state 0, so it can be held and still gives its order
      // on the release.
      const uint32_t state = picture ? picture->State() : 0;
      if (button >= kFirstHeldButton && element && state != kButtonActsAtPress) {
        SetChildState(button, static_cast<int32_t>(state) + 1);
        HeldOrderButton = button;
      } else {
        GiveOrder(button);
      }
      return;
    }
    case kMsgLButtonUp:
      // A button that acted at its press set no mark, so its release ends here. Button -1 would
      // equal kNoHeldButton; the element test stops it.
      if (button != HeldOrderButton || !element) return;
      // Released before the order is given: the order may lead to new button states, and the minus
      // 1 has to fall on the pressed one.
      ReleaseHeld();
      GiveOrder(button);
      return;
    default:
      return;
  }
}

intptr_t GameView::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgMouseMove:
      // Over the bar itself, between the buttons.
      ReleaseHeld();
      HideFrameHint();
      DisableCursorPicker();
      return 0;
    // The child's number is taken from the low 32 bits of wParam, which keeps a negative number
    // negative. A zero lParam carries no event and is ignored.
    case kMsgChildEvent:
      if (lParam)
        OnButtonEvent(static_cast<int32_t>(static_cast<uint32_t>(wParam)),
                      reinterpret_cast<const ChildEvent*>(lParam)->message);
      return 0;
    default:
      return DefaultWindowProcedure(window_, message, wParam, lParam);
  }
}

