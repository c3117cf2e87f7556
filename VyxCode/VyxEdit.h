// CVyxEdit: the toolkit's one-line text field of at most 99 code page 1251
// characters, drawn with 64 letter pictures (A-Z, a-z, 0-9, comma, dot).
// Typing inside the text overwrites (no insert mode); typing at the end
// appends while the glyph fits left of the right edge, measured from the
// caret x of the last drawing. A character without a glyph, or whose picture
// is not in the BitmapCache, cannot be typed and is never drawn. Enter
// released, or a click, reaches the dialog as Enter released, so a
// ButtonDialog ends with the field's index. The glyphs belong to the cache;
// the field owns its caret pen. Handlers are virtual so that a subclass may
// replace any of them. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "VyxCode/VyxWindow.h"
#include "platform/gdi.h"

class PictureSurface;

inline constexpr const char* kEditClass = "CVyxEdit";
inline constexpr size_t kEditTextSize = 100;  // characters, the terminator included
inline constexpr uint32_t kEditMaxLength = kEditTextSize - 1;
inline constexpr int32_t kEditGlyphCount = 64;
inline constexpr int32_t kCaretPenWidth = 2;
inline constexpr platform::COLORREF kCaretColor = 0xFFFFFF;


class CVyxEdit : public VyxWindow {
 public:
  // Looks the 64 glyph pictures up in the BitmapCache (null when absent).
  CVyxEdit();
  // Deletes the caret pen.
  ~CVyxEdit() override;

  // Registers the window class "CVyxEdit" once; true when it is registered.
  static bool RegisterClass();
  // The glyph of a character: 0-25 'A'-'Z', 26-51 'a'-'z', 52-61 '0'-'9',
  // 62 ',', 63 '.'; false for every other byte.
  static bool CharToGlyph(char character, int32_t& glyph);
  // The cache name of a glyph's picture ("bitmaps/font/high/a.bmp" ...).
  static std::string GlyphFile(int32_t glyph);

  // A window of the class as a child of parent at 0, 0 and size 0 by 0 that
  // shows at x, y, width, height (screen pixels), and a new caret pen; false
  // when the field has a window already or it cannot be made.
  bool Create(platform::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height);
  // strncpy: at most n characters, a shorter text padded with zeros to n,
  // a text of n or more left without terminator. Returns buffer.
  char* GetText(char* buffer, size_t n) const;
  // Clears the field, then types the first 100 characters of text (null:
  // none) one by one; the field keeps those it accepts.
  void SetText(const char* text);

  // The glyphs of the text left to right, colour-keyed, and the caret while
  // focused; nothing without a window or the shown flag.
  void Draw() override;
  // Records x as the caret x and draws the caret there: a white bar 2 pixels
  // wide from 2 pixels below the top to the height of the glyph under it.
  void DrawCaret(int32_t x);
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  virtual void OnSetFocus();
  virtual void OnKillFocus();
  virtual void OnKeyDown(uintptr_t key, intptr_t lParam);
  virtual void OnKeyUp(uintptr_t key, intptr_t lParam);
  virtual void OnChar(char character);
  virtual void OnMouseMove(uintptr_t wParam, intptr_t lParam);
  virtual void OnLButtonUp(uintptr_t wParam, intptr_t lParam);

  uint32_t Length() const;
  uint32_t Caret() const { return caret_; }
  int32_t CaretX() const { return caretX_; }
  int32_t TextWidth() const { return textWidth_; }
  PictureSurface* Glyph(int32_t glyph) const;

 protected:
  // The picture that draws the character; null when it has no glyph or its
  // picture is missing (it is then treated as a character without a glyph).
  PictureSurface* PictureOf(char character) const;
  int32_t WidthOf(char character) const;
  void RemoveAt(uint32_t position);
  int32_t RightEdge() const { return screenRect.left + screenRect.right; }

  std::map<int32_t, PictureSurface*> glyphs_;
  char text_[kEditTextSize] = {};
  uint32_t caret_ = 0;      // 0 .. length; text_[caret_] is under the caret
  int32_t caretX_ = 0;      // screen x of the caret's last drawing
  int32_t textWidth_ = 0;   // pixels of the text's glyphs
  platform::HPEN caretPen_ = nullptr;
};
