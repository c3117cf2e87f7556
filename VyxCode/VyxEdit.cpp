/*
 * Edits and draws one line of text, one picture per character. Characters from kMsgChar and from
 * SetText meet in OnChar, which changes text_, caret_ and textWidth_ together; OnKeyDown removes
 * characters or moves the caret. Draw walks the text to find the caret's x and, with the focus,
 * DrawCaret stores it in caretX_. OnChar and the right arrow read that value back as their limit,
 * so it reflects the last drawing and not the keys since. Enter, clicks, mouse moves, Escape and
 * the up and down arrows go on to the dialog.
 */
#include "VyxCode/VyxEdit.h"

#include <cstring>
#include <string>

#include "VyxCode/PictureSurface.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxDialog.h"
#include "core/components/CoreLinkTable.h"

using namespace platform;

namespace {

// The first glyph number of each block: 'c' is 26 + 2 = 28, '7' is 52 + 7 = 59.
constexpr int32_t kFirstSmall = 26, kFirstDigit = 52, kComma = 62, kDot = 63;

}  // namespace

bool CVyxEdit::RegisterClass() { return RegisterClassOnce(kEditClass, kClassDoubleClicks); }

// A byte above 127 fails every range whether char is signed or not, so it has no glyph.
bool CVyxEdit::CharToGlyph(char character, int32_t& glyph) {
  if (character >= 'A' && character <= 'Z')
    glyph = character - 'A';
  else if (character >= 'a' && character <= 'z')
    glyph = kFirstSmall + (character - 'a');
  else if (character >= '0' && character <= '9')
    glyph = kFirstDigit + (character - '0');
  else if (character == ',')
    glyph = kComma;
  else if (character == '.')
    glyph = kDot;
  else
    return false;
  return true;
}

std::string CVyxEdit::GlyphFile(int32_t glyph) {
  // Both letter cases are named with the small letter.
  if (glyph >= 0 && glyph < kFirstSmall) return std::string("bitmaps/font/high/") + char('a' + glyph) + ".bmp";
  if (glyph >= kFirstSmall && glyph < kFirstDigit)
    return std::string("bitmaps/font/low/") + char('a' + glyph - kFirstSmall) + ".bmp";
  if (glyph >= kFirstDigit && glyph < kComma)
    return std::string("bitmaps/font/another/") + char('0' + glyph - kFirstDigit) + ".bmp";
  if (glyph == kComma) return "bitmaps/font/another/,.bmp";
  if (glyph == kDot) return "bitmaps/font/another/dot.bmp";
  return {};
}

CVyxEdit::CVyxEdit() {
  // An absent picture is stored as null, and one cached later is not looked up again.
  for (int32_t glyph = 0; glyph < kEditGlyphCount; ++glyph) glyphs_[glyph] = BitmapCache::Find(GlyphFile(glyph));
}

CVyxEdit::~CVyxEdit() {
  if (caretPen_) DeleteObject(caretPen_);
}

bool CVyxEdit::Create(WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (window_) return false;
  screenRect.Set(x, y, width, height);
  placement.Set(x, y, width, height);
  if (!NativeWindow::Create(kEditClass, kEditClass, kWindowChild | kWindowVisible, 0, 0, 0, 0, parent)) return false;
  if (caretPen_) DeleteObject(caretPen_);
  caretPen_ = CreatePen(PS_SOLID, kCaretPenWidth, kCaretColor);
  return true;
}

PictureSurface* CVyxEdit::Glyph(int32_t glyph) const {
  const auto found = glyphs_.find(glyph);
  return found == glyphs_.end() ? nullptr : found->second;
}

PictureSurface* CVyxEdit::PictureOf(char character) const {
  int32_t glyph = 0;
  return CharToGlyph(character, glyph) ? Glyph(glyph) : nullptr;
}

int32_t CVyxEdit::WidthOf(char character) const {
  const PictureSurface* picture = PictureOf(character);
  return picture ? picture->Width() : 0;
}

uint32_t CVyxEdit::Length() const { return static_cast<uint32_t>(strnlen(text_, kEditMaxLength)); }

char* CVyxEdit::GetText(char* buffer, size_t n) const {
  if (buffer) std::strncpy(buffer, text_, n);
  return buffer;
}

void CVyxEdit::SetText(const char* text) {
  std::memset(text_, 0, sizeof text_);
  caret_ = 0;
  textWidth_ = 0;
  if (!text) return;
  const size_t count = strnlen(text, kEditTextSize);
  // With the text zeroed, accepted characters are appended; one without a glyph is skipped, so
  // "a-b" leaves "ab" if both letters fit.
  for (size_t i = 0; i < count; ++i) OnChar(text[i]);
}

void CVyxEdit::RemoveAt(uint32_t position) {
  // The zeros behind the text move along, so it stays terminated: position 98 moves one byte,
  // position 99 none.
  std::memmove(text_ + position, text_ + position + 1, kEditTextSize - 1 - position);
  text_[kEditTextSize - 1] = 0;
}

