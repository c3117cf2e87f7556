/*
 * Draws and runs the child controls of the dialogs. ControlProcedure finds the Control object
 * behind a window and hands it each message; the object changes its state, calls Invalidate to
 * have the dialog drawn again, and reports to its parent through Notify. Drawing is separate:
 * PaintDialog walks the root's children and has each visible control paint itself in the root's
 * coordinates. The window class must be registered before control windows are made, and the object
 * must arrive with the creation message, because Attach supplies the window_ that the other
 * methods use.
 */
#include "patcher/Controls.h"

#include <algorithm>

#include "patcher/PatchWindow.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"

namespace patcher {
namespace {

using platform::COLORREF;
using platform::RECT;

// ---- Drawing ----

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  platform::HBRUSH brush = platform::CreateSolidBrush(colour);
  platform::FillRect(dc, &r, brush);
  platform::DeleteObject(brush);
}

// One pixel wide lines along the four edges: the top and left in one colour,
// the bottom and right in the other.
void Edge(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  // Right and bottom are exclusive. The first two lines stop one pixel short, so the bottom right
  // colour owns the top right and bottom left corners: in a box of 10 by 10 the top line covers x
  // 0 to 8 and the right line takes x 9.
  Fill(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  Fill(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

RECT Inset(const RECT& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Two nested edges, light at the top left and dark at the bottom right, make the box seem to stand
// out. Sunken puts the dark colours at the top left instead.
void Raised(HDC dc, const RECT& r) {
  Edge(dc, r, kLightColour, kDarkShadowColour);
  Edge(dc, Inset(r, 1), kFaceColour, kShadowColour);
}

void Sunken(HDC dc, const RECT& r) {
  Edge(dc, r, kShadowColour, kLightColour);
  Edge(dc, Inset(r, 1), kDarkShadowColour, kFaceColour);
}

// The box is taken by value because DrawText wants a rectangle it may write to.
void DrawLabel(HDC dc, const std::string& text, RECT r, platform::UINT format, COLORREF colour) {
  platform::SetBkMode(dc, platform::TRANSPARENT);
  platform::SetTextColor(dc, colour);
  platform::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | platform::DT_SINGLELINE);
}

// A text in a box, its end shown when it is too long.
void TextShowingTail(HDC dc, const std::string& text, const RECT& r, platform::UINT format, COLORREF colour) {
  // A shortened text loses its centring, so that it begins at the left edge of the box.
  const size_t start = TailThatFits(dc, text, r.right - r.left);
  DrawLabel(dc, text.substr(start), r, start ? (format & ~platform::DT_CENTER) : format, colour);
}

// A dotted frame: every other pixel.
void FocusFrame(HDC dc, const RECT& r) {
  platform::Surface& surface = dc->Target();
  const uint32_t pixel = platform::PixelOf(kTextColour);
  // Pixels are written straight into the surface without the drawing context, so each dot has to
  // be kept inside the surface here.
  auto dot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < surface.Width() && y < surface.Height()) surface.Row(y)[x] = pixel;
  };
  for (int x = r.left; x < r.right; x += 2) {
    dot(x, r.top);
    dot(x, r.bottom - 1);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    dot(r.left, y);
    dot(r.right - 1, y);
  }
}

// A small black triangle pointing up or down, centred in r.
void Arrow(HDC dc, const RECT& r, bool up) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  platform::POINT points[3];
  if (up)
    points[0] = {cx, cy - 2}, points[1] = {cx - 4, cy + 2}, points[2] = {cx + 4, cy + 2};
  else
    points[0] = {cx - 4, cy - 2}, points[1] = {cx + 4, cy - 2}, points[2] = {cx, cy + 2};
  platform::HBRUSH brush = platform::CreateSolidBrush(kTextColour);
  platform::HGDIOBJ oldBrush = platform::SelectObject(dc, platform::HGDIOBJ{brush});
  // Without a pen only the inside is filled, which keeps the triangle to the size of its points.
  platform::HGDIOBJ oldPen = platform::SelectObject(dc, platform::GetStockObject(platform::NULL_PEN));
  platform::Polygon(dc, points, 3);
  // The old objects go back before the brush is deleted, because a brush must not be deleted while
  // it is selected into a context.
  platform::SelectObject(dc, oldPen);
  platform::SelectObject(dc, oldBrush);
  platform::DeleteObject(brush);
}

platform::WindowRect ClientOf(WindowHandle window) {
  platform::WindowRect client;
  platform::GetClientRect(window, &client);
  return client;
}

// ---- The controls ----

class StaticControl : public Control {
 public:
  using Control::Control;
  void Paint(HDC dc, const RECT& r, bool) const override {
    const platform::UINT align = (flags_ & kCentred) ? platform::DT_CENTER : platform::DT_LEFT;
    if (flags_ & kShowTail)
      TextShowingTail(dc, text_, r, align | platform::DT_TOP, kTextColour);
    else
      DrawLabel(dc, text_, r, align | platform::DT_TOP, kTextColour);
  }
};

class GroupBoxControl : public Control {
 public:
  using Control::Control;
  void Paint(HDC dc, const RECT& r, bool) const override {
    platform::SIZE size{};
    platform::GetTextExtentPoint32(dc, text_.c_str(), static_cast<int>(text_.size()), &size);
    // The top line of the frame runs through the middle of the caption: with a text 16 pixels high
    // and r.top 0, the shadow line lies at 8 and the light line at 9.
    const int middle = r.top + size.cy / 2;
    // An etched frame: a shadow line with a light line beside it.
    Edge(dc, {r.left + 1, middle + 1, r.right, r.bottom}, kLightColour, kLightColour);
    Edge(dc, {r.left, middle, r.right - 1, r.bottom - 1}, kShadowColour, kShadowColour);
    const RECT caption{r.left + 8, r.top, r.left + 8 + size.cx, r.top + size.cy};
    // Painting the caption's background over the frame makes the gap in which the text stands, so
    // it has to follow both edges.
    Fill(dc, caption, kFaceColour);
    DrawLabel(dc, text_, caption, platform::DT_LEFT | platform::DT_TOP, kTextColour);
  }
};

// Shows its text; typing changes nothing, and nobody reads what it shows
// but the program that set it.
class EditControl : public Control {
 public:
  using Control::Control;
  void Paint(HDC dc, const RECT& r, bool focused) const override {
    Sunken(dc, r);
    Fill(dc, Inset(r, 2), kFieldColour);
    const RECT inner{r.left + 4, r.top + 2, r.right - 4, r.bottom - 2};
    TextShowingTail(dc, text_, inner, platform::DT_LEFT | platform::DT_VCENTER, kTextColour);
    if (focused) {
      platform::SIZE size{};
      // The caret stands behind what is visible, so the shortened text is measured and not the
      // whole one. The clamp below keeps it inside the field when the text fills the width.
      const std::string shown = text_.substr(TailThatFits(dc, text_, inner.right - inner.left));
      platform::GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
      const int x = std::min(inner.left + size.cx + 1, static_cast<int>(inner.right - 1));
      Fill(dc, {x, inner.top + 1, x + 1, inner.bottom - 1}, kTextColour);
    }
  }
};

// A push button worked by mouse or Space. held_ and keyHeld_ remember which of them started a
// press, while pressed_ is only how the button looks; for the mouse, that look at release decides
// whether it was a click.
class ButtonControl : public Control {
 public:
  using Control::Control;
  intptr_t OnMessage(uint32_t message, uintptr_t first, intptr_t second) override {
    switch (message) {
      case platform::kMsgLButtonDown:
        platform::SetFocus(window_);
        // With the capture, moves and the release still arrive after the pointer has left the
        // button; otherwise held_ could stay set.
        platform::SetCapture(window_);
        held_ = pressed_ = true;
        Invalidate();
        return 0;
      case platform::kMsgMouseMove:
        // Dragging off the button lets it pop up and dragging back pushes it in again, so a
        // release outside cancels the click.
        if (held_) SetPressed(Inside(second));
        return 0;
      case platform::kMsgLButtonUp: {
        if (!held_) return 0;
        held_ = false;
        platform::ReleaseCapture();
        // Read before SetPressed clears it. The notification comes last, so a handler finds the
        // button already at rest.
        const bool click = pressed_;
        SetPressed(false);
        if (click) Notify(kButtonClicked);
        return 0;
      }
      case platform::kMsgKeyDown:
        // A held key repeats its key down message; keyHeld_ lets only the first one count.
        if (first == platform::kVkSpace && !keyHeld_) {
          keyHeld_ = true;
          SetPressed(true);
        }
        return 0;
      case platform::kMsgKeyUp:
        if (first == platform::kVkSpace && keyHeld_) {
          keyHeld_ = false;
          SetPressed(false);
          Notify(kButtonClicked);
        }
        return 0;
      case platform::kMsgKillFocus:
        // Losing the focus abandons a Space press: the key up that may follow finds keyHeld_ false
        // and causes no click.
        if (keyHeld_) keyHeld_ = pressed_ = false;
        Invalidate();
        return 0;
      default:
        return Control::OnMessage(message, first, second);
    }
  }
  void Paint(HDC dc, const RECT& r, bool focused) const override {
    Fill(dc, r, kFaceColour);
    RECT label = Inset(r, 2);
    if (pressed_) {
      Edge(dc, r, kDarkShadowColour, kDarkShadowColour);
      Edge(dc, Inset(r, 1), kShadowColour, kShadowColour);
      // The label moves one pixel right and down with the pushed face.
      label = {label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};
    } else {
      Raised(dc, r);
    }
    DrawLabel(dc, text_, label, platform::DT_CENTER | platform::DT_VCENTER, kTextColour);
    if (focused) FocusFrame(dc, Inset(r, 3));
  }

