// HintBox: the one tooltip of the interface, a box of text lines in Courier
// on a light green-blue ground with a black frame and a margin round the
// text, 20 pixels below the mouse pointer and pushed back inside the right
// and bottom edges of the screen.
// It is no window: the text is rendered once into a memory context whenever
// a line is added, and whichever dialog draws a frame copies it onto the
// active surface (HintBox::Draw with the mouse position).
//
// The state is program-wide and lives for the whole run (it is never
// destroyed, so no drawing object outlives the drawing context); the font
// exists from CreateFont (the interface manager's construction) to
// DeleteFont. Lines stay until the next SetText or Clear; hiding keeps them.
// Texts are code page 1251 and are not wrapped. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi.h"

inline constexpr int32_t kHintBelowPointer = 20;          // pixels between the pointer and the box
inline constexpr int32_t kHintLinePadding = 2;            // added to each measured line, both ways
// Room between the frame and the text: without it the marks above capitals
// and the ends of the lines touch the frame.
inline constexpr int32_t kHintPaddingX = 5, kHintPaddingY = 3;
inline constexpr platform::COLORREF kHintGround = 0x00CCDDAA;  // red 170, green 221, blue 204
inline constexpr const char* kHintFace = "Courier";
inline constexpr int32_t kHintFontDeciPoints = 100;

class HintBox {
 public:
  // The hint font, at the logical resolution of the active surface's
  // context; without that context there is no font and lines are drawn in
  // the context's default font.
  static void CreateFont();
  static void DeleteFont();

  static void Show(bool visible);
  // The text becomes the only line.
  static void SetText(const char* text);
  // Appends a line and renders the box again; nothing changes, not even the
  // lines, when the active surface gives no drawing context.
  static void AddLine(const char* text);
  // Removes every line: the box is not drawn until a line is added.
  static void Clear();
  // The box for a pointer at x, y in screen pixels, when visible and not
  // empty.
  static void Draw(int32_t x, int32_t y);

  static bool Visible();
  static bool HasFont();
  static size_t LineCount();
  static const std::string& Line(size_t index);
  static int32_t BoxWidth();
  static int32_t BoxHeight();
};
