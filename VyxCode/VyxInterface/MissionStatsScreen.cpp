/*
 * Turns the mission's statistics values into a table of text and draws it over the screen's
 * background and buttons. Each showing only marks the layout as stale; the next pass that gets a
 * drawing context fits the font and cell size, and later passes reuse them. The table's text is
 * built anew from MissionStats on every pass, so it needs no refresh call. DrawStatsFrame holds
 * the drawing order and takes the table as a callback, which keeps it free of any one screen's
 * content.
 */
#include "VyxCode/VyxInterface/MissionStatsScreen.h"

#include <algorithm>
#include <cstdio>

#include "VyxCode/CursorSet.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/components/EntryPoints.h"
#include "core/shell/ShellValues.h"
#include "world/MapLibraryHost.h"

using namespace platform;

namespace {

constexpr float kTableWidth = 760.0f, kTableHeight = 500.0f, kTableMargin = 20.0f;  // layout units
// Each side takes eight rows: a heading, six kinds and a total. The opponent fills rows 0 to 7 and
// the player 9 to 16; rows 8 and 17 stay empty as gaps before the next section and the grand total
// in row 18.
constexpr int kPlayerFirstRow = 9;
constexpr int kGrandTotalRow = 18;
constexpr int kHeadingRows[] = {0, kPlayerFirstRow};
constexpr const char* kKindLabels[kLossKinds] = {"Легкая пехота:", "Тяжелая пехота:", "Легкая кавалерия:",
                                                 "Тяжелая кавалерия:", "Пушки:", "Другие:"};
constexpr const char* kTotal = "Всего:";
constexpr const char* kLosses = "Потери";
constexpr const char* kScore = "Счет";
// What the font must fit ("Другие:" is never the widest and is not measured).
constexpr const char* kMeasured[] = {"Легкая пехота:", "Тяжелая пехота:", "Легкая кавалерия:", "Тяжелая кавалерия:",
                                     "Пушки:", "Противник", "Игрок", kLosses, kScore, kTotal};
constexpr COLORREF kTableInk = RGB(255, 255, 255);

std::string Number(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  return text;
}

// One side's section from its first row: heading, six kinds, total. The
// sums of counts and scores come back for the grand total.
void FillSide(StatsTable& table, int firstRow, const char* side, const int32_t* values, int64_t& count,
              int64_t& score) {
  table[firstRow] = {side, kLosses, kScore};
  count = score = 0;
  for (int k = 0; k < kLossKinds; ++k) {
    // Counts and scores alternate: kind 2 reads values[4] and values[5] and goes to row firstRow +
    // 3. The sums are 64 bits wide, so adding 32-bit values cannot overflow them.
    const int32_t n = values[2 * k], points = values[2 * k + 1];
    table[firstRow + 1 + k] = {kKindLabels[k], Number(n), Number(points)};
    count += n;
    score += points;
  }
  table[firstRow + 1 + kLossKinds] = {kTotal, Number(count), Number(score)};
}

}  // namespace

int32_t MissionStatsScreen::cellWidth = 0;
int32_t MissionStatsScreen::cellHeight = 0;

StatsTable MissionStatsTable(const int32_t* stats) {
  // Default-made cells are empty strings already; the braces, which say the
  // same, crash the clang that builds the fuzz targets.
  StatsTable table;
  int64_t enemyCount = 0, enemyScore = 0, playerCount = 0, playerScore = 0;
  FillSide(table, 0, "Противник", stats, enemyCount, enemyScore);
  // The player's values start at index 12, right after the opponent's six pairs, so indices 0 to
  // 23 are read.
  FillSide(table, kPlayerFirstRow, "Игрок", stats + kStatsValuesPerSide, playerCount, playerScore);
  // Both scores are added with the signs they carry.
  table[kGrandTotalRow] = {kTotal, Number(enemyCount + playerCount), Number(enemyScore + playerScore)};
  return table;
}

bool IsRowLabel(int row, int column) {
  // The empty rows 8 and 17 count as labels too, which has no effect as they hold no text.
  return column == 0 && std::find(std::begin(kHeadingRows), std::end(kHeadingRows), row) == std::end(kHeadingRows);
}

