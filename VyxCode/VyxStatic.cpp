#include "VyxCode/VyxStatic.h"

#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxDialog.h"
#include "core/components/CoreLinkTable.h"

using namespace platform;

bool VyxStatic::RegisterClass() { return RegisterClassOnce(kStaticClass); }

bool VyxStatic::Create(WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height, Pictures pictures) {
  if (window_) return false;
  screenRect.Set(x, y, width, height);
  placement.Set(x, y, width, height);
  if (!NativeWindow::Create(kStaticClass, kStaticClass, kWindowChild | kWindowVisible, 0, 0, 0, 0, parent))
    return false;
  pictures_ = std::move(pictures);
  return true;
}

uint32_t VyxStatic::SetState(uint32_t index) {
  if (index < pictures_.size()) state_ = index;
  return static_cast<uint32_t>(pictures_.size());
}

void VyxStatic::DrawState(uint32_t flags) const {
  if (!window_ || pictures_.empty() || !shown || state_ >= pictures_.size()) return;
  if (const PictureSurface* picture = pictures_[state_]) picture->Draw(screenRect.left, screenRect.top, false, flags);
}

void VyxStatic::Draw() { DrawState(kBltFastSrcColorKey | kBltFastWait); }

intptr_t VyxStatic::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgRButtonUp:
      NotifyParent(*this, message, wParam, lParam);
      return 0;
    default:
      // Destruction posts the quit message; the focus and the keys get the
      // default handling: a picture takes no part in the focus.
      return VyxWindow::HandleMessage(message, wParam, lParam);
  }
}

void PushButton::SetPressed(int32_t flag) {
  if (!toggle_) return;
  pressed_ = flag;
  SetState(flag ? kButtonPressed : kButtonNormal);
}

void PushButton::Enable(int32_t flag) {
  VyxWindow::Enable(flag);
  if (flag)
    SetState(kButtonNormal);
  else if (Ordinary())
    SetState(kButtonDisabled);
}

void PushButton::Draw() { DrawState(kBltFastNoColorKey); }

void PushButton::Press(uintptr_t wParam, intptr_t lParam) {
  if (!enabled) return;
  if (Ordinary() || !pressed_) {
    SetState(kButtonPressed);
    pressed_ = 1;
  } else {
    SetState(kButtonFocused);
    pressed_ = 0;
  }
  // A switch's press is told too, so that its dialog gives it the focus as
  // it does a clicked button's: the pointer may rest on a switch that the
  // keys took the focus from, or reach it with the click in one report of
  // the mouse, and the switch would show its focused picture beside the
  // element the keys chose. Its release stays untold: a push button's
  // release ends its menu.
  NotifyParent(*this, kMsgLButtonDown, wParam, lParam);
}

void PushButton::Release(uintptr_t wParam, intptr_t lParam) {
  if (!enabled || !Ordinary()) return;
  pressed_ = 0;
  SetState(kButtonNormal);
  PlayPushSound();
  NotifyParent(*this, kMsgLButtonUp, wParam, lParam);
}

void PushButton::OnKillFocus() {
  if (!enabled) return;  // a disabled button keeps its focused flag
  if (Ordinary() || !pressed_) {
    pressed_ = 0;
    SetState(kButtonNormal);
  }
  focused = 0;
}

intptr_t PushButton::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgMouseMove:
      if (enabled) {
        if (Ordinary()) SetState(wParam & kMouseLeft ? kButtonPressed : kButtonFocused);
        NotifyParent(*this, kMsgMouseMove, wParam, lParam);
      }
      return DefaultWindowProcedure(window_, message, wParam, lParam);
    case kMsgLButtonDown:
      Press(wParam, lParam);
      return DefaultWindowProcedure(window_, message, wParam, lParam);
    case kMsgLButtonUp:
      Release(wParam, lParam);
      return DefaultWindowProcedure(window_, message, wParam, lParam);
    case kMsgSetFocus:
      focused = 1;
      PlayFocusSound();
      if (Ordinary()) SetState(kButtonFocused);
      return 0;
    case kMsgKillFocus:
      OnKillFocus();
      return 0;
    case kMsgKeyDown:
      if (wParam == kKeyReturn)
        Press(0, 0);
      else if (wParam == kKeyEscape || wParam == kKeyUp || wParam == kKeyDown)
        NotifyRepeated(*this, wParam, lParam);
      return 0;
    case kMsgKeyUp:
      if (wParam == kKeyReturn) Release(0, 0);
      return 0;
    case kMsgDestroy:
      PostQuitMessage(0);
      return 0;
    default:
      return DefaultWindowProcedure(window_, message, wParam, lParam);
  }
}
