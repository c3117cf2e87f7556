#include "VyxCode/VyxDialog.h"

#include "VyxCode/CursorSet.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/HeldKeys.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/components/EntryPoints.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/shell/ShellValues.h"
#include "platform/end_signal.h"
#include "platform/events.h"

using namespace platform;

namespace {

constexpr COLORREF kCaptionColor = 0xFFDDFF;  // red 255, green 221, blue 255
constexpr const char* kCaptionFace = "Courier";
constexpr int32_t kCaptionDeciPoints = 100;

void KillFocus(VyxWindow* element) { SendMessage(element->Handle(), kMsgKillFocus, 0, 0); }

}  // namespace

void NotifyParent(const VyxWindow& element, uint32_t message, uintptr_t wParam, intptr_t lParam,
                  WindowHandle window) {
  const ChildEvent event{window, message, wParam, lParam};
  SendMessage(element.ParentHandle(), kMsgChildEvent, static_cast<uintptr_t>(static_cast<uint32_t>(element.index)),
              reinterpret_cast<intptr_t>(&event));
}

void NotifyRepeated(const VyxWindow& element, uintptr_t key, intptr_t lParam) {
  for (intptr_t n = lParam & 0xFFFF; n > 0; --n) NotifyParent(element, kMsgKeyDown, key, lParam);
}

VyxDialog::VyxDialog(CursorSet* cursors, ScreenSurface* screen) : cursorSet(cursors), screenSurface(screen) {
  children_.Init(sizeof(VyxWindow*));
}

bool VyxDialog::RegisterClass() { return RegisterClassOnce(kDialogClass); }

bool VyxDialog::Create(WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (window_) return false;
  screenRect.Set(x, y, width, height);
  placement.Set(x, y, width, height);
  return NativeWindow::Create(kDialogClass, kDialogClass, kWindowChild | kWindowVisible, 0, 0, 0, 0, parent);
}

VyxWindow* VyxDialog::Child(uint32_t index) const {
  VyxWindow* element = nullptr;
  return children_.Get(index, &element) ? element : nullptr;
}

void VyxDialog::AddChild(VyxWindow* element) {
  if (!element) return;
  if (element->Handle() && window_) SetParent(element->Handle(), window_);
  element->SetParentHandle(window_);
  element->placement.left = element->screenRect.left - screenRect.left;
  element->placement.top = element->screenRect.top - screenRect.top;
  children_.Push(&element);
}

void VyxDialog::Show(int32_t flag) {
  VyxWindow::Show(flag);
  HintBox::Show(false);
}

void VyxDialog::ShowChildren() {
  uint32_t candidate = 0;
  for (uint32_t i = 0; i < ChildCount(); ++i) {
    VyxWindow* element = Child(i);
    element->index = static_cast<int32_t>(i);
    element->Show(1);
    if (i != candidate) {
      KillFocus(element);
    } else if (element->enabled) {
      element->SkipNextFocusSound();
      SetFocus(element->Handle());
    } else {
      KillFocus(element);
      ++candidate;
    }
  }
}

void VyxDialog::HideChildren() {
  for (uint32_t i = 0; i < ChildCount(); ++i) Child(i)->Show(0);
}

void VyxDialog::OnFrame(int32_t background, int32_t flip, int32_t drawCursor) {
  if (screenSurface) screenSurface->Clear();
  if (pictureList) pictureList->Draw(static_cast<uint32_t>(background), static_cast<uint32_t>(ownPicture));
  if (captionShown) DrawCaption();
  for (uint32_t i = 0; i < ChildCount(); ++i) Child(i)->Draw();
  HintBox::Draw(MouseX.load(), MouseY.load());
  DrawCursor(drawCursor);
  if (flip && gfxFlip) gfxFlip();
}

void VyxDialog::SearchFocus(WrapCounter& counter) {
  for (uint32_t tries = 0; tries < ChildCount(); ++tries) {
    VyxWindow* element = Child(static_cast<uint32_t>(counter.current));
    if (!element) return;
    if (element->enabled && element->shown) {
      if (element->focused) return;  // it has the focus already
      if (GetFocus() == element->Handle())
        SendMessage(element->Handle(), kMsgSetFocus, 0, 0);
      else
        SetFocus(element->Handle());
      return;
    }
    counter.Step();
  }
}

void VyxDialog::OnChildEvent(uint32_t childIndex, const ChildEvent& event) {
  const uint32_t count = ChildCount();
  if (!modal || childIndex >= count) return;
  WrapCounter counter(static_cast<int32_t>(childIndex), 0, static_cast<int32_t>(count) - 1);
  switch (event.message) {
    case kMsgKeyDown:
      if (event.wParam == kKeyEscape) {
        ended = 1;
        return;
      }
      if ((event.wParam == kKeyUp || event.wParam == kKeyDown) && count > 1) {
        counter.ascending = event.wParam == kKeyDown;
        counter.Step();
        KillFocus(Child(childIndex));
      }
      break;
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
      if (count > 1)
        for (uint32_t i = 0; i < count; ++i)
          if (i != childIndex && Child(i)->focused) KillFocus(Child(i));
      break;
    default:
      return;
  }
  if (count > 1) SearchFocus(counter);
}

