// The career screen: five lines about the current player, computed from
// TheProfile's records when the screen is shown (so a run shows the career
// as it was when it opened): the name, the missions played, won and failed,
// and the career total, which adds the counts and the scores of both sides
// of every played mission (the mission time is left out). It has no script
// and no buttons: only Escape ends it. See MissionStatsScreen.h for what the
// statistics screens share. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VyxCode/VyxInterface/MissionStatsScreen.h"

class PlayerProfile;

inline constexpr int kCareerRows = 5;
inline constexpr float kCareerFontDeciPoints = 120.0f;  // at a screen width of 800

// The career's totals over the used records of the profile.
struct CareerTotals {
  int32_t missions = 0;
  int32_t won = 0;
  int32_t failed = 0;
  int32_t score = 0;
};
CareerTotals SumCareer(const PlayerProfile& profile);
// The five values as shown ("%s", then "%d" each).
std::array<std::string, kCareerRows> CareerValues(const char* name, const CareerTotals& totals);

struct CellSize {
  int32_t width = 0;
  int32_t height = 0;
};

class CareerStatsScreen : public CareerStatsDialog {
 public:
  CareerStatsScreen(CursorSet* cursors, ScreenSurface* screen) : CareerStatsDialog(cursors, screen) {}
  ~CareerStatsScreen() override = default;

  // The children, then the career is summed and laid out on the next pass.
  void ShowChildren() override;
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override;
  void DrawCareer();
  // One font, sized by the screen width; the label and value cells.
  void FitCareer(HDC dc, CellSize& label, CellSize& value, int32_t tableHeight);

  int32_t NeedsLayout() const { return needsLayout_; }

  // Recomputed at each layout; shared by every instance.
  static CellSize labelCell;
  static CellSize valueCell;
  static CareerTotals career;

 private:
  StatsFont font_;
  int32_t needsLayout_ = 0;  // raised by the first showing
};

CareerStatsDialog* MakeCareerStats(CursorSet* cursors, ScreenSurface* screen);
