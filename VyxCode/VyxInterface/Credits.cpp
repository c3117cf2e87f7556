/*
 * Scrolls one tall picture up the screen by elapsed time and holds it at its end. The constructor
 * finds the picture and fixes its placement, ShowChildren restarts the scroll, and OnFrame has
 * DrawCredits paint the slice that CreditsSliceAt computes before the offset moves on. The slice
 * depends only on the offset and the area.
 */
#include "VyxCode/VyxInterface/Credits.h"

#include <algorithm>

#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/components/EntryPoints.h"
#include "core/services/Clock.h"
#include "core/shell/ShellValues.h"

// The picture first grows from the bottom edge, then fills the area. With an area of 600 at 0,
// offset 100 gives 100 rows from row 0 at 500; offset 1000 gives 600 rows from row 400 at 0.
CreditsSlice CreditsSliceAt(float scrollOffset, int32_t areaTop, int32_t areaHeight) {
  const float s = scrollOffset, area = static_cast<float>(areaHeight);
  const float height = area < s ? area : s;
  const float sourceTop = area <= s ? s - area : 0.0f;
  const float below = static_cast<float>(areaTop) + area - s;
  const float destinationTop = below >= static_cast<float>(areaTop) ? below : static_cast<float>(areaTop);
  return {static_cast<int32_t>(sourceTop), static_cast<int32_t>(height), static_cast<int32_t>(destinationTop)};
}

CreditsScreen::CreditsScreen(CursorSet* cursors, ScreenSurface* screen) : CreditsDialog(cursors, screen) {
  picture_ = BitmapCache::Find(kCreditsPicture);
  // The placement fields stay 0 without a picture; DrawCredits tests the pointer before it uses
  // them.
  if (!picture_) return;
  x_ = static_cast<int32_t>((ScreenWidth - static_cast<float>(picture_->Width())) / 2);
  top_ = 0;
  width_ = picture_->Width();
  areaHeight_ = static_cast<int32_t>(ScreenHeight);
  pictureHeight_ = picture_->Height();
}

void CreditsScreen::ShowChildren() {
  VyxDialog::ShowChildren();
  scrollOffset_ = 0.0f;
  // The clock restarts with the offset, or the first step would add all the time since the
  // previous run.
  ReadTimestamp(&scrollClock_);
}

void CreditsScreen::OnFrame(int32_t background, int32_t flip, int32_t drawCursor) {
  if (pictureList) pictureList->Draw(static_cast<uint32_t>(background), static_cast<uint32_t>(ownPicture));
  DrawCredits();
  DrawCursor(drawCursor);
  if (flip && gfxFlip) gfxFlip();
}

void CreditsScreen::DrawCredits() {
  if (!picture_) return;
  const CreditsSlice slice = CreditsSliceAt(scrollOffset_, top_, areaHeight_);
  // A picture wider than the screen shows its middle: the part left of the
  // screen's edge is cut from the source, not pushed back onto the screen.
  const int32_t cut = x_ < 0 ? -x_ : 0;
  // On an 800-pixel screen a picture 1000 wide has x_ = -100, so 800 columns are drawn at 0 from
  // column 100.
  picture_->DrawPart(x_ + cut, slice.destinationTop, cut, slice.sourceTop, width_ - 2 * cut, slice.height, false,
                     kBltFastSrcColorKey | kBltFastWait);
  const auto end = static_cast<float>(pictureHeight_);
  // At the end the offset and clock stay as they are, but the last slice is still drawn each
  // frame.
  if (end > scrollOffset_) {
    const float seconds = static_cast<float>(TimestampDelta(&scrollClock_)) / CpuHz;
    // It stops exactly at the picture's end, where the last rows stay.
    scrollOffset_ = std::min(end, scrollOffset_ + seconds * kCreditsPixelsPerSecond);
    ReadTimestamp(&scrollClock_);
  }
}

CreditsDialog* MakeCredits(CursorSet* cursors, ScreenSurface* screen) { return new CreditsScreen(cursors, screen); }
