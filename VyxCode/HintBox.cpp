/*
 * Keeps one shared hint as measured lines plus a picture rendered from them. AddLine does the
 * measuring, sizes the box and renders, so Draw only places and copies the finished picture.
 * CreateFont should come before the first line, because a line is measured and rendered with the
 * font present at that moment. Show changes visibility alone and never renders.
 */
#include "VyxCode/HintBox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/RenderSurfaces.h"
#include "core/shell/ShellValues.h"

using namespace platform;

namespace {

struct HintLine {
  std::string text;
  int32_t width = 0, height = 0;
};

struct HintState {
  std::vector<HintLine> lines;
  int32_t boxWidth = 0, boxHeight = 0;
  MemoryDC picture;
  HFONT font = nullptr;
  bool visible = false;
};

// Never destroyed: the picture's context must not outlive the drawing layer.
HintState& S() {
  static auto* state = new HintState;
  return *state;
}

int Length(const std::string& text) { return static_cast<int>(text.size()); }

// The lines into a fresh picture compatible with dc.
void Render(HDC dc) {
  HintState& s = S();
  if (!s.picture.Create(dc, s.boxWidth, s.boxHeight)) return;
  HDC picture = s.picture.Context();
  if (s.font) SelectObject(picture, s.font);
  SelectObject(picture, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  HBRUSH ground = CreateSolidBrush(kHintGround);
  // Rectangle fills with the selected brush and outlines with the black pen, so one call makes
  // both ground and frame.
  SelectObject(picture, ground);
  Rectangle(picture, 0, 0, s.boxWidth, s.boxHeight);
  SetBkMode(picture, TRANSPARENT);
  // The 1 steps over the frame line; the padding follows it.
  int32_t y = 1 + kHintPaddingY;
  for (const HintLine& line : s.lines) {
    TextOut(picture, 1 + kHintPaddingX, y, line.text.c_str(), Length(line.text));
    y += line.height;
  }
  // The ground brush has to leave the context before it can be deleted.
  SelectObject(picture, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DeleteObject(ground);
}

}  // namespace

void HintBox::CreateFont() {
  ActiveSurfaceDC dc;
  if (!dc) return;
  S().font = CreateDeciPointFont(dc.Get(), kHintFace, kHintFontDeciPoints, 0, 0, true);
}

void HintBox::DeleteFont() {
  HintState& s = S();
  if (s.font) DeleteObject(s.font);
  s.font = nullptr;
}

void HintBox::Show(bool visible) { S().visible = visible; }

void HintBox::SetText(const char* text) {
  // The old lines go before the new one is measured, so if AddLine gets no context the hint is
  // left empty and is not drawn.
  S().lines.clear();
  AddLine(text);
}

void HintBox::AddLine(const char* text) {
  ActiveSurfaceDC dc;
  if (!dc) return;
  HintState& s = S();
  HintLine line{text ? text : "", 0, 0};
  if (s.font) SelectObject(dc.Get(), s.font);
  SIZE extent{};
  GetTextExtentPoint32(dc.Get(), line.text.c_str(), Length(line.text), &extent);
  // The surface's context is handed back without the hint font selected in it.
  SelectObject(dc.Get(), static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
  line.width = extent.cx + kHintLinePadding;
  line.height = extent.cy + kHintLinePadding;
  s.lines.push_back(std::move(line));
  // The box is summed anew from all lines. Lines measuring 80 by 16 and 120 by 16 become 82 by 18
  // and 122 by 18, which makes a box of 132 by 42.
  s.boxWidth = 0;
  s.boxHeight = 0;
  for (const HintLine& l : s.lines) {
    s.boxWidth = std::max(s.boxWidth, l.width);
    s.boxHeight += l.height;
  }
  s.boxWidth += 2 * kHintPaddingX;
  s.boxHeight += 2 * kHintPaddingY;
  Render(dc.Get());
}

void HintBox::Clear() {
  HintState& s = S();
  s.lines.clear();
  s.boxWidth = s.boxHeight = 0;
  s.picture.Release();
}

void HintBox::Draw(int32_t x, int32_t y) {
  HintState& s = S();
  if (!s.visible || s.lines.empty()) return;
  ActiveSurfaceDC dc;
  if (!dc) return;
  // On a screen 800 wide, a box of 132 at pointer 750 moves left to 668. The outer max keeps the
  // start of the text on screen when the box is wider than the screen.
  const int32_t left = std::max(std::min(x, static_cast<int32_t>(ScreenWidth) - s.boxWidth), 0);
  const int32_t top = std::min(y + kHintBelowPointer, static_cast<int32_t>(ScreenHeight) - s.boxHeight);
  s.picture.Blit(dc.Get(), left, top, s.boxWidth, s.boxHeight, 0, 0);
}

bool HintBox::Visible() { return S().visible; }
bool HintBox::HasFont() { return S().font != nullptr; }
size_t HintBox::LineCount() { return S().lines.size(); }
const std::string& HintBox::Line(size_t index) { return S().lines.at(index).text; }
int32_t HintBox::BoxWidth() { return S().boxWidth; }
int32_t HintBox::BoxHeight() { return S().boxHeight; }