void CVyxEdit::OnChar(char c) {
  const PictureSurface* picture = PictureOf(c);
  if (!picture) return;
  const uint32_t length = Length();
  if (caret_ < length) {
    // Overwrite: the text's new width must stay below the field's width.
    const int32_t width = textWidth_ - WidthOf(text_[caret_]) + picture->Width();
    // screenRect.right holds the field's width, not a screen x. In a field 100 wide, a text of 95
    // that swaps a 10 pixel glyph for a 15 pixel one reaches 100 and is refused.
    if (width >= screenRect.right) return;
    text_[caret_++] = c;
    textWidth_ = width;
    return;
  }
  // Append: measured from where the caret was last drawn.
  if (caretX_ + picture->Width() >= RightEdge() || caret_ >= kEditMaxLength) return;
  text_[caret_++] = c;
  text_[caret_] = 0;
  textWidth_ += picture->Width();
}

void CVyxEdit::OnKeyDown(uintptr_t key, intptr_t lParam) {
  switch (key) {
    case kKeyBackspace:
      if (caret_ > 0 && PictureOf(text_[caret_ - 1])) {
        // Measured before RemoveAt, which overwrites the character.
        textWidth_ -= WidthOf(text_[caret_ - 1]);
        RemoveAt(--caret_);
      }
      break;
    case kKeyDelete:
      // At the end of the text the byte is zero, which has no picture, so Delete does nothing
      // there.
      if (caret_ < kEditMaxLength && PictureOf(text_[caret_])) {
        textWidth_ -= WidthOf(text_[caret_]);
        RemoveAt(caret_);
      }
      break;
    case kKeyLeft:
      if (caret_ > 0) --caret_;
      break;
    case kKeyRight:
      if (caretX_ < RightEdge() && caret_ < Length()) ++caret_;
      break;
    // The field has the focus, so the dialog would not hear these keys otherwise: Escape ends it,
    // the arrows move the focus.
    case kKeyEscape:
    case kKeyUp:
    case kKeyDown:
      NotifyRepeated(*this, key, lParam);
      break;
    default:
      break;
  }
}

void CVyxEdit::OnKeyUp(uintptr_t key, intptr_t lParam) {
  if (key != kKeyReturn) return;
  PlayPushSound();
  NotifyParent(*this, kMsgKeyUp, kKeyReturn, lParam);
}

void CVyxEdit::OnSetFocus() {
  focused = 1;
  PlayFocusSound();
}

void CVyxEdit::OnKillFocus() { focused = 0; }

void CVyxEdit::OnMouseMove(uintptr_t wParam, intptr_t lParam) { NotifyParent(*this, kMsgMouseMove, wParam, lParam); }

void CVyxEdit::OnLButtonUp(uintptr_t, intptr_t lParam) {
  // A click on the field counts as Enter released on it.
  PlayPushSound();
  // Sent as a key because ButtonDialog accepts a mouse release only from a kKindPushButton
  // element.
  NotifyParent(*this, kMsgKeyUp, kKeyReturn, lParam);
}

intptr_t CVyxEdit::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgSetFocus:
      OnSetFocus();
      return 0;
    case kMsgKillFocus:
      OnKillFocus();
      return 0;
    case kMsgKeyDown:
      OnKeyDown(wParam, lParam);
      return 0;
    case kMsgKeyUp:
      OnKeyUp(wParam, lParam);
      return 0;
    case kMsgChar:
      // One code page 1251 byte; nothing wider is a character of the field.
      if (wParam <= 0xFF) OnChar(static_cast<char>(wParam));
      return 0;
    case kMsgMouseMove:
      OnMouseMove(wParam, lParam);
      return 0;
    case kMsgLButtonUp:
      OnLButtonUp(wParam, lParam);
      return 0;
    default:
      return VyxWindow::HandleMessage(message, wParam, lParam);
  }
}

void CVyxEdit::Draw() {
  if (!window_ || !shown) return;
  int32_t pen = 0, caretOffset = 0;
  const uint32_t length = Length();
  for (uint32_t i = 0; i < length; ++i) {
    const PictureSurface* picture = PictureOf(text_[i]);
    if (!picture) continue;
    picture->Draw(screenRect.left + pen, screenRect.top, false, kBltFastSrcColorKey | kBltFastWait);
    pen += picture->Width();
    // Ends as the right side of the last drawn glyph before the caret: widths 10, 12 and 9 with
    // caret_ 2 give 22.
    if (i < caret_) caretOffset = pen;
  }
  if (focused) DrawCaret(screenRect.left + caretOffset);
}

void CVyxEdit::DrawCaret(int32_t x) {
  // Stored before the drawing context is tried, so the limits in OnChar and OnKeyDown stay current
  // without one.
  caretX_ = x;
  ActiveSurfaceDC dc;
  if (!dc) return;
  // The glyph under the caret gives the height; at the end the last one, in
  // an empty field glyph 0. Without its picture the caret spans the field.
  const uint32_t length = Length();
  const PictureSurface* picture = length == 0 ? Glyph(0) : PictureOf(text_[caret_ < length ? caret_ : length - 1]);
  const int32_t height = picture ? picture->Height() : screenRect.bottom;
  SelectObject(dc.Get(), caretPen_);
  SelectObject(dc.Get(), GetStockObject(NULL_BRUSH));
  Rectangle(dc.Get(), x + kCaretPenWidth, screenRect.top + 2, x, screenRect.top + height);
  // Takes caretPen_ out of the context, since GDI does not delete a pen that is still selected.
  SelectObject(dc.Get(), GetStockObject(BLACK_PEN));
}
