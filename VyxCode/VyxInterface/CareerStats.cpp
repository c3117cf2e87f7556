#include "VyxCode/VyxInterface/CareerStats.h"

#include <algorithm>
#include <cstdio>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/PlayerProfile.h"
#include "VyxCode/RenderSurfaces.h"
#include "core/shell/ShellValues.h"

using namespace platform;

namespace {

constexpr float kCareerLeft = 320.0f, kCareerTop = 110.0f, kCareerGap = 20.0f;  // layout units
constexpr float kCareerHeight = 440.0f;
constexpr const char* kCareerLabels[kCareerRows] = {"Игрок:", "Всего миссий:", "Выигранно миссий:",
                                                    "Провалено миссий:", "Всего:"};
constexpr COLORREF kCareerInk = RGB(0, 238, 187);

std::string Decimal(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

}  // namespace

CellSize CareerStatsScreen::labelCell;
CellSize CareerStatsScreen::valueCell;
CareerTotals CareerStatsScreen::career;

CareerTotals SumCareer(const PlayerProfile& profile) {
  CareerTotals t;
  int64_t score = 0;
  for (const MissionRecord& record : profile.records) {
    if (!record.used) continue;
    ++t.missions;
    if (record.won) ++t.won;
    else ++t.failed;
    // A record holds a count and a score for every kind of loss on both
    // sides; the career's total adds the scores, so that each mission adds
    // the net score its statistics screen showed (the counts of fallen men
    // are not points).
    for (int i = 1; i < kSummedStats; i += 2) score += record.stats[i];
  }
  // A damaged career may hold any numbers: the total is kept in range.
  t.score = static_cast<int32_t>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
  return t;
}

std::array<std::string, kCareerRows> CareerValues(const char* name, const CareerTotals& totals) {
  return {name ? name : "", Decimal(totals.missions), Decimal(totals.won), Decimal(totals.failed),
          Decimal(totals.score)};
}

void CareerStatsScreen::ShowChildren() {
  VyxDialog::ShowChildren();
  needsLayout_ = 1;
}

void CareerStatsScreen::OnFrame(int32_t background, int32_t flip, int32_t drawCursor) {
  DrawStatsFrame(*this, background, flip, drawCursor, [this] { DrawCareer(); });
}

void CareerStatsScreen::FitCareer(HDC dc, CellSize& label, CellSize& value, int32_t tableHeight) {
  font_.Reset(CreateDeciPointFont(dc, kStatsFace, RoundToInt(ScreenWidth / kLayoutWidth * kCareerFontDeciPoints), 0,
                                  0, true));
  if (font_.Get()) SelectObject(dc, font_.Get());
  label = {};
  for (const char* text : kCareerLabels) {
    SIZE extent{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &extent);
    label.width = std::max<int32_t>(label.width, extent.cx);
    label.height = std::max<int32_t>(label.height, extent.cy);
  }
  label.height = std::max(label.height + 2, tableHeight / kCareerRows);
  // The value column reaches the screen's right edge from where the labels
  // start; drawn 20 units further right, it overhangs the edge by as much.
  const int32_t left = RoundToInt(ScreenWidth / kLayoutWidth * kCareerLeft);
  value = {static_cast<int32_t>(ScreenWidth - static_cast<float>(left) - static_cast<float>(label.width)),
           label.height};
}

void CareerStatsScreen::DrawCareer() {
  ActiveSurfaceDC dc;
  if (!dc) return;
  if (needsLayout_) {
    career = {};
    FitCareer(dc.Get(), labelCell, valueCell, RoundToInt(ScreenHeight / kLayoutHeight * kCareerHeight));
    needsLayout_ = 0;
    if (TheProfile) career = SumCareer(*TheProfile);
  }
  if (font_.Get()) SelectObject(dc.Get(), font_.Get());
  SetBkMode(dc.Get(), TRANSPARENT);
  SetTextColor(dc.Get(), kCareerInk);
  const int32_t x0 = RoundToInt(ScreenWidth / kLayoutWidth * kCareerLeft);
  const int32_t y0 = RoundToInt(ScreenHeight / kLayoutHeight * kCareerTop);
  const int32_t x1 = x0 + labelCell.width + RoundToInt(ScreenWidth / kLayoutWidth * kCareerGap);
  const auto values = CareerValues(TheProfile ? TheProfile->name : "", career);
  for (int r = 0; r < kCareerRows; ++r) {
    RECT label{x0, y0 + r * labelCell.height, x0 + labelCell.width, y0 + (r + 1) * labelCell.height};
    DrawText(dc.Get(), kCareerLabels[r], -1, &label, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    RECT value{x1, y0 + r * valueCell.height, x1 + valueCell.width, y0 + (r + 1) * valueCell.height};
    DrawText(dc.Get(), values[r].c_str(), -1, &value, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
  SelectObject(dc.Get(), static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
}

CareerStatsDialog* MakeCareerStats(CursorSet* cursors, ScreenSurface* screen) {
  return new CareerStatsScreen(cursors, screen);
}
