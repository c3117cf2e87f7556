#include "VyxCode/VyxScrollBar.h"

#include <cmath>
#include <cstdint>

#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxDialog.h"
#include "core/components/CoreLinkTable.h"
#include "core/input/Mouse.h"
#include "core/shell/ShellValues.h"

using namespace platform;

namespace {

// Layout units of a screen value (halves up).
int32_t UnscaleX(int32_t value) { return RoundToInt(static_cast<float>(value) / (ScreenWidth / kLayoutWidth)); }
int32_t UnscaleY(int32_t value) { return RoundToInt(static_cast<float>(value) / (ScreenHeight / kLayoutHeight)); }

}  // namespace

bool VyxScrollBar::RegisterClass() { return RegisterClassOnce(kScrollBarClass); }

bool VyxScrollBar::Create(WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height,
                          float thumbWidth, PictureSurface* thumb) {
  if (window_) return false;
  parent_ = parent;
  design_.Set(UnscaleX(x), UnscaleY(y), UnscaleX(width), UnscaleY(height));
  screenRect.Set(x, y, width, height);
  placement.Set(x, y, width, height);
  if (!NativeWindow::Create(kScrollBarClass, kScrollBarClass, kWindowChild | kWindowVisible, 0, 0, 0, 0, parent))
    return false;
  if (!thumb) return false;
  thumb_ = thumb;
  thumbWidth_ = thumbWidth;
  ComputeStep();
  return true;
}

void VyxScrollBar::ComputeStep() {
  // In 64 bits: the difference of two 32-bit ends may not fit in 32.
  const int64_t intervals = int64_t{maximum_} - minimum_ - 1;
  const float track = static_cast<float>(screenRect.right) - thumbWidth_;
  step_ = intervals >= 1 && track > 0.0f ? track / static_cast<float>(intervals) : 0.0f;
}

int32_t VyxScrollBar::SetMax(int32_t value) {
  maximum_ = value;
  ComputeStep();
  return maximum_;
}

int32_t VyxScrollBar::SetMin(int32_t value) {
  minimum_ = value;
  ComputeStep();
  return minimum_;
}

int32_t VyxScrollBar::SetPosition(int32_t value) {
  if (value < minimum_ || value >= maximum_) return -1;
  position_ = value;
  return value;
}

int32_t VyxScrollBar::PositionAt(int32_t pixels) const {
  if (!(step_ > 0.0f) || !std::isfinite(step_)) return position_;
  const int64_t last = int64_t{maximum_} - minimum_ - 1;
  const float steps = static_cast<float>(pixels) / step_;
  // Clamped in 64 bits: a float of the range's length may round past it.
  int64_t offset = steps >= static_cast<float>(last) ? last : static_cast<int64_t>(steps);
  if (offset < 0) offset = 0;
  return static_cast<int32_t>(minimum_ + offset);
}

void VyxScrollBar::Press(uintptr_t wParam, intptr_t lParam) {
  held_ = 1;
  const int32_t mx = LowWord(lParam), my = HighWord(lParam);
  lastX_ = mx;
  const float left = static_cast<float>(placement.left) + ThumbOffset();
  const ScreenRect thumbRect(static_cast<int32_t>(left), placement.top, static_cast<int32_t>(left + thumbWidth_),
                             placement.top + placement.bottom);
  if (thumbRect.Contains(mx, my)) {
    dragOffset_ = mx - thumbRect.left;
    dragging_ = 1;
  } else {
    position_ = PositionAt(mx - screenRect.left);
  }
  NotifyParent(*this, kMsgLButtonDown, wParam, lParam);
}

void VyxScrollBar::Move(uintptr_t wParam, intptr_t lParam) {
  held_ = (wParam & kMouseLeft) ? 1 : 0;
  lastX_ = LowWord(lParam);
  if (dragging_)
    position_ = PositionAt(LowWord(lParam) - dragOffset_ - screenRect.left);
  else if (wParam & kMouseLeft)
    Press(wParam, lParam);
  NotifyParent(*this, kMsgMouseMove, wParam, lParam);
}

void VyxScrollBar::FollowPointer(int32_t mx, int32_t my) {
  lastX_ = mx;
  if (dragging_)
    position_ = PositionAt(mx - dragOffset_ - screenRect.left);
  else
    position_ = PositionAt(mx - screenRect.left);
  NotifyParent(*this, kMsgMouseMove, kMouseLeft, PackPoint(mx, my));
}

void VyxScrollBar::Draw() {
  if (!window_ || !thumb_ || position_ >= maximum_ || position_ < minimum_) return;
  // Summed in 64 bits: a script may place the bar at the end of the int
  // range, and a thumb beyond it is off every screen.
  const int64_t x = int64_t{design_.left} + RoundToInt(ThumbOffset() / (ScreenWidth / kLayoutWidth));
  if (x > INT32_MAX || x < INT32_MIN) return;
  thumb_->Draw(static_cast<int32_t>(x), design_.top, true, kBltFastSrcColorKey | kBltFastWait);
}

intptr_t VyxScrollBar::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgLButtonDown:
      Press(wParam, lParam);
      return 0;
    case kMsgMouseMove:
      Move(wParam, lParam);
      return 0;
    case kMsgLButtonUp:
      // The mouse reports a batch of its motions as one message, and a
      // motion read with the release is heard only as the release: a quick
      // drag let go at once would leave the thumb where the last move put it.
      // The release's place is the drag's last.
      if ((dragging_ || held_) && LowWord(lParam) != lastX_) FollowPointer(LowWord(lParam), HighWord(lParam));
      dragging_ = 0;
      held_ = 0;
      NotifyParent(*this, kMsgLButtonUp, wParam, lParam);
      return 0;
    case kMsgSetFocus:
      focused = 1;
      PlayFocusSound();
      return 0;
    case kMsgKillFocus:
      // The pointer left the bar with the button held: a quick drag may
      // leave the bar between two of the pointer's reports, so the thumb
      // goes where the pointer is now (clamped to the ends), and the owner
      // is told, before the drag ends.
      if (dragging_ || held_) FollowPointer(MouseX.load(), MouseY.load());
      dragging_ = 0;
      held_ = 0;
      focused = 0;
      return 0;
    case kMsgKeyDown:
      // Up and Down move the focus and Escape leaves the screen, as on every
      // other control: a slider under the pointer holds the focus, and a
      // screen that Escape could not leave then would trap the player.
      // Left and Right do nothing.
      if (wParam == kKeyUp || wParam == kKeyDown || wParam == kKeyEscape) NotifyRepeated(*this, wParam, lParam);
      return 0;
    default:
      return VyxWindow::HandleMessage(message, wParam, lParam);
  }
}