 private:
  bool Inside(intptr_t point) const {
    const platform::WindowRect client = ClientOf(window_);
    const int x = platform::LowWord(point), y = platform::HighWord(point);
    // Right and bottom are exclusive: on a button 75 pixels wide, x 74 is inside and x 75 is not.
    return x >= 0 && y >= 0 && x < client.right && y < client.bottom;
  }
  void SetPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    Invalidate();
  }
  bool held_ = false;     // the left button went down on it
  bool keyHeld_ = false;  // Space went down on it
  bool pressed_ = false;  // drawn pushed in
};

// The control object travels in the creation parameter to the user data.
intptr_t ControlProcedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == platform::kMsgCreate) {
    // In this message the second parameter is the Control pointer. It is stored first, so that
    // ControlOf can find the object for later messages; a window without an object falls through
    // to the default procedure.
    platform::SetWindowUserData(window, second);
    if (auto* control = reinterpret_cast<Control*>(second)) control->Attach(window);
    return 0;
  }
  Control* control = ControlOf(window);
  if (!control) return platform::DefaultWindowProcedure(window, message, first, second);
  return control->OnMessage(message, first, second);
}

}  // namespace

// ---- Control ----

Control::Control(const ControlTemplate& t) : kind_(t.kind), id_(t.id), text_(t.text ? t.text : ""), flags_(t.flags) {}

