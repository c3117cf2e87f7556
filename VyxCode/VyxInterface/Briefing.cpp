/*
 * Shows a mission's briefing as a strip of a tall text picture that moves with elapsed time, plus
 * a still objective picture. Load takes both pictures from the cache, ShowChildren puts the scroll
 * and its clock at the start, and each OnFrame draws the screen and moves the scroll one step. A
 * null picture pointer is skipped when drawing, so a mission without pictures still shows the rest
 * of the screen.
 */
#include "VyxCode/VyxInterface/Briefing.h"

#include <cstdio>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/components/EntryPoints.h"
#include "core/services/Clock.h"
#include "core/services/Log.h"

// The buffer holds either fixed file name with any two 32-bit numbers, at most 46 characters;
// snprintf cuts a longer path short and still terminates it.
std::string BriefingPath(int32_t year, int32_t mission, const char* file) {
  char path[64];
  if (file && *file)
    std::snprintf(path, sizeof path, kBriefingPictureFormat, static_cast<int>(year), static_cast<int>(mission), file);
  else
    std::snprintf(path, sizeof path, kBriefingFolderFormat, static_cast<int>(year), static_cast<int>(mission));
  return path;
}

Briefing::Briefing(CursorSet* cursors, ScreenSurface* screen)
    : BriefingDialog(cursors, screen),
      objectiveX(ScaleX(kObjectiveX)),
      objectiveY(ScaleY(kObjectiveY)),
      textLeft(ScaleX(kTextAreaLeft)),
      textTop(ScaleY(kTextAreaTop)),
      textWidth(ScaleX(kTextAreaWidth)),
      textHeight(ScaleY(kTextAreaHeight)) {}

void Briefing::Load(int32_t year, int32_t mission) {
  year_ = year;
  mission_ = mission;
  const std::string text = BriefingPath(year, mission, kBriefingTextFile);
  const std::string objective = BriefingPath(year, mission, kBriefingObjectiveFile);
  textPicture_ = BitmapCache::Find(text);
  if (textPicture_) {
    objectivePicture_ = BitmapCache::Find(objective);
  } else {
    // The text picture alone decides whether the folder is preloaded, so the pictures are looked
    // up after this call, once the cache has been filled.
    PreloadGraphics(BriefingPath(year, mission, nullptr).c_str());
    textPicture_ = BitmapCache::Find(text);
    objectivePicture_ = BitmapCache::Find(objective);
    if (!textPicture_) LogPrintf("Briefing: no picture %s; the briefing shows no text\n", text.c_str());
    if (!objectivePicture_) LogPrintf("Briefing: no picture %s; the briefing shows no objective\n", objective.c_str());
  }
  scrollLimit_ = textPicture_ ? textPicture_->Height() : 0;
}

void Briefing::ShowChildren() {
  VyxDialog::ShowChildren();
  scrollOffset_ = 0.0f;
  // Without a fresh reading the first step would count the time since the previous run, and the
  // text would jump.
  ReadTimestamp(&scrollClock_);
}

void Briefing::OnFrame(int32_t background, int32_t flip, int32_t drawCursor) {
  if (screenSurface) screenSurface->Clear();
  if (pictureList) pictureList->Draw(static_cast<uint32_t>(background), static_cast<uint32_t>(ownPicture));
  for (uint32_t i = 0; i < ChildCount(); ++i) Child(i)->Draw();
  DrawScrolledText();
  DrawCursor(drawCursor);
  if (flip && gfxFlip) gfxFlip();
}

void Briefing::DrawScrolledText() {
  const float s = scrollOffset_, area = static_cast<float>(textHeight), top = static_cast<float>(textTop);
  // The text must rise by its own height plus the area's to leave at the top: with 1000 rows and
  // an area of 385 it is drawn until the offset reaches 1385.
  if (textPicture_ && s < static_cast<float>(scrollLimit_) + area) {
    // With an area 385 high at 105, offset 100 puts rows 0 to 99 at 390, while offset 500 fills
    // the area at 105 from row 115.
    const float visible = area < s ? area : s;
    const float sourceTop = area <= s ? s - area : 0.0f;
    const float destinationTop = top + area - s >= top ? top + area - s : top;
    textPicture_->DrawPart(textLeft, static_cast<int32_t>(destinationTop), 0, static_cast<int32_t>(sourceTop),
                           textWidth, static_cast<int32_t>(visible), false, kBltFastSrcColorKey | kBltFastWait);
    const float elapsed = static_cast<float>(TimestampDelta(&scrollClock_)) / CpuHz;
    scrollOffset_ += elapsed * kBriefingScrollSpeed;
    ReadTimestamp(&scrollClock_);
  }
  if (objectivePicture_) objectivePicture_->Draw(objectiveX, objectiveY, false, kBltFastSrcColorKey | kBltFastWait);
}

BriefingDialog* MakeBriefing(CursorSet* cursors, ScreenSurface* screen) { return new Briefing(cursors, screen); }
