// The credits screen: one tall picture (kCreditsPicture) that rises from the
// bottom edge of the screen, centred, over the interface's background, at
// 22 pixels a second of real time whatever the screen size, until its lower
// edge reaches the bottom of the screen, where it stays. Every modal run
// starts the scroll again from the bottom. Only Escape ends the screen (it
// has no buttons), and nothing ends it when the scroll stops.
//
// The picture belongs to the BitmapCache, which the preloading of "Bitmaps/"
// fills before the interface manager builds its screens; without it the
// screen shows the background alone. The interface manager owns the one
// screen. Main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/VyxInterface/Screens.h"

class PictureSurface;

inline constexpr const char* kCreditsPicture = "bitmaps/common/cr_text.bmp";
inline constexpr float kCreditsPixelsPerSecond = 22.0f;

// What DrawCredits puts on the screen for one scroll offset: the rows
// sourceTop .. sourceTop + height - 1 of the picture at destinationTop.
struct CreditsSlice {
  int32_t sourceTop;
  int32_t height;
  int32_t destinationTop;
};
CreditsSlice CreditsSliceAt(float scrollOffset, int32_t areaTop, int32_t areaHeight);

class CreditsScreen : public CreditsDialog {
 public:
  CreditsScreen(CursorSet* cursors, ScreenSurface* screen);
  ~CreditsScreen() override = default;

  // The children, then the scroll from the bottom again.
  void ShowChildren() override;
  // The background records, the credits, the cursor, the flip; the screen
  // is not cleared and no child, caption or hint is drawn.
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override;
  // The visible part of the picture, then one scroll step.
  void DrawCredits();

  const PictureSurface* Picture() const { return picture_; }
  float ScrollOffset() const { return scrollOffset_; }
  int32_t X() const { return x_; }

 private:
  PictureSurface* picture_ = nullptr;
  int32_t x_ = 0;
  int32_t top_ = 0;
  int32_t width_ = 0;
  int32_t areaHeight_ = 0;
  float scrollOffset_ = 0.0f;  // pixels the picture has risen
  uint32_t scrollClock_ = 0;   // time-stamp reading of the last step
  int32_t pictureHeight_ = 0;
};

CreditsDialog* MakeCredits(CursorSet* cursors, ScreenSurface* screen);
