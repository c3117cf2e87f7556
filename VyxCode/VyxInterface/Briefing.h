// The briefing screen, between the selection menu and the mission: over the
// interface's background and the buttons of its control script it shows the
// mission's briefing text, a tall picture rising through a fixed text area
// from the area's bottom edge at 15 pixels a second until its last line has
// left the top edge, and the objective picture at a fixed place. Both are
// found in the BitmapCache under briefing/<year>_<mission>/text.bmp and
// objective.bmp; the first time a mission's briefing is needed its folder is
// preloaded (with the loading screen). The text starts again from the bottom
// at every modal run. A mission without a text picture shows none and is
// logged; the pictures belong to the cache. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "VyxCode/VyxInterface/Screens.h"

class PictureSurface;

inline constexpr const char* kBriefingPictureFormat = "briefing/%d_%d/%s";
inline constexpr const char* kBriefingFolderFormat = "briefing/%d_%d/";
inline constexpr const char* kBriefingTextFile = "text.bmp";
inline constexpr const char* kBriefingObjectiveFile = "objective.bmp";
inline constexpr float kBriefingScrollSpeed = 15.0f;  // pixels a second, whatever the screen size
// The layout in 800 by 600 units.
inline constexpr float kObjectiveX = 222.0f, kObjectiveY = 528.0f;
inline constexpr float kTextAreaLeft = 115.0f, kTextAreaTop = 105.0f;
inline constexpr float kTextAreaWidth = 600.0f, kTextAreaHeight = 385.0f;
inline constexpr int32_t kFirstCampaignYear = 1805, kFirstMission = 2;

// The path of a briefing picture, or the folder for an empty file name.
std::string BriefingPath(int32_t year, int32_t mission, const char* file);

class Briefing final : public BriefingDialog {
 public:
  Briefing(CursorSet* cursors, ScreenSurface* screen);
  ~Briefing() override = default;

  void Load(int32_t year, int32_t mission) override;
  // The children, then the text starts from the bottom again.
  void ShowChildren() override;
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override;
  // The visible strip of the text, then the objective; the scroll advances
  // by the time since the last step while the text is in the area.
  void DrawScrolledText();

  const PictureSurface* TextPicture() const { return textPicture_; }
  const PictureSurface* ObjectivePicture() const { return objectivePicture_; }
  int32_t ScrollLimit() const { return scrollLimit_; }
  int32_t Year() const { return year_; }
  int32_t Mission() const { return mission_; }
  float ScrollOffset() const { return scrollOffset_; }
  void SetScrollOffset(float offset) { scrollOffset_ = offset; }

  // Screen pixels, from the layout at construction.
  const int32_t objectiveX, objectiveY;
  const int32_t textLeft, textTop, textWidth, textHeight;

 private:
  PictureSurface* textPicture_ = nullptr;
  PictureSurface* objectivePicture_ = nullptr;
  int32_t scrollLimit_ = 0;
  int32_t year_ = kFirstCampaignYear, mission_ = kFirstMission;
  float scrollOffset_ = 0.0f;
  uint32_t scrollClock_ = 0;
};

// The interface manager's maker of the screen.
BriefingDialog* MakeBriefing(CursorSet* cursors, ScreenSurface* screen);
