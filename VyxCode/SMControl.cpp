/*
 * Turns the window messages of a mission hot area into child events for its dialog and draws the
 * message picture while the focused flag is set. HandleMessage forwards through Notify, which puts
 * the button's own address in the event, and FromEvent turns that field back into the button.
 * Focus messages are not forwarded; they set or clear the flag that Draw reads.
 */
#include "VyxCode/SMControl.h"

#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxDialog.h"
#include "core/components/CoreLinkTable.h"

using namespace platform;

bool SMControl::RegisterClass() { return RegisterClassOnce(kMissionButtonClass); }

bool SMControl::Create(WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (window_) return false;
  // AddChild later makes placement relative to the dialog, while screenRect stays in screen
  // pixels.
  screenRect.Set(x, y, width, height);
  placement.Set(x, y, width, height);
  return NativeWindow::Create(kMissionButtonClass, kMissionButtonClass, kWindowChild | kWindowVisible, 0, 0, 0, 0,
                              parent);
}

void SMControl::Draw() {
  if (message && focused) message->Draw(messageX, messageY, false, kBltFastWait);
}

// The cast holds because Notify stored this same pointer; NotifyParent's default is null.
SMControl* SMControl::FromEvent(const ChildEvent& event) { return reinterpret_cast<SMControl*>(event.window); }

void SMControl::Notify(uint32_t what, uintptr_t wParam, intptr_t lParam) {
  NotifyParent(*this, what, wParam, lParam, reinterpret_cast<WindowHandle>(this));
}

intptr_t SMControl::HandleMessage(uint32_t what, uintptr_t wParam, intptr_t lParam) {
  switch (what) {
    case kMsgKeyDown:
      keyDown = 1;
      Notify(what, wParam, lParam);  // once, whatever the repeat count
      return 0;
    case kMsgKeyUp:
      Notify(what, wParam, lParam);  // the menu reads the flag while it is still set
      keyDown = 0;
      return 0;
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgRButtonUp:
      Notify(what, wParam, lParam);
      return 0;
    case kMsgSetFocus:
      focused = 1;
      PlayFocusSound();
      return 0;
    case kMsgKillFocus:
      if (enabled) focused = 0;  // a disabled button keeps the flag
      return 0;
    default:
      return VyxWindow::HandleMessage(what, wParam, lParam);
  }
}