intptr_t Control::OnMessage(uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kMsgSetText:
      // The text is copied, so the sender's string need only last for the call. A null pointer
      // empties the text.
      text_ = second ? reinterpret_cast<const char*>(second) : "";
      Invalidate();
      return 1;
    case platform::kMsgSetFocus:
    case platform::kMsgKillFocus:
      Invalidate();
      return 0;
    case platform::kMsgLButtonDown:
      if (TabStop()) platform::SetFocus(window_);
      return 0;
    default:
      return platform::DefaultWindowProcedure(window_, message, first, second);
  }
}

// Controls are not redrawn singly: the request goes to the parent, whose whole surface is painted
// again.
void Control::Invalidate() const { InvalidateDialog(platform::GetParent(window_)); }

void Control::Notify(uint16_t notification) const {
  platform::SendMessage(platform::GetParent(window_), kMsgCommand, CommandOf(id_, notification),
                        reinterpret_cast<intptr_t>(window_));
}

// ---- The progress bar ----

intptr_t ProgressBarControl::OnMessage(uint32_t message, uintptr_t first, intptr_t second) {
  // Setting the position or stepping returns the position from before the message, even when the
  // clamp left it unchanged.
  const int old = position_;
  switch (message) {
    case kMsgProgressSetRange: {
      // Both old ends are returned in one number, the low end in the lower 16 bits: 0 to 100 gives
      // 100 * 65536 = 6553600.
      const int oldRange = low_ | (high_ << 16);
      low_ = static_cast<uint16_t>(second & 0xFFFF);
      high_ = static_cast<uint16_t>((second >> 16) & 0xFFFF);
      // Keeps the range at least one wide, since Paint divides by high_ - low_. A request for 5 to
      // 5 becomes 5 to 6.
      if (high_ <= low_) high_ = low_ + 1;
      position_ = std::clamp(position_, low_, high_);
      Invalidate();
      return oldRange;
    }
    case kMsgProgressSetPos:
      // The cast through the signed type brings a negative position back as negative, so it is
      // clamped to the low end and not the high one.
      position_ = std::clamp(static_cast<int>(static_cast<intptr_t>(first)), low_, high_);
      break;
    case kMsgProgressSetStep: {
      const int oldStep = step_;
      step_ = static_cast<int>(static_cast<intptr_t>(first));
      return oldStep;
    }
    case kMsgProgressStepIt:
      // The smooth bar stops at its ends rather than starting over.
      position_ = std::clamp(position_ + step_, low_, high_);
      break;
    default:
      return Control::OnMessage(message, first, second);
  }
  if (position_ != old) Invalidate();
  return old;
}