void ButtonDialog::OnChildEvent(uint32_t childIndex, const ChildEvent& event) {
  VyxDialog::OnChildEvent(childIndex, event);
  VyxWindow* element = Child(childIndex);
  if (!modal || !element) return;
  const bool buttonReleased = event.message == kMsgLButtonUp && element->kind == kKindPushButton;
  const bool enterReleased = event.message == kMsgKeyUp && event.wParam == kKeyReturn;
  if (buttonReleased || enterReleased) {
    result = static_cast<int32_t>(childIndex);
    ended = 1;
  }
}

void VyxDialog::OnKey(uintptr_t key, intptr_t) {
  if (key == kKeyEscape) {
    ended = 1;
    return;
  }
  if (key != kKeyUp && key != kKeyDown) return;
  uint32_t candidate = 0;
  for (uint32_t i = 0; i < ChildCount(); ++i) {
    VyxWindow* element = Child(i);
    if (i == candidate && element->enabled) {
      SetFocus(element->Handle());
    } else {
      KillFocus(element);
      if (i == candidate) ++candidate;
    }
  }
}

void VyxDialog::ClearChildFocus(uintptr_t, intptr_t) {
  HintBox::Show(false);
  if (!modal || ChildCount() <= 1) return;
  for (uint32_t i = 0; i < ChildCount(); ++i)
    if (Child(i)->focused) KillFocus(Child(i));
  SetFocus(window_);
}

void VyxDialog::OnActivate(bool active) {
  MouseForwarder* mouse = TheInput ? TheInput->Mouse() : nullptr;
  if (!mouse) return;
  if (active)
    mouse->Acquire();
  else
    mouse->Unacquire();
}

intptr_t VyxDialog::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgSetCursor:
      // The game draws its own cursor. The first parameter is the window
      // under the pointer: any window at all means the dialog is active.
      ShowSystemCursor(false);
      OnActivate(wParam != 0);
      return 0;
    case kMsgActivate:
      OnActivate(LowWord(static_cast<intptr_t>(wParam)) != 0);
      return 0;
    case kMsgKeyDown:
      OnKey(wParam, lParam);
      return 0;
    case kMsgChildEvent:
      if (lParam) OnChildEvent(static_cast<uint32_t>(wParam), *reinterpret_cast<const ChildEvent*>(lParam));
      return 0;
    case kMsgMouseMove:
      ClearChildFocus(wParam, lParam);
      return 0;
    case kMsgLButtonUp:
      // The mouse reports a motion read with a release as the release
      // alone: a slider's drag let go at once off the slider would never
      // hear the move onto the dialog that ends it, and would follow the
      // pointer on the next move, button up.
      ClearChildFocus(wParam, lParam);
      return 0;
    case kMsgDestroy:
      PostQuitMessage(0);
      return 0;
    default:
      return DefaultWindowProcedure(window_, message, wParam, lParam);
  }
}

namespace {

// Courier at 10 points: the caption is measured and drawn in it.
HFONT CaptionFont(HDC dc) { return CreateDeciPointFont(dc, kCaptionFace, kCaptionDeciPoints, 0, 0, true); }

}  // namespace

void VyxDialog::SetCaption(const char* text) {
  ActiveSurfaceDC dc;
  if (!dc) return;
  const std::string newCaption = text ? text : "";
  HFONT font = CaptionFont(dc.Get());
  if (font) SelectObject(dc.Get(), font);
  SIZE extent{};
  GetTextExtentPoint32(dc.Get(), newCaption.c_str(), static_cast<int>(newCaption.size()), &extent);
  SelectObject(dc.Get(), static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
  if (font) DeleteObject(font);
  captionX = static_cast<int32_t>(ScreenWidth - static_cast<float>(extent.cx));
  captionY = 0;
  caption = newCaption;
}

// Drawn in the font it was measured in, so that it ends at the right edge
// of the screen instead of running past it.
void VyxDialog::DrawCaption() {
  ActiveSurfaceDC dc;
  if (!dc) return;
  HFONT font = CaptionFont(dc.Get());
  if (font) SelectObject(dc.Get(), font);
  SetBkMode(dc.Get(), TRANSPARENT);
  SetTextColor(dc.Get(), kCaptionColor);
  TextOut(dc.Get(), captionX, captionY, caption.c_str(), static_cast<int>(caption.size()));
  SelectObject(dc.Get(), static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
  if (font) DeleteObject(font);
}

void VyxDialog::DrawCursor(int32_t flag) {
  if (flag && cursorSet) cursorSet->Draw();
}

int32_t VyxDialog::RunModal(int32_t background) {
  if (!window_) return -1;
  ended = 0;
  modal = 1;
  result = -1;
  // A menu opens without the keys typed before it: a key pressed on the
  // screen it follows, or while the game loaded and looked at no input, is
  // not this one's (an Escape would leave it unseen).
  if (!HeldKeysAct()) platform::DiscardTypedKeys();
  SetCapture(parent_);
  previousFocus = SetFocus(window_);
  Show(1);
  ShowChildren();
  Message message;
  HeldKeys keys;
  while (!ended) {
    while (PeekMessage(&message, true)) {
      if (!keys.Admit(message) && !HeldKeysAct()) continue;
      DispatchMessage(message);
      TranslateMessage(message);
    }
    // The operating system asks the program to end: the screen is left as
    // with Escape, and the menus that ran it find the request and unwind.
    if (platform::EndRequested()) {
      ended = 1;
      break;
    }
    OnFrame(background, 1, 1);
  }
  HideChildren();
  Show(0);
  modal = 0;
  SetFocus(previousFocus);
  return result;
}
