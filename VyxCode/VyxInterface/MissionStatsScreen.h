// The statistics screens. MissionStatsScreen is the victory and the lose
// screen: over its background and the buttons of its script it draws, on
// every pass of its modal loop, the table of the mission just ended read
// live from MissionStats (world/MapLibraryHost.h): the opponent's and the
// player's losses and points by kind, their totals and the mission's net
// score. CareerStatsScreen (CareerStats.h) shows the player's career in five
// lines, computed from TheProfile when it opens.
//
// Both draw through the active surface's drawing context; a pass that gets
// no context draws no text (the background, buttons and cursor still
// appear). Each screen owns the font it fits, made again the first pass
// after every showing, since the screen size may have changed. The
// interface manager owns the screens. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "VyxCode/VyxInterface/Screens.h"
#include "platform/gdi.h"

inline constexpr int kStatsColumns = 3;
inline constexpr int kStatsRows = 19;
inline constexpr int kLossKinds = 6;
inline constexpr int kStatsValuesPerSide = 2 * kLossKinds;  // a count and a score per kind
inline constexpr int32_t kStatsFirstDeciPoints = 200;      // the font search starts at 20 points
inline constexpr int32_t kStatsLastDeciPoints = 10;        // and gives up at one point
inline constexpr const char* kStatsFace = "Courier";

// The text of every cell, row by row (empty cells empty), and whether the
// cell is a row label (left-aligned) rather than a heading or number
// (centred), from 25 statistics values.
using StatsTable = std::array<std::array<std::string, kStatsColumns>, kStatsRows>;
StatsTable MissionStatsTable(const int32_t* stats);
bool IsRowLabel(int row, int column);

// One pass of a statistics screen: the screen cleared (when it has a screen
// surface), the two background records, every child, then draw(), the
// cursor and the flip; no caption and no hint box.
void DrawStatsFrame(VyxDialog& dialog, int32_t background, int32_t flip, int32_t drawCursor,
                    const std::function<void()>& draw);

// The font a statistics screen owns: deleted when replaced and at the end.
class StatsFont {
 public:
  StatsFont() = default;
  ~StatsFont() { Reset(nullptr); }
  StatsFont(const StatsFont&) = delete;
  StatsFont& operator=(const StatsFont&) = delete;
  void Reset(platform::HFONT font);
  platform::HFONT Get() const { return font_; }

 private:
  platform::HFONT font_ = nullptr;
};

class MissionStatsScreen : public MissionStatsDialog {
 public:
  MissionStatsScreen(CursorSet* cursors, ScreenSurface* screen) : MissionStatsDialog(cursors, screen) {}
  ~MissionStatsScreen() override = default;

  // The children, then the table is fitted again on the next pass.
  void ShowChildren() override;
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override;
  void DrawTable();
  // The largest font whose ten measured texts fit three columns in
  // tableWidth and nineteen rows in tableHeight; sets the cell size.
  void FitTable(HDC dc, int32_t tableWidth, int32_t tableHeight);

  int32_t NeedsLayout() const { return needsLayout_; }
  int32_t FontDeciPoints() const { return fontDeciPoints_; }

  // Shared by the victory and the lose screen; set by the last layout.
  static int32_t cellWidth;
  static int32_t cellHeight;

 private:
  StatsFont font_;
  int32_t needsLayout_ = 1;
  int32_t fontDeciPoints_ = 0;
};

MissionStatsDialog* MakeMissionStats(CursorSet* cursors, ScreenSurface* screen, bool won);