void ProgressBarControl::Paint(HDC dc, const RECT& r, bool) const {
  Edge(dc, r, kShadowColour, kLightColour);
  const RECT inner = Inset(r, 1);
  Fill(dc, inner, kFaceColour);
  // The product is formed in 64 bits because width times position could overflow an int. At
  // position 30 of 0 to 100, a bar 200 pixels wide inside is filled for 60.
  const int width = static_cast<int>(int64_t{inner.right - inner.left} * (position_ - low_) / (high_ - low_));
  if (width > 0) Fill(dc, {inner.left, inner.top, inner.left + width, inner.bottom}, kSelectionColour);
}

// ---- The folder list ----

int FolderListControl::VisibleRows() const {
  const platform::WindowRect client = ClientOf(window_);
  // Counts only rows that fit whole, and never fewer than one, so paging always moves and a tiny
  // window still shows a row.
  return std::max(1, (client.bottom - 2 * kListInsetPixels) / kListRowPixels);
}

void FolderListControl::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  selection_ = -1;
  top_ = 0;
  // Forgets the last click too; otherwise a quick click on the same row number of the new list
  // would pair with one made on the old list.
  lastClickRow_ = -1;
  Invalidate();
}

void FolderListControl::Select(int index) {
  // An empty list gives -1, as does any negative index; an index past the end selects the last
  // row.
  selection_ = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
  if (selection_ >= 0) {
    if (selection_ < top_) top_ = selection_;
    // Scrolls just far enough to show the row: with 5 visible rows and the first on top, selecting
    // row 7 makes row 3 the top.
    if (selection_ >= top_ + VisibleRows()) top_ = selection_ - VisibleRows() + 1;
  }
  Invalidate();
}

void FolderListControl::Scroll(int rows) {
  // The last top row leaves a full page: 12 items with 5 visible allow 0 to 7. A list that fits
  // stays at 0.
  const int last = std::max(0, static_cast<int>(items_.size()) - VisibleRows());
  top_ = std::clamp(top_ + rows, 0, last);
  Invalidate();
}

void FolderListControl::MoveSelection(int to) {
  // Also keeps the clamp valid, as its upper bound would be -1, below the lower bound, for an
  // empty list.
  if (items_.empty()) return;
  // With nothing selected, both Up (-2) and Down (0) arrive at the first row.
  Select(std::clamp(to, 0, static_cast<int>(items_.size()) - 1));
  Notify(kListSelectionChanged);
}

