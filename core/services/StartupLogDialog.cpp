#include "core/services/StartupLogDialog.h"

#include <unistd.h>

#include <cstdio>

namespace {

using namespace platform;

// Verdana 8 at 96 pixels per inch.
constexpr int kDialogFontHeight = -11;
constexpr COLORREF kButtonFace = RGB(192, 192, 192);
constexpr COLORREF kButtonLight = RGB(255, 255, 255);
constexpr COLORREF kButtonShadow = RGB(128, 128, 128);
constexpr COLORREF kListBorder = RGB(128, 128, 128);
constexpr COLORREF kScrollTrack = RGB(96, 96, 96);
constexpr int kScrollBarPixels = 16;

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A raised or sunken one-pixel edge inside the rectangle.
void Edge(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  Fill(dc, {r.left, r.top, r.right, r.top + 1}, topLeft);
  Fill(dc, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
  Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// The process ends from this thread: the main thread is inside the loading
// and owns the main window, which goes with the process. What the log file
// holds so far is kept.
[[noreturn]] void Stop() {
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

// Dialog units are a quarter of the font's average character width and an
// eighth of its height.
bool StartupLogDialog::MeasureFont() {
  font_ = CreateFont(kDialogFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "Verdana");
  auto probe = Surface::Create(1, 1);
  DeviceContext dc(*probe);
  TEXTMETRIC metrics{};
  if (!font_ || !SelectObject(&dc, font_) || !GetTextMetrics(&dc, &metrics)) return false;
  baseX_ = metrics.tmAveCharWidth;
  baseY_ = metrics.tmHeight;
  return baseX_ > 0 && baseY_ > 0;
}

RECT StartupLogDialog::PixelsOf(const DialogPlace& place) {
  StartupLogDialog measured;
  return measured.MeasureFont() ? measured.Pixels(place) : RECT{};
}

std::unique_ptr<StartupLogDialog> StartupLogDialog::Open() {
  std::unique_ptr<StartupLogDialog> dialog(new StartupLogDialog);
  if (!dialog->MeasureFont()) return nullptr;
  const RECT size = dialog->Pixels(kLogDialogSize);
  dialog->surface_ = Surface::Create(size.right, size.bottom);
  if (!dialog->surface_) return nullptr;
  dialog->window_ = SideWindow::Open(kLogDialogCaption, size.right, size.bottom);
  if (!dialog->window_) return nullptr;
  dialog->Draw();
  return dialog;
}

StartupLogDialog::~StartupLogDialog() {
  if (font_) DeleteObject(font_);
}

RECT StartupLogDialog::Pixels(const DialogPlace& place) const {
  const int left = place.x * baseX_ / 4, top = place.y * baseY_ / 8;
  return {left, top, left + place.width * baseX_ / 4, top + place.height * baseY_ / 8};
}

void StartupLogDialog::SetText(const std::string& text) {
  text_ = text;
  Draw();
}

void StartupLogDialog::Draw() {
  DeviceContext dc(*surface_);
  Fill(&dc, surface_->Bounds(), kLogDialogBackground);
  SelectObject(&dc, font_);
  SetBkMode(&dc, TRANSPARENT);

  RECT label = Pixels(kLogDialogLabel);
  SetTextColor(&dc, kLogDialogLabelText);
  DrawText(&dc, "Ostrel log:", -1, &label, DT_LEFT | DT_TOP | DT_SINGLELINE);

  // The list area: a sunken border, both scroll bars, the lines from the top.
  const RECT list = Pixels(kLogDialogList);
  Fill(&dc, list, RGB(0, 0, 0));
  Edge(&dc, list, kListBorder, kButtonLight);
  const RECT inner{list.left + 1, list.top + 1, list.right - 1, list.bottom - 1};
  Fill(&dc, {inner.right - kScrollBarPixels, inner.top, inner.right, inner.bottom}, kScrollTrack);
  Fill(&dc, {inner.left, inner.bottom - kScrollBarPixels, inner.right, inner.bottom}, kScrollTrack);
  RECT lines{inner.left + 2, inner.top + 1, inner.right - kScrollBarPixels, inner.bottom - kScrollBarPixels};
  SetTextColor(&dc, kLogDialogListText);
  if (!text_.empty()) DrawText(&dc, text_.c_str(), static_cast<int>(text_.size()), &lines, DT_LEFT | DT_TOP);

  RECT stop = Pixels(kLogDialogStop);
  Fill(&dc, stop, kButtonFace);
  Edge(&dc, stop, kButtonLight, kButtonShadow);
  SetTextColor(&dc, RGB(0, 0, 0));
  DrawText(&dc, "Stop", -1, &stop, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  window_->Present(*surface_);
}

void StartupLogDialog::Wait() {
  const SideEvent event = window_->Wait(-1);
  // Closing by the window's frame does nothing: only Stop and the loader end it.
  if (event.kind == SideEventKind::Click && Inside(Pixels(kLogDialogStop), event.x, event.y)) Stop();
}