void DrawStatsFrame(VyxDialog& dialog, int32_t background, int32_t flip, int32_t drawCursor,
                    const std::function<void()>& draw) {
  if (dialog.screenSurface) dialog.screenSurface->Clear();
  if (dialog.pictureList)
    dialog.pictureList->Draw(static_cast<uint32_t>(background), static_cast<uint32_t>(dialog.ownPicture));
  for (uint32_t i = 0; i < dialog.ChildCount(); ++i) dialog.Child(i)->Draw();
  // The callback runs after the children, so its text lies over the buttons but under the cursor.
  draw();
  if (drawCursor && dialog.cursorSet) dialog.cursorSet->Draw();
  if (flip && gfxFlip) gfxFlip();
}

void StatsFont::Reset(HFONT font) {
  // The old font is deleted unconditionally, so the font passed in must not be the one already
  // held.
  if (font_) DeleteObject(font_);
  font_ = font;
}

void MissionStatsScreen::ShowChildren() {
  VyxDialog::ShowChildren();
  // Fitting needs a drawing context to measure text, so it is left to DrawTable.
  needsLayout_ = 1;
}

void MissionStatsScreen::OnFrame(int32_t background, int32_t flip, int32_t drawCursor) {
  DrawStatsFrame(*this, background, flip, drawCursor, [this] { DrawTable(); });
}

void MissionStatsScreen::FitTable(HDC dc, int32_t tableWidth, int32_t tableHeight) {
  int32_t w = 0, h = 0;
  // The search stops at one point: a screen too small for any size gets
  // the smallest rather than a loop without end.
  for (int32_t size = kStatsFirstDeciPoints;; --size) {
    font_.Reset(CreateDeciPointFont(dc, kStatsFace, size, 0, 0, true));
    if (font_.Get()) SelectObject(dc, font_.Get());
    fontDeciPoints_ = size;
    // The maxima start over for each size; otherwise the widths of the larger fonts tried before
    // would never let a smaller one fit.
    w = h = 0;
    for (const char* text : kMeasured) {
      SIZE extent{};
      GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &extent);
      w = std::max<int32_t>(w, extent.cx);
      h = std::max<int32_t>(h, extent.cy);
    }
    // Two spare pixels keep the rows apart.
    h += 2;
    // In a table of 760 by 500 pixels a size fits once w is at most 253 and h at most 26, as 3 *
    // 253 = 759 and 19 * 26 = 494.
    if ((kStatsColumns * w <= tableWidth && kStatsRows * h <= tableHeight) || size <= kStatsLastDeciPoints) break;
  }
  // The space left over is shared among the cells: w = 240 in 760 pixels gives 240 + 40 / 3 = 253.
  // When even the smallest font is too large the share is negative and the cells shrink to the
  // table.
  cellWidth = w + (tableWidth - kStatsColumns * w) / kStatsColumns;
  cellHeight = h + (tableHeight - kStatsRows * h) / kStatsRows;
}

void MissionStatsScreen::DrawTable() {
  ActiveSurfaceDC dc;
  // Leaving here keeps needsLayout_ set, so the fit waits for a pass that has a context.
  if (!dc) return;
  if (needsLayout_) {
    FitTable(dc.Get(), RoundToInt(ScreenWidth / kLayoutWidth * kTableWidth),
             RoundToInt(ScreenHeight / kLayoutHeight * kTableHeight));
    needsLayout_ = 0;
  }
  if (font_.Get()) SelectObject(dc.Get(), font_.Get());
  SetBkMode(dc.Get(), TRANSPARENT);
  SetTextColor(dc.Get(), kTableInk);
  // The screen's height scales the margin on both axes.
  const int32_t m = RoundToInt(ScreenHeight / kLayoutHeight * kTableMargin);
  const StatsTable table = MissionStatsTable(MissionStats);
  for (int c = 0; c < kStatsColumns; ++c)
    for (int r = 0; r < kStatsRows; ++r) {
      // Neighbouring cells share their edges. With cells of 253 by 26 and a margin of 20, row 1 of
      // column 0 spans 20 to 273 across and 46 to 72 down.
      RECT cell{c * cellWidth + m, r * cellHeight + m, (c + 1) * cellWidth + m, (r + 1) * cellHeight + m};
      const UINT align = IsRowLabel(r, c) ? DT_LEFT : DT_CENTER;
      DrawText(dc.Get(), table[r][c].c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | align);
    }
  // A stock font replaces the screen's own, so the context no longer holds font_ when Reset later
  // deletes it.
  SelectObject(dc.Get(), static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
}

// The result of the mission is not used: victory and defeat get the same kind of screen.
MissionStatsDialog* MakeMissionStats(CursorSet* cursors, ScreenSurface* screen, bool) {
  return new MissionStatsScreen(cursors, screen);
}