void FolderListControl::Click(int32_t x, int32_t y) {
  const platform::WindowRect client = ClientOf(window_);
  const int barLeft = client.right - kListInsetPixels - kScrollBarPixels;
  if (x >= barLeft) {
    const int visible = VisibleRows();
    // The arrows move one row. In the track, the middle of the control decides the direction of a
    // page, not the place of the thumb. The selection stays as it is.
    if (y < kListInsetPixels + kScrollBarPixels) Scroll(-1);
    else if (y >= client.bottom - kListInsetPixels - kScrollBarPixels) Scroll(1);
    else Scroll(y < client.bottom / 2 ? -visible : visible);
    return;
  }
  const int row = top_ + (y - kListInsetPixels) / kListRowPixels;
  // The test on y is needed because division rounds toward zero: a click in the top border would
  // otherwise count as the first row. A row cut off at the bottom does count, and Select scrolls
  // it into view.
  if (y < kListInsetPixels || row >= static_cast<int>(items_.size())) return;
  const uint64_t now = platform::ClockNanos();
  // Both clicks must hit the same item, compared by its index in the list and not by its place on
  // screen. The limit of 500 milliseconds is 500000000 nanoseconds.
  const bool twice =
      row == lastClickRow_ && now - lastClickNanos_ <= uint64_t{kDoubleClickMilliseconds} * 1000000u;
  Select(row);
  Notify(kListSelectionChanged);
  if (twice) {
    // Cleared before the notification, so a third quick click starts a new pair instead of opening
    // the row again.
    lastClickRow_ = -1;
    Notify(kListDoubleClicked);
    return;
  }
  lastClickRow_ = row;
  lastClickNanos_ = now;
}

intptr_t FolderListControl::OnMessage(uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case platform::kMsgLButtonDown:
      platform::SetFocus(window_);
      Click(platform::LowWord(second), platform::HighWord(second));
      return 0;
    case platform::kMsgKeyDown: {
      // A page is the number of whole visible rows; MoveSelection clamps, so no key can leave the
      // list.
      const int page = VisibleRows();
      switch (first) {
        case platform::kVkUp: MoveSelection(selection_ - 1); break;
        case platform::kVkDown: MoveSelection(selection_ + 1); break;
        case platform::kVkHome: MoveSelection(0); break;
        case platform::kVkEnd: MoveSelection(static_cast<int>(items_.size()) - 1); break;
        case platform::kVkPrior: MoveSelection(selection_ - page); break;
        case platform::kVkNext: MoveSelection(selection_ + page); break;
        default: break;
      }
      return 0;
    }
    default:
      return Control::OnMessage(message, first, second);
  }
}

void FolderListControl::Paint(HDC dc, const RECT& r, bool) const {
  Sunken(dc, r);
  const RECT field = Inset(r, kListInsetPixels);
  Fill(dc, field, kFieldColour);
  const int barLeft = field.right - kScrollBarPixels;
  const int visible = VisibleRows();
  // Ends at whichever comes first, the last whole row of the window or the last item.
  for (int row = 0; row < visible && top_ + row < static_cast<int>(items_.size()); ++row) {
    const RECT line{field.left, field.top + row * kListRowPixels, barLeft, field.top + (row + 1) * kListRowPixels};
    const bool selected = top_ + row == selection_;
    if (selected) Fill(dc, line, kSelectionColour);
    const RECT text{line.left + kListTextInset, line.top, line.right - kListTextInset, line.bottom};
    DrawLabel(dc, items_[top_ + row], text, platform::DT_LEFT | platform::DT_VCENTER,
         selected ? kSelectionTextColour : kTextColour);
  }
  // The scroll bar: two arrow buttons and a thumb in the track between them.
  const RECT up{barLeft, field.top, field.right, field.top + kScrollBarPixels};
  const RECT down{barLeft, field.bottom - kScrollBarPixels, field.right, field.bottom};
  Fill(dc, {barLeft, up.bottom, field.right, down.top}, kFaceColour);
  for (const RECT& button : {up, down}) {
    Fill(dc, button, kFaceColour);
    Raised(dc, button);
  }
  Arrow(dc, up, true);
  Arrow(dc, down, false);
  const int count = static_cast<int>(items_.size());
  const int track = down.top - up.bottom;
  // The thumb appears only when there is something to scroll and the track is longer than the
  // smallest thumb, 8 pixels.
  if (count > visible && track > 8) {
    const int thumb = std::max(8, track * visible / count);
    // Spreads the top rows over the free part of the track. With 40 items, 10 visible and a track
    // of 200, the thumb is 50 long; top row 15 puts it 75 down, and the last top row, 30, puts it
    // 150 down, flush with the lower arrow.
    const int at = up.bottom + (track - thumb) * top_ / std::max(1, count - visible);
    const RECT box{barLeft, at, field.right, at + thumb};
    Fill(dc, box, kFaceColour);
    Raised(dc, box);
  }
}

