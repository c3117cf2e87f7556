// VyxDialog: the container of the toolkit, a borderless child window of the
// main window holding a list of toolkit elements. RunModal runs its own
// message loop and redraws the whole screen on every pass (OnFrame: the
// screen snapshot, the two background records, the caption, the children,
// the hint box, the cursor, then the flip); the arrow keys and the mouse move
// the focus between the usable elements, Escape ends with -1. ButtonDialog
// also ends when a push button is released or Enter is released on any
// element, with that element's index.
//
// Elements talk to their dialog only by sending it kMsgChildEvent (wParam:
// the element's index, lParam: a ChildEvent*) for their key and mouse
// messages; the dialog ignores those while it is not modal. The dialog does
// not own its children (the control registry does), nor the cursor set, the
// screen surface or the picture list it is given. Screens derive from these
// classes and add drawing and handling in the virtual slots. Main thread
// only; no window paints itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/DataMgr/RecordArray.h"
#include "VyxCode/VyxWindow.h"

class CursorSet;
class PictureList;
class ScreenSurface;

inline constexpr const char* kDialogClass = "VyxDialog";
// What an element sends its dialog: wParam its index, lParam a ChildEvent*.
inline constexpr uint32_t kMsgChildEvent = platform::kMsgUser + 14;

// Virtual keys the dialogs and their controls handle.
inline constexpr uintptr_t kKeyBackspace = 8;
inline constexpr uintptr_t kKeyReturn = 13;
inline constexpr uintptr_t kKeyEscape = 27;
inline constexpr uintptr_t kKeyLeft = 37;
inline constexpr uintptr_t kKeyUp = 38;
inline constexpr uintptr_t kKeyRight = 39;
inline constexpr uintptr_t kKeyDown = 40;
inline constexpr uintptr_t kKeyDelete = 46;

inline constexpr int32_t kNoBackground = -1;

// The head of the window message an element forwards; every field pointer-sized.
struct ChildEvent {
  platform::WindowHandle window;
  uintptr_t message;
  uintptr_t wParam;
  intptr_t lParam;
};
static_assert(sizeof(ChildEvent) == 4 * sizeof(void*));
static_assert(offsetof(ChildEvent, lParam) == 3 * sizeof(void*));

// How a control tells its dialog: one child event sent to its parent window
// (wParam: the control's index), synchronously, the answer ignored. The
// window field is left null unless given (the mission button gives itself).
void NotifyParent(const VyxWindow& element, uint32_t message, uintptr_t wParam, intptr_t lParam,
                  platform::WindowHandle window = nullptr);
// A held key's key-down notification, once per auto-repeat counted in the
// key data's low 16 bits (none for a count of 0).
void NotifyRepeated(const VyxWindow& element, uintptr_t key, intptr_t lParam);

class VyxDialog : public VyxWindow {
 public:
  // Both may be null.
  VyxDialog(CursorSet* cursors, ScreenSurface* screen);
  ~VyxDialog() override = default;

  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // VyxWindow's, then the hint box is hidden.
  void Show(int32_t flag) override;
  // Numbers and shows the children; the first enabled one gets the focus
  // without its focus sound, every other one loses it.
  virtual void ShowChildren();
  virtual void HideChildren();
  // One pass of the screen (background: the underlay record, -1 none).
  virtual void OnFrame(int32_t background, int32_t flip, int32_t drawCursor);
  // An element's forwarded message (ignored unless modal).
  virtual void OnChildEvent(uint32_t childIndex, const ChildEvent& event);
  // The mouse over the dialog itself: hides the hint, takes the focus back.
  virtual void ClearChildFocus(uintptr_t wParam, intptr_t lParam);
  // A key while the dialog window itself has the focus.
  virtual void OnKey(uintptr_t key, intptr_t lParam);
  // Whether a key held down from before the screen opened acts in it with
  // its repeats: on the map screen a held arrow key goes on turning the
  // camera, while a menu acts once for each press (HeldKeys).
  virtual bool HeldKeysAct() const { return true; }

  // Registers the window class once; true when it is registered.
  static bool RegisterClass();
  // The window, at size 0 by 0 until shown at x, y, width, height (screen
  // pixels); false when the dialog has a window already or it cannot be made.
  bool Create(platform::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height);
  // Takes the element's window in and appends it (null is ignored).
  void AddChild(VyxWindow* element);
  void RemoveAllChildren() { children_.Init(sizeof(VyxWindow*)); }
  uint32_t ChildCount() const { return children_.Count(); }
  VyxWindow* Child(uint32_t index) const;

  // The caption ends at the right edge of the screen (measured in the hint
  // font); nothing changes without a drawing context.
  void SetCaption(const char* text);
  void DrawCaption();
  void DrawCursor(int32_t flag);
  // Runs the dialog until it ends; the chosen element's index, -1 for
  // Escape or a dialog without a window.
  int32_t RunModal(int32_t background);

  const std::string& Caption() const { return caption; }

  int32_t ended = 0;
  int32_t result = 0;
  platform::WindowHandle previousFocus = nullptr;
  int32_t modal = 0;
  CursorSet* cursorSet;
  ScreenSurface* screenSurface;
  uint8_t captionShown = 0;
  std::string caption;
  int32_t captionX = 0, captionY = 0;
  int32_t ownPicture = kNoBackground;  // record index of the dialog's own background
  PictureList* pictureList = nullptr;

 protected:
  // The mouse device follows activation: acquired while active.
  void OnActivate(bool active);
  // From the counter's child on: the first usable child gets the focus.
  void SearchFocus(WrapCounter& counter);

  RecordArray children_;
};

class ButtonDialog : public VyxDialog {
 public:
  ButtonDialog(CursorSet* cursors, ScreenSurface* screen) : VyxDialog(cursors, screen) {}
  ~ButtonDialog() override = default;

  // VyxDialog's, then a push button's release or Enter's release ends the
  // dialog with the element's index.
  void OnChildEvent(uint32_t childIndex, const ChildEvent& event) override;
  // The Escape that skipped a film or left the screen before, held on, does
  // not leave this one too.
  bool HeldKeysAct() const override { return false; }
};
