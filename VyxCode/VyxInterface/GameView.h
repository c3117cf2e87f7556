// The game view: the in-game order bar and its cursor picker.
//
// GameView is the dialog filled from "Interface/GFace" whose children are
// the order buttons: child i stands for the game's order code i. The mission
// library's squad controller chooses each button's state (command 23); the
// bar adds 1 to a button's state while the left button holds it down and
// takes the 1 away on the release. Buttons 0 and 1, and any button in
// state 4, give their order when the left button goes down; every other one
// when it comes up again over the button, and moving off it first cancels.
//
// CursorPicker lives while the bar is shown. At most every 0.3 seconds it
// looks at what lies under the mouse in the 3D view and picks the cursor
// that tells what a click would do: select, attack, move or turn.
//
// The bar reaches the running game only through TheGameViewWorld (the
// selected squad, the order codes, the shift keys and the squad flag under a
// screen point), which starts bound to the game object, the input handler
// and the mouse ray; tests put their own functions there. Main thread only;
// MouseX and MouseY are read without a lock.
#pragma once

#include <cstdint>
#include <memory>

#include "VyxCode/VyxInterface/Screens.h"
#include "core/services/Clock.h"

// The cursor picker's least time between two picks.
inline constexpr float kCursorPickInterval = 0.3f;
// The held order button: none.
inline constexpr int32_t kNoHeldButton = -1;
// A button in this state gives its order at the press.
inline constexpr uint32_t kButtonActsAtPress = 4;
// Buttons below this number always give their order at the press.
inline constexpr int32_t kFirstHeldButton = 2;

// What the game view needs of the running game.
struct GameViewWorld {
  // The game's selected squad; -1 for none.
  int32_t (*selectedSquad)() = nullptr;
  // Game::SelectGroupByKey.
  int32_t (*selectGroupByKey)(int32_t code) = nullptr;
  // iohandler::IsKeyDown: 1 while the named key is down.
  int32_t (*isKeyDown)(const char* key) = nullptr;
  // The squad number of the nearest squad flag the mouse ray at the screen
  // point meets; false when it meets none.
  bool (*flagUnderPoint)(int32_t x, int32_t y, int32_t* squad) = nullptr;
};
extern GameViewWorld TheGameViewWorld;
// The binding to the game object, the input handler and the mouse ray.
GameViewWorld RunningGameWorld();

// The order button held down by the left button (kNoHeldButton for none),
// one for the whole program.
extern int32_t HeldOrderButton;

class CursorPicker {
 public:
  // Selects the normal cursor.
  explicit CursorPicker(CursorSet* cursors);
  // Selects the normal cursor again.
  virtual ~CursorPicker();
  CursorPicker(const CursorPicker&) = delete;
  CursorPicker& operator=(const CursorPicker&) = delete;

  // The clock moves on; a pick when enabled and more than the interval has
  // passed since the last one.
  void Tick();
  // A change only: on picks at once, off selects the normal cursor.
  void Enable(bool flag);
  // Chooses the cursor from the shift keys, the selection and the flag
  // under the mouse.
  void Pick();

  bool Enabled() const { return enabled; }
  float LastPick() const { return lastPick; }

 private:
  CursorSet* cursors;
  std::unique_ptr<PerfClock> clock;
  float lastPick = 0.0f;
  float interval = kCursorPickInterval;
  bool enabled = true;
};

class GameView : public GameViewDialog {
 public:
  GameView(CursorSet* cursors, ScreenSurface* screen);
  ~GameView() override;

  void SetFrame(VyxFlagFace* frame) override { flagFace = frame; }
  // The dialog's Show; the children numbered by their place; a fresh picker
  // when shown, none when hidden.
  void Show(int32_t flag) override;
  // The picker's tick, then the dialog's pass.
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override;
  // A picture child takes the state (when it has a picture for it) and is
  // shown; anything else nothing.
  void SetChildState(int32_t child, int32_t state) override;
  void HideOrderButtons() override;
  void EnableCursorPicker() override;
  void DisableCursorPicker() override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  CursorPicker* Picker() const { return cursorPicker; }

 private:
  // The held button takes its state minus 1 and is held no more.
  void ReleaseHeld();
  // The in-game frame's squad hint hidden.
  void HideFrameHint();
  void OnButtonEvent(int32_t button, uintptr_t message);
  void GiveOrder(int32_t code);

  VyxFlagFace* flagFace = nullptr;
  CursorPicker* cursorPicker = nullptr;
};

// The maker of TheScreenMakers.gameView.
GameViewDialog* MakeGameView(CursorSet* cursors, ScreenSurface* screen);