// ---- Making and finding controls ----

std::unique_ptr<Control> MakeControl(const ControlTemplate& t) {
  switch (t.kind) {
    case ControlKind::kStatic: return std::make_unique<StaticControl>(t);
    case ControlKind::kGroupBox: return std::make_unique<GroupBoxControl>(t);
    case ControlKind::kEdit: return std::make_unique<EditControl>(t);
    case ControlKind::kButton: return std::make_unique<ButtonControl>(t);
    case ControlKind::kProgressBar: return std::make_unique<ProgressBarControl>(t);
    case ControlKind::kFolderList: return std::make_unique<FolderListControl>(t);
  }
  // Reached only by a kind outside the enumerators above, so callers should expect null.
  return nullptr;
}

Control* ControlOf(WindowHandle window) {
  // The class is checked before the cast, because the user data of a window of another class need
  // not be a Control.
  if (!platform::IsWindow(window) || platform::GetClassName(window) != kControlClass) return nullptr;
  return reinterpret_cast<Control*>(platform::GetWindowUserData(window));
}

bool RegisterControlClass() {
  // Makes repeated calls harmless: a class that is already registered counts as success.
  if (platform::IsWindowClassRegistered(kControlClass)) return true;
  return platform::RegisterWindowClass({kControlClass, 0, ControlProcedure});
}

size_t TailThatFits(HDC dc, const std::string& text, int width) {
  // Drops one byte at a time from the front until the rest fits, which relies on one byte per
  // character, as in code page 1251. With characters 8 pixels wide, an 8 character text in 40
  // pixels starts at index 3. If not even the last character fits, the result is the text's
  // length, an empty tail.
  for (size_t start = 0; start < text.size(); ++start) {
    platform::SIZE size{};
    platform::GetTextExtentPoint32(dc, text.c_str() + start, static_cast<int>(text.size() - start), &size);
    if (size.cx <= width) return start;
  }
  return text.size();
}

void PaintDialog(HDC dc, WindowHandle root, const RECT& client) {
  Fill(dc, client, kFaceColour);
  std::vector<WindowHandle> children;
  for (WindowHandle child = platform::GetFirstChild(root); child; child = platform::GetNextSibling(child))
    children.push_back(child);
  platform::WindowRect origin;
  platform::GetWindowRect(root, &origin);
  const WindowHandle focus = platform::GetFocus();
  // The children were collected from the top of the z-order down, so walking them backwards draws
  // the topmost last, over its neighbours.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Control* control = ControlOf(*it);
    if (!control || !platform::IsWindowVisible(*it)) continue;
    platform::WindowRect place;
    platform::GetWindowRect(*it, &place);
    // Both rectangles are in the same outer coordinates; taking off the root's origin gives the
    // place on its surface. A child at left 120 in a root at left 100 is drawn at 20.
    const RECT r{place.left - origin.left, place.top - origin.top, place.right - origin.left,
                 place.bottom - origin.top};
    control->Paint(dc, r, focus == *it);
  }
}

}  // namespace patcher
